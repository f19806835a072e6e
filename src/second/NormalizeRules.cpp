/*
 * Holds the arithmetic and text formats behind the normalise and subtract dialogs. Most functions
 * work on their arguments alone; FactorOnLogAxis reads the stores of the second spectrum, and
 * ApplySecondFactor writes them and then redraws. StepFactorText also limits precision, because
 * the dialog's step reads its text back as the factor to apply.
 */
#include "second/NormalizeRules.h"

#include <cmath>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "stores/SecondStores.h"

namespace {

constexpr double kShortestLiveTime = 0.04;
constexpr double kFineAfterSeconds = 0.75;
constexpr double kFactorFromZero = 0.02;
constexpr double kLargestFactor = 1e10;

// The read-out decimals follow the primary live time.
const char* LiveTimeFormat(double primaryLive) {
  // Chosen by the primary time for both boxes: 250 s and 30.456 s show as "250.0" and "30.5".
  if (primaryLive > 999.99) return "%.0f";
  if (primaryLive > 99.99) return "%.1f";
  if (primaryLive > 0.99) return "%.2f";
  return "%.3f";
}

}  // namespace

LiveTimeReadouts MakeLiveTimeReadouts(double primaryLive, double secondLive) {
  LiveTimeReadouts r;
  const char* format = LiveTimeFormat(primaryLive);
  const bool primaryOk = primaryLive >= kShortestLiveTime;
  const bool secondOk = secondLive >= kShortestLiveTime;
  r.primary = primaryOk ? platform::FormatPrintf(format, primaryLive) : "NA";
  r.second = secondOk ? platform::FormatPrintf(format, secondLive) : "NA";
  // Falling back to 1 also keeps a zero live time out of the division. 300 s against 120 s gives
  // 2.5, shown as "2.50".
  r.ratio = primaryOk && secondOk ? primaryLive / secondLive : 1.0;
  r.ratioText = RatioText(r.ratio);
  return r;
}

std::string RatioText(double value) {
  if (value >= 1.0) return platform::FormatPrintf("%.2f", value);
  if (value >= 0.01) return platform::FormatPrintf("%.3f", value);
  return platform::FormatPrintf("%.5f", value);
}

std::string StepFactorText(double value) {
  if (value >= 0.1) return platform::FormatPrintf("%.3f", value);
  if (value >= 0.01) return platform::FormatPrintf("%.4f", value);
  return platform::FormatPrintf("%.5f", value);
}

std::string MultiplierStatusText(double value) {
  const char* format = value > 0.1     ? " 2nd Spectrum Multiplier: %.2f  "
                       : value < 0.001 ? " 2nd Spectrum Multiplier: %.5f  "
                                       : " 2nd Spectrum Multiplier: %.4f  ";
  return platform::FormatPrintf(format, value);
}

FactorStep StepFactor(double factor, int delta, bool logAxis, int64_t nowMs, int64_t previousClickMs) {
  FactorStep step;
  const double since = static_cast<double>(nowMs - previousClickMs) / 1000.0;
  // Strictly more than 0.75 s: a click exactly 750 ms after the last is still a quick one.
  const bool fine = since > kFineAfterSeconds;
  step.recordUndo = fine;
  const double by = fine ? (logAxis ? 1.05 : 1.02) : (logAxis ? 1.1 : 1.05);
  if (delta > 0) {
    step.factor = factor / by;
  } else {
    // Multiplying would leave 0 at 0 for good, so an up step from there starts at 0.02.
    step.factor = factor == 0.0 ? kFactorFromZero : factor * by;
  }
  return step;
}

bool ParseNormalizeFactor(const std::string& text, double& value) {
  const std::string trimmed = platform::Trimmed(text);
  if (trimmed.empty()) return false;
  value = platform::Atof(trimmed);
  // Both limits are allowed. The value has been written even when this returns false, so callers
  // must test the result before using it.
  return std::isfinite(value) && value >= 0.0 && value <= kLargestFactor;
}

// Folds the shift, in decades, into one plain factor: shift 1 with multiplier 2 gives 20.
double FactorOnLogAxis() { return std::pow(10.0, g_SecondLogShift) * g_SecondMultiplier; }

void ApplySecondFactor(double x, const std::string& status) {
  g_SecondMultiplier = x;
  g_SecondMultiplierLog10 = std::log10(x);
  g_SecondOffset = 0.0;
  // The factor now carries everything, so a shift left in place would count twice: 20 with shift 1
  // would come out as 200 from FactorOnLogAxis.
  g_SecondLogShift = 0.0;
  RescalePlotY();
  ShowPlotStatusText(status.empty() ? MultiplierStatusText(x) : status);
}
