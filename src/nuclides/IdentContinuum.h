// The smooth continuum under the peaks of the displayed spectrum, which the identification
// compares library lines against and the plot draws.  The peaks of g_IdentPeaks are masked, the
// valleys between overlapping peaks kept, and a piecewise cubic with smooth joins is fitted over
// the rest by linear least squares.  When that fit is singular, a three-pass moving average
// stands in.  Results go to g_IdentContinuum.
#pragma once

namespace nuclides {

// Fits the continuum; sets g_IdentContinuum.valid on success and leaves it clear when a fit is
// singular.  Without a spectrum the continuum is 0 and valid.
void FitContinuum();

// The moving-average continuum; always leaves one and sets the valid flag.
void BuildSmoothedContinuum();

// A line through the continuum channels within 10 channels of `channel`: its value there and its
// slope.  Fewer than 5 usable channels give the point value and the slope kNoSlope.
inline constexpr double kNoSlope = 12345678.0;
struct KnotSlope {
  double value = 0.0;
  double slope = kNoSlope;
};

}  // namespace nuclides
