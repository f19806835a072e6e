// Tests of the numeric and formatting helpers.
#include "app/NumericHelpers.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---- AbsInt ------------------------------------------------------------------------------

TEST(NumericHelpers, AbsInt) {
  const struct {
    int v;
    int expected;
  } cases[] = {{0, 0}, {5, 5}, {-5, 5}, {INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(AbsInt(c.v), c.expected);
  }
}

// ---- EcefToGeodetic ----------------------------------------------------------------------

// The ECEF point of a geodetic position on the same ellipsoid (a = 6378137, f = 0.00335281068118).
void GeodeticToEcef(double latDeg, double lonDeg, double h, double xyz[3]) {
  const double a = 6378137.0;
  const double f = 0.00335281068118;
  const double e2 = f * (2.0 - f);
  const double lat = latDeg * std::numbers::pi / 180.0;
  const double lon = lonDeg * std::numbers::pi / 180.0;
  const double N = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  xyz[0] = (N + h) * std::cos(lat) * std::cos(lon);
  xyz[1] = (N + h) * std::cos(lat) * std::sin(lon);
  xyz[2] = (N * (1.0 - e2) + h) * std::sin(lat);
}

TEST(NumericHelpers, EcefToGeodeticRoundTrip) {
  const struct {
    double lat, lon, h;
    double expectedLon;
  } cases[] = {
      {45.0, -120.0, 0.0, 240.0},      // a point on the ellipsoid
      {-45.0, -120.0, 0.0, 240.0},     // its mirror, z negated
      {51.5, 10.25, 1234.5, 10.25},    // above the surface, eastern longitude
      {-33.9, 151.2, -50.0, 151.2},    // below the surface, southern hemisphere
      {10.0, 179.0, 0.0, 179.0},       // near the antimeridian
      {80.0, -1.0, 300.0, 359.0},      // high latitude, just west of Greenwich
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << ", " << c.h);
    double xyz[3];
    GeodeticToEcef(c.lat, c.lon, c.h, xyz);
    double out[3] = {kNaN, kNaN, kNaN};
    EcefToGeodetic(xyz, out);
    EXPECT_NEAR(out[0], c.lat, 1e-9);
    EXPECT_NEAR(out[1], c.expectedLon, 1e-9);
    EXPECT_NEAR(out[2], c.h, 1e-3);  // within a millimetre
  }
}

TEST(NumericHelpers, EcefToGeodeticSpecialPoints) {
  // x exactly 0 (or y exactly 0): 0, 0, 0.
  const double onYAxis[3] = {0.0, 6378137.0, 0.0};
  const double onXAxis[3] = {6378137.0, 0.0, 100.0};
  for (const double* p : {onYAxis, onXAxis}) {
    double out[3] = {1.0, 1.0, 1.0};
    EcefToGeodetic(p, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
  }
  // Just off the x axis on the equator: latitude 0, longitude about 0, height 0.
  const double equator[3] = {6378137.0, 1e-9, 0.0};
  double out[3] = {kNaN, kNaN, kNaN};
  EcefToGeodetic(equator, out);
  EXPECT_NEAR(out[0], 0.0, 1e-12);
  EXPECT_NEAR(out[1], 0.0, 1e-12);
  EXPECT_GE(out[1], 0.0);
  EXPECT_NEAR(out[2], 0.0, 1e-6);
}

// ---- IsoDurationToSeconds ----------------------------------------------------------------

TEST(NumericHelpers, IsoDurationToSeconds) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"PT1H2M3.5S", 3723.5},
      {"PT30S", 30.0},
      {"P1DT1H", 3600.0},         // the day part is ignored
      {"T5S", 0.0},               // 'T' as the first character
      {"30", 0.0},                // no 'T'
      {"", 0.0},
      {"  PT12.25S \t\r\n", 12.25},  // blanks trimmed at both ends
      {"PT2M", 120.0},
      {"PT1H30S", 3630.0},
      {"P1M2DT3M", 180.0},        // a month before 'T' is not a minute
      {"PT1h2m3s", 0.0},          // lower-case letters are not matched
      {"PT1.5E2S", 150.0},        // atof reads the exponent
      {"PTxS", 0.0},              // no number: 0
      {"PT-4S", -4.0},
      {"PT", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(IsoDurationToSeconds(c.text), c.expected);
  }
}

