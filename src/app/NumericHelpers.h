// Numeric and formatting helpers shared by every subsystem: an integer absolute
// value, Earth-centred coordinates to latitude/longitude/height, ISO 8601 durations, texts of
// bits, digits and grouped integers, the program's rounding rule, a straight-line fit and two
// small least-squares fitters (half powers of x, integer powers of x).
//
// Nothing here shows a message; the fits report failure only by their result.
// Texts are produced in the "C" manner whatever the process locale (no grouping, '.' point).
#pragma once

#include <cstdint>
#include <string>

// Capacities of the two fits (points); a larger n is refused.
inline constexpr int kFitPolynomialCapacity = 9000;
inline constexpr int kFitHalfPowerCapacity = 550;
// Largest number of terms (basis functions) of either fit.
inline constexpr int kFitMaxTerms = 5;

// |v|.  INT_MIN, whose magnitude has no int, gives INT_MAX (plain negation would
// overflow).
int AbsInt(int v);

// xyz: Earth-centred, Earth-fixed metres.  out[0] latitude in degrees, out[1] longitude in
// degrees from 0 up to 360, out[2] height above the WGS-84 ellipsoid in metres.  A point with
// x or y exactly 0 gives 0, 0, 0.
void EcefToGeodetic(const double xyz[3], double out[3]);

// Seconds of the time part of an ISO 8601 duration ("PT1H2M3.5S" gives 3723.5).  Only the text
// after the first 'T' counts, and only when that 'T' is not the first character; the day part
// is ignored; the letters H, M, S are matched in upper case only.
double IsoDurationToSeconds(std::string text);

// nbits characters '0'/'1', most significant position first (bit nbits-1 down to bit 0).
// nbits <= 0 gives ""; nbits above 64 is treated as 64.
std::string FormatBitString(int64_t value, int nbits);

// x printed with "%.10f" and cut: to the integer part when the decimal point is at index n or
// beyond, else to n+2 characters when x < 1, else to n+1 (12.3456, 5 gives "12.345";
// 0.0123456, 5 gives "0.01234").
std::string FormatDecimalDigits(double x, int n);

// The decimal text of v with commas between thousands ("-1,234,567").
std::string FormatInt64Commas(int64_t v);

// Unweighted least-squares line through n points: out[0] intercept, out[1] slope.
// n < 2: out is 0, 0 and the result is false.  All x equal (or a zero denominator): out[0] is
// the mean of y, out[1] is 0 and the result is false.  Otherwise true.
bool FitLine(double out[2], const double x[], const double y[], int n);

// x + 0.5000001 truncated toward zero, as a double holding a whole number (2.5 gives 3, -1.7
// gives -1, 0.49999 gives 0).  The result is kept to the 32-bit range: a shifted value beyond
// it gives INT32_MAX or INT32_MIN; NaN gives 0.
double RoundHalfUp(double x);

// v to six significant digits, exactly the double that printing it with "%.6g" and reading the
// text back gives (the decimal constants the filter tables stand for), without the text: the
// mantissa is rounded in long double and only a value within a hair of a rounding tie, or of an
// exponent step, goes through the text.  0, infinities and NaN come back unchanged.
double RoundToSixDigits(double v);

// Weighted least squares on the basis x^0, x^0.5, x^1, x^1.5, x^2 (the first `terms` of them):
// minimises sum (w[i] (y[i] - model(x[i])))^2.  enable[k] non-zero: coef[k] is fitted;
// zero: coef[k] is held at its value.  Returns false with coef unchanged when n > 550, n < 0,
// terms > 5, terms < 0, the normal matrix is singular (for example no points) or the fit gives
// a value that is not finite.  With no enabled term it returns true and changes nothing.
// Not re-entrant: uses fixed work arrays for 550 x 5 points, allocated once for the program.
bool FitHalfPowerSeries(const double x[], const double y[], const double w[], const unsigned char enable[5],
                        double coef[5], int n, int terms);

// Unweighted least squares on the basis 1, x, x^2, x^3, x^4 (the first `terms` of them), with
// the same enable, refusal and result rules as FitHalfPowerSeries and a capacity of 9000 points.
// Not re-entrant: uses fixed work arrays for 9000 x 5 points, allocated once for the program.
bool FitPolynomial(const double x[], const double y[], const unsigned char enable[5], double coef[5], int n,
                   int terms);
