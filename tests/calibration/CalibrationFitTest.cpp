/*
 * Tests the fit of an energy polynomial to marked calibration points, and the table that holds
 * those points. A fit reads the global points, the target's current polynomial and its channel
 * count, and returns coefficients with a flag that says whether they may be used. Questions come
 * up inside the call, so a test queues its answers first. The remaining tests check the wrap-back
 * rule, the removal of deviations, and the listing, refusal and removal of points.
 */
#include "calibration/CalibrationFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/CalibrationPointTable.h"
#include "calibration/CalibrationTestSupport.h"
#include "calibration/EnergyConversion.h"

namespace {

using platform::IDCANCEL;
using platform::IDOK;

class CalibrationFitTest : public CalibrationTest {
 protected:
  // Pairs are energy first, then channel. Resetting the count discards the points of an earlier
  // call in the same test.
  void Points(const std::vector<std::pair<double, double>>& energyChannel) {
    g_CalibrationPoints.count = 0;
    for (const auto& [e, c] : energyChannel) AppendPoint(g_CalibrationPoints, e, c, "X");
  }
  // Flags stand for offset, gain, second, third and fourth term in that order. Those not given
  // stay 0, meaning unticked, and there must be no more than five.
  PointFitResult Fit(std::vector<int> flags, int target = 1) {
    int f[5] = {};
    for (size_t k = 0; k < flags.size(); ++k) f[k] = flags[k];
    return FitCalibrationPoints(target, f);
  }
};

TEST_F(CalibrationFitTest, OnePointAtALowChannelFitsTheOffsetOnly) {
  g_PrimaryChannelCount = 1024;
  SetPolynomial(g_PrimaryCalibration, 5.0, 2.0);
  Points({{100.0, 30.0}});
  const PointFitResult r = Fit({1, 1});
  ASSERT_TRUE(r.applied);
  // The gain is kept and the offset takes up the difference: 100 - 2 * 30 = 40.
  EXPECT_NEAR(r.coefficients.offset, 40.0, 1e-9);
  EXPECT_DOUBLE_EQ(r.coefficients.gain, 2.0);
}

TEST_F(CalibrationFitTest, OnePointHigherUpZeroesTheOffsetAfterAskingOnce) {
  g_PrimaryChannelCount = 1024;
  SetPolynomial(g_PrimaryCalibration, 5.0, 2.0);
  Points({{1500.0, 500.0}});
  host_->QueueAnswer(IDOK, "Only 1 calibration points selected.");
  const PointFitResult r = Fit({1, 1});
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(r.coefficients.offset, 0.0);
  // With the offset forced to 0 the gain is energy over channel, 1500 / 500 = 3.
  EXPECT_NEAR(r.coefficients.gain, 3.0, 1e-12);
  EXPECT_EQ(host_->Boxes().at(0).caption, kTooFewPointsCaption);

  // Offset already 0: no question; Cancel of the question changes nothing.
  SetPolynomial(g_PrimaryCalibration, 0.0, 2.0);
  EXPECT_TRUE(Fit({1, 1}).applied);
  SetPolynomial(g_PrimaryCalibration, 5.0, 2.0);
  host_->QueueAnswer(IDCANCEL, "Only 1 calibration points");
  EXPECT_FALSE(Fit({1, 1}).applied);
}

TEST_F(CalibrationFitTest, TwoPointsDropATickedSecondTerm) {
  g_PrimaryChannelCount = 1024;
  SetPolynomial(g_PrimaryCalibration, 0.0, 1.0, 1e-6);
  Points({{100.0, 40.0}, {900.0, 440.0}});
  host_->QueueAnswer(IDOK, "Only 2 calibration points selected.");
  const PointFitResult r = Fit({1, 1, 1});
  ASSERT_TRUE(r.applied);
  // The old second term of 1e-6 is set to 0, not carried over. The line through both points then
  // has gain 800 / 400 = 2 and offset 100 - 2 * 40 = 20.
  EXPECT_EQ(r.coefficients.second, 0.0);
  EXPECT_NEAR(r.coefficients.gain, 2.0, 1e-9);
  EXPECT_NEAR(r.coefficients.offset, 20.0, 1e-9);
  EXPECT_EQ(host_->Boxes().size(), 1u);
}

TEST_F(CalibrationFitTest, AFitThatTurnsBackIsRefittedWithFewerTerms) {
  // Four points on a curve that bends down: the cubic through them turns back inside 4096 channels;
  // without the 3rd term the quadratic one still does (at channel 2680); the straight line does not.
  g_PrimaryChannelCount = 4096;
  SetPolynomial(g_PrimaryCalibration, 0.0, 1.0);
  Points({{0.0, 0.0}, {1000.0, 1000.0}, {1500.0, 2000.0}, {1600.0, 3000.0}});
  // One answer is queued although two terms have to go before the fit stops turning back.
  host_->QueueAnswer(IDOK, "wrap back on itself");
  const PointFitResult r = Fit({1, 1, 1, 1});
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(r.coefficients.third, 0.0);
  EXPECT_EQ(r.coefficients.second, 0.0);
  EXPECT_FALSE(CalibrationWrapsBack(r.coefficients, 4096));
}

TEST_F(CalibrationFitTest, WrapBackUsesEachTargetsOwnChannelCount) {
  // Slope 1 - 2e-4 x turns negative at channel 5000: fine for 4096 channels, not for 8192.
  const CalibrationPolynomial c{0.0, 1.0, -1e-4};
  EXPECT_FALSE(CalibrationWrapsBack(c, 4096));
  EXPECT_TRUE(CalibrationWrapsBack(c, 8192));
  // Rising is not enough: a slope as small as 0.01 counts as wrapping too.
  EXPECT_TRUE(CalibrationWrapsBack({0.0, 0.01, 0.0}, 100));

  // The quadratic through these points turns back at channel 10500: inside the second spectrum's
  // 16384 channels, outside the primary's 4096.
  g_PrimaryChannelCount = 4096;
  g_SecondChannelCount = 16384;
  SetPolynomial(g_SecondCalibration, 0.0, 1.0, -1e-4);
  // The curve is 1.05 x - 5e-5 x^2, whose slope reaches 0 at 1.05 / 1e-4 = channel 10500.
  Points({{0.0, 0.0}, {1000.0, 1000.0}, {1900.0, 2000.0}});
  host_->QueueAnswer(IDOK, "wrap back on itself");
  const PointFitResult r = Fit({1, 1, 1}, 2);
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(r.coefficients.second, 0.0);
}

TEST_F(CalibrationFitTest, UnsolvableOrNonFiniteFitsAreRefused) {
  g_PrimaryChannelCount = 1024;
  Points({{100.0, 0.0}, {200.0, 0.5}});
  g_CalibrationPoints.channels[1] = 0.0;  // both points on channel 0: the gain cannot be solved
  EXPECT_FALSE(Fit({1, 1}).applied);
  // A NaN energy spreads through the sums, so the result has to be tested for being finite before
  // it is used.
  Points({{100.0, 40.0}, {NAN, 400.0}});
  EXPECT_FALSE(Fit({1, 1}).applied);
  // The two refused fits each add one box, and neither asks a question.
  ASSERT_EQ(host_->Boxes().size(), 2u);
  for (const auto& box : host_->Boxes()) {
    EXPECT_EQ(box.text, kFitFailedText);
    EXPECT_EQ(box.caption, kFitErrorCaption);
  }
}

TEST_F(CalibrationFitTest, ATableInUseIsTurnedOffOnlyAfterAsking) {
  g_PrimaryChannelCount = 1024;
  // A count above 0 marks the exact energy table as in use.
  g_PrimaryCalibration.table.count = 1024;
  Points({{100.0, 40.0}, {900.0, 440.0}});
  host_->QueueAnswer(IDCANCEL, "turn off the Exact Energy");
  EXPECT_FALSE(Fit({1, 1}).applied);
  // Cancel left the table in use, so the same question comes up again.
  host_->QueueAnswer(IDOK, "turn off the Exact Energy");
  EXPECT_TRUE(Fit({1, 1}).applied);
}

TEST_F(CalibrationFitTest, WithPairsOnPolynomialPlusDeviationGivesThePointsBack) {
  g_PrimaryChannelCount = 4096;
  SetPolynomial(g_PrimaryCalibration, 0.0, 1.0);
  DeviationPairs& p = g_PrimaryCalibration.pairs;
  // The outer pairs at -100000 and 100000 make sure that every point lies between two pairs.
  const double e[] = {-100000.0, 0.0, 600.0, 1500.0, 3000.0, 100000.0};
  const double d[] = {0.0, 0.0, 4.0, -3.0, 2.0, 2.0};
  for (int k = 0; k < 6; ++k) {
    p.energies[k] = e[k];
    p.deviations[k] = d[k];
  }
  p.count = 6;
  p.on = 1;
  Points({{121.78, 50.0}, {1460.82, 730.0}, {2614.5, 1300.0}});
  const PointFitResult r = Fit({1, 1, 1});
  ASSERT_TRUE(r.applied);
  // The fit only returns the coefficients, so they are stored here before channels are converted.
  // Three terms pass exactly through three points, which leaves the 0.01 for undoing the
  // deviation.
  g_PrimaryCalibration.SetPolynomial(r.coefficients);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(ChannelToEnergy(g_CalibrationPoints.channels[i]), g_CalibrationPoints.energies[i], 0.01) << i;
  }
}

