/*
 * Checks how well a measured peak fits a library line, from the quality table and its
 * interpolation up to the score of a whole entry. The table tests need no stores. The scoring
 * tests pass everything through shared stores: AddEntry writes the library, a collecting call
 * turns one entry into g_IdentLines, AddPeak supplies the measured peaks, and ScoreNuclide
 * combines both into g_NuclideScore. Lines and peaks must therefore be in place before scoring,
 * and each new collection replaces the lines of the one before.
 */
#include "nuclides/IdentScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "IdentLibraryFixture.h"

using namespace nuclides;  // NOLINT

namespace {

// Rows stand for the area ratio less one, columns for the offset in tenths of a FWHM. Values are
// cut to four decimals, not rounded, so row 5 starts at 1/6 = 0.1666 and exact comparison is
// possible.
TEST(MatchQualityTable, QuotedCellsAreKept) {
  const double row0[] = {0.9999, 0.9062, 0.8138, 0.7239, 0.6376, 0.556, 0.4799, 0.4098, 0.3462, 0.2893, 0.239};
  const double row1[] = {0.4999, 0.4999, 0.4897, 0.4585, 0.4159, 0.3695, 0.3229, 0.2782, 0.2366, 0.1987, 0.1648};
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(MatchQuality(0, k), row0[k]) << k;
    EXPECT_EQ(MatchQuality(1, k), row1[k]) << k;
  }
  EXPECT_EQ(MatchQuality(0, 29), 0.0006);
  EXPECT_EQ(MatchQuality(1, 29), 0.0004);
  struct Cell {
    int row, column;
    double value;
  };
  for (const Cell& c : {Cell{2, 0, 0.3333}, Cell{3, 0, 0.25}, Cell{4, 0, 0.2}, Cell{5, 0, 0.1666}, Cell{98, 0, 0.0101},
                        Cell{99, 0, 0.01}, Cell{99, 6, 0.01}, Cell{99, 7, 0.0099}, Cell{99, 8, 0.0097},
                        Cell{99, 29, 0.0001}})
    EXPECT_EQ(MatchQuality(c.row, c.column), c.value) << c.row << "," << c.column;
  // Column 30 is an offset of 3 FWHM, where no row gives any quality.
  for (int r = 0; r < kMatchRatioRows; ++r) EXPECT_EQ(MatchQuality(r, 30), 0.0) << r;
}

TEST(MatchQualityTable, RowsFallAndLargerRatiosHoldTheirLevelLonger) {
  for (int r = 0; r < kMatchRatioRows; ++r) {
    for (int k = 1; k < kMatchOffsetColumns; ++k) {
      EXPECT_LE(MatchQuality(r, k), MatchQuality(r, k - 1)) << r << "," << k;
      if (r == 0) continue;
      // Relative to its offset-0 value, a row never lies below the row of the smaller ratio
      // (beyond the cut to 4 decimals).
      const double level = (MatchQuality(r, k) + 0.0001) / MatchQuality(r, 0);
      EXPECT_GE(level, MatchQuality(r - 1, k) / MatchQuality(r - 1, 0)) << r << "," << k;
    }
  }
  // Row 99 still has values, so -1 and 100 are the nearest rows outside the table and must answer
  // 0.
  EXPECT_EQ(MatchQuality(-1, 0), 0.0);
  EXPECT_EQ(MatchQuality(100, 0), 0.0);
}

// The ratio is interpolated but the offset is cut to its column. Ratio 1.5 lies midway between
// 0.9999 and 0.4999, giving 0.7499, while offset 2.95 takes column 29 whole (0.0006). The ratio
// counts the same either way round, 2:1 or 1:2. From ratio 100 up, and for zero, negative or NaN
// input, the quality is 0.
TEST(MatchQualityTable, InterpolationCases) {
  struct Case {
    double offset, observed, expected, quality;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, 2.0, 1.0, 0.4999},   {0.0, 1.0, 2.0, 0.4999},  {2.95, 5.0, 5.0, 0.0006}, {3.0, 5.0, 5.0, 0.0},
      {-0.05, 1.0, 1.0, 0.9999}, {0.0, 100.0, 1.0, 0.0},   {0.0, 250.0, 1.0, 0.0},   {0.0, 0.0, 1.0, 0.0},
      {0.0, nan, 1.0, 0.0},      {0.0, -1.0, 1.0, 0.0},    {nan, 1.0, 1.0, 0.0},     {0.0, 1.5, 1.0, 0.7499},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(InterpolateTable2D(c.offset, c.observed, c.expected), c.quality, 1e-12)
        << c.offset << " " << c.observed << " " << c.expected;
}

using ScoringTest = identfix::IdentLibraryTest;

