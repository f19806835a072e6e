// The occupancy (or alarm) intervals of a portal or daily-log file, which the count-rate chart
// shades: runs of samples whose state code, written per sample by the reader into
// g_SampleOccupied, marks a passage.  Each reader family has its own codes, so each has its rule.
#pragma once
#include "stores/LoadStores.h"

// Portal readers: 1 opens, 0 closes (other codes inside a passage change nothing).
// RPM daily log: 5 (alarm) opens, anything else closes.
// ASP daily file: 2 or more opens and is remembered; any other code closes, and a code of 2 or
// more that closes one interval opens the next at the same sample.
enum class OccupancyRule { Portal, DailyLog, Asp };

// Portal files keep at most 100 intervals, the two daily-log readers 1000.
inline constexpr int kPortalOccupancyCapacity = 100;

// Walks samples 1 .. g_RecordCount by `rule` and fills the intervals.
void ComputeOccupancyIntervals(OccupancyRule rule);
// No intervals (every new file, and Clear Display).
void ClearOccupancyIntervals();
