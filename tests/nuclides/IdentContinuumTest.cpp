/*
 * Checks the two estimates of the continuum under a spectrum: the fit through unmasked channels
 * and the smoothed fallback. Both read the spectrum, peaks and background regions from global
 * stores and leave values and a valid flag in g_IdentContinuum, where the fit also records channel
 * flags and knots. The tests build spectra from a known background plus Gaussian peaks, so the
 * result can be compared with the truth.
 */
#include "nuclides/IdentContinuum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"

using nuclides::BuildSmoothedContinuum;
using nuclides::FitContinuum;

namespace {

// The stores are global, so they are reset before and after each test. Tests that loop over cases
// also reset them between passes, because AddPeak appends to the peaks already there.
class IdentContinuumTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  // counts receives the channel number from 0, while the store keeps channel c in element c + 1.
  static void Spectrum(int channels, int start, const std::function<double(int)>& counts) {
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = channels;
    g_ContinuumStartChannel = start;
    for (int c = 0; c < channels; ++c) g_PrimaryCounts[c + 1] = counts(c);
  }
  // One region over the whole spectrum with a flat background.
  static void FlatRegion(double background) {
    // The region's numbers are a reference channel, the upper and lower end, and the coefficients
    // of a polynomial in the distance from the reference.
    g_IdentPeaks.regionCount = 1;
    g_IdentPeaks.regions[0] = {0.0, 4000.0, 0.0, {background, 0, 0, 0}};
  }
  // Only lists the peak; its counts must be put into the spectrum separately. It belongs to region
  // 0, so a region has to be set up as well.
  static void AddPeak(double centroid, double fwhm, double amplitude) {
    const int p = g_IdentPeaks.count++;
    g_IdentPeaks.centroid[p] = centroid;
    g_IdentPeaks.fwhm[p] = fwhm;
    g_IdentPeaks.amplitude[p] = amplitude;
    g_IdentPeaks.region[p] = 0;
  }
  // 2.3548 is 2 * sqrt(2 ln 2), the ratio of FWHM to sigma. A FWHM of 10 gives a sigma of about
  // 4.247.
  static double Gauss(double c, double centroid, double fwhm, double amplitude) {
    const double s = fwhm / 2.3548;
    return amplitude * std::exp(-0.5 * (c - centroid) * (c - centroid) / (s * s));
  }
  // The first and last masked channel.
  static std::pair<int, int> MaskedSpan(int from, int to) {
    // Flag 0 marks a masked channel. Without one the result is {-1, -1}; gaps between the first
    // and the last are not noticed.
    int lo = -1, hi = -1;
    for (int c = from; c <= to; ++c)
      if (g_IdentContinuum.channelFlags[c] == 0) {
        if (lo < 0) lo = c;
        hi = c;
      }
    return {lo, hi};
  }
};

TEST_F(IdentContinuumTest, MaskWidthFollowsTheNoiseOfTheBackground) {
  struct Case {
    double background;
    double amplitude;
    int lo, hi;  // c +- 2.58 sigma and c +- 2.15 sigma for FWHM 10 at 500
  };
  // 2.58 sigma is 10.96 channels, so whole channels 490 to 510 are masked; 2.15 sigma is 9.13,
  // which gives 491 to 509. The wide mask belongs to the peak that stands out from its background,
  // the narrow one to the peak lost in the noise.
  for (const Case& k : {Case{1.0, 5.0, 490, 510}, Case{100.0, 1.0, 491, 509}}) {
    ResetAllStores();
    Spectrum(1024, 0, [&](int c) { return k.background + Gauss(c, 500, 10, k.amplitude); });
    FlatRegion(k.background);
    AddPeak(500.0, 10.0, k.amplitude);
    FitContinuum();
    EXPECT_EQ(MaskedSpan(400, 600), std::make_pair(k.lo, k.hi)) << k.background;
    EXPECT_EQ(g_IdentContinuum.valid, 1);
  }
}

