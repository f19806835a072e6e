/*
 * Turns times and neutron counts into the read-out texts of the main window. The text functions
 * depend only on their arguments; the two LoadedFile functions read the load stores to supply
 * NeutronText's flags, and ShowTimes writes the time texts to their controls.
 */
#include "load/ReadoutText.h"

#include <cmath>

#include "app/MainWindowControls.h"
#include "app/NumericHelpers.h"
#include "load/SpectrumDefaults.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

std::string TimeText(double seconds, double naBelow) {
  // The tests run in order and a later match replaces an earlier text, so the one near 1 s and the
  // "NA" test must stay last: 1.0 first becomes "1.00 sec", then "1.000 sec".
  std::string text;
  if (seconds < 100.0) text = platform::FormatPrintf("%.2f sec", seconds);
  if (seconds >= 100.0 && seconds < 10000.0) text = platform::FormatPrintf("%.1f sec", seconds);
  if (seconds >= 10000.0) text = platform::FormatPrintf("%.0f sec", seconds);
  if (seconds > 0.99 && seconds < 1.01) text = platform::FormatPrintf("%.3f sec", seconds);
  if (seconds < naBelow) text = "NA";
  return text;
}

std::string DeadTimeText(double live, double real, bool noLiveTime) {
  if (noLiveTime || live < 0.04 || live > real) return "NA";
  if (live == real) return "0.00 %";
  // The tests above leave `real` at 0.04 or more, so the division is never by zero. Live 90 and
  // real 100 give "10.00 %".
  return platform::FormatPrintf("%2.2f %%", (real - live) / real * 100.0);
}

std::string NeutronRateText(double rate, double counts) {
  // Each smaller bound overrides the text before it, so the bounds must keep falling: 0.05 passes
  // through three formats and ends as "0.050 cps".
  std::string text = platform::FormatPrintf("%.0f cps", rate);
  if (rate < 1000.0) text = platform::FormatPrintf("%.1f cps", rate);
  if (rate < 1.0) text = platform::FormatPrintf("%.2f cps", rate);
  if (rate < 0.1) text = platform::FormatPrintf("%.3f cps", rate);
  if (rate < 0.001) text = platform::FormatPrintf("%.5f cps", rate);
  if (rate < 0.0001) text = platform::FormatPrintf("%.6f cps", rate);
  if (rate < 0.00001) text = platform::FormatPrintf("%.7f cps", rate);
  if (rate < 0.000001) text = platform::FormatPrintf("%.0f total", counts);
  return text;
}

std::string NeutronText(double counts, double time, bool rateAllowed, bool seeFile, NeutronRounding rounding) {
  std::string text = "NA";
  if (counts >= 0.0) {
    text = platform::FormatPrintf(
        "%.0f total", rounding == NeutronRounding::kHalfUp ? RoundHalfUp(counts) : std::floor(counts + 0.5));
    // The lower bound on `time` also keeps the division from zero; 50 counts in 100 s give "0.50
    // cps".
    if (rateAllowed && time > 0.02 && counts > 0.0) text = NeutronRateText(counts / time, counts);
  }
  if (seeFile) text = "See File";
  return text;
}

bool LoadedFileGivesNeutronRate() { return g_SystemType > 0 || g_FileIcdType > 0 || g_NeutronCountsValid == 1; }

bool LoadedFileNeutronsSeeFile() {
  // rfind from position 0 can match only at the start, which makes it a prefix test.
  return g_FileDevicePath.rfind("RAYTHEON/ICD2", 0) == 0 || g_NeutronCountsSeeFile == 1;
}

void ShowTimes(double live, double real, double naBelow) {
  MainWindowControls& controls = Controls();
  controls.SetControlText(kLiveTimeBoxId, TimeText(live, naBelow));
  // `naBelow` governs the live time alone; the dead time keeps its own limit of 0.04 s.
  controls.SetControlText(kDeadTimeBoxId, DeadTimeText(live, real, g_NoLiveTime == 1));
}
