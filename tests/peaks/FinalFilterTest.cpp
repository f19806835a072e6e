// The final filter on hand-built searches, its chi-square limit and its edge verdict.  Energies
// equal channels unless a case changes the gain; the FWHM curve is a flat 5 channels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "peaks/DetectorClass.h"
#include "peaks/FinderRun.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"

namespace {

struct Peak {
  double centroid, fwhm = 5, height = 1000, area = -1;  // area -1: height x FWHM x 1.0735
};

class FinalFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
  // Runs the filter over `peaks` on one region, the counts filled by `counts` (the continuum's c0
  // everywhere when empty).
  std::vector<int> Filter(int detectorClass, int channels, const std::vector<Peak>& peaks, const SearchRegion& region,
                          const std::function<double(int)>& counts = nullptr) {
    ResetAllStores();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
    g_PrimaryChannelCount = channels;
    g_FwhmCurve = FwhmCurve{0.0, 0.0, 5.0};
    g_SearchRegions[0] = region;
    g_SpectrumLoaded = 1;
    g_ShowPeakFit = showPeakFit_;
    g_DetectorResolutionMask = resolutionMask_;
    FinderRun run;
    run.detectorClass = detectorClass, run.channels = channels, run.start = 10;
    run.peakCount = static_cast<int>(peaks.size());
    for (int i = 0; i < run.peakCount; ++i) {
      SearchPeak& p = g_SearchPeaks[i];
      p.centroid = peaks[i].centroid, p.fwhm = peaks[i].fwhm, p.height = peaks[i].height;
      p.area = peaks[i].area >= 0 ? peaks[i].area : p.height * p.fwhm * 1.0735;
      run.status[i] = kStatusAccepted;
    }
    for (int x = 0; x < channels; ++x) g_PlotPrimaryValues[x] = counts ? counts(x) : region.c0;
    ApplyFinalFilter(run);
    return std::vector<int>(run.status, run.status + run.peakCount);
  }
  int showPeakFit_ = 1;
  int resolutionMask_ = 4;  // the ROI marking's class: 4 a scintillator, 1 a germanium detector
};

// A continuum rising by one count a channel through 50 at channel 100, and counts that step from
// nothing up to the peak's top (150) at channel 95 and stay there: an edge, not a peak.
const SearchRegion kRising{0, 400, 100, 0, 50, 1, 0, 0};
double Step(int x) { return x < 95 ? 0.0 : 150.0; }

TEST_F(FinalFilterTest, EdgeTestsRunAbove200Channels) {
  EXPECT_EQ(Filter(kClassNai, 200, {{100, 5, 100}}, kRising, Step), std::vector<int>{3});
  EXPECT_EQ(Filter(kClassNai, 201, {{100, 5, 100}}, kRising, Step), std::vector<int>{0});
}

TEST_F(FinalFilterTest, AValleyHalfAHeightBelowTheTopKeepsAPeakOnARisingContinuum) {
  const auto valley = [](int x) { return x == 103 || x == 104 ? 100.0 : Step(x); };
  EXPECT_EQ(Filter(kClassNai, 400, {{100, 5, 100}, {108, 5, 100}}, kRising, valley)[0], 3);
  EXPECT_EQ(Filter(kClassNai, 400, {{100, 5, 100}, {108, 5, 100}}, kRising, Step)[0], 0);
}

