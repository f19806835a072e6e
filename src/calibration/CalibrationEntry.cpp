/*
 * Turns calibration coefficients and peak-search thresholds into display text and judges what the
 * user types in their place. EvaluateCoefficientEntry compares typed with shown texts, works on a
 * copy of the current polynomial and hands back an outcome, leaving it to the caller to store
 * coefficients or show messages. The threshold functions map between text, value and a slider that
 * runs backwards, high positions meaning low thresholds. Apart from the functions that fill the
 * main window's boxes, the code depends on its arguments alone.
 */
#include "calibration/CalibrationEntry.h"

#include <cmath>

#include "app/MainWindowControls.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::FormatPrintf;

namespace {

constexpr double kSmallGain = 0.001;
constexpr double kSmallSecondTerm = 0.0001;
constexpr double kLargestGain = 99.0;

std::string GainText(double gain, double magnitude) {
  if (magnitude < 1.0) return FormatPrintf("%.4f", gain);
  if (magnitude < 10.0) return FormatPrintf("%.3f", gain);
  return FormatPrintf("%.2f", gain);
}

// The slope bounds: each term's value at which the slope at channel n1 is zero, the others fixed.
double GainBound(const CalibrationPolynomial& c, double n1) {
  return -(4.0 * c.fourth * n1 * n1 * n1 + 3.0 * c.third * n1 * n1 + 2.0 * c.second * n1);
}
// With n1 = 1000, a gain of 3 and no higher terms the bound is -3 / 2000 = -0.0015, so a typed
// -0.002 would be raised to that. The division needs n1 above zero.
double SecondBound(const CalibrationPolynomial& c, double n1) {
  return -(4.0 * c.fourth * n1 * n1 * n1 + 3.0 * c.third * n1 * n1 + c.gain) / (2.0 * n1);
}
double ThirdBound(const CalibrationPolynomial& c, double n1) {
  return -(4.0 * c.fourth * n1 * n1 * n1 + 2.0 * c.second * n1 + c.gain) / (3.0 * n1 * n1);
}
double FourthBound(const CalibrationPolynomial& c, double n1) {
  return -(3.0 * c.third * n1 * n1 + 2.0 * c.second * n1 + c.gain) / (4.0 * n1 * n1 * n1);
}

}  // namespace

std::string FormatCoefficientBox(int box, double value) {
  switch (box) {
    case kOffsetBox: return FormatPrintf("%.3f", value);
    case kGainBox: return GainText(value, std::fabs(value));
    default: return platform::FormatExponent(value, 2, true);
  }
}

std::string MainOffsetText(double offset, bool secondTarget) {
  return FormatPrintf("%.3f", offset) + (secondTarget ? "  *" : "");
}

std::string MainGainText(double gain, bool secondTarget) {
  return GainText(gain, gain) + (secondTarget ? "  *" : "");
}

void ShowCalibrationInMainBoxes(bool second) {
  const EnergyCalibration& c = second ? g_SecondCalibration : g_PrimaryCalibration;
  Controls().SetControlText(kMainOffsetBoxId, MainOffsetText(c.coeffs[EnergyCalibration::kOffsetTerm], second));
  Controls().SetControlText(kMainGainBoxId, MainGainText(c.coeffs[EnergyCalibration::kGainTerm], second));
}

void ShowTargetInMainBoxes() { ShowCalibrationInMainBoxes(g_CalibrationTarget == 2); }

double CoefficientValue(const std::string& text) { return platform::Atof(text); }

