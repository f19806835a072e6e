/*
 * Drives AddRebinnedSpectrum through the global g_RebinStage: a test sets channel numbers, scales
 * and source counts, makes the call and then reads the sum counts back. The call adds into the
 * sum, so tests rely on the zeroed stage from SetUp or clear the sum between calls. Channels
 * holding exactly one count are placed by a random draw, so tests that use them seed the generator
 * first. The global primary and second calibrations have to come out of the call as they went in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "load/RebinnedSum.h"
#include "load/SpectrumReader.h"
#include "platform/Random.h"

namespace {

// A linear scale in the stage's memory order (x^4, x^3, x^2, gain, offset).
void SetLinear(double* coeffs, double offset, double gain, double x2 = 0.0) {
  // Clears all five terms first, so a curvature or quartic term from an earlier call cannot stay
  // in the scale.
  std::fill(coeffs, coeffs + 5, 0.0);
  coeffs[2] = x2;
  coeffs[3] = gain;
  coeffs[4] = offset;
}

// Saves only the gain term of each global calibration. A test that changes other fields of them
// has to put those back itself.
class RebinnedSum : public ::testing::Test {
 protected:
  void SetUp() override {
    g_RebinStage = RebinStage{};
    savedPrimary_ = g_PrimaryCalibration.coeffs[3];
    savedSecond_ = g_SecondCalibration.coeffs[3];
  }
  void TearDown() override {
    g_PrimaryCalibration.coeffs[3] = savedPrimary_;
    g_SecondCalibration.coeffs[3] = savedSecond_;
  }
  // Source and sum from 0 keV at the given gains.
  void Stage(int sourceChannels, double sourceGain, int sumChannels, double sumGain) {
    // Sets only sizes and scales. The counts stay as they are, so a caller may fill them after
    // this call.
    g_RebinStage.source_channels = sourceChannels;
    g_RebinStage.sum_channels = sumChannels;
    SetLinear(g_RebinStage.source_coeffs, 0.0, sourceGain);
    SetLinear(g_RebinStage.sum_coeffs, 0.0, sumGain);
  }
  // Returns a copy of the channels in use, which stays valid for comparison after the stage is
  // overwritten by another run.
  std::vector<double> Sum() const {
    return std::vector<double>(g_RebinStage.sum_counts, g_RebinStage.sum_counts + g_RebinStage.sum_channels);
  }

 private:
  double savedPrimary_ = 0.0;
  double savedSecond_ = 0.0;
};

TEST_F(RebinnedSum, OnTheSameScaleAddsEveryChannelUnchanged) {
  Stage(1024, 3.0, 1024, 3.0);
  // Channels 1, 8, 15 and so on are empty and the rest hold 2.0 or more. None holds exactly 1, so
  // no random placement is involved and the result is exact.
  for (int j = 0; j < 1024; ++j) g_RebinStage.source_counts[j] = (j % 7 == 1) ? 0.0 : j * 0.5 + 2.0;
  // A start value above zero shows that the spectrum is added and does not replace the sum:
  // channel 2 goes from 100 to 103.
  for (int i = 0; i < 1024; ++i) g_RebinStage.sum_counts[i] = 100.0;
  g_SpectrumReader.AddRebinnedSpectrum();
  for (int i = 0; i < 1024; ++i) {
    ASSERT_DOUBLE_EQ(g_RebinStage.sum_counts[i], 100.0 + g_RebinStage.source_counts[i]) << "channel " << i;
  }
}

TEST_F(RebinnedSum, SplitsCountsByOverlapAndPlacesASingleCountWhole) {
  // Each 3 keV source channel covers two 1.5 keV sum channels: source 0 feeds sums 0 and 1, source
  // 1 feeds 2 and 3, source 2 feeds 4 and 5. Ten counts split into 5 and 5, three into 1.5 and
  // 1.5.
  Stage(4, 3.0, 8, 1.5);
  g_RebinStage.source_counts[0] = 10.0;
  g_RebinStage.source_counts[1] = 1.0;
  g_RebinStage.source_counts[2] = 3.0;
  platform::WinSrand(1);
  g_SpectrumReader.AddRebinnedSpectrum();
  const std::vector<double> first = Sum();
  EXPECT_DOUBLE_EQ(first[0], 5.0);
  EXPECT_DOUBLE_EQ(first[1], 5.0);
  // Either channel is right for the single count, since both overlap it equally; only a split into
  // halves is wrong.
  EXPECT_TRUE((first[2] == 1.0 && first[3] == 0.0) || (first[2] == 0.0 && first[3] == 1.0))
      << first[2] << " " << first[3];
  EXPECT_DOUBLE_EQ(first[4], 1.5);
  EXPECT_DOUBLE_EQ(first[5], 1.5);

  // Seeded the same way, the single count lands in the same channel every time.
  for (int run = 0; run < 5; ++run) {
    // Without this the second run would add to the first and the comparison would fail on doubled
    // counts.
    std::fill(g_RebinStage.sum_counts, g_RebinStage.sum_counts + 8, 0.0);
    platform::WinSrand(1);
    g_SpectrumReader.AddRebinnedSpectrum();
    EXPECT_EQ(Sum(), first);
  }
}

TEST_F(RebinnedSum, SingleCountsLandInProportionToTheOverlap) {
  // Source channels of 3 keV over sum channels of 2 keV: a third of each odd single count falls
  // in its second sum channel.
  Stage(3000, 3.0, 4500, 2.0);
  // Using every other channel gives each count a pair of sum channels of its own: source 0 reaches
  // sums 0 and 1, source 2 reaches sums 3 and 4. A hit can therefore be traced to one source
  // channel.
  for (int j = 0; j < 3000; j += 2) g_RebinStage.source_counts[j] = 1.0;
  platform::WinSrand(1);
  g_SpectrumReader.AddRebinnedSpectrum();
  const double total = std::accumulate(g_RebinStage.sum_counts, g_RebinStage.sum_counts + 4500, 0.0);
  int inSecond = 0;
  for (int j = 0; j < 3000; j += 2) {
    // Source channel j (even) spans sum channels 1.5 j (2 keV of it) and 1.5 j + 1 (1 keV).
    if (g_RebinStage.sum_counts[j * 3 / 2 + 1] == 1.0) ++inSecond;
  }
  EXPECT_EQ(total, 1500.0) << "every single count is placed once, whole";
  // For 1500 draws at one third the standard deviation is about 0.012, so 0.05 allows roughly four
  // of them.
  EXPECT_NEAR(inSecond / 1500.0, 1.0 / 3.0, 0.05);
}

TEST_F(RebinnedSum, AFallingSourceScaleStopsTheWalkWhereItFalls) {
  // The source rises to channel 50 and falls after it: E = 3x - 0.03 x^2 peaks at x = 50.
  Stage(100, 3.0, 100, 1.0);
  // Replaces the linear source scale that Stage set. E(49) and E(51) are both 74.97 keV, on either
  // side of the 75 keV peak.
  SetLinear(g_RebinStage.source_coeffs, 0.0, 3.0, -0.03);
  std::fill(g_RebinStage.source_counts, g_RebinStage.source_counts + 100, 2.0);
  g_SpectrumReader.AddRebinnedSpectrum();
  // Source channel 49 ends at E(50) = 75 keV; nothing lands above it.
  for (int i = 75; i < 100; ++i) EXPECT_LT(g_RebinStage.sum_counts[i], 1e-9) << "sum channel " << i;
  double added = 0.0;
  for (int i = 0; i < 75; ++i) added += g_RebinStage.sum_counts[i];
  // Source channels 0 to 49 hold 2 counts each, so 100 must arrive. The tolerance covers the
  // rounding of many fractional pieces.
  EXPECT_NEAR(added, 2.0 * 50, 1e-6) << "the rising part is carried over whole";
}

TEST_F(RebinnedSum, LeavesBothCalibrationsAsItFoundThem) {
  // These gains differ from the stage's 3.0 and 1.5, so a staged scale left behind in either
  // calibration would show.
  g_PrimaryCalibration.coeffs[3] = 0.7;
  g_PrimaryCalibration.form = kQuarticForm;
  g_PrimaryCalibration.table.count = 12;
  g_PrimaryCalibration.pairs.on = 0;
  g_PrimaryCalibration.pairs.count = 0;
  g_SecondCalibration.coeffs[3] = 0.9;
  g_SecondCalibration.pairs.on = 1;
  g_SecondCalibration.pairs.count = 3;
  g_SecondCalibration.pairs.energies[1] = 661.6;
  Stage(16, 3.0, 16, 1.5);
  // The sum has deviation pairs while the primary's are off and zero. If they were left behind,
  // 1000.0 would appear in the primary's energies.
  g_RebinStage.sum_deviations_on = 1;
  g_RebinStage.sum_deviation_count = 2;
  g_RebinStage.sum_deviation_energies[1] = 1000.0;
  SetLinear(g_RebinStage.sum_coeffs, 0.0, 1.5);
  g_RebinStage.sum_coeffs[0] = 1e-12;  // a quartic sum
  g_SpectrumReader.AddRebinnedSpectrum();

  // The test sets neither form. The call derives them from the terms: the x^4 term makes the sum
  // quartic, and the source without one is quadratic.
  EXPECT_EQ(g_RebinStage.sum_form, kQuarticForm);
  EXPECT_EQ(g_RebinStage.source_form, kQuadraticForm);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[3], 0.7);
  EXPECT_EQ(g_PrimaryCalibration.form, kQuarticForm);
  EXPECT_EQ(g_PrimaryCalibration.table.count, 12);
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 0);
  EXPECT_EQ(g_PrimaryCalibration.pairs.energies[1], 0.0) << "pairs not in force are put back too";
  EXPECT_EQ(g_SecondCalibration.coeffs[3], 0.9);
  EXPECT_EQ(g_SecondCalibration.pairs.count, 3);
  EXPECT_EQ(g_SecondCalibration.pairs.energies[1], 661.6);
  g_PrimaryCalibration.table.count = 0;
  g_PrimaryCalibration.form = kQuadraticForm;
  g_SecondCalibration.pairs = DeviationPairs{};
}

TEST_F(RebinnedSum, AStageBeyondItsArraysOrScalesThatNeverMeetAddsNothing) {
  struct Case {
    int sourceChannels;
    int sumChannels;
    double sumOffset;
  };
  for (const Case& c : {Case{33001, 100, 0.0}, Case{100, 33001, 0.0}, Case{0, 100, 0.0},
                        Case{100, 100, -1e9}}) {  // the sum lies wholly below the source
    // Each case needs zeroed sums again, because the check looks for any value that is not zero.
    g_RebinStage = RebinStage{};
    Stage(c.sourceChannels, 3.0, c.sumChannels, 3.0);
    g_RebinStage.sum_coeffs[4] = c.sumOffset;
    // Fills the source to its full capacity, so a call that went ahead despite an unusable stage
    // would have counts to carry over.
    std::fill(g_RebinStage.source_counts, g_RebinStage.source_counts + kRebinChannelCapacity, 4.0);
    g_SpectrumReader.AddRebinnedSpectrum();
    EXPECT_TRUE(std::all_of(g_RebinStage.sum_counts, g_RebinStage.sum_counts + kRebinChannelCapacity,
                            [](double v) { return v == 0.0; }))
        << c.sourceChannels << " " << c.sumChannels;
  }
}

TEST_F(RebinnedSum, SourceContentBelowTheSumIsNotCarriedOver) {
  // The sum starts at 30 keV: source channels 0 to 9 lie below it.
  Stage(20, 3.0, 10, 3.0);
  // Sum channels 0 to 9 now line up with source channels 10 to 19, which hold 10 x 2 = 20 counts.
  g_RebinStage.sum_coeffs[4] = 30.0;
  std::fill(g_RebinStage.source_counts, g_RebinStage.source_counts + 20, 2.0);
  g_SpectrumReader.AddRebinnedSpectrum();
  double total = 0.0;
  for (int i = 0; i < 10; ++i) total += g_RebinStage.sum_counts[i];
  EXPECT_DOUBLE_EQ(total, 20.0);
  // More than 2.0 here would mean that the 20 counts from below 30 keV had been piled into the
  // first channel.
  EXPECT_DOUBLE_EQ(g_RebinStage.sum_counts[0], 2.0);
}

}  // namespace