TEST(NumericHelpers, IsoDurationIgnoresTheProcessLocale) {
  // Whatever the C locale's decimal point, "3.5" is three and a half.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      switched = true;
      break;
    }
  }
  EXPECT_DOUBLE_EQ(IsoDurationToSeconds("PT3.5S"), 3.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) {
    GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked in the C locale only";
  }
}

// ---- FormatInt64Commas -------------------------------------------------------------------

TEST(NumericHelpers, FormatInt64Commas) {
  const struct {
    int64_t v;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1000, "-1,000"},
      {-100, "-100"},
      {-999, "-999"},
      {1234567, "1,234,567"},
      {-123456, "-123,456"},
      {100000, "100,000"},
      {1000000000000LL, "1,000,000,000,000"},
      {INT64_MAX, "9,223,372,036,854,775,807"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(FormatInt64Commas(c.v), c.expected);
  }
}

// ---- FormatBitString ---------------------------------------------------------------------

TEST(NumericHelpers, FormatBitString) {
  const struct {
    int64_t v;
    int nbits;
    std::string expected;
  } cases[] = {
      {5, 4, "0101"},
      {5, 1, "1"},
      {0x8001, 16, "1000000000000001"},
      {-1, 16, std::string(16, '1')},
      {0x12345678, 32, "00010010001101000101011001111000"},
      {-1, 63, std::string(63, '1')},
      {INT64_MAX, 63, std::string(63, '1')},
      {INT64_MIN, 63, std::string(63, '0')},
      {INT64_MIN, 64, "1" + std::string(63, '0')},  // 64 positions: the sign bit first
      {-1, 64, std::string(64, '1')},
      {5, 100, std::string(61, '0') + "101"},       // above 64: 64 positions
      {5, INT_MAX, std::string(61, '0') + "101"},
      {5, 0, ""},
      {5, -3, ""},
      {5, INT_MIN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " / " << c.nbits);
    EXPECT_EQ(FormatBitString(c.v, c.nbits), c.expected);
  }
}

// ---- FormatDecimalDigits -----------------------------------------------------------------

TEST(NumericHelpers, FormatDecimalDigits) {
  const struct {
    double x;
    int n;
    const char* expected;
  } cases[] = {
      {12.3456, 5, "12.345"},
      {0.0123456, 5, "0.01234"},
      {12.3456, 2, "12"},        // point at index n: the integer part
      {12345.678, 3, "12345"},   // point beyond n: the integer part
      {1.0, 3, "1.00"},
      {0.5, 3, "0.500"},
      {-2.5, 4, "-2.500"},       // below 1: n + 2 characters
      {3.25, 0, "3"},
      {3.25, -4, "3"},
      {0.25, 100, "0.2500000000"},  // longer than the text: all of it
      {1e20, 5, "100000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " / " << c.n);
    EXPECT_EQ(FormatDecimalDigits(c.x, c.n), c.expected);
  }
  // A value far beyond the small buffer is printed whole.
  EXPECT_EQ(FormatDecimalDigits(1e300, 3).size(), 301u);
}

// ---- RoundHalfUp -------------------------------------------------------------------------

TEST(NumericHelpers, RoundHalfUp) {
  const struct {
    double x;
    double expected;
  } cases[] = {
      {0.49999, 0.0},
      {0.4999999, 1.0},  // the added 0.5000001 carries it over
      {2.5, 3.0},
      {2.4, 2.0},
      {0.0, 0.0},
      {-1.7, -1.0},      // negative values truncated after the shift
      {-0.2, 0.0},
      {-2.5, -1.0},
      {2147483646.0, 2147483646.0},
      {2147483646.6, 2147483647.0},  // the last value inside the range
      {2147483647.6, 2147483647.0},  // shifted past 2^31: clamped
      {1e12, 2147483647.0},
      {-2147483648.0, -2147483647.0},
      {-2147483648.6, -2147483648.0},
      {-2147483650.0, -2147483648.0},
      {-1e12, -2147483648.0},
      {kInf, 2147483647.0},
      {-kInf, -2147483648.0},
      {kNaN, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundHalfUp(c.x), c.expected);
  }
}

// ---- FitLine -----------------------------------------------------------------------------

// ---- RoundToSixDigits --------------------------------------------------------------------

double SixDigitsThroughText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return std::strtod(text, nullptr);
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(NumericHelpers, RoundToSixDigitsAtTiesAndEdges) {
  // Exact ties (printing rounds them to even), values a hair either side of a tie, a mantissa
  // that carries into the next power of ten, the ends of the exact powers, and the specials.
  const double rows[] = {1234565.0, 1234575.0, 2.5,      0.1234565,  1.000005, 9999995.0, 999999.5,
                         9.999995,  99999.95,  1e-30,    1.2345649999999999e-7, 3.4e38,  1e22,
                         1e-23,     123456789012345678.0, 5e-324, -0.0001234565, -7.77777777e12,
                         std::nextafter(1.000005, 2.0), std::nextafter(1.000005, 0.0)};
  for (const double v : rows) {
    EXPECT_TRUE(SameDouble(RoundToSixDigits(v), SixDigitsThroughText(v))) << v;
  }
  EXPECT_TRUE(SameDouble(RoundToSixDigits(0.0), 0.0));
  EXPECT_TRUE(std::isnan(RoundToSixDigits(kNaN)));
  EXPECT_EQ(RoundToSixDigits(-kInf), -kInf);
}

// Every double, drawn over its whole range of bit patterns, rounds as the text round trip does.
RC_GTEST_PROP(NumericHelpersProperty, RoundToSixDigitsIsTheTextRoundTrip, (uint64_t bits)) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  RC_PRE(std::isfinite(v));
  RC_ASSERT(SameDouble(RoundToSixDigits(v), SixDigitsThroughText(v)));
}

