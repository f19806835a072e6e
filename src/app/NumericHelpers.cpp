// Numeric and formatting helpers.
#include "app/NumericHelpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// ---- The two least-squares fits ----------------------------------------------------------

// Work arrays of one fit, sized for its capacity and kept for the program's life.  The fits
// allocate nothing per call; they are therefore not re-entrant.
template <int Capacity>
struct FitWork {
  double a[Capacity][kFitMaxTerms];  // design matrix A, n x J (rows weighted)
  double yp[Capacity];               // right-hand side y' (weighted, fixed terms removed)
  double p[kFitMaxTerms][Capacity];  // P = N^-1 A^T, J x n
  double normal[kFitMaxTerms][kFitMaxTerms];
  double aug[kFitMaxTerms][2 * kFitMaxTerms];
  double inverse[kFitMaxTerms][kFitMaxTerms];
};

FitWork<kFitPolynomialCapacity> s_polynomialWork;
FitWork<kFitHalfPowerCapacity> s_halfPowerWork;

// Basis function k at x: x^k (integer powers) or x^(k/2) (half powers, by pow).
double PolynomialBasis(double x, int k) {
  double v = 1.0;
  for (int i = 0; i < k; ++i) {
    v *= x;
  }
  return v;
}

double HalfPowerBasis(double x, int k) {
  return std::pow(x, 0.5 * k);
}

// The method shared by FitPolynomial and FitHalfPowerSeries; w == nullptr means weight 1.
template <int Capacity>
bool LeastSquaresFit(FitWork<Capacity>& work, double (*basis)(double, int), const double x[], const double y[],
                     const double w[], const unsigned char enable[5], double coef[5], int n, int terms) {
  // 1. Refusals, coef untouched.  (Negative counts are refused too.)
  if (n > Capacity || n < 0 || terms > kFitMaxTerms || terms < 0) {
    return false;
  }

  // 2. The enabled terms among the first `terms`.
  int fitted[kFitMaxTerms];
  int J = 0;
  for (int k = 0; k < terms; ++k) {
    if (enable[k] != 0) {
      fitted[J++] = k;
    }
  }

  // 3. Design matrix and right-hand side; fixed terms move to the right-hand side.
  for (int i = 0; i < n; ++i) {
    const double wi = (w != nullptr) ? w[i] : 1.0;
    double rhs = y[i] * wi;
    int col = 0;
    for (int k = 0; k < terms; ++k) {
      const double b = basis(x[i], k) * wi;
      if (enable[k] != 0) {
        work.a[i][col++] = b;
      } else {
        rhs -= coef[k] * b;
      }
    }
    work.yp[i] = rhs;
  }

  // 4. Normal matrix N = A^T A: the upper triangle summed, then mirrored.
  for (int r = 0; r < J; ++r) {
    for (int c = r; c < J; ++c) {
      double s = 0.0;
      for (int i = 0; i < n; ++i) {
        s += work.a[i][r] * work.a[i][c];
      }
      work.normal[r][c] = s;
      work.normal[c][r] = s;
    }
  }

  // 5. Gauss-Jordan inversion of N on [N | I].
  for (int r = 0; r < J; ++r) {
    for (int c = 0; c < 2 * J; ++c) {
      work.aug[r][c] = (c < J) ? work.normal[r][c] : (c - J == r ? 1.0 : 0.0);
    }
  }
  bool used[kFitMaxTerms] = {false, false, false, false, false};
  int pivotRow[kFitMaxTerms] = {0, 0, 0, 0, 0};
  bool singular = false;
  for (int c = 0; c < J; ++c) {
    int best = -1;
    for (int r = 0; r < J; ++r) {
      if (used[r]) {
        continue;
      }
      if (best < 0 || std::fabs(work.aug[r][c]) > std::fabs(work.aug[best][c])) {
        best = r;  // strictly larger wins: the first row keeps a tie
      }
    }
    used[best] = true;
    pivotRow[c] = best;
    const double pivot = work.aug[best][c];
    if (pivot == 0.0) {
      singular = true;
      continue;
    }
    for (int k = 0; k < 2 * J; ++k) {
      work.aug[best][k] /= pivot;
    }
    for (int r = 0; r < J; ++r) {
      if (r == best) {
        continue;
      }
      const double factor = work.aug[r][c];
      for (int k = 0; k < 2 * J; ++k) {
        work.aug[r][k] -= factor * work.aug[best][k];
      }
    }
  }
  // 6. A singular normal matrix: failure, coef untouched.
  if (singular) {
    return false;
  }
  for (int c = 0; c < J; ++c) {
    for (int k = 0; k < J; ++k) {
      work.inverse[c][k] = work.aug[pivotRow[c]][J + k];
    }
  }

  // 7. P = N^-1 A^T, then the fitted values P y'.
  for (int j = 0; j < J; ++j) {
    for (int i = 0; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < J; ++k) {
        s += work.inverse[j][k] * work.a[i][k];
      }
      work.p[j][i] = s;
    }
  }
  double values[kFitMaxTerms];
  for (int j = 0; j < J; ++j) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      s += work.p[j][i] * work.yp[i];
    }
    // A value that is not finite (a NaN or infinity in the input) is a failed fit, not a result.
    if (!std::isfinite(s)) {
      return false;
    }
    values[j] = s;
  }

  // 8. Write back: each enabled position (they are all below terms) receives the next value.
  for (int j = 0; j < J; ++j) {
    coef[fitted[j]] = values[j];
  }
  return true;
}

}  // namespace

