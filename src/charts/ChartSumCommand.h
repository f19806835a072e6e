// The chart's "SUM" button: the displayed samples summed into a new record after the file's last,
// or added into the summed record on display, which the main window then shows.
#pragma once

#include <string>

#include "charts/ChartSumReaders.h"

// Button 1023 with the reader of the loaded file; `addToDisplayed` is check box 1027.
void OnSumSamples(bool addToDisplayed);
// The same with a given summing read (the inline sum of the portal and survey systems).
void SumSamplesWith(const SumSampleReader& read, bool addToDisplayed);
// The same through the summing dialog (the systems below type 7), which fills the sum store.
void SumSamplesWithDialog(bool addToDisplayed);

// The date ("%m/%d/%Y") and time ("%I:%M:%S %p") a new summed record has until a sample gives its
// own: the chart file's last modification, or empty texts when the file cannot be seen.
struct SumDateTime {
  std::string date, time;
};
SumDateTime ChartFileDateTime();