// Of the six lines, the '*' one and the one without a code are left out, so "NZ" lands at index 3.
// The digit gives the weight in tenths (3 is 0.3), and the shares are scaled so that the M and A
// lines add up to 1.
TEST_F(ScoringTest, LinesAreCollectedForTheColumnInForceWithSharesOverTheKeyLines) {
  const int e = AddEntry("Co-60", {{1173.2, 99.85, "M3"}, {1332.5, 99.98, "A0"}, {2505.0, 0.002, "x1"},
                                   {300.0, 1.0, "*0"}, {400.0, 1.0, ""}, {500.0, 1.0, "NZ"}});
  CollectLibraryLines(e);
  ASSERT_EQ(g_IdentLines.count, 4);
  const auto& l = g_IdentLines.lines;
  EXPECT_EQ(l[0].code, 'M');
  EXPECT_DOUBLE_EQ(l[0].weight, 0.3);
  EXPECT_DOUBLE_EQ(l[3].weight, 0.0);  // a digit that is not one
  EXPECT_NEAR(l[0].share + l[1].share, 1.0, 1e-12);
  EXPECT_NEAR(l[0].channel, 1173.2, 0.02);
  EXPECT_DOUBLE_EQ(l[0].fwhm, 10.0);
  // An entry without a key line in this column gives nothing.
  const int none = AddEntry("X", {{100.0, 1.0, "B1"}});
  CollectLibraryLines(none);
  EXPECT_EQ(g_IdentLines.count, 0);
  // Only two entries exist, so index 99 must give no lines.
  CollectLibraryLines(99);
  EXPECT_EQ(g_IdentLines.count, 0);
  // Fallback lines: only '*' lines at or above the minimum, among the first ten.
  CollectFallbackLines(e, 250.0);
  ASSERT_EQ(g_IdentLines.count, 1);
  EXPECT_DOUBLE_EQ(g_IdentLines.lines[0].share, 1.0);
  CollectFallbackLines(e, 310.0);
  EXPECT_EQ(g_IdentLines.count, 0);
}

TEST_F(ScoringTest, MatchWithinThreeFwhmOnly) {
  const int e = AddEntry("One", {{1000.0, 1.0, "A0"}});
  CollectLibraryLines(e);
  AddPeak(1029.5, 500.0);  // 2.95 FWHM
  ScoreNuclide();
  EXPECT_NEAR(g_NuclideScore.total, 0.0006, 1e-12);
  EXPECT_EQ(g_NuclideScore.accepted, 1);
  // The scale is the peak's full area, not reduced by the poor quality of 0.0006.
  EXPECT_NEAR(g_NuclideScore.scale, 500.0, 1e-9);
  EXPECT_NEAR(g_NuclideScore.activity, 500.0 / Efficiency(1000.0), 1e-6);
  // Centroid and energy move together because the fixture's calibration makes them equal. The
  // limit itself no longer matches.
  g_IdentPeaks.centroid[0] = g_IdentPeaks.energy[0] = 1030.0;  // exactly 3 FWHM
  ScoreNuclide();
  EXPECT_EQ(g_NuclideScore.total, 0.0);
  EXPECT_EQ(g_NuclideScore.accepted, 0);
}

// The digit 3 puts the threshold at 0.3. An M line needs at least that quality, so 0.3462 passes
// and 0.2893 rejects; an N line must not reach it, so the outcomes swap.
TEST_F(ScoringTest, KeyAndAbsentLinesDecide) {
  // The strongest line sets the scale; the second sits 0.8 or 0.9 FWHM off its peak with its
  // expected area, so its quality is row 0 at column 8 (0.3462) or 9 (0.2893).
  struct Case {
    const char* code;
    double offset;  // channels
    bool rejected;
  };
  const Case cases[] = {{"M3", 8.0, false}, {"M3", 9.0, true}, {"N3", 9.0, false}, {"N3", 8.0, true}};
  for (const Case& c : cases) {
    // Emptying all three makes the new entry and its strong peak index 0 again, so no peak of the
    // previous case can match.
    g_Lib3Nuclides.clear();
    g_Lib3Lines.clear();
    g_IdentPeaks.count = 0;
    const int e = AddEntry("Two", {{1000.0, 100.0, "A0"}, {600.0, 50.0, c.code}});
    CollectLibraryLines(e);
    AddPeak(1000.0, 1000.0);
    // An area in proportion to the shares makes the ratio 1, which leaves the offset alone to
    // decide the quality.
    const double expected = g_IdentLines.lines[1].share / g_IdentLines.lines[0].share * 1000.0;
    AddPeak(600.0 + c.offset, expected);
    ScoreNuclide();
    if (c.rejected) {
      EXPECT_EQ(g_NuclideScore.total, 0.0) << c.code << " " << c.offset;
    } else {
      EXPECT_GT(g_NuclideScore.total, 0.5) << c.code << " " << c.offset;
    }
  }
  // A key line with no peak at all rejects; an ordinary one is just skipped.
  g_Lib3Nuclides.clear();
  g_Lib3Lines.clear();
  g_IdentPeaks.count = 0;
  AddPeak(1000.0, 1000.0);
  // M0 has weight 0, so it is the missing peak that rejects here and not a quality under the
  // threshold.
  CollectLibraryLines(AddEntry("MissingKey", {{1000.0, 100.0, "A0"}, {300.0, 50.0, "M0"}}));
  ScoreNuclide();
  EXPECT_EQ(g_NuclideScore.total, 0.0);
  // The 1000 keV peak is still in place; only the collected lines change.
  CollectLibraryLines(AddEntry("MissingOther", {{1000.0, 100.0, "A0"}, {300.0, 50.0, "B0"}}));
  ScoreNuclide();
  EXPECT_NEAR(g_NuclideScore.total, g_IdentLines.lines[0].share * 0.9999, 1e-12);
}

// The peak sits exactly on the line, so without the shield the entry would match; the zero comes
// from the lead letting nothing through.
TEST_F(ScoringTest, ShieldingThatStopsEveryKeyLineScoresNothing) {
  BuildAbsorberMaterialList();
  g_ShieldMaterialIndex = 7;  // Pb
  g_ShieldThickness = 1.0;
  CollectLibraryLines(AddEntry("Low", {{15.0, 1.0, "A0"}}));  // at or under lead's lower limit
  AddPeak(15.0, 100.0);
  ScoreNuclide();
  EXPECT_EQ(g_NuclideScore.total, 0.0);
}

}  // namespace
