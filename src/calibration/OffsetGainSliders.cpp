/*
 * Turns thumb positions into a new offset or gain without touching any store. For a gain drag the
 * caller picks the mode once with GainSliderMode, turns each thumb position into a factor with
 * GainDragFactor, and passes both to SliderGainFor with the values taken at the start of the drag.
 */
#include "calibration/OffsetGainSliders.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace {
constexpr double kProportionalRatio = 6.0;
constexpr double kLowGainForRatio = 0.1;
constexpr double kQuadraticFreeLimit = 0.0001;
}  // namespace

double SliderOffset(double startOffset, int p, double w) {
  // Thumb 150 in a window 1000 wide gives 25 / log10(100.8), a shift of about 12.48.
  const double divisor = std::log10(w / 10.0 + 0.8);
  // The negated test also catches NaN, which log10 gives for a negative argument.
  if (!(divisor > 0.0)) return startOffset;
  const double delta = ((p - kOffsetSliderCentre) / 100.0 * w / 20.0) / divisor;
  return std::clamp(startOffset + delta, -kSliderOffsetLimit, kSliderOffsetLimit);
}

double GainDragFactor(int p, double xmin, double xmax) {
  if (!(xmax > 0.0)) return 1.0;
  const double d = p - kGainSliderCentre;
  // Thumb 300 over 0 .. 1000 gives 100 / 600 + 1, about 1.167.
  return (xmax - xmin) * (d / 600.0) / xmax + 1.0;
}

int GainSliderMode(double anchorEnergy, int channelCount, double primaryGain) {
  double r = 1.0;
  // Anchor energy 1400 over 1000 channels at gain 0.2 gives 7, so mode 2.
  if (primaryGain > kLowGainForRatio && channelCount > 0) r = (anchorEnergy / channelCount) / primaryGain;
  return r > kProportionalRatio ? 2 : 1;
}

SliderGain SliderGainFor(int mode, double f, double anchorEnergy, double anchorChannel, double startGain,
                         double startQuadratic) {
  SliderGain out;
  if (mode == 2) {
    out.gain = startGain * f;
  } else {
    if (!(anchorChannel >= 1.0)) return out;
    // With f 1.1, anchor energy 1000 at channel 500 and start gain 2, the result is 2.2.
    out.gain = (f - 1.0) * anchorEnergy / anchorChannel + startGain;
  }
  // The caller must test `changed` first: here `gain` still holds the unusable number.
  if (!std::isfinite(out.gain)) return out;
  out.changed = true;
  if (out.gain < kSliderGainMin && startQuadratic <= kQuadraticFreeLimit) {
    out.gain = kSliderGainMin;
    out.limitMessage = "  Gain must be greater than 0.05 keV/Chan  ";
  }
  if (out.gain > kSliderGainMax) {
    out.gain = kSliderGainMax;
    out.limitMessage = "  Gain must be less than 99 keV/Chan  ";
  }
  return out;
}