TEST(RemoveDeviationTest, InvertsALinearSegment) {
  DeviationPairs p;
  const double e[] = {-100000.0, 0.0, 1000.0, 100000.0};
  const double d[] = {0.0, 0.0, 10.0, 10.0};
  for (int k = 0; k < 4; ++k) {
    p.energies[k] = e[k];
    p.deviations[k] = d[k];
  }
  p.count = 4;
  // y = u + dev(u) with dev = u / 100 on 0 .. 1000: u = 500 gives 505.
  EXPECT_NEAR(RemoveDeviation(505.0, p), 500.0, 0.01);
  // Beyond the last pair the energy comes back as it is, although that pair's deviation is 10.
  EXPECT_EQ(RemoveDeviation(200000.0, p), 200000.0);
}

TEST(CalibrationPointRowsTest, RisingEnergiesOneRowPerEnergyAndTheirTexts) {
  CalibrationPoints points;
  AppendPoint(points, 1460.83, 8000.0, "K40");
  AppendPoint(points, 661.657, 3600.0, "CS137");
  AppendPoint(points, 661.657, 3601.0, "CS137");
  AppendPoint(points, 12000.0, 30000.0, "HIGH");
  // Indexed by point, not by row: the first row shows point 1 and so -1.5. Point 2 has the same
  // energy and gets no row, so its 2.0 appears nowhere.
  const double residuals[] = {0.0004, -1.5, 2.0, 12.25};
  const std::vector<CalibrationPointRow> rows =
      CalibrationPointRows(points, [&](int k) { return residuals[k]; });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].energy, "    661.657");
  EXPECT_EQ(rows[0].fit, "-1.50");
  EXPECT_EQ(rows[1].energy, "    1460.83");
  EXPECT_EQ(rows[1].channel, "8000.0");
  EXPECT_EQ(rows[1].fit, "+0.000");
  EXPECT_EQ(rows[2].energy, "    12000.0");
  // Residuals lose decimals as they grow, and 12.25, exactly halfway, becomes 12.2.
  EXPECT_EQ(rows[2].fit, "+12.2");
  EXPECT_EQ(points.rowMap[2], 0);
}

