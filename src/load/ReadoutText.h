// The main window's live-time, dead-time and neutron read-outs as texts.  The load and the
// undo of a file, record or arithmetic step show the same read-outs with slightly different
// rules (the time below which a time reads "NA", which conditions make the dead time "NA"), so
// the rules are parameters here.
#pragma once

#include <string>

// A time below this reads "NA": after a load, and after an undo.
inline constexpr double kLoadTimeNaBelow = 0.03;
inline constexpr double kUndoTimeNaBelow = 0.04;

// "%.2f sec" below 100 s, "%.1f sec" up to 10,000 s, "%.0f sec" above, "%.3f sec" near 1 s, and
// "NA" below `naBelow`.
std::string TimeText(double seconds, double naBelow);

// The dead time in per cent of the real time: "0.00 %" for equal times, "NA" when the live time
// is below 0.04 s, above the real time or not usable (`noLiveTime`).
std::string DeadTimeText(double live, double real, bool noLiveTime);

// A neutron rate in counts per second with as many decimals as it needs; below 1e-6 cps the
// total `counts` instead.
std::string NeutronRateText(double rate, double counts);

// How the neutron total is rounded: the load rounds to the nearest whole count, undo half up
// (app/NumericHelpers.h RoundHalfUp, which keeps to the 32-bit range).
enum class NeutronRounding { kNearest, kHalfUp };
// The neutron read-out: "NA" for negative counts, else the rounded total; the rate when
// `rateAllowed` (the file kind gives rates) and the time and counts are above 0; "See File" when
// `seeFile`.
std::string NeutronText(double counts, double time, bool rateAllowed, bool seeFile, NeutronRounding rounding);
// Whether the loaded file's neutron counts read as a rate, and whether its read-out says
// "See File" (the loaded file's kind, read from the load stores).
bool LoadedFileGivesNeutronRate();
bool LoadedFileNeutronsSeeFile();

// Writes the live-time (1030) and dead-time (1031) texts for these times, as undo shows them.
void ShowTimes(double live, double real, double naBelow);
