// The rules of the normalise and subtract dialogs, apart from their widgets: the live-time
// read-outs, the factor texts, the up-down's step rule, typed factors, and applying a factor to
// the second spectrum's display.
#pragma once

#include <cstdint>
#include <string>

struct LiveTimeReadouts {
  std::string primary;  // box 1011
  std::string second;   // box 1012, with the primary's decimals
  double ratio = 1.0;   // 1 when either live time is below 0.04 s
  std::string ratioText;  // box 1013
};
LiveTimeReadouts MakeLiveTimeReadouts(double primaryLive, double secondLive);

// A ratio or factor as the dialogs first show it: "%.5f", from 0.01 "%.3f", from 1 "%.2f".
std::string RatioText(double value);
// A factor in edit 1010 after a step or from the scroll bar: "%.5f", from 0.01 "%.4f", from 0.1
// "%.3f".
std::string StepFactorText(double value);
// " 2nd Spectrum Multiplier: ..." with 2, 4 or 5 decimals.
std::string MultiplierStatusText(double value);

// The up-down's step: clicks more than 0.75 s apart step finely and record an undo step; quicker
// ones step coarsely.  A positive delta divides (the down arrow), a negative one multiplies; 0
// becomes 0.02.
struct FactorStep {
  double factor = 0.0;
  bool recordUndo = false;
};
FactorStep StepFactor(double factor, int delta, bool logAxis, int64_t nowMs, int64_t previousClickMs);

// A typed factor: trimmed, converted; false for an empty box or a value outside 0 .. 1e10.
bool ParseNormalizeFactor(const std::string& text, double& value);

// The factor the dialogs start from on a logarithmic axis.
double FactorOnLogAxis();

// Draws the second spectrum with factor x (multiplier, its log10, no offsets) and shows `status`,
// or the multiplier's status line when it is empty.
void ApplySecondFactor(double x, const std::string& status = {});