TEST(CalibrationPointAddTest, RefusalsAndRemoval) {
  CalibrationPoints points;
  AppendPoint(points, 100.0, 10.0, "A");
  AppendPoint(points, 200.0, 20.0, "B");
  EXPECT_EQ(PointAddRefusal(points, 100.0, 30.0),
            "Selected energy (100.00 keV) is already listed in the calibration table.");
  EXPECT_EQ(PointAddRefusal(points, 300.0, 20.0), "Selected channel (20.0) is already listed in the calibration table.");
  EXPECT_EQ(PointAddRefusal(points, 300.0, 30.0), "");
  for (int k = 2; k < kCalibrationPointCapacity; ++k) AppendPoint(points, 1000.0 + k, 100.0 + k, "N");
  // Energy 5 and channel 5 are both new, so the full table is the one reason left to refuse.
  EXPECT_EQ(PointAddRefusal(points, 5.0, 5.0), kPointLimitText);
  RemovePoint(points, 0);
  EXPECT_EQ(points.count, kCalibrationPointCapacity - 1);
  EXPECT_EQ(points.names[0], "B");
  EXPECT_EQ(points.energies[0], 200.0);
}

// Removing a point moves every later point down whole: its energy, its channel, its name and its
// residual stay together, so the list and the next fit see the points the analyst kept.
TEST(CalibrationPointAddTest, RemovalMovesEveryLaterPointDownWhole) {
  for (int removed : {0, 2, 4}) {
    SCOPED_TRACE(removed);
    CalibrationPoints points;
    for (int k = 0; k < 5; ++k) {
      // Each point gets its own letter and numbers, so a field left behind by the move shows up.
      // The values are exact in binary, which allows the equality checks below.
      AppendPoint(points, 100.0 * (k + 1), 10.0 * (k + 1) + 0.5, std::string(1, static_cast<char>('A' + k)));
      points.residuals[k] = 0.25 * k;
    }
    RemovePoint(points, removed);
    ASSERT_EQ(points.count, 4);
    for (int k = 0; k < 4; ++k) {
      // Index before the removal: with point 2 removed, entries 2 and 3 come from 3 and 4.
      // Removing point 4, the last, moves nothing.
      const int was = k < removed ? k : k + 1;
      EXPECT_EQ(points.energies[k], 100.0 * (was + 1)) << "point " << k;
      EXPECT_EQ(points.channels[k], 10.0 * (was + 1) + 0.5) << "point " << k;
      EXPECT_EQ(points.names[k], std::string(1, static_cast<char>('A' + was))) << "point " << k;
      EXPECT_EQ(points.residuals[k], 0.25 * was) << "point " << k;
    }
    EXPECT_EQ(points.names[4], "") << "the freed entry";
  }
}

// A point marked on the wrong peak and removed leaves the fit of the others exact.
TEST_F(CalibrationFitTest, AFitAfterARemovalUsesTheKeptPointsChannels) {
  g_PrimaryChannelCount = 1024;
  // Starts from a gain and offset other than the answer, so that the result must come from the
  // fit.
  SetPolynomial(g_PrimaryCalibration, 0.0, 3.0);
  // Points on energy = 4 + 2.5 * channel, and one on the wrong peak second.
  Points({{254.0, 100.0}, {900.0, 150.0}, {1254.0, 500.0}, {2254.0, 900.0}});
  RemovePoint(g_CalibrationPoints, 1);
  const PointFitResult r = Fit({1, 1});
  ASSERT_TRUE(r.applied);
  EXPECT_NEAR(r.coefficients.offset, 4.0, 1e-6);
  EXPECT_NEAR(r.coefficients.gain, 2.5, 1e-9);
}

}  // namespace
