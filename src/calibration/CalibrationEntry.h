// The calibration page's rules for typed values, kept apart from its controls: the texts its
// coefficient boxes and the main window's offset and gain boxes show, the coefficient entry (Enter)
// with its refusals and its monotonic bound, the kill-focus comparison, and the peak-search
// threshold typed or set with the slider.
#pragma once

#include <string>

#include "calibration/CalibrationStore.h"

// Page texts: offset "%.3f"; gain "%.4f" when |gain| < 1, "%.3f" below 10, "%.2f" from 10; the
// higher terms "%.2E" with three exponent digits ("0.00E+000").
std::string FormatCoefficientBox(int box, double value);
// The main window's boxes 1010 and 1011: offset "%.3f"; gain "%.4f" below 1, "%.3f" from 1,
// "%.2f" from 10; a second-spectrum target adds "  *".
std::string MainOffsetText(double offset, bool secondTarget);
std::string MainGainText(double gain, bool secondTarget);
inline constexpr int kMainOffsetBoxId = 1010;
inline constexpr int kMainGainBoxId = 1011;
// Writes the second spectrum's (`second`) or the primary's offset and gain into boxes 1010 and 1011.
void ShowCalibrationInMainBoxes(bool second);
// The same for the calibration the tools act on (TargetCalibration).
void ShowTargetInMainBoxes();

// The value of a coefficient as Enter and the kill-focus guard read it (C atof).
double CoefficientValue(const std::string& text);

// Enter on the page with these texts.
struct CoefficientEntry {
  CalibrationPolynomial current;                // the target's calibration in force
  std::string shown[kCoefficientBoxCount];      // texts the boxes showed
  std::string typed[kCoefficientBoxCount];      // texts they hold now
  int channelCount = 0;                         // the primary's channels
};
struct CoefficientEntryResult {
  enum Outcome { kUnchanged, kApplied, kRefused };
  Outcome outcome = kUnchanged;
  CalibrationPolynomial coefficients;  // the new calibration (kApplied)
  bool clamped = false;                // a value was raised to its monotonic bound
  std::string refusal;                 // the message of a refused entry
};
inline constexpr const char* kCalculationErrorText = "Sorry. This would result in a calculational error.";
inline constexpr const char* kGainTooLargeText = "Gain must be less than 99  kev/Chan";
inline constexpr const char* kEntryRefusalCaption = "CALIBRATION WARNING";
inline constexpr const char* kClampWarningText = "Lowering this value further would result in a calculation error!";
inline constexpr const char* kClampWarningCaption = "Sorry, Calibration Warning";

// Visits the boxes in order; a box whose text differs from its shown text takes its value.  A gain
// below 0.001 (or a 2nd term) with a 2nd-order text of at most 0.0001 is refused, as is any value
// that is not a finite number; a gain above 99 is refused.  Each new value is raised to the bound
// at which the polynomial's slope at channel N + 1 is zero, using the terms as they stand when the
// box is visited.
CoefficientEntryResult EvaluateCoefficientEntry(const CoefficientEntry& entry);

// The kill-focus guard: true when a typed text (zeros written as the page writes them) differs
// from the text shown, i.e. a value was typed and not entered.
bool CoefficientsTypedNotEntered(const std::string shown[kCoefficientBoxCount],
                                 const std::string typed[kCoefficientBoxCount]);
inline constexpr const char* kNotEnteredText =
    "A calibration parameter was changed without pressing \"Enter\".\n\nNo changes will be applied to the calibration. ";
inline constexpr const char* kNotEnteredCaption = "Vantorel Warning";

// The threshold typed into edit 1236 and entered: a text starting with "0" or "A" (after trimming,
// any case) is automatic; otherwise its value, raised to 3 with a beep when below 3 (or not a
// finite number).
struct ThresholdEntry {
  bool automatic = false;
  double value = 0.0;    // sigma; 0 automatic
  bool beep = false;
  std::string text;      // "Auto", or the value "%.0f" when whole else "%.1f"
  int sliderPosition = 110;
};
ThresholdEntry EvaluateThresholdText(const std::string& typed);
// The text of a threshold value: "Auto" for 0, else "%.0f" when whole, "%.1f" otherwise.
std::string ThresholdText(double threshold);

// Slider position p (0 .. 110) during a drag: v = 100 - p; v >= 3 gives v, -8 < v < 3 gives 3,
// v <= -8 automatic.
struct SliderThreshold {
  bool automatic = false;
  double value = 0.0;
  std::string text;
};
SliderThreshold ThresholdFromSlider(int position);
inline constexpr int kThresholdSliderMax = 110;  // the automatic end