TEST_F(IdentContinuumTest, ValleysBetweenNeighboursKeptBelowTheDetectorsLimit) {
  struct Case {
    int resolutionMask;
    double separation;
    int flag;  // of the valley channel
  };
  // A valley at 7 % of both peaks passes the 9 % limit but not the high-resolution 5 %; at
  // 3.7 % it passes both.
  for (const Case& k : {Case{0, 22, 2}, Case{1, 22, 0}, Case{1, 24, 2}, Case{4, 24, 2}}) {
    ResetAllStores();
    g_DetectorResolutionMask = k.resolutionMask;
    // At separation 22 the middle lies 11 channels from each peak, where each Gaussian is down to
    // 3.5 %, together 7 %. At 24 it is 1.85 % each, together 3.7 %.
    const double second = 500 + k.separation;
    Spectrum(1024, 0, [&](int c) { return 10.0 + Gauss(c, 500, 10, 100) + Gauss(c, second, 10, 100); });
    FlatRegion(10.0);
    AddPeak(500, 10, 100);
    AddPeak(second, 10, 100);
    FitContinuum();
    const int middle = static_cast<int>(500 + k.separation / 2);
    EXPECT_EQ(g_IdentContinuum.channelFlags[middle], k.flag) << k.resolutionMask << " " << k.separation;
    // The peaks still add 3.7 to 7 counts in a kept valley, yet the continuum there has to stay
    // within 1 count of the background of 10.
    if (k.flag == 2) {
      EXPECT_NEAR(g_IdentContinuum.values[middle], 10.0, 1.0);
    }
  }
}

TEST_F(IdentContinuumTest, SmoothContinuumWithoutPeaksIsFollowedClosely) {
  auto truth = [](int c) { return 1000.0 * std::exp(-c / 800.0) + 50.0; };
  // No peaks or regions are listed, so nothing is masked and the fit sees every channel from 20
  // on.
  Spectrum(4096, 20, truth);
  FitContinuum();
  ASSERT_EQ(g_IdentContinuum.valid, 1);
  double worst = 0.0;
  for (int c = 20; c < 4096; ++c) worst = std::max(worst, std::fabs(g_IdentContinuum.values[c] / truth(c) - 1.0));
  EXPECT_LT(worst, 0.01);
  // Segments of about 900 points, each with its end knots: at least five segments' worth.
  EXPECT_GE(g_IdentContinuum.knotCount, 10);
  // The first knot sits exactly on the start channel.
  EXPECT_EQ(g_IdentContinuum.knots[0].channel, 20.0);
  EXPECT_EQ(g_IdentContinuum.knots[0].kind, 1);
}

// Channel c of the displayed spectrum is element c + 1: on a ramp rising 10 counts a channel, reading
// the neighbouring element would put both estimates 10 counts off at every channel.
TEST_F(IdentContinuumTest, BothEstimatesOfARampLieOnItChannelForChannel) {
  auto ramp = [](int c) { return 100.0 + 10.0 * c; };
  for (const bool smoothed : {false, true}) {
    ResetAllStores();
    Spectrum(1024, 0, ramp);
    g_IdentPeaks.regionCount = 1;
    // The region's polynomial repeats the ramp: 100 at channel 0, rising by 10 a channel.
    g_IdentPeaks.regions[0] = {0.0, 1023.0, 0.0, {100.0, 10.0, 0, 0}};
    if (smoothed)
      BuildSmoothedContinuum();
    else
      FitContinuum();
    ASSERT_EQ(g_IdentContinuum.valid, 1);
    // The tolerance of 2 counts is well below the 10 that a shift by one channel would cause. The
    // outermost channels are left out.
    for (int c = 100; c < 900; c += 50) EXPECT_NEAR(g_IdentContinuum.values[c], ramp(c), 2.0) << smoothed << " " << c;
  }
}

