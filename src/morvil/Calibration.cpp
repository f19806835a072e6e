/*
 * Converts between channels and energies under spline, QccBinning or polynomial calibrations, and
 * uses this to rebin counts; it also fits coefficients to calibration points. Checked and Divide
 * turn bad arithmetic into MorvilError, which ChnToEgy, EgyToChn and FitCalibrationFromPoints
 * catch and record in the spectrum, while SetupSpline and SplineEnergy let it reach their caller.
 * The spline tables are globals outside the spectrum, so they must hold its points before a spline
 * conversion.
 */
#include "morvil/Calibration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "morvil/Messages.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

double Checked(double value) {
  // Stops infinities and NaN here, before they can spread into coefficients or channel positions.
  if (!std::isfinite(value)) throw MorvilError("Invalid floating point operation");
  return value;
}

double Divide(double a, double b) {
  if (b == 0.0) throw MorvilError("Floating point division by zero");
  return Checked(a / b);
}

double PolynomialEnergy(const TSpectrum& s, double x) {
  const double* c = s.EnergyCoefficients;
  return ((((c[5] * x + c[4]) * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
}

double EnergyOrThrow(TSpectrum& s, double x) {
  // The order of the tests matters: a spline calibration wins over QccBinning, and the plain
  // polynomial is used only when none of these flags is set.
  if (s.PointCalibration || s.EnergyTableCalibration) {
    return Checked(SplineEnergy(s.SplinePointCount, g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives, x));
  }
  if (s.QccBinning) {
    double a = Divide(x * 60.9996, s.ChannelCount) + 3.0;
    // The polynomial is evaluated on a quadratic scale, not on the channel itself: x = 0 gives 3 *
    // 3 * 0.75 = 6.75, and x = ChannelCount gives about 3071.96.
    a = a * a * 3072.0 / 4096.0;
    const double* c = s.EnergyCoefficients;
    return Checked(c[0] + c[1] * a + c[2] * a * a);
  }
  return Checked(PolynomialEnergy(s, x));
}

}  // namespace

double ChnToEgy(TSpectrum& s, double channel) {
  try {
    return EnergyOrThrow(s, channel);
  } catch (const MorvilError&) {
    // The 0.0 returned here can also be a genuine energy, so only ErrorFlag tells a failure apart.
    // Success does not clear the flag.
    s.ErrorFlag = 1;
    s.ErrorMessage = "uTyp.ChnToEgy error";
    return 0.0;
  }
}

double EgyToChn(TSpectrum& s, double energy) {
  try {
    const double* c = s.EnergyCoefficients;
    const bool flagged = s.QccBinning || s.PointCalibration || s.EnergyTableCalibration;
    // Without higher terms the equation is solved directly, and the result is not limited to the
    // spectrum's channels as it is in the search below.
    if (!flagged && c[3] == 0.0 && c[4] == 0.0 && c[5] == 0.0) {
      if (c[2] == 0.0) return Divide(energy - c[0], c[1]);
      const double d = Checked(c[1] * c[1] - 4.0 * c[2] * (c[0] - energy));
      if (d < 0.0) return Divide(-c[1], c[2]);
      // This form of the quadratic root avoids subtracting nearly equal numbers when c[2] is
      // small. With c = 0, 1, 0.001 and energy 110, d is 1.44 and the result 220 / 2.2 = 100.
      return Divide(2.0 * (energy - c[0]), c[1] + std::sqrt(d));
    }
    const double n = s.ChannelCount;
    double xLo = 0.0, xHi = n;
    double yLo = EnergyOrThrow(s, xLo) - energy;
    double yHi = EnergyOrThrow(s, xHi) - energy;
    // The search assumes energy rises from channel 0 to ChannelCount; a falling scale is refused.
    if (yLo > yHi) {
      if (g_DiagnosticMode) ShowMessage("uTyp.EgyToChn: YLo > YHi");
      s.ErrorFlag = 1;
      s.ErrorMessage = "uTyp.EgyToChn error: YLo > YHi";
      return 0.0;
    }
    // Both ends below the wanted energy means it lies above the range, so the last channel is
    // returned; both above gives 0.
    if (yLo < 0.0 && yHi < 0.0) return n;
    if (yLo > 0.0 && yHi > 0.0) return 0.0;
    double m = 0.0;
    for (int round = 0; round < 101; ++round) {
      // False position: the next guess is where the straight line through the two bracket ends
      // crosses zero. The end whose error has the guess's sign is replaced, so the root stays
      // enclosed.
      m = xHi - yHi * Divide(xHi - xLo, yHi - yLo);
      const double ym = EnergyOrThrow(s, m) - energy;
      if (ym * yLo > 0.0) {
        xLo = m;
        yLo = ym;
      } else {
        xHi = m;
        yHi = ym;
      }
      if (std::fabs(ym) < 1e-12 || xLo == xHi) break;
    }
    return m;
  } catch (const MorvilError&) {
    s.ErrorFlag = 1;
    s.ErrorMessage = "uTyp.EgyToChn error";
    return 0.0;
  }
}

// Computes the second derivatives of a natural cubic spline by a forward sweep and back
// substitution. Arrays are used from index 1, so y2 needs n + 1 elements. Neighbouring x values
// must differ, or Divide throws. With n = 2 all derivatives are 0 and the curve is a straight
// line.
void SetupSpline(const double* x, const double* y, double* y2, int n) {
  if (n < 1) return;
  n = std::min(n, kMaxSplinePoints);
  std::vector<double> u(static_cast<size_t>(n) + 1, 0.0);
  y2[1] = 0.0;
  y2[n] = 0.0;
  for (int i = 2; i <= n - 1; ++i) {
    const double s = Divide(x[i] - x[i - 1], x[i + 1] - x[i - 1]);
    const double p = s * y2[i - 1] + 2.0;
    y2[i] = (s - 1.0) / p;
    u[i] = (6.0 * (Divide(y[i + 1] - y[i], x[i + 1] - x[i]) - Divide(y[i] - y[i - 1], x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            s * u[i - 1]) /
           p;
  }
  for (int i = n - 1; i >= 1; --i) y2[i] = y2[i] * y2[i + 1] + u[i];
}

double SplineEnergy(int n, const double* x, const double* y, const double* y2, double channel) {
  n = std::min(n, kMaxSplinePoints);
  if (n < 2) return n == 1 ? y[1] : 0.0;
  int klo = 1, khi = n;
  // Bisection needs x in ascending order. A channel equal to a knot takes the interval starting
  // there, and one outside the knots is extrapolated from the first or last interval.
  while (khi - klo > 1) {
    const int k = (klo + khi) / 2;
    if (channel < x[k]) {
      khi = k;
    } else {
      klo = k;
    }
  }
  const double h = x[khi] - x[klo];
  const double a = Divide(x[khi] - channel, h);
  const double b = Divide(channel - x[klo], h);
  return a * y[klo] + b * y[khi] + ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * h * h / 6.0;
}

// Channel k covers k - 0.5 to k + 0.5, and a source channel's counts are taken as spread evenly
// over it. Each target edge goes through energy into a source position, and the counts between two
// edges are summed. Target channels wholly outside the source get 0.
void RebinSpectrum(TSpectrum& source, TSpectrum& target) {
  const int n = std::clamp(target.ChannelCount, 0, kMaxChannels);
  const int m = std::clamp(source.ChannelCount, 0, kMaxChannels);
  std::vector<double> edges(static_cast<size_t>(n) + 1);
  for (int t = 0; t <= n; ++t) {
    const double energy = ChnToEgy(target, t + 0.5);
    edges[t] = std::clamp(EgyToChn(source, energy), 0.5, m + 0.5);
  }
  std::vector<float> out(static_cast<size_t>(n) + 1, 0.0f);
  for (int t = 1; t <= n; ++t) {
    const double a = edges[t - 1];
    const double b = edges[t];
    if (a >= b) continue;
    const int k1 = std::clamp(static_cast<int>(std::floor(a + 0.5)), 1, std::max(m, 1));
    const int k2 = std::clamp(static_cast<int>(std::floor(b + 0.5)), 1, std::max(m, 1));
    double sum = 0.0;
    for (int k = k1; k <= k2; ++k) sum += source.Counts[k];
    // Whole channels were added, so the parts outside the edges come off: from 1.7 to 3.2 takes
    // channels 2 and 3, less 0.2 of the first and 0.3 of the second. This also holds when both
    // edges fall in one channel.
    sum -= source.Counts[k1] * (a - k1 + 0.5);
    sum -= source.Counts[k2] * (k2 + 0.5 - b);
    out[t] = static_cast<float>(sum);
  }
  // Copied only at the end, so source counts stay intact during the sums even if both arguments
  // are the same spectrum.
  for (int t = 1; t <= n; ++t) target.Counts[t] = out[t];
}

namespace {

// Inverse of a symmetric positive matrix held as packed lower triangle (row r, column c <= r at
// r * (r + 1) / 2 + c), by Cholesky factorisation with guarded pivots.
std::vector<double> InvertSymmetric(std::vector<double> packed, int size) {
  const size_t count = packed.size();
  double absSum = 0.0;
  for (double v : packed) absSum += std::fabs(v);
  std::vector<double> inverse(count, 0.0);
  auto at = [](int r, int c) { return static_cast<size_t>(r) * (r + 1) / 2 + c; };
  if (absSum == 0.0) {
    for (int i = 0; i < size; ++i) inverse[at(i, i)] = 1e37;
    return inverse;
  }
  // Scaling brings the mean absolute element to 1, so the fixed pivot limits below suit any
  // magnitude. The inverse is multiplied by the same factor at the end to undo it.
  const double scale = static_cast<double>(count) / absSum;
  for (double& v : packed) v *= scale;
  // Factor: packed becomes L with L L^T = A.
  for (int r = 0; r < size; ++r) {
    double rowSquares = 0.0;
    for (int c = 0; c <= r; ++c) {
      double sum = packed[at(r, c)];
      for (int k = 0; k < c; ++k) sum -= packed[at(r, k)] * packed[at(c, k)];
      if (c < r) {
        double factor = sum / packed[at(c, c)];
        factor = std::clamp(factor, -1e75, 1e75);
        packed[at(r, c)] = factor;
        rowSquares += factor * factor;
      } else {
        const double diagonal = packed[at(r, r)];
        if (sum < 1e-100 * std::max(std::fabs(diagonal), rowSquares) || sum < 1e-77) {
          // A vanishing pivot becomes huge, so its reciprocal nearly removes that direction
          // instead of blowing up the result.
          packed[at(r, r)] = 1e37;
        } else {
          packed[at(r, r)] = std::sqrt(sum);
        }
      }
    }
  }
  // Inverse of L, then A^-1 = L^-T L^-1.
  std::vector<double> linv(static_cast<size_t>(size) * size, 0.0);
  for (int i = 0; i < size; ++i) {
    linv[i * size + i] = 1.0 / packed[at(i, i)];
    for (int r = i + 1; r < size; ++r) {
      double sum = 0.0;
      for (int k = i; k < r; ++k) sum -= packed[at(r, k)] * linv[k * size + i];
      linv[r * size + i] = sum / packed[at(r, r)];
    }
  }
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c <= r; ++c) {
      double sum = 0.0;
      // Starts at r because the inverse of L is zero above its diagonal.
      for (int k = r; k < size; ++k) sum += linv[k * size + r] * linv[k * size + c];
      inverse[at(r, c)] = sum * scale;
    }
  }
  return inverse;
}

}  // namespace

// The number of points chooses the model: none gives energy = channel, marked invalid; one a line
// through the origin; two an exact line; three a least-squares line; more a least-squares
// parabola.
void FitCalibrationFromPoints(TSpectrum& s) {
  double* c = s.EnergyCoefficients;
  const int n = std::clamp(s.CalibrationPointCount, 0, kMaxCalibrationPoints);
  const CalibrationPoint* p = s.CalibrationPoints;
  try {
    if (n == 0) {
      for (int k = 0; k < 6; ++k) c[k] = 0.0;
      c[1] = 1.0;
      s.CalibrationValid = 0;
      return;
    }
    if (n == 1) {
      c[0] = 0.0;
      c[1] = Divide(p[1].Energy, p[1].Channel);
      c[2] = 0.0;
      s.CalibrationValid = 1;
      return;
    }
    if (n == 2) {
      c[1] = Divide(p[2].Energy - p[1].Energy, p[2].Channel - p[1].Channel);
      c[0] = Checked(p[2].Energy - c[1] * p[2].Channel);
      c[2] = 0.0;
      s.CalibrationValid = 1;
      return;
    }
    const int terms = n == 3 ? 2 : 3;
    auto at = [](int r, int col) { return static_cast<size_t>(r) * (r + 1) / 2 + col; };
    std::vector<double> normal(static_cast<size_t>(terms) * (terms + 1) / 2, 0.0);
    double rhs[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= n; ++i) {
      double powers[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
      for (int k = 1; k < 5; ++k) powers[k] = powers[k - 1] * p[i].Channel;
      for (int r = 0; r < terms; ++r) {
        // Element (r, col) of the normal equations sums channel to the power r + col, hence powers
        // up to 4 for three terms.
        for (int col = 0; col <= r; ++col) normal[at(r, col)] += powers[r + col];
        rhs[r] += powers[r] * p[i].Energy;
      }
    }
    const std::vector<double> inverse = InvertSymmetric(normal, terms);
    double solution[3] = {0.0, 0.0, 0.0};
    for (int r = 0; r < terms; ++r) {
      for (int col = 0; col < terms; ++col) {
        // Only the lower triangle is stored, so elements above the diagonal are read from their
        // mirror position.
        solution[r] += inverse[r >= col ? at(r, col) : at(col, r)] * rhs[col];
      }
      Checked(solution[r]);
    }
    for (int r = 0; r < terms; ++r) c[r] = solution[r];
    s.CalibrationValid = 1;
  } catch (const MorvilError&) {
    c[0] = 0.0;
    c[1] = 1.0;
    c[2] = 0.0;
    s.CalibrationValid = 0;
  }
}

// Rewrites the cubic in terms of u = (channel + 0.5) / ChannelCount. With 1024 channels, c[0] = 0
// and c[1] = 2 give a[0] = -1 and a[1] = 2048. Returns false, leaving `a` untouched, when the
// calibration is not a valid plain polynomial.
bool PolynomialToFullScale(const TSpectrum& s, double a[4]) {
  if (s.QccBinning || s.PointCalibration || s.Sam940Source || s.EnergyTableCalibration || !s.CalibrationValid)
    return false;
  const double n = s.ChannelCount;
  const double* c = s.EnergyCoefficients;
  a[0] = c[0] - c[1] / 2.0 + c[2] / 4.0 - c[3] / 8.0;
  a[1] = n * (c[1] - c[2] + 3.0 * c[3] / 4.0);
  a[2] = n * n * (c[2] - 3.0 * c[3] / 2.0);
  a[3] = n * n * n * c[3];
  return true;
}

// Inverse of PolynomialToFullScale: -1 and 2048 over 1024 channels give back 0 and 2. ChannelCount
// must be set and nonzero beforehand, since these divisions are unchecked.
bool FullScaleToPolynomial(TSpectrum& s, const double a[4]) {
  const double n = s.ChannelCount;
  double* c = s.EnergyCoefficients;
  c[0] = a[0] + a[1] / (2.0 * n) + a[2] / (4.0 * n * n) + a[3] / (8.0 * n * n * n);
  c[1] = a[1] / n + a[2] / (n * n) + 3.0 * a[3] / (4.0 * n * n * n);
  c[2] = a[2] / (n * n) + 3.0 * a[3] / (2.0 * n * n * n);
  c[3] = a[3] / (n * n * n);
  return true;
}

}  // namespace morvil
