// "Save Waterfall Data to File" of the chart's menu: every record of the loaded file again, at
// full channel resolution, to a CSV file the user names (charts/WaterfallCsv.h writes it).
#pragma once

void OnSaveWaterfallData();
