#include "peaks/RoiFit.h"
#include "peaks/PeaksUpcalls.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

class RoiFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    g_DisplaySlot = 1;
    g_RecordLiveTimes[1] = 100.0;
  }
  void TearDown() override {
    ResetAllStores();
  }

  // Gaussians of the given height and FWHM (channels) at the given channels over a flat background.
  void Spectrum(int channels, double background, std::vector<std::pair<double, double>> peaks, double fwhm = 8.0,
                double tail = 0.0) {
    synth::SpectrumModel m;
    m.channels = channels;
    m.constant = background;
    for (auto [c, height] : peaks) m.peaks.push_back({c, height * fwhm * 1.0645, fwhm, tail});
    Set(synth::NoiseFree(m));
  }
  void Set(const std::vector<double>& counts) {
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PlotPrimaryValues[c] = counts[c];
  }
  static void Roi(int slot, double lower, double upper, int gaussians = 1, int background = 2) {
    g_RoiTable.lowerChannel[slot] = lower;
    g_RoiTable.upperChannel[slot] = upper;
    g_RoiTable.gaussians[slot] = gaussians;
    g_RoiTable.background[slot] = background;
    g_RoiTable.iterations[slot] = -1;
    g_RoiTable.lowerTail[slot] = 0;
    g_RoiTable.upperTail[slot] = 0;
  }
  static void Label(int i, double position, const std::string& text) {
    g_PeakLabels[i].position = position;
    g_PeakLabels[i].text = text;
    g_PeakLabelCount = std::max(g_PeakLabelCount, i + 1);
  }

  ScriptedHostGuard host_;
};

TEST_F(RoiFitTest, OneGaussianOnBackgroundIsFittedThroughTheDriver) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2);
  ASSERT_EQ(FitRoi(0), 0);
  const RoiFitResult& r = g_RoiFitResult;
  EXPECT_EQ(r.firstChannel, 470);
  EXPECT_EQ(r.lastChannel, 530);
  ASSERT_EQ(r.peakCount, 1);
  EXPECT_NEAR(r.peaks[0].centroid, 500, 0.05);
  EXPECT_NEAR(r.peaks[0].height, 300, 3);
  EXPECT_NEAR(r.peaks[0].fwhm, 8, 0.2);
  EXPECT_NEAR(r.peaks[0].area, 300 * 8 * 1.0645, 80);
  ASSERT_GE(r.regionCount, 1);
  EXPECT_EQ(r.regions[0].first, 470);
  EXPECT_NEAR(r.regions[0].c0, 100, 2);
  EXPECT_EQ(g_RoiFitStale, 0);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(RoiFitTest, AnUnchangedRoiComesFromTheCacheAndAChangeOrStaleFlagRefits) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2);
  ASSERT_EQ(FitRoi(0), 0);
  // The cache rebuilds from the driver's records, so a changed spectrum is not seen ...
  for (int c = 0; c < 1024; ++c) g_PlotPrimaryValues[c] = 0;
  ASSERT_EQ(FitRoi(0), 0);
  EXPECT_EQ(g_RoiFitResult.peakCount, 1);
  // ... until the load marks the fit stale.
  g_RoiFitStale = 1;
  EXPECT_EQ(FitRoi(0), 1);
  EXPECT_EQ(g_RoiFitResult.peakCount, 0);
}

TEST_F(RoiFitTest, SwitchedOffDisplayRefusesOnlyDisplayFits) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(kRoiCapacity, 469.5, 530.2);
  g_ShowPeakFit = 0;
  g_RoiFitResult.peakCount = 5;
  EXPECT_EQ(FitRoi(kRoiCapacity), 1);
  EXPECT_EQ(g_RoiFitResult.peakCount, 5) << "a refused fit changes nothing";
  EXPECT_EQ(FitRoi(kRoiCapacity, RoiFitUse::Internal), 0);
  EXPECT_EQ(g_RoiFitResult.peakCount, 1);
}