int AbsInt(int v) {
  if (v == INT_MIN) {
    return INT_MAX;
  }
  return v < 0 ? -v : v;
}

void EcefToGeodetic(const double xyz[3], double out[3]) {
  const double x = xyz[0];
  const double y = xyz[1];
  const double z = xyz[2];
  // 1. On either axis plane: 0, 0, 0.
  if (x == 0.0 || y == 0.0) {
    out[0] = 0.0;
    out[1] = 0.0;
    out[2] = 0.0;
    return;
  }
  const double a = 6378137.0;
  const double f = 0.00335281068118;
  double b = a * (1.0 - f);
  // 2. The southern hemisphere: b negative from here on.
  if (z < 0.0) {
    b = -b;
  }
  // 3.
  const double r = std::sqrt(x * x + y * y);
  const double c2 = a * a - b * b;
  const double E = (b * z - c2) / (a * r);
  const double F = (b * z + c2) / (a * r);
  // 4.
  const double P = (E * F + 1.0) * 1.3333333333333333;
  const double Q = 2.0 * (E * E - F * F);
  const double D = P * P * P + Q * Q;
  // 5.
  double v;
  if (D >= 0.0) {
    const double s = std::sqrt(D);
    v = std::pow(s - Q, 0.3333333333333333) - std::pow(s + Q, 0.3333333333333333);
  } else {
    v = 2.0 * std::sqrt(-P) * std::cos(std::acos(Q / (P * std::sqrt(-P))) / 3.0);
  }
  // 6.
  if (v * v < std::fabs(P)) {
    v = -(v * v * v + 2.0 * Q) / (3.0 * P);
  }
  // 7.
  const double G = (std::sqrt(E * E + v) + E) / 2.0;
  const double t = std::sqrt(G * G + (F - v * G) / (2.0 * G - E)) - G;
  // 8.
  const double lat = std::atan((1.0 - t * t) * a / (2.0 * b * t));
  const double height = (r - a * t) * std::cos(lat) + (z - b) * std::sin(lat);
  double lon = std::atan2(y, x);
  if (lon < 0.0) {
    lon += 6.28318530717958;
  }
  // 9.
  out[0] = lat * 57.29577951308238;
  out[1] = lon * 57.29577951308238;
  out[2] = height;
}

double IsoDurationToSeconds(std::string text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  text = text.substr(begin, end - begin);

  const size_t tpos = text.find('T');
  if (tpos == std::string::npos || tpos == 0) {
    return 0.0;
  }
  std::string rest = text.substr(tpos + 1);
  double seconds = 0.0;
  const struct {
    char letter;
    double factor;
  } parts[] = {{'H', 3600.0}, {'M', 60.0}, {'S', 1.0}};
  for (const auto& part : parts) {
    const size_t pos = rest.find(part.letter);
    if (pos != std::string::npos) {
      seconds += platform::Atof(rest.substr(0, pos)) * part.factor;
      rest = rest.substr(pos + 1);
    }
  }
  return seconds;
}

std::string FormatBitString(int64_t value, int nbits) {
  if (nbits <= 0) {
    return std::string();
  }
  const int count = std::min(nbits, 64);
  // A signed mask starting at 2^(nbits-1) and shifted right is, for 1..63 positions,
  // the same as testing bits nbits-1 down to 0; an unsigned mask also covers the 64th bit.
  const uint64_t bits = static_cast<uint64_t>(value);
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(((bits >> i) & 1u) != 0 ? '1' : '0');
  }
  return out;
}