CoefficientEntryResult EvaluateCoefficientEntry(const CoefficientEntry& entry) {
  CoefficientEntryResult result;
  // All changes go into this copy, so a refusal at a later box also drops the values accepted from
  // earlier ones.
  CalibrationPolynomial c = entry.current;
  const double n1 = entry.channelCount + 1.0;
  // Read ahead because the gain box is visited before the 2nd-order box, yet its test depends on
  // the 2nd-order value being entered along with it.
  const double typedSecond = CoefficientValue(entry.typed[kSecondBox]);
  bool changed = false;

  auto refuse = [&result](const char* text) {
    result.outcome = CoefficientEntryResult::kRefused;
    result.refusal = text;
    return result;
  };
  auto raise = [&result](double& value, double bound) {
    if (value < bound) {
      value = bound;
      result.clamped = true;
    }
  };

  for (int box = kOffsetBox; box < kCoefficientBoxCount; ++box) {
    // Comparing texts rather than numbers protects digits the box doesn't show: a gain of 2.98765
    // shown as "2.988" stays 2.98765 unless its text is edited.
    if (entry.typed[box] == entry.shown[box]) continue;
    const double v = CoefficientValue(entry.typed[box]);
    // A typed "nan" or "inf" would slip past every comparison below.
    if (!std::isfinite(v)) return refuse(kCalculationErrorText);
    changed = true;
    switch (box) {
      case kOffsetBox: c.offset = v; break;
      case kGainBox:
        // A gain of 0 is refused with a 2nd-order text of "0" but passes with "0.001", where the
        // second term still makes the energy rise.
        if (v < kSmallGain && typedSecond <= kSmallSecondTerm) return refuse(kCalculationErrorText);
        if (v > kLargestGain) return refuse(kGainTooLargeText);
        c.gain = v;
        raise(c.gain, GainBound(c, n1));
        break;
      case kSecondBox:
        // c.gain is the gain after its own box was handled, so it may already be the typed or
        // raised value.
        if (c.gain < kSmallGain && v <= kSmallSecondTerm) return refuse(kCalculationErrorText);
        c.second = v;
        raise(c.second, SecondBound(c, n1));
        break;
      case kThirdBox:
        c.third = v;
        raise(c.third, ThirdBound(c, n1));
        break;
      case kFourthBox:
        c.fourth = v;
        raise(c.fourth, FourthBound(c, n1));
        break;
    }
  }
  if (changed) {
    result.outcome = CoefficientEntryResult::kApplied;
    result.coefficients = c;
  }
  return result;
}

bool CoefficientsTypedNotEntered(const std::string shown[kCoefficientBoxCount],
                                 const std::string typed[kCoefficientBoxCount]) {
  static const char* const kZeroTexts[kCoefficientBoxCount] = {"0.000", "0.0000", "0.00E+000", "0.00E+000",
                                                               "0.00E+000"};
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    // Anything that reads as zero is put in the page's own form first, so "0" or an emptied box
    // matches a shown "0.000". Other values must match by text: "1.5" against "1.500" counts as
    // changed.
    const std::string text = CoefficientValue(typed[box]) == 0.0 ? kZeroTexts[box] : typed[box];
    if (text != shown[box]) return true;
  }
  return false;
}

std::string ThresholdText(double threshold) {
  if (threshold == 0.0) return "Auto";
  if (threshold == std::floor(threshold)) return FormatPrintf("%.0f", threshold);
  return FormatPrintf("%.1f", threshold);
}

ThresholdEntry EvaluateThresholdText(const std::string& typed) {
  ThresholdEntry entry;
  std::string text = typed;
  platform::Trim(text);
  platform::MakeUpper(text);
  // Only the first character counts, so "0.5" means automatic and isn't raised to 3.
  if (!text.empty() && (text[0] == '0' || text[0] == 'A')) {
    entry.automatic = true;
    entry.text = "Auto";
    entry.sliderPosition = kThresholdSliderMax;
    return entry;
  }
  double v = platform::Atof(text);
  // Written as a negated comparison so that NaN fails it too. An empty text reads as 0 and also
  // ends up as 3 with a beep.
  if (!(v >= 3.0) || !std::isfinite(v)) {
    entry.beep = true;
    v = 3.0;
  }
  entry.value = v;
  entry.text = ThresholdText(v);
  // Values above 100 put the slider at its top.
  entry.sliderPosition = v >= 100.0 ? 0 : static_cast<int>(100.0 - v);
  return entry;
}

// Positions 0 to 97 give 100 down to 3, 98 to 107 hold at 3, and 108 to 110 are automatic, with
// the value left at 0.
SliderThreshold ThresholdFromSlider(int position) {
  SliderThreshold t;
  const double v = 100.0 - position;
  if (v >= 3.0) {
    t.value = v;
    t.text = FormatPrintf("%.0f", v);
  } else if (v > -8.0) {
    t.value = 3.0;
    t.text = "3";
  } else {
    t.automatic = true;
    t.text = "Auto";
  }
  return t;
}