TEST_F(FinalFilterTest, AWeakPeakOnALowContinuumIsRescued) {
  const SearchRegion low{0, 4000, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(Filter(kClassNai, 2000, {{700, 5, 6, 15}}, low), std::vector<int>{3});
  EXPECT_EQ(Filter(kClassNai, 2000, {{700, 5, 4.9, 15}}, low), std::vector<int>{2});
  EXPECT_EQ(Filter(kClassNai, 2000, {{700, 7.5, 6, 15}}, low), std::vector<int>{2}) << "width a third off the curve";
}

// Gaussians (centre, height) of FWHM 8 channels on a flat continuum of 100.
std::function<double(int)> Gaussians(std::vector<std::pair<double, double>> peaks) {
  return [peaks](int x) {
    double v = 100.0;
    for (auto [c, h] : peaks) v += h * std::exp(-4.0 * std::log(2.0) * (x - c) * (x - c) / 64.0);
    return v;
  };
}

// The refit is the finder's own ROI marking and fit, so a real doublet in the counts decides it,
// with "Peak Fit Analysis" on or off.
TEST_F(FinalFilterTest, ADoubletIsMergedWhenTheRefitIsNotTooWide) {
  struct Case {
    double searchWidth;  // the refit may be at most 2.5 times as wide as this
    bool merged;
  } cases[] = {{5.0, true}, {3.0, false}};  // the refit is about 8.9 channels wide
  const SearchRegion flat{0, 4000, 0, 0, 100, 0, 0, 0};
  for (const Case& c : cases) {
    for (int showPeakFit : {1, 0}) {
      const auto counts = Gaussians({{700, 1000}, {703, 900}});
      const std::vector<Peak> found = {{700, c.searchWidth, 1000}, {702, c.searchWidth, 900}};
      // Filter() resets the stores; the switch is read inside it through this hook.
      showPeakFit_ = showPeakFit;
      const std::vector<int> statuses = Filter(kClassNai, 1024, found, flat, counts);
      const std::string what = std::to_string(c.searchWidth) + (showPeakFit ? " fit shown" : " fit off");
      EXPECT_EQ(statuses[1] == kStatusRejected, c.merged) << what;
      if (c.merged) {
        // One peak where the pair's weight lies, wider than either member.
        EXPECT_NEAR(g_SearchPeaks[0].centroid, 701.4, 0.3) << what;
        EXPECT_GT(g_SearchPeaks[0].fwhm, 5.5) << what;
        EXPECT_LT(g_SearchRegions[0].low, 700) << what;
      } else {
        EXPECT_DOUBLE_EQ(g_SearchPeaks[0].centroid, 700) << what;
      }
    }
  }
}

TEST_F(FinalFilterTest, AnHpgeDoubletReachesFurtherWhenOneMemberIsSmall) {
  struct Case {
    double smaller;
    bool refitted;
  } cases[] = {{50, true}, {150, false}};  // below a tenth: q = 1.5; below a fifth only: q = 1.0
  resolutionMask_ = 1;
  for (const Case& c : cases) {
    const std::vector<int> statuses = Filter(kClassHpge, 1024, {{700, 8, c.smaller}, {710, 8, 1000}},
                                             SearchRegion{0, 4000, 0, 0, 100, 0, 0, 0},
                                             Gaussians({{700, c.smaller}, {710, 1000}}));
    EXPECT_EQ(statuses[0] == kStatusRejected, c.refitted) << c.smaller;
    EXPECT_EQ(g_SearchPeaks[1].centroid != 710, c.refitted) << "the larger member takes the refit " << c.smaller;
  }
}

TEST(FinalFilterRules, TheChiSquareLimitGrowsForNarrowAndLowPeaks) {
  using finder::ChiSquareLimit;
  EXPECT_DOUBLE_EQ(ChiSquareLimit(kClassNai, 3.5, 400000, 4), 8 * std::sqrt(400000.0)) << "narrow, whatever the mean";
  EXPECT_DOUBLE_EQ(ChiSquareLimit(kClassNai, 5, 400, 4), 6 * 20.0);
  EXPECT_DOUBLE_EQ(ChiSquareLimit(kClassNai, 5, 40000, 4), 5 * 200.0);
  EXPECT_DOUBLE_EQ(ChiSquareLimit(kClassLabr, 5, 60000, 4), 4 * std::sqrt(60000.0)) << "15000 a point, above 10000";
  EXPECT_DOUBLE_EQ(ChiSquareLimit(kClassNai, 5, 80000, 4), 4 * std::sqrt(80000.0));
}

TEST(FinalFilterRules, TheEdgeVerdict) {
  using finder::EdgeVerdictIsPeak;
  struct Case {
    double a, b, r;
    int rule, detectorClass;
    double energy;
    bool gainIsOne, peak;
  } cases[] = {
      {0.31, 0.0, 1.5, 7, 1, 500, false, true},   // the left level is clearly higher
      {0.25, 0.0, 1.5, 7, 1, 500, false, false},  // an edge
      {0.25, -0.51, 1.5, 8, 1, 500, false, true},
      {0.15, 0.81, 1.5, 8, 1, 500, false, true},
      {0.15, 0.78, 1.5, 7, 3, 500, false, true},   // LaBr's B1 is 0.75 in rule 7
      {0.15, 0.78, 1.5, 8, 3, 500, false, false},  // and 0.8 in rule 8
      {0.4, 0.62, 1.5, 8, 1, 500, false, false},   // 1.5 a < b < 2.2 a: an edge again
      {0.25, 0.0, 1.5, 7, 1, 185, true, false},    // gain 1: no energy windows in rule 7
      {0.25, 0.0, 1.5, 8, 1, 185, true, true},     // but in rule 8
      {0.25, 0.0, 1.5, 7, 1, 185, false, true},
      {0.25, 0.0, 1.5, 7, 1, 375, false, true},
      {0.25, 0.0, 1.5, 8, 1, 365, false, false},   // rule 8's window is 370 to 380
      {0.25, 0.2, 1.5, 8, 1, 610, false, true},
      {0.25, -0.35, 1.5, 8, 1, 610, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EdgeVerdictIsPeak(c.a, c.b, c.r, c.rule, c.detectorClass, c.energy, c.gainIsOne), c.peak)
        << c.a << " " << c.b << " rule " << c.rule << " class " << c.detectorClass << " at " << c.energy;
  }
}

}  // namespace
