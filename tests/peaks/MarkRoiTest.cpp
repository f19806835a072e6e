/*
 * Plants noise-free gaussians in the plotted spectrum, asks for a region to be marked around a
 * channel, and checks the range that results. The call itself returns only 1 or 0; the range, the
 * fit, the scratch ROI and the retry flag are all read from global stores. The stores are
 * therefore reset around each test, and a test that calls the marker several times has to put back
 * any flag an earlier call left behind. The noise threshold is checked directly, without a
 * spectrum.
 */
#include "peaks/MarkRoi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/EnergyConversion.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

class MarkRoiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    // Energy equals channel, so ranges in either unit carry the same numbers.
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    // Without this switch a fit meant for display is refused and nothing is marked.
    g_ShowPeakFit = 1;
    g_SpectrumLoaded = 1;
    // Under mask 4 no retry is asked for; the retry and HPGe tests put 2 and 1 in its place.
    g_DetectorResolutionMask = 4;
  }
  void TearDown() override { ResetAllStores(); }

  // Gaussians (centre, height) with the given FWHM (channels) over a flat background.
  static void Spectrum(int channels, double background, std::vector<std::pair<double, double>> peaks,
                       double fwhm = 8.0, double tail = 0.0) {
    synth::SpectrumModel m;
    m.channels = channels;
    m.constant = background;
    // The model takes areas, not heights: a gaussian's area is height * FWHM * 1.0645, so 300 high
    // and 8 wide gives about 2555 counts.
    for (auto [c, height] : peaks) m.peaks.push_back({c, height * fwhm * 1.0645, fwhm, tail});
    const std::vector<double> counts = synth::NoiseFree(m);
    g_PrimaryChannelCount = channels;
    for (int c = 0; c < channels; ++c) g_PlotPrimaryValues[c] = counts[c];
  }
  static double Low() { return g_DragRangeLowChannel; }
  static double High() { return g_DragRangeHighChannel; }

  ScriptedHostGuard host_;
};