TEST_F(RoiFitTest, RefusalsClearTheResult) {
  Spectrum(4096, 10, {});
  struct Case {
    double lower, upper;
    int gaussians;
    int status;
  } cases[] = {
      {100, 200, 6, 1},          // gaussians beyond 5
      {100, 200, -1, 1},         //
      {99.5, 1124.5, 1, 11},     // 1025 channels
      {NAN, 200, 1, 1},          // a bound from a damaged file
      {100, 1e300, 1, 1},        //
      {300, 200, 1, 1},          // no channel
  };
  for (const Case& c : cases) {
    Roi(0, c.lower, c.upper, c.gaussians);
    g_RoiFitResult.peakCount = 3;
    g_RoiFitResult.regionCount = 3;
    EXPECT_EQ(FitRoi(0), c.status) << c.lower << " " << c.upper << " " << c.gaussians;
    EXPECT_EQ(g_RoiFitResult.peakCount, 0);
    EXPECT_EQ(g_RoiFitResult.regionCount, 0);
    EXPECT_EQ(g_RoiFitStale, 1);
  }
  EXPECT_EQ(FitRoi(-1), 1);
}

TEST_F(RoiFitTest, TooWideRoiWarnsOnceARun) {
  Spectrum(4096, 10, {});
  Roi(0, 99.5, 1124.5);
  Roi(1, 1999.5, 3100);
  EXPECT_EQ(FitRoi(0), 11);
  EXPECT_EQ(FitRoi(1), 11);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Peak Fitter cannot handle \nmore than 1024 channels.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Message");
}

TEST_F(RoiFitTest, EmptyRoiIsNotFitted) {
  Set(std::vector<double>(1024, 0.0));
  Roi(0, 100, 140);
  EXPECT_EQ(FitRoi(0), 1);
  EXPECT_EQ(g_RoiFitCache.status, 1);
}

TEST_F(RoiFitTest, BackgroundOnlyFitOfAFlatSpectrumHasNoNetAreaAndAMiddleCentroid) {
  Set(std::vector<double>(1024, 10.0));
  Roi(0, 99.5, 140.5, 0);
  ASSERT_EQ(FitRoi(0), 0);
  const RoiFitResult& r = g_RoiFitResult;
  ASSERT_EQ(r.peakCount, 1);
  EXPECT_NEAR(r.peaks[0].area, 0, 1e-9);
  const double gross = 41 * 10.0;
  EXPECT_NEAR(r.peaks[0].areaSigma, std::sqrt(2 * gross), 1e-9);
  EXPECT_TRUE(std::isfinite(r.peaks[0].centroid));
  EXPECT_NEAR(r.peaks[0].centroid, 120, 0.5);
  EXPECT_EQ(r.peaks[0].fwhm, 0);
  ASSERT_EQ(r.regionCount, 1);
  EXPECT_NEAR(r.regions[0].c0, 10, 1e-9);
  EXPECT_NEAR(r.regions[0].c1, 0, 1e-9);
}

// A peak of the given height and FWHM at a channel on a straight continuum (level at channel 0,
// slope a channel), sampled at each channel's middle.
std::vector<double> PeakOnLine(double centroid, double height, double fwhm, double level, double slope) {
  std::vector<double> counts(1024);
  for (size_t c = 0; c < counts.size(); ++c) {
    const double u = (static_cast<double>(c) - centroid) / fwhm;
    counts[c] = level + slope * static_cast<double>(c) + height * std::exp(-4.0 * std::log(2.0) * u * u);
  }
  return counts;
}

