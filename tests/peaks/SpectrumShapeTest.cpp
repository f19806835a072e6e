// Where the peak search starts, and the continuum under a search peak.
#include "peaks/SpectrumShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"

namespace {

class SpectrumShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    Calibrate(1.0);
  }
  void TearDown() override { ResetAllStores(); }
  static void Calibrate(double gain) {
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, gain, 0.0, 0.0, 0.0});
  }
  // Shows `counts` as the displayed spectrum and returns the scan's start channel.
  static int Scan(const std::vector<double>& counts, int detectorClass = 1) {
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PlotPrimaryValues[c] = counts[c];
    return ScanSpectrumShape(static_cast<int>(counts.size()), counts.data(), detectorClass);
  }
};

TEST_F(SpectrumShapeTest, AShortSpectrumStartsAtItsLargestCountBelowTheLimit) {
  // 400 channels: the limit is 28, so the larger count at channel 28 is not seen.
  std::vector<double> counts(400, 50.0);
  counts[12] = 500, counts[13] = 400, counts[14] = 300, counts[28] = 10000;
  EXPECT_EQ(Scan(counts), 12);
  // Then it steps off a falling edge while a count is more than twice the next or three times the
  // one after: 500 > 2 x 200, 200 > 3 x 50, 300 > 2 x 50, and 50 stays.
  counts[13] = 200;
  EXPECT_EQ(Scan(counts), 15);
}

TEST_F(SpectrumShapeTest, AFlatSpectrumStopsWhereItReachesItsMaximum) {
  // 1024 channels: limit 51, no turn-over, level 200, threshold 66.7; channel 5 reaches the
  // maximum, so the start is 4.
  std::vector<double> counts(1024, 200.0);
  for (int c = 0; c < 5; ++c) counts[c] = 0;
  EXPECT_EQ(Scan(counts), 4);
  // Zeros up to channel 30: the look-ahead skips them and the walk stops before the first count.
  for (int c = 0; c <= 30; ++c) counts[c] = 0;
  EXPECT_EQ(Scan(counts), 30);
}

TEST_F(SpectrumShapeTest, TheWalkStopsWhereTheEdgeReachesAThirdOfTheTurnOverLevel) {
  // Counts rise by 100 a channel to a top at channel 20 and fall to a flat continuum of 300.  The
  // first channel with a lower count ahead is 13 (1235 at 29), level (1300 + 1235) / 2; channel 5
  // is the first above a third of it whose next two channels rise gently, so the search starts at 6.
  std::vector<double> counts(2048, 300.0);
  for (int c = 0; c < 40; ++c) counts[c] = c <= 20 ? 100.0 * c : 2000.0 - 85.0 * (c - 20);
  for (int c = 0; c < 40; ++c) counts[c] = std::max(counts[c], 300.0);
  EXPECT_EQ(Scan(counts), 6);
}

TEST_F(SpectrumShapeTest, AStartAbove40KeVComesDownToIt) {
  // 10 keV per channel: the flat spectrum's start 4 lies at 40 keV and stays; at 20 keV per
  // channel it lies above, and channel 2 (40 keV) has counts.
  std::vector<double> counts(1024, 200.0);
  for (int c = 0; c < 5; ++c) counts[c] = c == 2 ? 50 : 0;
  Calibrate(10.0);
  EXPECT_EQ(Scan(counts), 4);
  Calibrate(20.0);
  EXPECT_EQ(Scan(counts), 2);
  counts[2] = 3;
  EXPECT_EQ(Scan(counts), 4) << "3 counts are not enough";
}

TEST_F(SpectrumShapeTest, TinyAndEmptySpectraGiveAChannelWithoutReadingPastThem) {
  for (int n : {0, 1, 5, 99, 500, 4001}) {
    const std::vector<double> counts(static_cast<size_t>(n), 1.0);
    const int start = ScanSpectrumShape(n, n > 0 ? counts.data() : nullptr, 2);
    EXPECT_GE(start, 0) << n;
    EXPECT_LE(start, std::max(n, 100)) << n;
  }
}

TEST_F(SpectrumShapeTest, TheContinuumIsTheRegionCubicNeverBelowZero) {
  g_SearchRegions[3] = SearchRegion{100, 200, 150, 3, 40.0, -2.0, 0.01, -0.001};
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(150, 3), 40.0);
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(160, 3), 40.0 - 20.0 + 1.0 - 1.0);
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(200, 3), 0.0) << "negative there";
  g_SearchRegions[3].c0 = -1.0;
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(150, 3), 0.0);
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(150, -1), 0.0);
  EXPECT_DOUBLE_EQ(EvaluateContinuumSegment(150, kSearchRegionCapacity), 0.0);
}

}  // namespace
