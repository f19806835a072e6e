// The final filter on hand-built searches, its chi-square limit and its edge verdict.  Energies
// equal channels unless a case changes the gain; the FWHM curve is a flat 5 channels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "peaks/DetectorClass.h"
#include "peaks/FinderRun.h"
#include "peaks/FinderUpcalls.h"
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
  void TearDown() override {
    FinderServices() = FinderUpcalls{};
    ResetAllStores();
  }
  // Runs the filter over `peaks` on one region, the counts filled by `counts` (the continuum's c0
  // everywhere when empty).
  std::vector<int> Filter(int detectorClass, int channels, const std::vector<Peak>& peaks, const SearchRegion& region,
                          const std::function<double(int)>& counts = nullptr) {
    ResetAllStores();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
    g_PrimaryChannelCount = channels;
    g_FwhmCurve = FwhmCurve{0.0, 0.0, 5.0};
    g_SearchRegions[0] = region;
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

TEST_F(FinalFilterTest, ADoubletIsMergedWhenTheRefitIsNotTooWide) {
  struct Case {
    double fittedWidthFactor;
    bool merged;
  } cases[] = {{3.0, false}, {2.0, true}};
  for (const Case& c : cases) {
    std::vector<int> channels;
    FinderServices().markRoiAroundPeak = [&](int channel, int mode) {
      channels.push_back(channel * 10 + mode);
      g_RoiFitResult.peakCount = 1, g_RoiFitResult.regionCount = 1;
      g_RoiFitResult.peaks[0] = RoiFitResult::Peak{701.5, 1800, 5 * c.fittedWidthFactor, 9000};
      g_RoiFitResult.regions[0] = RoiFitResult::Region{690, 712, 0, 100, 0, 0, 0};
      return 1;
    };
    const std::vector<int> statuses =
        Filter(kClassNai, 2000, {{700, 5, 1000}, {703, 5, 900}}, SearchRegion{0, 4000, 0, 0, 100, 0, 0, 0});
    EXPECT_EQ(channels, std::vector<int>{7000}) << "the taller peak's channel, mode 0";
    if (c.merged) {
      EXPECT_EQ(statuses[1], 0);
    }
    EXPECT_DOUBLE_EQ(g_SearchPeaks[0].fwhm, c.merged ? 10 : 5) << c.fittedWidthFactor;
    EXPECT_DOUBLE_EQ(g_SearchPeaks[0].centroid, c.merged ? 701.5 : 700) << c.fittedWidthFactor;
    if (c.merged) {
      EXPECT_DOUBLE_EQ(g_SearchRegions[0].reference, 690);
    }
  }
}

TEST_F(FinalFilterTest, AnHpgeDoubletReachesFurtherWhenOneMemberIsSmall) {
  struct Case {
    double smaller;
    bool refitted;
  } cases[] = {{50, true}, {150, false}};  // below a tenth: q = 1.5; below a fifth only: q = 1.0
  for (const Case& c : cases) {
    int calls = 0;
    FinderServices().markRoiAroundPeak = [&](int, int) { return ++calls, 0; };
    Filter(kClassHpge, 2000, {{700, 5, c.smaller}, {706, 5, 1000}}, SearchRegion{0, 4000, 0, 0, 100, 0, 0, 0});
    EXPECT_EQ(calls, c.refitted ? 1 : 0) << c.smaller;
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
