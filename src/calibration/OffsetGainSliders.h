// The arithmetic of the main window's "Zero Offset" (1016) and "Gain Adjust" (1017) sliders: the
// offset moves by an amount that depends only on the thumb's distance from the centre and the X
// window's width; the gain stretches about an anchor (channel, energy) taken when the drag began,
// either additively or in proportion, the way being chosen once per drag.
#pragma once
#include "stores/CalibrationStores.h"

#include <string>

inline constexpr int kOffsetSliderId = 1016;
inline constexpr int kGainSliderId = 1017;
inline constexpr int kOffsetSliderCentre = 100;  // range 0 .. 200
inline constexpr int kGainSliderCentre = 200;    // range 0 .. 400
inline constexpr double kSliderOffsetLimit = 3000.0;
inline constexpr double kSliderGainMin = 0.05;
inline constexpr double kSliderGainMax = 99.0;

// The offset for thumb position p during a drag that began at `startOffset`, with an X window
// `windowWidth` wide: start + ((p - 100) / 100 * w / 20) / log10(w / 10 + 0.8), limited to
// -3000 .. 3000.  A window 2 units wide or narrower has no positive divisor: the offset stays at
// its start.
double SliderOffset(double startOffset, int p, double windowWidth);

// The factor a gain drag stretches by at thumb position p: w (d / 600) / xmax + 1 with
// d = p - 200 and w the window's width; 1 when xmax is not above 0.
double GainDragFactor(int p, double xmin, double xmax);

// The gain drag's mode, fixed at its first move: 2 (proportional) when the anchor energy per
// channel of the spectrum is more than 6 times the primary gain, else 1 (additive).  The ratio is
// taken as 1 when the primary gain is 0.1 or less.
int GainSliderMode(double anchorEnergy, int channelCount, double primaryGain);

struct SliderGain {
  bool changed = false;  // false: the step is skipped (no usable anchor)
  double gain = 0.0;
  std::string limitMessage;  // the status text of a limited gain, else empty
};
// The new gain for factor f: additive (f - 1) anchorEnergy / anchorChannel + startGain, or in
// mode 2 startGain f; below 0.05 it becomes 0.05 while the quadratic term at the drag's start is at
// most 0.0001, above 99 it becomes 99.  An anchor channel below 1 skips the step.
SliderGain SliderGainFor(int mode, double f, double anchorEnergy, double anchorChannel, double startGain,
                         double startQuadratic);