// Without a gaussian, the ROI's centroid is the net counts' own: a peak well inside the ROI, on
// any straight continuum, is found where it is, not pulled towards the ROI's middle.
TEST_F(RoiFitTest, BackgroundOnlyCentroidOfAPeakOnAContinuumIsThePeaks) {
  const struct {
    double centroid, lower, upper, level, slope;
  } cases[] = {
      {110.0, 89.5, 150.5, 200.0, 0.0},   // the peak off the ROI's middle (120)
      {110.0, 89.5, 150.5, 400.0, -1.5},  // on a falling continuum
      {300.3, 270.2, 361.7, 50.0, 0.4},   // rising, fractional bounds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centroid);
    Set(PeakOnLine(c.centroid, 500.0, 6.0, c.level, c.slope));
    Roi(0, c.lower, c.upper, 0);
    ASSERT_EQ(FitRoi(0), 0);
    ASSERT_EQ(g_RoiFitResult.peakCount, 1);
    EXPECT_NEAR(g_RoiFitResult.peaks[0].centroid, c.centroid, 0.05);
    EXPECT_NEAR(g_RoiFitResult.peaks[0].area, 500.0 * 6.0 * 1.0645, 5.0);
  }
}

RC_GTEST_FIXTURE_PROP(RoiFitTest, BackgroundOnlyCentroidFollowsThePeakAnywhereInTheRoi, ()) {
  const double fwhm = *rc::gen::inRange(20, 121) / 10.0;
  const double lower = *rc::gen::inRange(10, 700) + *rc::gen::inRange(0, 10) / 10.0;
  const double upper = lower + *rc::gen::inRange(static_cast<int>(8 * fwhm) + 2, 300);
  // At least three FWHM inside both bounds, where the peak's tails no longer reach the line.
  const double room = upper - lower - 6.0 * fwhm;
  const double centroid = lower + 3.0 * fwhm + room * *rc::gen::inRange(0, 1001) / 1000.0;
  const double level = *rc::gen::inRange(0, 2001);
  const double slope = (*rc::gen::inRange(-1000, 1001) / 1000.0) * level / 1024.0;
  const double height = *rc::gen::inRange(10, 10001);
  Set(PeakOnLine(centroid, height, fwhm, level, slope));
  Roi(0, lower, upper, 0);
  RC_ASSERT(FitRoi(0) == 0);
  RC_ASSERT(g_RoiFitResult.peakCount == 1);
  RC_ASSERT(std::fabs(g_RoiFitResult.peaks[0].centroid - centroid) < 0.05);
}

TEST_F(RoiFitTest, BackgroundOnlyFitAtTheSpectrumEdgesReadsNoCountOutside) {
  Set(std::vector<double>(256, 10.0));
  Roi(0, -5.5, 20, 0);
  ASSERT_EQ(FitRoi(0), 0);
  EXPECT_NEAR(g_RoiFitResult.peaks[0].area, 0, 1e-9);
  Roi(1, 230, 400, 0);
  ASSERT_EQ(FitRoi(1), 0);
  EXPECT_EQ(g_RoiFitResult.lastChannel, 255);
  EXPECT_NEAR(g_RoiFitResult.peaks[0].area, 0, 1e-9);
  EXPECT_TRUE(std::isfinite(g_RoiFitResult.peaks[0].centroid));
}

TEST_F(RoiFitTest, RequestSendsSmallIterationCountsAsAutomatic) {
  // Iterations 3 behave as automatic: the same result as -1; 5 is sent as it is.
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2);
  ASSERT_EQ(FitRoi(0), 0);
  const double automatic = g_RoiFitResult.peaks[0].area;
  g_RoiTable.iterations[0] = 3;
  ASSERT_EQ(FitRoi(0), 0);
  EXPECT_DOUBLE_EQ(g_RoiFitResult.peaks[0].area, automatic);
  EXPECT_EQ(g_RoiFitCache.key[6], 3);
}

