/*
 * Fits the energy polynomial to the user's calibration points and rejects curves that turn
 * downwards. FitCalibrationPoints first settles which terms the number of points can support, then
 * fits, tests the slope over each target's channels and, if the user agrees, drops high terms and
 * refits. It reads the calibration stores but returns the new coefficients in its result, where
 * `applied` stays false after an empty point list, a cancelled prompt or a failed fit.
 */
#include "calibration/CalibrationFit.h"

#include <algorithm>
#include <cmath>

#include "app/NumericHelpers.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/SecondStores.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"

namespace {

using platform::Host;

constexpr double kWrapGain = 0.05;
constexpr double kWrapSecondTerm = 0.0001;
constexpr double kOffsetOnlyChannel = 50.0;

// Interpolates linearly between pairs k - 1 and k, so k must be at least 1. Deviations of 2 at 100
// and 4 at 200 give 3 at 150. Two pairs at the same energy would divide by zero, so the left one's
// deviation is used.
double SegmentDeviation(const DeviationPairs& p, int k, double e) {
  const double width = p.energies[k] - p.energies[k - 1];
  if (width == 0.0) return p.deviations[k - 1];
  return p.deviations[k - 1] + (p.deviations[k] - p.deviations[k - 1]) * (e - p.energies[k - 1]) / width;
}

bool PairsOn(const EnergyCalibration& c) { return c.pairs.on > 0 && c.pairs.count > 0; }

bool AllFinite(const double a[5]) {
  return std::all_of(a, a + 5, [](double v) { return std::isfinite(v); });
}

CalibrationPolynomial FromPowers(const double a[5]) { return CalibrationPolynomial{a[0], a[1], a[2], a[3], a[4]}; }

}  // namespace

// Undoes the deviation in two passes, since it depends on the energy being sought. With deviations
// 2 at 100 and 4 at 200, 150 first gives u = 147; the deviation there is 2.94, so the result is
// 147.06. The search expects ascending pair energies, and values below the first pair or from the
// last one up come back unchanged.
double RemoveDeviation(double energy, const DeviationPairs& pairs) {
  const int n = std::clamp(pairs.count, 0, kDeviationPairCapacity);
  for (int k = 0; k < n; ++k) {
    if (energy < pairs.energies[k]) {
      if (k == 0) return energy;
      const double u = energy - SegmentDeviation(pairs, k, energy);
      return energy - SegmentDeviation(pairs, k, u);
    }
  }
  return energy;
}

bool CalibrationWrapsBack(const CalibrationPolynomial& c, int channelCount) {
  // A nearly flat start counts as wrapping whatever the channel count, even when the loop below
  // has no channel to test.
  if (c.gain < kWrapGain && c.second < kWrapSecondTerm) return true;
  for (int x = 10; x < channelCount; x += 10) {
    // The polynomial's derivative, sampled at every tenth channel. A gain of 3 with a second term
    // of -0.002 first goes negative at channel 760: 3 - 3.04 = -0.04.
    const double slope = c.gain + 2.0 * c.second * x + 3.0 * c.third * x * x + 4.0 * c.fourth * x * x * x;
    if (slope < 0.0) return true;
  }
  return false;
}

