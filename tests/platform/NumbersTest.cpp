/*
 * Checks reading numbers from text and writing them back, with results that do not depend on the
 * platform's own habits. The readers take the longest valid prefix, give 0 when there is none, and
 * go to infinity or to the nearest integer limit when the value is too large. The formatting tests
 * cover results of any length and exponents of at least three digits. Most cases are tables of
 * input and expected result, and the text is printed on failure.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {
namespace {

// An exponent counts only with digits behind it, so "1e+" reads as 1, and it stops at a point, so
// "3e2.5" is 300. Hexadecimal is not read: "0x10" gives 0, where strtod would give 16.
TEST(AtofTest, ReadsTheLongestValidPrefix) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},       {" 12.5abc", 12.5},  {"\t\r\n\v\f7", 7},    {"abc", 0},
      {"", 0},              {"-1e3x", -1000},     {"1e", 1},             {"1e+", 1},
      {"1E-2", 0.01},       {".5", 0.5},          {"5.", 5},             {"-.5e1", -5},
      {"+-3", 0},           {"+3", 3},            {"-", 0},              {".", 0},
      {".e5", 0},           {"1.2.3", 1.2},       {"0x10", 0},           {"1,5", 1},
      {"  - 3", 0},         {"00012", 12},        {"3e2.5", 300},        {"1e-400", 0},
      {"661.657", 661.657},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Atof(c.text), c.value) << '"' << c.text << '"';
  // Leading zeros must not count towards any limit on digits.
  EXPECT_EQ(Atof(std::string(400, '0') + "1"), 1.0);
}

// Whole numbers take a shorter road; at its bounds the value must be the one of the general reading.
TEST(AtofTest, WholeNumbersReadExactlyAtEveryLength) {
  // The lengths lie around 15 and 16 digits. 9007199254740993 is 2^53 + 1, which a double cannot
  // hold; it rounds to 9007199254740992.
  for (const char* text : {"0", "7", "999999999999999", "1000000000000000", "9007199254740993", "123456789012345678901",
                           "42e1", "42E-1", "42.75", "42,1", "42 1", "000000000000000000042"}) {
    // Compared exactly, since EXPECT_DOUBLE_EQ would let a difference of a few last places pass.
    EXPECT_EQ(Atof(text), std::strtod(text, nullptr)) << text;
    EXPECT_EQ(Atof(std::string("-") + text), -std::strtod(text, nullptr)) << text;
  }
  // -0.0 == 0.0 is true, so only the sign bit shows whether the minus was kept.
  EXPECT_TRUE(std::signbit(Atof("-0")));
}

TEST(AtofTest, OverflowUnderflowAndSpecialValues) {
  EXPECT_EQ(Atof("1e400"), HUGE_VAL);
  EXPECT_EQ(Atof("-1e400"), -HUGE_VAL);
  EXPECT_EQ(Atof(std::string(400, '9')), HUGE_VAL);
  EXPECT_EQ(Atof("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_GT(Atof("4.9e-324"), 0.0);  // the smallest denormal still reads
  EXPECT_EQ(Atof("inf"), HUGE_VAL);
  EXPECT_EQ(Atof(" -Infinity"), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(Atof("NaN")));
  EXPECT_TRUE(std::signbit(Atof("-0")));
  EXPECT_EQ(Atof("info"), HUGE_VAL);  // "inf" then other letters, as strtod
  EXPECT_EQ(Atof("in"), 0.0);
}

// The decimal point is '.' whatever LC_NUMERIC says.
TEST(AtofTest, IgnoresTheNumericLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  const char* found = nullptr;
  for (const char* name : commaLocales) {
    // A successful setlocale already switches the process to that locale, so the loop stops at the
    // first one installed. The names differ between systems.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(Atof("1.5"), 1.5);
  EXPECT_EQ(Atof("1,5"), 1.0);
  // The locale is global and would otherwise carry over into later tests.
  std::setlocale(LC_NUMERIC, "C");
}

// The limits are those of 32 bits even where long has 64: 2147483648 stays at 2147483647 instead
// of wrapping to a negative number.
TEST(AtolTest, ReadsDecimalIntegersAndSaturates) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+8", 8},
      {"+-8", 0},
      {"abc", 0},
      {"", 0},
      {"12.9", 12},
      {"1e5", 1},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"99999999999999999999999", 2147483647},
      {"-99999999999999999999999", -2147483647 - 1},
      {"0000000000000000000000123", 123},
  };
  for (const auto& c : cases) EXPECT_EQ(Atol(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(Atoi(" 7"), 7);
}

TEST(AtolTest, SixtyFourBits) {
  EXPECT_EQ(Atoi64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Atoi64("9223372036854775808"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Atoi64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Atoi64("-99999999999999999999"), std::numeric_limits<int64_t>::min());
  // 5000000000 does not fit in 32 bits, so a detour through a 32-bit type would show here.
  EXPECT_EQ(Atoi64(" 5000000000 "), 5000000000LL);
  EXPECT_EQ(Atoi64("-0"), 0);
}

TEST(FormatTest, FormatsLikePrintfAtAnyLength) {
  EXPECT_EQ(FormatPrintf("%d %s %.3f", 7, "keV", 1.5), "7 keV 1.500");
  EXPECT_EQ(FormatPrintf("%s", ""), "");
  // Long enough that the result, 5002 characters with the brackets, must not be cut to a fixed
  // buffer.
  std::string longText(5000, 'z');
  EXPECT_EQ(FormatPrintf("[%s]", longText.c_str()), "[" + longText + "]");
  EXPECT_EQ(FormatPrintf("%5.1f|%-4d|%04X", 3.14159, 12, 255), "  3.1|12  |00FF");
}

// Standard printf writes at least two exponent digits, so 1234.5 would end in E+03; here it must
// be E+003. Exponents that already have three digits stay as they are, and a negative precision
// means the usual six decimals.
TEST(FormatTest, ExponentHasAtLeastThreeDigits) {
  const struct {
    double value;
    int precision;
    bool upper;
    const char* text;
  } cases[] = {
      {1234.5, 6, true, "1.234500E+003"},
      {0.0, 3, false, "0.000e+000"},
      {-1.5e-7, 2, true, "-1.50E-007"},
      {1e100, 1, false, "1.0e+100"},
      {-1e-300, 2, true, "-1.00E-300"},
      {1.7976931348623157e308, 3, true, "1.798E+308"},
      {42.0, 0, true, "4E+001"},
      {0.5, -1, false, "5.000000e-001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatExponent(c.value, c.precision, c.upper), c.text) << c.text;
  // Infinity has no exponent to widen, and the flag for capitals still chooses between inf and
  // INF.
  EXPECT_EQ(FormatExponent(HUGE_VAL, 3, false), "inf");
  EXPECT_EQ(FormatExponent(-HUGE_VAL, 3, true), "-INF");
}

}  // namespace
}  // namespace platform