TEST_F(RoiFitTest, TwoPeakRoiPicksPeaksAndLinksEachLabel) {
  Spectrum(1024, 100, {{480, 300}, {520, 200}});
  Roi(0, 449.5, 550.5, 2);
  Label(0, 519, "Second");
  Label(1, 481, "First");
  g_RoiCount = 1;
  g_HighlightedRoi = 1;
  int redraws = 0;
  PeaksUpcallTable().redrawPlot = ([&] {
    ++redraws;
    EXPECT_EQ(g_RedrawFromLabelDialog, 1);
  });
  FitRoiAndPickPeak(0, -1, 0);  // the highest
  ASSERT_EQ(g_RoiFitResult.peakCount, 2);
  EXPECT_NEAR(g_PickedCentroid, 480, 0.5);
  EXPECT_EQ(g_PickedPeakIndex, 0);
  EXPECT_EQ(g_LinkedLabel, 1);
  EXPECT_EQ(redraws, 1);
  FitRoiAndPickPeak(0, -1, 515);  // the nearest
  EXPECT_NEAR(g_PickedCentroid, 520, 0.5);
  EXPECT_EQ(g_LinkedLabel, 0);
  FitRoiAndPickPeak(0, 9, 0);  // cut to the last
  EXPECT_EQ(g_PickedPeakIndex, 1);

  FitAllRois();
  ASSERT_EQ(g_RoiResultRowCount, 2);
  EXPECT_EQ(g_RoiResultTable[0].label, "First");
  EXPECT_EQ(g_RoiResultTable[1].label, "Second");
  EXPECT_EQ(redraws, 3) << "fitting all ROIs never redraws";
  ASSERT_EQ(g_RoiFitPeakCount, 2);
  EXPECT_EQ(g_RoiFitPeakList[1].roi, 1);
  EXPECT_NEAR(g_RoiFitPeakList[1].centroid, 520, 0.5);

  g_RightClickLabelInRoi = 2;  // a right-clicked label wins
  FitRoiAndPickPeak(0, 1, 0);
  EXPECT_EQ(g_LinkedLabel, 1);
  EXPECT_EQ(g_PickedCentroid, 481);
}

TEST_F(RoiFitTest, NotFittedPickTakesTheMiddleAndTheNearestLabel) {
  Set(std::vector<double>(1024, 0.0));
  Roi(0, 100, 140);
  Label(0, 90, "Outside");
  Label(1, 130, "Far");
  Label(2, 122, "Near");
  g_PickedPeakIndex = 4;
  FitRoiAndPickPeak(0, -1, 0);
  EXPECT_EQ(g_PickedCentroid, 120);
  EXPECT_EQ(g_PickedPeakIndex, -1);
  EXPECT_EQ(g_LinkedLabel, 2);
}

TEST_F(RoiFitTest, ResultRowsOfAFittedRoi) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2);
  g_RoiCount = 1;
  FitAllRois();
  ASSERT_EQ(g_RoiResultRowCount, 1);
  const RoiResultRow& row = g_RoiResultTable[0];
  EXPECT_EQ(row.centroid, "  500.00");
  EXPECT_EQ(row.netArea.size(), 10u);
  EXPECT_EQ(row.uncertainty.size(), 11u);
  EXPECT_EQ(row.uncertainty[0], static_cast<char>(177));
  EXPECT_EQ(row.cps, "2.608e+01");  // area / 100 s, two exponent digits
  EXPECT_EQ(row.fwhm, " 8.12");
  EXPECT_EQ(row.fwhmPercent, "  1.63%");
  EXPECT_EQ(row.reducedChiSquare.size(), 7u);
  EXPECT_LT(g_RoiFitResult.reducedChiSquare, 1.0) << "a noise-free peak fits closely";
  EXPECT_EQ(row.roiNumber, "  1");
  double total = 0;
  for (int c = 470; c <= 530; ++c) total += g_PlotPrimaryValues[c];
  char expected[32];
  std::snprintf(expected, sizeof expected, "%10.1f", total);
  EXPECT_EQ(row.roiTotal, expected);
  std::snprintf(expected, sizeof expected, "%.0f", total - g_RoiFitResult.peaks[0].area);
  EXPECT_EQ(row.background, expected);
}