PointFitResult FitCalibrationPoints(int target, const int fitFlags[kCoefficientBoxCount]) {
  PointFitResult result;
  const CalibrationPoints& points = g_CalibrationPoints;
  const int n = std::clamp(points.count, 0, kCalibrationPointCapacity);
  if (n == 0) return result;

  const bool primary = target != 2;
  const bool second = target != 1;
  const bool tableInUse = (primary && g_PrimaryCalibration.table.count > 0) ||
                          (second && g_SecondCalibration.table.count > 0);
  if (tableInUse &&
      Host().MessageBox(kTableOffText, kFitTableCaption, platform::MB_OKCANCEL) != platform::IDOK) {
    return result;
  }

  // When both spectra are targets, the primary supplies the starting coefficients and the
  // deviation pairs.
  const EnergyCalibration& source = target == 2 ? g_SecondCalibration : g_PrimaryCalibration;
  double x[kCalibrationPointCapacity];
  double y[kCalibrationPointCapacity];
  for (int i = 0; i < n; ++i) {
    x[i] = points.channels[i];
    // Deviations are taken out of the point energies so that the polynomial is fitted without
    // them.
    y[i] = PairsOn(source) ? RemoveDeviation(points.energies[i], source.pairs) : points.energies[i];
  }

  const CalibrationPolynomial start = source.Polynomial();
  // Indexed by power. Terms that aren't ticked keep their current values here and still shape the
  // curve.
  double a[5] = {start.offset, start.gain, start.second, start.third, start.fourth};
  unsigned char enable[5] = {};
  int ticked = 0;
  for (int k = 0; k < kCoefficientBoxCount; ++k) ticked += fitFlags[k] != 0 ? 1 : 0;

  bool warned = false;
  // Zeroing a term for want of points: asked once per fit; false when the analyst cancelled.
  auto zeroTerm = [&](int power) {
    if (a[power] != 0.0 && !warned) {
      warned = true;
      const std::string text = platform::FormatPrintf(kTooFewPointsText, static_cast<long>(n));
      if (Host().MessageBox(text, kTooFewPointsCaption, platform::MB_OKCANCEL) != platform::IDOK) return false;
    }
    enable[power] = 0;
    a[power] = 0.0;
    // Lowering the count lets the next term be judged against what is left: two points with all
    // five terms ticked drop powers 4, 3 and 2, then stop with offset and gain.
    --ticked;
    return true;
  };

  bool offsetOnly = false;
  if (fitFlags[kOffsetBox] != 0) {
    enable[0] = 1;
    // A single point below channel 50 moves the offset alone and leaves the other terms as they
    // are. From channel 50 up, the offset is zeroed instead if another term is ticked, leaving the
    // point to that term.
    if (n == 1 && x[0] < kOffsetOnlyChannel) {
      offsetOnly = true;
    } else if (n == 1 && ticked > 1) {
      if (!zeroTerm(0)) return result;
    }
  }
  if (!offsetOnly) {
    for (int power = 4; power >= 2; --power) {
      if (fitFlags[power] == 0) continue;
      enable[power] = 1;
      if (n < ticked && !zeroTerm(power)) return result;
    }
    if (fitFlags[kGainBox] != 0) enable[1] = 1;
  }

  int terms = 0;
  for (int power = 4; power >= 0; --power) {
    // An unticked term that isn't zero must still be counted: with offset and gain ticked and a
    // second term in force, terms is 3.
    if (fitFlags[power] != 0 || a[power] != 0.0) {
      terms = power + 1;
      break;
    }
  }

  auto fitted = [&]() {
    // A fit from points whose energies are not finite gives coefficients that are not finite
    // either, and those would pass the wrap-back test below.
    return FitPolynomial(x, y, enable, a, n, terms) && AllFinite(a);
  };
  auto fail = [&]() {
    Host().MessageBox(kFitFailedText, kFitErrorCaption, platform::MB_OK | platform::MB_ICONWARNING);
    return result;
  };
  // Each target spectrum is tested over its own channels.
  auto wraps = [&]() {
    const CalibrationPolynomial c = FromPowers(a);
    return (primary && CalibrationWrapsBack(c, g_PrimaryChannelCount)) ||
           (second && CalibrationWrapsBack(c, g_SecondChannelCount));
  };

  if (!fitted()) return fail();
  if (wraps()) {
    if (Host().MessageBox(kWrapBackText, kFitErrorCaption, platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
        platform::IDOK) {
      return result;
    }
    // Drops fitted terms from the highest power down, refitting after each and stopping once the
    // curve no longer wraps. Unticked terms are skipped and keep their value, so the curve may
    // still wrap at the end and is tested once more.
    for (int power = 4; power >= 2 && wraps(); --power) {
      if (enable[power] == 0) continue;
      enable[power] = 0;
      a[power] = 0.0;
      if (!fitted()) return fail();
    }
    if (wraps()) return fail();
  }
  result.applied = true;
  result.coefficients = FromPowers(a);
  return result;
}