TEST_F(MarkRoiTest, APeakOnABackgroundIsMarkedAroundItsWholeWidth) {
  Spectrum(1024, 100, {{500, 300}});
  // The members stand in the order C2, C1, C0; three different values make a swapped or lost one
  // show in the checks below.
  g_FwhmCurve = FwhmCurve{0.5, 0.25, 2.0};
  g_ShowFwhmGuessPlots = 1;
  // The start lies three channels off the centre, so the marker has to find the peak by itself.
  ASSERT_EQ(MarkRoiAroundPeak(503, 0), 1);
  // The range holds the peak out to about two FWHM either side, and its ends are channel edges.
  EXPECT_LT(Low(), 500 - 8);
  EXPECT_GT(High(), 500 + 8);
  EXPECT_GT(Low(), 500 - 5 * 8);
  EXPECT_LT(High(), 500 + 5 * 8);
  // A low end of 480.51 would pass and one of 480.5 would not.
  EXPECT_NEAR(Low() - std::floor(Low()), 0.51, 1e-9);
  EXPECT_DOUBLE_EQ(g_DragRangeLow, ChannelToEnergy(Low()));
  EXPECT_DOUBLE_EQ(g_DragRangeHigh, ChannelToEnergy(High()));
  // The last fit was the scratch slot's, with the peak in it.
  EXPECT_NEAR(g_RoiFitResult.peaks[0].centroid, 500, 0.5);
  EXPECT_EQ(g_RoiTable.gaussians[kRoiCapacity], 1);
  EXPECT_EQ(g_RoiTable.lowerTail[kRoiCapacity], 0);
  // The scratch slot has the index kRoiCapacity and is not counted: marking sets the range but
  // adds no ROI to the list.
  EXPECT_EQ(g_RoiCount, 0);
  // The width model borrowed the curve and the plot switch and gave both back.
  EXPECT_EQ(g_FwhmCurve.C2, 0.5);
  EXPECT_EQ(g_FwhmCurve.C1, 0.25);
  EXPECT_EQ(g_FwhmCurve.C0, 2.0);
  EXPECT_EQ(g_ShowFwhmGuessPlots, 1);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(MarkRoiTest, NothingIsMarkedWithoutAPeakThatStandsAboveTheNoise) {
  struct Case {
    const char* what;
    double height;
    int channel;
  } cases[] = {
      {"height 10 on 100 is below 2 sqrt(100)", 10, 500},
      {"channel 0", 300, 0},
      {"a negative channel", 300, -4},
  };
  for (const Case& c : cases) {
    // The two channel cases keep the 300-high peak that is marked elsewhere, so only the channel
    // can be the reason for the refusal.
    Spectrum(1024, 100, {{500, c.height}});
    EXPECT_EQ(MarkRoiAroundPeak(c.channel, 0), 0) << c.what;
  }
  Spectrum(1024, 0, {});
  EXPECT_EQ(MarkRoiAroundPeak(500, 0), 0) << "a window of zero counts";
  g_PrimaryChannelCount = 0;
  EXPECT_EQ(MarkRoiAroundPeak(500, 0), 0) << "no spectrum";
}

TEST_F(MarkRoiTest, OnlyInternalSearchesFitWhileThePeakFitDisplayIsOff) {
  Spectrum(1024, 100, {{500, 300}});
  g_ShowPeakFit = 0;
  // Spectrum and channel are the same in both calls; only the stated use decides whether the
  // switch applies.
  EXPECT_EQ(MarkRoiAroundPeak(500, 0, RoiFitUse::Display), 0);
  EXPECT_EQ(MarkRoiAroundPeak(500, 0, RoiFitUse::Internal), 1);
}

TEST_F(MarkRoiTest, AMediumResolutionDetectorReadAsLowResolutionAsksForARetry) {
  Spectrum(2048, 100, {{1000, 300}});
  // Mask 2 on this spectrum raises the flag from 0 to 1, which is a request to the caller; the
  // second attempt is announced by setting it to 2.
  g_DetectorResolutionMask = 2;
  MarkRoiAroundPeak(1000, 0);
  EXPECT_EQ(g_MarkRoiRetry, 1);
  // The retry runs as a high-resolution detector and keeps its flag.
  g_MarkRoiRetry = 2;
  MarkRoiAroundPeak(1000, 0);
  EXPECT_EQ(g_MarkRoiRetry, 2);
  // The marker leaves the 2 in place, so it is cleared by hand; otherwise the last check could not
  // tell whether mask 4 asks for a retry.
  g_MarkRoiRetry = 0;
  g_DetectorResolutionMask = 4;
  MarkRoiAroundPeak(1000, 0);
  EXPECT_EQ(g_MarkRoiRetry, 0);
}

TEST_F(MarkRoiTest, AnHpgePeakAboveAThousandCountsIsMarked) {
  Spectrum(8192, 50, {{3000, 2000}}, 3.0);
  g_DetectorResolutionMask = 1;
  ASSERT_EQ(MarkRoiAroundPeak(3001, 0), 1);
  EXPECT_LT(Low(), 3000 - 3);
  EXPECT_GT(High(), 3000 + 3);
  // The peak is only 3 channels wide, so an upper limit is needed too: a range grown into the flat
  // background would still pass the two checks above.
  EXPECT_LT(High() - Low(), 40);
}

TEST_F(MarkRoiTest, ATailedPeakFitsItsTailAndReachesFurtherDown) {
  Spectrum(1024, 20, {{500, 300}}, 10.0, 0.4);
  // The second argument asks for the tail: with 0, as in the first test, the scratch slot's
  // lowerTail stays 0.
  ASSERT_EQ(MarkRoiAroundPeak(500, 1), 1);
  EXPECT_EQ(g_RoiTable.lowerTail[kRoiCapacity], 1);
  EXPECT_GT(500 - Low(), High() - 500);
}

TEST_F(MarkRoiTest, ValleyNoiseThresholdFollowsTheMinimum) {
  // At 20 and 100 the threshold is four times the square root of the minimum, 17.9 and 40. The
  // smaller minima have higher values than that rule gives, 5 instead of 0 at an empty valley and
  // 18 instead of 17.4 at 19, so the threshold dips slightly between 19 and 20.
  const double cases[][2] = {{0, 5},   {1, 6},    {2, 8},    {3, 9},  {4, 10},
                             {10, 13.5}, {19, 18}, {20, 4 * std::sqrt(20.0)}, {100, 40}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValleyNoiseThreshold(c[0]), c[1]) << c[0];
}

}  // namespace