// The same over values near the six-digit grid, where rounding ties lie.
RC_GTEST_PROP(NumericHelpersProperty, RoundToSixDigitsNearTies, (int mantissa, int exponent, int nudge)) {
  const int m = 100000 + std::abs(mantissa % 900000);
  double v = (m + 0.5) * std::pow(10.0, exponent % 40 - 20);
  for (int k = 0; k < std::abs(nudge % 3); ++k) v = std::nextafter(v, nudge > 0 ? kInf : 0.0);
  RC_ASSERT(SameDouble(RoundToSixDigits(v), SixDigitsThroughText(v)));
}

TEST(NumericHelpers, FitLine) {
  const struct {
    const char* name;
    std::vector<double> x, y;
    bool ok;
    double intercept, slope;
  } cases[] = {
      {"exact line", {0, 1, 2, 3}, {1, 3, 5, 7}, true, 1.0, 2.0},
      {"two points", {1, 3}, {4, 0}, true, 6.0, -2.0},
      {"least squares", {0, 1, 2}, {0, 2, 1}, true, 0.5, 0.5},
      {"one point", {2}, {5}, false, 0.0, 0.0},
      {"no points", {}, {}, false, 0.0, 0.0},
      {"one x (zero denominator)", {2, 2, 2}, {1, 2, 6}, false, 3.0, 0.0},
      // The same x, whose computed denominator is a rounding residue rather than 0.
      {"one inexact x", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {1, 2, 3, 4, 5, 6, 7}, false, 4.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double out[2] = {kNaN, kNaN};
    EXPECT_EQ(FitLine(out, c.x.data(), c.y.data(), static_cast<int>(c.x.size())), c.ok);
    EXPECT_NEAR(out[0], c.intercept, 1e-12);
    EXPECT_NEAR(out[1], c.slope, 1e-12);
  }
}

// ---- FitPolynomial and FitHalfPowerSeries ------------------------------------------------

const unsigned char kAll[5] = {1, 1, 1, 1, 1};

TEST(NumericHelpers, FitPolynomialRecoversAnExactQuadratic) {
  std::vector<double> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(i * 0.7 - 2.0);
    y.push_back(3.0 - 2.0 * x.back() + 0.5 * x.back() * x.back());
  }
  const unsigned char enable[5] = {1, 1, 1, 0, 0};
  double coef[5] = {0, 0, 0, 99, 98};
  ASSERT_TRUE(FitPolynomial(x.data(), y.data(), enable, coef, 10, 3));
  EXPECT_NEAR(coef[0], 3.0, 1e-9);
  EXPECT_NEAR(coef[1], -2.0, 1e-9);
  EXPECT_NEAR(coef[2], 0.5, 1e-9);
  EXPECT_EQ(coef[3], 99.0);  // beyond terms: untouched
  EXPECT_EQ(coef[4], 98.0);

  // With five terms the higher coefficients come out 0.
  double coef5[5] = {0, 0, 0, 0, 0};
  ASSERT_TRUE(FitPolynomial(x.data(), y.data(), kAll, coef5, 10, 5));
  const double expected5[5] = {3.0, -2.0, 0.5, 0.0, 0.0};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(coef5[k], expected5[k], 1e-8) << k;
  }
}

