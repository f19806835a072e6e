/*
 * Tests how typed calibration coefficients and thresholds are judged: refused, held at a bound,
 * accepted or left alone. The functions under test take texts and numbers and return a result, so
 * the cases share no state and can run in any order. Coefficient entry compares the typed boxes
 * with the shown ones and uses the channel count to keep the energy slope from going negative. The
 * threshold tests cover both directions, from text to slider position and from slider position to
 * text.
 */
#include "calibration/CalibrationEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Enter with the boxes showing `current` and one box typed.
CoefficientEntryResult Enter(const CalibrationPolynomial& current, int box, const std::string& typed,
                             int channels = 1024) {
  CoefficientEntry e;
  e.current = current;
  e.channelCount = channels;
  const double values[5] = {current.offset, current.gain, current.second, current.third, current.fourth};
  // Shown and typed texts start out identical, so the box overwritten afterwards is the one
  // possible difference. Typing the same text again therefore counts as unchanged.
  for (int b = 0; b < kCoefficientBoxCount; ++b) e.shown[b] = e.typed[b] = FormatCoefficientBox(b, values[b]);
  e.typed[box] = typed;
  return EvaluateCoefficientEntry(e);
}

TEST(CoefficientEntry, RefusalsClampsAndAcceptance) {
  struct Case {
    const char* what;
    CalibrationPolynomial current;
    int box;
    const char* typed;
    CoefficientEntryResult::Outcome outcome;
    const char* refusal;
    bool clamped;
    double gain;  // resulting gain when applied
  };
  // The slope is held at one channel past the last. With 1024 channels and a second term of -0.01
  // the gain must be at least 2 * 0.01 * 1025 = 20.5, so a typed 1 comes back as 20.5.
  const Case cases[] = {
      {"tiny gain, no 2nd term", {0, 1, 0}, kGainBox, "0.0005", CoefficientEntryResult::kRefused,
       kCalculationErrorText, false, 0},
      {"tiny gain with a 2nd term", {0, 1, 0.001}, kGainBox, "0.0005", CoefficientEntryResult::kApplied, "", false,
       0.0005},
      {"gain over 99", {0, 1, 0}, kGainBox, "99.5", CoefficientEntryResult::kRefused, kGainTooLargeText, false, 0},
      {"gain below the slope bound", {0, 3, -0.01}, kGainBox, "1", CoefficientEntryResult::kApplied, "", true, 20.5},
      {"typed nan", {0, 1, 0}, kGainBox, "nan", CoefficientEntryResult::kRefused, kCalculationErrorText, false, 0},
      {"typed inf offset", {0, 1, 0}, kOffsetBox, "inf", CoefficientEntryResult::kRefused, kCalculationErrorText,
       false, 0},
      {"nothing typed", {1, 2, 0}, kOffsetBox, "1.000", CoefficientEntryResult::kUnchanged, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CoefficientEntryResult r = Enter(c.current, c.box, c.typed);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.clamped, c.clamped);
    // Rows that are not applied carry 0 as a filler gain, so there is nothing to compare for them.
    if (r.outcome == CoefficientEntryResult::kApplied) {
      EXPECT_NEAR(r.coefficients.gain, c.gain, 1e-12);
    }
  }
}

TEST(CoefficientEntry, HigherTermsAreRaisedToTheirSlopeBound) {
  // 99 channels, so the slope is held at n1 = 100: gain + 2 a2 n1 + 3 a3 n1^2 + 4 a4 n1^3 >= 0.
  // Each term typed far below its bound comes back at the value that zeroes the slope, the other
  // terms (gain 1, a2 1E-4, a3 1E-6, a4 1E-9 add 1, 0.02, 0.03 and 0.004 to it) as they were.
  struct Case {
    int box;
    CalibrationPolynomial current;
    const char* typed;
    double bound;
  };
  // The typed values lie well below their bounds, which are about -0.00517, -3.41E-5 and -2.63E-7.
  const Case cases[] = {
      {kSecondBox, {0, 1, 0, 1e-6, 1e-9}, "-0.01", -1.034 / 200.0},         // -(1 + 0.03 + 0.004) / (2 n1)
      {kThirdBox, {0, 1, 1e-4, 0, 1e-9}, "-1E-4", -1.024 / 30000.0},        // -(1 + 0.02 + 0.004) / (3 n1^2)
      {kFourthBox, {0, 1, 1e-4, 1e-6, 0}, "-1E-6", -1.05 / 4000000.0},      // -(1 + 0.02 + 0.03) / (4 n1^3)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const CoefficientEntryResult r = Enter(c.current, c.box, c.typed, 99);
    ASSERT_EQ(r.outcome, CoefficientEntryResult::kApplied);
    EXPECT_TRUE(r.clamped);
    // The order must follow the box numbers, because the box number picks the term to check.
    const double terms[5] = {r.coefficients.offset, r.coefficients.gain, r.coefficients.second,
                             r.coefficients.third, r.coefficients.fourth};
    // The tolerance is relative because the bounds differ by four orders of magnitude.
    EXPECT_NEAR(terms[c.box], c.bound, std::fabs(c.bound) * 1e-12);
  }
}

