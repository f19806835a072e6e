/*
 * Checks the sigma shown beside each detector name, which tells how far the displayed samples lie
 * above or below background. N sums the counts of the displayed samples, B is the background rate
 * times their duration, and the sigma is (N - B) / sqrt(B). ComputeSigmas reads the rates, the
 * series and the shown range from global stores, writes sigmas and chart labels back to them, and
 * returns the check box captions. A test therefore fills the stores first, and resets them between
 * cases where old results could leak through.
 */
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "charts/ChartSigmas.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using ChartSigmaTest = ChartTest;

// The text drops the fraction toward zero and clips at 99 either way. For 2.9, N is 129 against a
// B of 100, so 29 / 10 gives +2; -0.7 becomes +0, not -1 or -0.
TEST(ChartSigmaText, ClippedTruncatedAndSigned) {
  struct Case {
    double sigma;
    const char* text;
  } cases[] = {{150.2, " [+99]"}, {-123.0, " [-99]"}, {2.9, " [+2]"}, {-0.7, " [+0]"}, {0.0, " [+0]"}, {-3.5, " [-3]"}};
  for (const Case& c : cases) {
    // N - B = sigma x sqrt(B) with B = 100.
    EXPECT_EQ(SigmaText(SigmaOf(100.0 + c.sigma * 10.0, 100.0)), c.text) << c.sigma;
  }
}

// One gamma and one neutron detector at 10 cps of background, samples 1 .. 4 of 1 s.
void FourSamples(double gammaRate, double neutronRate) {
  g_GammaBkgRate[1] = 10.0;
  g_NeutronBkgRate[1] = 10.0;
  g_GammaDetectorNames[1] = "Gam Det#1";
  g_NeutronDetectorNames[1] = "Neu Det#1";
  for (int s = 0; s <= 4; ++s) {
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, gammaRate);
    g_TimeSeries.SetTime(SeriesKind::Gamma, 1, s, 1.0);
    g_TimeSeries.SetValue(SeriesKind::Neutron, 1, s, neutronRate);
    g_TimeSeries.SetTime(SeriesKind::Neutron, 1, s, 1.0);
  }
  g_ChartFirstShown = 1;
  g_ChartLastShown = 4;
}

TEST_F(ChartSigmaTest, CaptionsCarryTheSigmaOfTheDisplayedSamples) {
  FourSamples(20.0, 10.0);  // gamma: N 80 against B 40 -> 6.3
  // A tab can otherwise run one pass alone, as PassesRunByTabAndSystem shows, and the neutron
  // expectations below need both.
  g_SigmaBothKinds = 1;
  const SigmaCheckCaptions boxes = ComputeSigmas();
  EXPECT_EQ(g_GammaSigma[1], 6);
  EXPECT_EQ(g_GammaChartLabels[1], "Gam Det#1 [+6]");
  EXPECT_EQ(boxes.text[0], "Gam Det#1 [+6]");
  // Captions 0 and 1 belong to the gamma detectors and 2 is the first neutron one. Gamma box 1 is
  // set even though its detector has no sigma.
  EXPECT_TRUE(boxes.set[1]);
  EXPECT_EQ(g_NeutronSigma[1], 0);
  EXPECT_EQ(boxes.text[2], "Neu Det#1 [+0]");
  EXPECT_EQ(g_GammaSigma[2], kNoSigma) << "no background rate, no sigma";
  EXPECT_EQ(g_GammaSigma[0], kNoSigma);
}

TEST_F(ChartSigmaTest, BackgroundSampleAndTheFirstSampleOfSomeSystemsAreSkipped) {
  struct Case {
    int systemType, backgroundSample;
    int sigma;
  } cases[] = {
      {1, 0, 99},  // (1030 - 40) / sqrt(40), clipped
      {1, 1, 0},
      {7, 0, 0},
      {9, 0, 0},
  };
  // A skipped sample must lose its time as well as its counts: 30 against 30 gives 0, whereas 30
  // against 40 would give -1.
  for (const Case& c : cases) {
    ResetAllStores();
    FourSamples(10.0, 10.0);
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 1, 1000.0);  // sample 1 far above background
    g_SystemType = c.systemType;
    g_BackgroundSampleIndex = c.backgroundSample;
    ComputeSigmas();
    EXPECT_EQ(g_GammaSigma[1], c.sigma) << c.systemType << " " << c.backgroundSample;
  }
}

TEST_F(ChartSigmaTest, PassesRunByTabAndSystem) {
  struct Case {
    int tab, systemType;
    bool gamma, neutron;
  } cases[] = {{0, 1, true, false}, {1, 1, false, true}, {1, 3, true, true}, {0, 26, true, true}, {0, 104, true, true}};
  for (const Case& c : cases) {
    ResetAllStores();
    FourSamples(10.0, 10.0);
    g_LayoutTabIndex = c.tab;
    g_SystemType = c.systemType;
    // The marker text survives only if the neutron pass leaves the labels alone.
    g_NeutronChartLabels[1] = "as it was";
    const SigmaCheckCaptions boxes = ComputeSigmas();
    EXPECT_EQ(boxes.set[0], c.gamma) << c.tab << " " << c.systemType;
    EXPECT_EQ(g_GammaSigma[1] != kNoSigma, c.gamma);
    EXPECT_EQ(boxes.set[2], c.neutron);
    EXPECT_EQ(g_NeutronChartLabels[1] == "as it was", !c.neutron);
  }
}

TEST_F(ChartSigmaTest, EnergyRatioModeHasNoGammaSigmas) {
  FourSamples(20.0, 20.0);
  g_ChartEnergyWindows.applied = 1;
  g_ChartEnergyWindows.norm_mode = 2;
  ComputeSigmas();
  EXPECT_EQ(g_GammaSigma[1], kNoSigma);
  EXPECT_EQ(g_GammaChartLabels[1], "Gam Det#1");
  // FourSamples set this rate to 10, so ComputeSigmas itself clears it in this mode.
  EXPECT_EQ(g_GammaBkgRate[1], 0.0);
}

TEST_F(ChartSigmaTest, DisplayedWindowBeyondTheSeriesStaysInsideIt) {
  FourSamples(10.0, 10.0);
  g_GammaBkgRate[7] = 1.0;  // a short series
  g_TimeSeries.SetValue(SeriesKind::Gamma, 7, 3, 5.0);
  g_TimeSeries.SetTime(SeriesKind::Gamma, 7, 3, 1.0);
  // Both ends lie far outside the series and must be clipped before any sample is read. Only
  // sample 3 of detector 7 has counts and time, so N is 5 and B is 1.
  g_ChartFirstShown = -5;
  g_ChartLastShown = 2000000000;
  ComputeSigmas();
  EXPECT_EQ(g_GammaSigma[7], 4);  // (5 - 1) / 1
}

}  // namespace