TEST_F(IdentContinuumTest, ContinuumPassesUnderAPeak) {
  auto truth = [](int c) { return 400.0 * std::exp(-c / 600.0) + 20.0; };
  Spectrum(2048, 10, [&](int c) { return truth(c) + Gauss(c, 1000, 8, 500); });
  g_IdentPeaks.regionCount = 1;
  // The constant is the true background at channel 1000, about 95.6 counts; the slope is only
  // close to the true one.
  g_IdentPeaks.regions[0] = {1000.0, 1100.0, 900.0, {truth(1000), -truth(1000) / 600.0 * 0.95, 0, 0}};
  AddPeak(1000, 8, 500);
  FitContinuum();
  ASSERT_EQ(g_IdentContinuum.valid, 1);
  EXPECT_EQ(g_IdentContinuum.channelFlags[1000], 0);
  // The peak puts 500 counts on top of about 96 here, and 2 % allows an error of just under 2
  // counts.
  EXPECT_NEAR(g_IdentContinuum.values[1000] / truth(1000), 1.0, 0.02);
}

TEST_F(IdentContinuumTest, PeaksAtTheSpectrumEdgesStayInside) {
  Spectrum(512, 0, [](int c) { return 100.0 + (c < 4 ? 1000.0 * (4 - c) : 0.0); });
  FlatRegion(1.0);
  // The listed peaks sit on the first and last channel, outside the spectrum on either side, and
  // finally across its whole width.
  AddPeak(0.0, 6.0, 1000.0);
  AddPeak(511.0, 40.0, 3.0);
  AddPeak(-50.0, 5.0, 10.0);
  AddPeak(9000.0, 5.0, 10.0);
  AddPeak(250.0, 1e6, 10.0);  // masks everything
  FitContinuum();
  // The fit may give up when everything is masked; the smoothed estimate must then still deliver a
  // valid result.
  if (g_IdentContinuum.valid == 0) BuildSmoothedContinuum();
  EXPECT_EQ(g_IdentContinuum.valid, 1);
}

TEST_F(IdentContinuumTest, NoSpectrumGivesAZeroContinuum) {
  // The stale 7.0 shows whether the values are really cleared. Without a spectrum the result still
  // counts as valid, only zero throughout.
  g_IdentContinuum.values[5] = 7.0;
  FitContinuum();
  EXPECT_EQ(g_IdentContinuum.valid, 1);
  EXPECT_EQ(g_IdentContinuum.values[5], 0.0);
  g_IdentContinuum.values[5] = 7.0;
  // Cleared so that the flag checked next can come only from the smoothed estimate.
  g_IdentContinuum.valid = 0;
  BuildSmoothedContinuum();
  EXPECT_EQ(g_IdentContinuum.valid, 1);
  EXPECT_EQ(g_IdentContinuum.values[5], 0.0);
}

TEST_F(IdentContinuumTest, SmoothedFallbackIsFlatBelowTheStartAndUsesRegionBackgrounds) {
  Spectrum(1024, 50, [](int c) { return 200.0 + 0.1 * c + Gauss(c, 600, 8, 1000); });
  g_IdentPeaks.regionCount = 1;
  g_IdentPeaks.regions[0] = {600.0, 630.0, 570.0, {260.0, 0.1, 0, 0}};
  BuildSmoothedContinuum();
  ASSERT_EQ(g_IdentContinuum.valid, 1);
  // Channels below the start, 50 here, all repeat a single value.
  for (int c = 0; c < 50; ++c) EXPECT_DOUBLE_EQ(g_IdentContinuum.values[c], g_IdentContinuum.values[0]);
  // The peak is replaced by its region's background, so the average stays on the line.
  EXPECT_NEAR(g_IdentContinuum.values[600], 260.0, 1.0);
  // Far from the peak the average follows the line itself: 200 + 0.1 * 300 = 230.
  EXPECT_NEAR(g_IdentContinuum.values[300], 230.0, 0.5);
}

}  // namespace