// 0.02 s is the live time a record without one carries: a rate over it would be a made-up figure.
TEST_F(RoiFitTest, CountRateOnlyOverARealLiveTime) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2);
  g_RoiCount = 1;
  for (const double live : {0.0, 0.02, 0.0201, 100.0}) {
    SCOPED_TRACE(live);
    g_RecordLiveTimes[1] = live;
    FitAllRois();
    ASSERT_EQ(g_RoiResultRowCount, 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.3e", g_RoiFitResult.peaks[0].area / live);
    EXPECT_EQ(g_RoiResultTable[0].cps, live > 0.02 ? std::string(expected) : "NA    ");
  }
}

TEST_F(RoiFitTest, ResultRowsOfUnfittedAndBackgroundOnlyRois) {
  Set(std::vector<double>(1024, 10.0));
  Roi(0, 99.5, 140.5, 0);
  Roi(1, -20.5, 10.5, 1);
  g_RoiCount = 2;
  g_RecordLiveTimes[1] = 0.0;
  g_ShowPeakFit = 0;
  FitAllRois();
  ASSERT_EQ(g_RoiResultRowCount, 2);
  const RoiResultRow& off = g_RoiResultTable[0];
  EXPECT_EQ(off.centroid, "  No Fit");
  EXPECT_EQ(off.netArea, "    No Fit");
  EXPECT_EQ(off.uncertainty, std::string(1, static_cast<char>(177)) + " NA        ");
  EXPECT_EQ(off.cps, "NA    ");
  EXPECT_EQ(off.fwhm, "  NA");
  EXPECT_EQ(off.fwhmPercent, "     NA");
  EXPECT_EQ(off.reducedChiSquare, "     NA");
  EXPECT_EQ(off.roiTotal, "     410.0");
  // A ROI reaching below channel 0 totals only the spectrum's channels.
  EXPECT_EQ(g_RoiResultTable[1].roiTotal, "     110.0");

  g_ShowPeakFit = 1;
  g_RoiResultStartRow = 5;
  FitAllRois();
  EXPECT_EQ(g_RoiResultRowCount, 7);
  const RoiResultRow& flat = g_RoiResultTable[5];
  EXPECT_EQ(flat.fwhm, "   NA");
  EXPECT_EQ(flat.fwhmPercent, "     NA");
  EXPECT_EQ(flat.reducedChiSquare, "     NA");
  EXPECT_EQ(flat.cps, "NA    ");
}

TEST_F(RoiFitTest, RowsPastTheTableCapacityAreDropped) {
  Set(std::vector<double>(1024, 0.0));
  Roi(0, 100, 140);
  Roi(1, 200, 240);
  g_RoiCount = 2;
  g_RoiResultStartRow = kRoiResultRowCapacity - 1;
  FitAllRois();
  EXPECT_EQ(g_RoiResultRowCount, kRoiResultRowCapacity);
  EXPECT_EQ(g_RoiResultTable[kRoiResultRowCapacity - 1].roiNumber, "  1");
}

}  // namespace

namespace {

TEST_F(RoiFitTest, OnlySixteenOfMorePeaksAreKeptAndTheHoverIsToldOnce) {
  Spectrum(1024, 100, {{500, 300}});
  Roi(0, 469.5, 530.2, 2);
  ASSERT_EQ(FitRoi(0), 0);
  // The cached fit's driver records, as a fit of 17 peaks would leave them.
  g_RoiDriverRecords.summary[0] = 17;
  for (int i = 0; i < 17; ++i) g_RoiDriverRecords.peaks[i].centroid = i;
  g_RoiFitForHover = 1;
  ASSERT_EQ(FitRoi(0), 0);
  ASSERT_EQ(FitRoi(0), 0);
  EXPECT_EQ(g_RoiFitResult.peakCount, kRoiFitPeakCapacity);
  EXPECT_EQ(g_RoiFitResult.peaks[15].centroid, 470 + 15);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Peak Fitter cannot display \nmore than 16 gaussians.");
}

}  // namespace
