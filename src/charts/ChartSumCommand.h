// The chart's "SUM" button: the displayed samples summed into a new record after the file's last,
// or added into the summed record on display, which the main window then shows.
#pragma once

#include "charts/ChartSum.h"

// The summing read of the loaded file's reader, or an empty function for a file whose summing
// read is not available here.
SumSampleReader SumReaderForLoadedFile();
// Button 1023 with the reader of the loaded file; `addToDisplayed` is check box 1027.
void OnSumSamples(bool addToDisplayed);
// The same with a given summing read (the inline sum of the portal and survey systems).
void SumSamplesWith(const SumSampleReader& read, bool addToDisplayed);