// Offsets have three decimals and gains four significant digits, so 0.182804 gives 0.1828 and
// 12.345 gives 12.35. The higher terms use a three-digit exponent, as in E-010, where many C
// libraries print two digits.
TEST(CoefficientEntry, Formats) {
  EXPECT_EQ(FormatCoefficientBox(kOffsetBox, -0.035087), "-0.035");
  EXPECT_EQ(FormatCoefficientBox(kGainBox, 0.182804), "0.1828");
  EXPECT_EQ(FormatCoefficientBox(kGainBox, -2.5), "-2.500");
  EXPECT_EQ(FormatCoefficientBox(kGainBox, 12.345), "12.35");
  EXPECT_EQ(FormatCoefficientBox(kSecondBox, 0.0), "0.00E+000");
  EXPECT_EQ(FormatCoefficientBox(kThirdBox, -6.86613e-10), "-6.87E-010");
  EXPECT_EQ(MainGainText(3.0, false), "3.000");
  EXPECT_EQ(MainGainText(0.5, true), "0.5000  *");
  EXPECT_EQ(MainOffsetText(-1.25, true), "-1.250  *");
}

TEST(CoefficientEntry, KillFocusWarnsOnlyForRealChanges) {
  const std::string shown[5] = {"0.000", "1.000", "0.00E+000", "0.00E+000", "0.00E+000"};
  struct Case {
    int box;
    const char* typed;
    bool warns;
  };
  // Values are compared, not spelling: "0" equals both "0.000" and "0.00E+000" and gives no
  // warning, while 1e-9 is a real change.
  const Case cases[] = {{kOffsetBox, "0", false},       {kSecondBox, "0", false}, {kSecondBox, "0.00E+000", false},
                        {kGainBox, "1.000", false},     {kGainBox, "2", true},    {kOffsetBox, "0.5", true},
                        {kFourthBox, "1e-9", true}};
  for (const Case& c : cases) {
    std::string typed[5] = {shown[0], shown[1], shown[2], shown[3], shown[4]};
    typed[c.box] = c.typed;
    EXPECT_EQ(CoefficientsTypedNotEntered(shown, typed), c.warns) << c.box << " " << c.typed;
  }
}

TEST(ThresholdEntry, TypedTexts) {
  struct Case {
    const char* typed;
    bool automatic;
    double value;
    bool beep;
    const char* text;
    int slider;
  };
  // The slider runs against the value, at 100 minus the threshold: 3 gives 97 and 12 gives 88. A
  // position of 92.5 becomes 92, and 250 stops at 0 although its value is kept. "1" and "nan" are
  // replaced by 3 with a beep, but 0.5 means Auto and stays silent.
  const Case cases[] = {{"0.5", true, 0, false, "Auto", 110},  {" auto ", true, 0, false, "Auto", 110},
                        {"1", false, 3, true, "3", 97},         {"7.5", false, 7.5, false, "7.5", 92},
                        {"12", false, 12, false, "12", 88},     {"nan", false, 3, true, "3", 97},
                        {"250", false, 250, false, "250", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ThresholdEntry t = EvaluateThresholdText(c.typed);
    EXPECT_EQ(t.automatic, c.automatic);
    EXPECT_DOUBLE_EQ(t.value, c.value);
    EXPECT_EQ(t.beep, c.beep);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.sliderPosition, c.slider);
  }
}

TEST(ThresholdEntry, SliderPositions) {
  EXPECT_EQ(ThresholdFromSlider(0).text, "100");
  EXPECT_EQ(ThresholdFromSlider(97).text, "3");
  // Position 105 would give -5 and is held at 3. Auto begins somewhere above 105 and no later than
  // 108.
  EXPECT_DOUBLE_EQ(ThresholdFromSlider(105).value, 3.0);
  EXPECT_TRUE(ThresholdFromSlider(108).automatic);
  EXPECT_EQ(ThresholdFromSlider(110).text, "Auto");
}

}  // namespace
