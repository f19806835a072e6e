// "Fit && Apply" without the page: the polynomial fitted through the calibration points, with the
// choice of terms, the deviation taken out of the energies, and the wrap-back test with its refits.
// It asks its questions and shows its refusals through the host's message boxes and changes no
// calibration: the caller installs the result.
#pragma once

#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationStore.h"

inline constexpr const char* kFitFailedText = "Could not fit data.\n\nCheck your selected calibration points.";
inline constexpr const char* kFitErrorCaption = "Polynomial Fitting Error";
inline constexpr const char* kTooFewPointsText =
    "Only %ld calibration points selected.\n\nSome of the current calibration coefficients will be zeroed.";
inline constexpr const char* kTooFewPointsCaption = " Calibration Fit Warning";
inline constexpr const char* kWrapBackText =
    "Best fit causes channel data to wrap back on itself.\nSetting higher-order coefficient(s) to zero and re-fitting.";
inline constexpr const char* kFitTableCaption = "Calibration Warning";
inline constexpr const char* kTableOffText =
    "This action will turn off the Exact Energy\ncalibrations supplied by the spectrum file.";

// The energy with the deviation taken out, so that polynomial(channel) + deviation gives it back:
// on the first pair segment k whose upper entry lies above it, u = y - dev(y), then y - dev(u),
// dev linear over the segment.  An energy at or above the last entry (or below the first) is
// returned as it is.
double RemoveDeviation(double energy, const DeviationPairs& pairs);

// True when the coefficients turn back on themselves below `channelCount`: gain below 0.05 with a
// 2nd term below 0.0001, or a negative slope at channel 10, 20, 30, ... below the count.
bool CalibrationWrapsBack(const CalibrationPolynomial& c, int channelCount);

// What the fit decided.
struct PointFitResult {
  bool applied = false;               // false: cancelled or failed, nothing to install
  CalibrationPolynomial coefficients;  // the fitted values of every term (zeroed ones 0)
};

// Fits the target's ticked terms (fitFlags in box order: offset, gain, 2nd, 3rd, 4th) through
// g_CalibrationPoints, for target 1 (primary), 2 (second spectrum) or 3 (both).  Asks before
// turning a table off and before zeroing terms for want of points; refuses a fit that cannot be
// solved or gives a value that is not finite; refits without the 4th, 3rd and 2nd terms while the
// result wraps back below any target spectrum's channel count.
PointFitResult FitCalibrationPoints(int target, const int fitFlags[kCoefficientBoxCount]);
