// The chart's File and Tools exports of the displayed samples: the count-rate text table, the GPS
// CSV file and the copy in the loaded file's own layout.
#pragma once

void OnSaveCountRateData();   // 32819
void OnSaveGpsData();         // 32860
void OnExportSimilarFormat(); // 32812
// Runs the export command `id`; false for any other id, and for the similar-format export of a
// file without a layout to copy (the list-mode files' readers write theirs).
bool RunChartExportCommand(int id);