std::string FormatDecimalDigits(double x, int n) {
  const std::string text = platform::FormatPrintf("%.10f", x);
  const size_t dot = text.find('.');
  const long long p = (dot == std::string::npos) ? -1 : static_cast<long long>(dot);
  long long keep = n + 1LL;
  if (p >= n) {
    keep = p;
  } else if (x < 1.0) {
    keep = n + 2LL;
  }
  return platform::Left(text, static_cast<int>(std::min<long long>(keep, INT_MAX)));
}

std::string FormatInt64Commas(int64_t v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, res.ptr);
  const int L = static_cast<int>(text.size());
  const int extra = (v < 0) ? 1 : 0;  // the minus sign raises every threshold by one
  // From the right: each position is computed from the first length and leaves the positions
  // to its left where they were.
  for (int group = 3; group <= 21; group += 3) {
    if (L > group + extra) {
      text.insert(static_cast<size_t>(L - group), 1, ',');
    }
  }
  return text;
}

bool FitLine(double out[2], const double x[], const double y[], int n) {
  if (n < 2) {
    out[0] = 0.0;
    out[1] = 0.0;
    return false;
  }
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double sxy = 0.0;
  bool allSameX = true;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
    if (x[i] != x[0]) {
      allSameX = false;
    }
  }
  const double denom = n * sxx - sx * sx;
  // One x for every point leaves the slope undefined (its computed denominator may even be a
  // rounding residue instead of 0): the mean of y with slope 0, reported as a failure.
  if (allSameX || denom == 0.0) {
    out[0] = sy / n;
    out[1] = 0.0;
    return false;
  }
  const double slope = (n * sxy - sx * sy) / denom;
  out[0] = (sy - sx * slope) / n;
  out[1] = slope;
  return true;
}

namespace {

double SixDigitsByText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return std::strtod(text, nullptr);
}

}  // namespace

double RoundToSixDigits(double v) {
  if (v == 0.0 || !std::isfinite(v)) return v;
  // Powers of ten exact in a double (up to 10^22, 5^22 < 2^53).
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double a = std::fabs(v);
  // Digits after the point that leave six significant ones.
  const int after = 5 - static_cast<int>(std::floor(std::log10(a)));
  if (after > 22 || after < -22) return SixDigitsByText(v);
  const long double scaled = after >= 0 ? static_cast<long double>(a) * kPow10[after]
                                        : static_cast<long double>(a) / kPow10[-after];
  // The long double product is within about 1e-13 of the exact one here, so a fraction this far
  // from one half rounds the same way printing rounds the exact binary value.
  const long double whole = std::floor(scaled);
  const long double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5L) < 1e-9L || scaled < 100000.0L || scaled >= 999999.5L) {
    return SixDigitsByText(v);
  }
  const double mantissa = static_cast<double>(fraction > 0.5L ? whole + 1 : whole);
  // One correctly rounded operation on exact operands: the double nearest the decimal, as reading
  // the text gives.
  const double rounded = after >= 0 ? mantissa / kPow10[after] : mantissa * kPow10[-after];
  return v < 0 ? -rounded : rounded;
}

double RoundHalfUp(double x) {
  const double s = x + 0.5000001;
  if (std::isnan(s)) {
    return 0.0;
  }
  // Truncation toward zero lands inside the 32-bit range exactly for -2^31-1 < s < 2^31.
  if (s >= 2147483648.0) {
    return 2147483647.0;
  }
  if (s <= -2147483649.0) {
    return -2147483648.0;
  }
  return static_cast<double>(static_cast<int32_t>(s));
}

bool FitHalfPowerSeries(const double x[], const double y[], const double w[], const unsigned char enable[5],
                        double coef[5], int n, int terms) {
  if (n > 0 && w == nullptr) {
    return false;
  }
  return LeastSquaresFit(s_halfPowerWork, HalfPowerBasis, x, y, w, enable, coef, n, terms);
}

bool FitPolynomial(const double x[], const double y[], const unsigned char enable[5], double coef[5], int n,
                   int terms) {
  return LeastSquaresFit(s_polynomialWork, PolynomialBasis, x, y, nullptr, enable, coef, n, terms);
}