TEST(NumericHelpers, FitPolynomialHoldsADisabledTermFixed) {
  // y = 3 + 1.5 x + 0.5 x^2 with the linear term held at 1.5: the other two are recovered.
  std::vector<double> x, y;
  for (int i = 0; i < 8; ++i) {
    x.push_back(i);
    y.push_back(3.0 + 1.5 * i + 0.5 * i * i);
  }
  const unsigned char enable[5] = {1, 0, 1, 0, 0};
  double coef[5] = {0.0, 1.5, 0.0, 0.0, 0.0};
  ASSERT_TRUE(FitPolynomial(x.data(), y.data(), enable, coef, 8, 3));
  EXPECT_NEAR(coef[0], 3.0, 1e-9);
  EXPECT_EQ(coef[1], 1.5);
  EXPECT_NEAR(coef[2], 0.5, 1e-9);

  // Held at a wrong value it stays there and the fitted terms absorb what they can.
  double wrong[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  ASSERT_TRUE(FitPolynomial(x.data(), y.data(), enable, wrong, 8, 3));
  EXPECT_EQ(wrong[1], 0.0);
  EXPECT_GT(std::fabs(wrong[0] - 3.0), 1e-3);
}

TEST(NumericHelpers, FitHalfPowerSeriesRecoversAndWeights) {
  // y = 1 + 2 sqrt(x) + 0.25 x^1.5 exactly, plus an outlier that weight 0 removes.
  std::vector<double> x = {1, 4, 9, 16, 25, 36, 49};
  std::vector<double> y, w;
  for (double xi : x) {
    y.push_back(1.0 + 2.0 * std::sqrt(xi) + 0.25 * std::pow(xi, 1.5));
    w.push_back(1.0);
  }
  y[3] += 1000.0;
  w[3] = 0.0;
  const unsigned char enable[5] = {1, 1, 0, 1, 0};
  double coef[5] = {0, 0, 0, 0, 0};
  ASSERT_TRUE(FitHalfPowerSeries(x.data(), y.data(), w.data(), enable, coef, 7, 4));
  EXPECT_NEAR(coef[0], 1.0, 1e-8);
  EXPECT_NEAR(coef[1], 2.0, 1e-8);
  EXPECT_EQ(coef[2], 0.0);
  EXPECT_NEAR(coef[3], 0.25, 1e-9);

  // The squared residuals are weighted by w^2: a constant through 0 (w 1) and 3 (w 2) minimises
  // c^2 + 4 (c - 3)^2, so c = 12 / 5.
  const double cx[2] = {1.0, 2.0};
  const double cy[2] = {0.0, 3.0};
  const double cw[2] = {1.0, 2.0};
  double c1[5] = {0, 0, 0, 0, 0};
  ASSERT_TRUE(FitHalfPowerSeries(cx, cy, cw, kAll, c1, 2, 1));
  EXPECT_NEAR(c1[0], 2.4, 1e-12);
}

// A fit that must fail leaves every coefficient as it was.
TEST(NumericHelpers, FitsRefuseWithoutTouchingCoef) {
  std::vector<double> big(9001), bigY(9001), bigW(9001, 1.0);
  for (int i = 0; i < 9001; ++i) {
    big[i] = i * 1e-3;
    bigY[i] = 1.0 + 2.0 * big[i];
  }
  const double same[3] = {2.0, 2.0, 2.0};
  const double sameY[3] = {1.0, 2.0, 3.0};
  const double ones[3] = {1.0, 1.0, 1.0};
  const double withNaN[3] = {1.0, kNaN, 3.0};
  const double xs[3] = {1.0, 2.0, 3.0};
  const double withNegative[3] = {1.0, -2.0, 3.0};  // sqrt of a negative x: not a number

  const struct {
    const char* name;
    bool halfPower;
    const double* x;
    const double* y;
    const double* w;
    int n;
    int terms;
  } cases[] = {
      {"polynomial, no points", false, nullptr, nullptr, nullptr, 0, 2},
      {"half power, no points", true, nullptr, nullptr, nullptr, 0, 2},
      {"polynomial, one x for two terms", false, same, sameY, nullptr, 3, 2},
      {"half power, one x for two terms", true, same, sameY, ones, 3, 2},
      {"polynomial, 9001 points", false, big.data(), bigY.data(), nullptr, 9001, 2},
      {"half power, 551 points", true, big.data(), bigY.data(), bigW.data(), 551, 2},
      {"polynomial, 6 terms", false, xs, sameY, nullptr, 3, 6},
      {"half power, 6 terms", true, xs, sameY, ones, 3, 6},
      {"polynomial, negative n", false, xs, sameY, nullptr, -1, 2},
      {"polynomial, negative terms", false, xs, sameY, nullptr, 3, -1},
      {"polynomial, NaN in y", false, xs, withNaN, nullptr, 3, 2},
      {"half power, NaN in y", true, xs, withNaN, ones, 3, 2},
      {"half power, negative x", true, withNegative, sameY, ones, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double coef[5] = {7, 6, 5, 4, 3};
    const bool ok = c.halfPower ? FitHalfPowerSeries(c.x, c.y, c.w, kAll, coef, c.n, c.terms)
                                : FitPolynomial(c.x, c.y, kAll, coef, c.n, c.terms);
    EXPECT_FALSE(ok);
    const double unchanged[5] = {7, 6, 5, 4, 3};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(coef[k], unchanged[k]) << k;
    }
  }
}

TEST(NumericHelpers, FitsWithNoEnabledTermSucceedAndChangeNothing) {
  const unsigned char none[5] = {0, 0, 0, 0, 0};
  const unsigned char onlyBeyondTerms[5] = {0, 0, 1, 1, 1};  // J counts the first terms only
  const double x[3] = {1, 2, 3};
  const double y[3] = {1, 2, 3};
  const double w[3] = {1, 1, 1};
  for (const unsigned char* enable : {none, onlyBeyondTerms}) {
    double coef[5] = {7, 6, 5, 4, 3};
    EXPECT_TRUE(FitPolynomial(x, y, enable, coef, 3, 2));
    EXPECT_TRUE(FitHalfPowerSeries(x, y, w, enable, coef, 3, 2));
    EXPECT_TRUE(FitPolynomial(nullptr, nullptr, enable, coef, 0, 2));
    const double unchanged[5] = {7, 6, 5, 4, 3};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(coef[k], unchanged[k]) << k;
    }
  }
}

TEST(NumericHelpers, FitsAcceptTheirCapacity) {
  // FitPolynomial: 9000 points; FitHalfPowerSeries: 550.
  const struct {
    bool halfPower;
    int n;
  } cases[] = {{false, 9000}, {true, 550}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<double> x(c.n), y(c.n), w(c.n, 1.0);
    for (int i = 0; i < c.n; ++i) {
      x[i] = 1.0 + i * 0.01;
      y[i] = c.halfPower ? 4.0 + 3.0 * std::sqrt(x[i]) : 4.0 + 3.0 * x[i];
    }
    double coef[5] = {0, 0, 0, 0, 0};
    const bool ok = c.halfPower ? FitHalfPowerSeries(x.data(), y.data(), w.data(), kAll, coef, c.n, 2)
                                : FitPolynomial(x.data(), y.data(), kAll, coef, c.n, 2);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(coef[0], 4.0, 1e-7);
    EXPECT_NEAR(coef[1], 3.0, 1e-7);
  }
}

}  // namespace
