/*
 * Runs RunPeakAnalysis on noise-free synthetic spectra and checks its status and what it leaves in
 * the caller's tables, for searches (mode 2) and fits of one region (mode 3). A request goes in as
 * a vector of numbered parameter slots, and labels, summary, peaks and regions come back through
 * one set of output tables. Some tests go below that entry point, to the cutting of a stepped
 * region into stretches and to the multiplet fit with its trace. The fit tables and the multiplet
 * memo are global and outlive a call, so the tests that use them begin with a reset of all stores.
 */
#include "peaks/PeakAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "peaks/MultipletRegionFit.h"
#include "peaks/PeakAnalysisEngine.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "support/SyntheticSpectrum.h"

namespace {

std::vector<double> Gaussians(int channels, double background, double fwhm,
                              const std::vector<std::pair<double, double>>& peaks, double step = 0.0) {
  synth::SpectrumModel m;
  m.channels = channels;
  m.constant = background;
  for (const auto& [c, area] : peaks) m.peaks.push_back({c, area, fwhm, 0.0});
  // The step sits at the first peak's centroid, so a positive step needs at least one peak;
  // front() on an empty list is undefined.
  if (step > 0) m.step = {peaks.front().first, step, fwhm};
  return synth::NoiseFree(m);
}

// The -7.0 in the summary marks a slot that no call has written, while untouched peaks and regions
// read as zero. Tests tell "refused" from "nothing found" by this. The tables also carry start
// values in, as the areas test shows.
struct Outputs {
  std::vector<std::string> labels = std::vector<std::string>(4);
  std::vector<double> summary = std::vector<double>(601, -7.0);
  std::vector<SearchPeak> peaks = std::vector<SearchPeak>(601);
  std::vector<SearchRegion> regions = std::vector<SearchRegion>(900);

  int Run(int mode, const std::vector<double>& params, const std::vector<double>& counts) {
    return RunPeakAnalysis(mode, params, counts, labels, summary, peaks, regions);
  }
};

std::vector<double> SearchRequest(int channels, double fwhm, double minimum = 0) {
  std::vector<double> p(601, 0.0);
  p[0] = channels;
  p[1] = minimum;
  p[10] = fwhm;
  return p;
}

// A region request: N channels from `first`, G gaussians, background code.
std::vector<double> RegionRequest(int channels, int gaussians, int code, int first = 0) {
  std::vector<double> p(64, 0.0);
  p[0] = channels;
  p[1] = gaussians;
  p[3] = code;
  // AreasAndDroppedPeaks overwrites this slot with 0 to get a run without iterations.
  p[4] = -1;
  p[5] = first;
  return p;
}

class PeakAnalysisDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
};

TEST_F(PeakAnalysisDriverTest, RefusedRequestsWriteNothing) {
  Outputs out;
  const std::vector<double> counts = Gaussians(1100, 100, 6, {{500, 8000}});
  EXPECT_EQ(out.Run(5, SearchRequest(1024, 6), counts), -1);
  // One channel more than the 65536 that the search test below has served.
  EXPECT_EQ(out.Run(2, SearchRequest(65537, 6), std::vector<double>(65537, 1.0)), -1);
  // The 1100 counts would cover 1025 channels, so it is the region size that is refused; 1024
  // channels are accepted in RegionFitOfOneGaussian.
  EXPECT_EQ(out.Run(3, RegionRequest(1025, 1, 2), counts), -1);
  // Channels 1050 to 1149 are asked for, but the counts end at 1099.
  EXPECT_EQ(out.Run(3, RegionRequest(100, 1, 2, 1050), counts), -1);  // past the counts
  // All four calls share these tables, so one look at the first entries covers every refusal.
  EXPECT_EQ(out.summary[0], -7.0);
  EXPECT_EQ(out.peaks[0].centroid, 0.0);
  EXPECT_EQ(out.regions[0].high, 0.0);
}

TEST_F(PeakAnalysisDriverTest, EngineSearchWritesPeaksRegionsAndSummary) {
  Outputs out;
  const std::vector<double> counts = Gaussians(1024, 100, 6, {{300.4, 9000}, {700.2, 5000}});
  ASSERT_EQ(out.Run(2, SearchRequest(1024, 6), counts), 0);
  ASSERT_EQ(out.summary[0], 2);
  ASSERT_EQ(out.summary[1], 2);
  for (int i = 0; i < 2; ++i) {
    const SearchPeak& p = out.peaks[i];
    const SearchRegion& r = out.regions[i];
    EXPECT_EQ(p.region, i);
    EXPECT_EQ(r.index, i);
    // The background polynomial counts channels from this reference, which is why the line below
    // evaluates it at centroid - low.
    EXPECT_EQ(r.reference, r.low);
    EXPECT_LT(r.low, p.centroid);
    EXPECT_GT(r.high, p.centroid);
    EXPECT_EQ(p.shapeFactor, 1.5);
    // Background under a window of two FWHM. With 100 counts a channel and FWHM 6 it is 1200, and
    // an area of 9000 then has an uncertainty of sqrt(2400 + 9000), about 106.8.
    double b = (r.c0 + r.c1 * (p.centroid - r.low)) * 2 * p.fwhm;
    EXPECT_NEAR(p.areaSigma, std::sqrt(2 * std::max(b, 1.0) + p.area), 1e-6 * p.areaSigma);
  }
  EXPECT_NEAR(out.peaks[0].centroid, 300.4, 0.05);
  EXPECT_NEAR(out.peaks[1].area, 5000, 60);

  // Nothing found: status 1, with the counts in the summary.
  Outputs none;
  EXPECT_EQ(none.Run(2, SearchRequest(4096, 6), std::vector<double>(4096, 0.0)), 1);
  EXPECT_EQ(none.summary[0], 0);
  EXPECT_EQ(none.summary[1], 0);

  // 65536 channels are served.
  Outputs large;
  EXPECT_EQ(large.Run(2, SearchRequest(65536, 12), Gaussians(65536, 20, 12, {{40000, 60000}})), 0);
  EXPECT_EQ(large.summary[0], 1);
}

TEST_F(PeakAnalysisDriverTest, SixHundredPeaksCountAsAFailedSearch) {
  std::vector<std::pair<double, double>> many;
  // The peaks stand 16 channels, or 4 FWHM, apart and the last is at 9624, so all of them lie
  // within the 9700 channels.
  for (int i = 0; i < 600; ++i) many.push_back({40 + 16.0 * i, 4000});
  Outputs out;
  EXPECT_EQ(out.Run(2, SearchRequest(9700, 4), Gaussians(9700, 10, 4, many)), 1);
  EXPECT_EQ(out.peaks[0].centroid, 0.0);
  // Unlike an empty search, which also returns 1 but writes zero counts, this one leaves the
  // summary untouched.
  EXPECT_EQ(out.summary[0], -7.0);
}

TEST_F(PeakAnalysisDriverTest, RegionFitOfOneGaussian) {
  const std::vector<double> counts = Gaussians(1200, 80, 6, {{600.3, 9000}});
  Outputs out;
  // 1024 channels from channel 100: the centroid is counted from there.
  ASSERT_EQ(out.Run(3, RegionRequest(1024, 1, 2, 100), counts), 0);
  EXPECT_EQ(out.summary[0], 1);
  EXPECT_EQ(out.summary[1], 1);
  EXPECT_EQ(out.summary[2], 2);  // c0 and c1
  EXPECT_NEAR(out.peaks[0].centroid, 500.3, 0.05);
  EXPECT_NEAR(out.peaks[0].area, 9000, 100);
  EXPECT_EQ(out.regions[0].low, 0);
  // The limits are relative to the region's first channel too, and high is one past the last
  // channel, 1023.
  EXPECT_EQ(out.regions[0].high, 1024);
  EXPECT_NEAR(out.regions[0].c0, 80, 1);

  // Code 100: neither background nor step.
  Outputs bare;
  ASSERT_EQ(bare.Run(3, RegionRequest(60, 1, 100, 570), counts), 0);
  EXPECT_EQ(bare.summary[1], 1);
  EXPECT_EQ(bare.regions[0].c0, 0.0);
  EXPECT_EQ(bare.regions[0].c1, 0.0);
  EXPECT_EQ(bare.summary[2], 0);
}

TEST_F(PeakAnalysisDriverTest, StepCodesCutTheRegionIntoStretches) {
  const std::vector<double> counts = Gaussians(200, 100, 6, {{100, 20000}}, 60.0);
  for (int code : {99, 104}) {
    SCOPED_TRACE(code);
    Outputs out;
    const int status = out.Run(3, RegionRequest(200, 1, code), counts);
    // Status 5 also comes with filled tables, so the checks below hold for it as well as for 0.
    ASSERT_TRUE(status == 0 || status == 5) << status;
    ASSERT_GT(g_FitRegionTable[0].stepFraction, 0.0);
    const int stretches = static_cast<int>(out.summary[1]);
    // One peak gives one window, hence a stretch below it, one across it and one above it.
    ASSERT_EQ(stretches, 3);
    EXPECT_EQ(out.regions[0].low, 0.0);
    EXPECT_EQ(out.regions[stretches - 1].high, 200.0);
    EXPECT_EQ(out.regions[stretches].high, 0.0);  // end mark
    // The background falls across the peak's window and stays lower above it.
    const SearchRegion& below = out.regions[0];
    const SearchRegion& above = out.regions[2];
    auto at = [](const SearchRegion& r, double x) { return r.c0 + x * (r.c1 + x * (r.c2 + x * r.c3)); };
    // Each stretch's polynomial takes x from the start of the whole region, not from its own low
    // end. Channels 80 and 120 lie well outside the window around channel 100, so the difference
    // shows the step and not the peak.
    EXPECT_GT(at(below, 80) - at(above, 120), 20.0);
  }
}

TEST(StepCutPoints, OverlappingWindowsInterleave) {
  FitPeak peaks[2];
  peaks[0].centroid = 50;
  peaks[0].fwhm = 10;  // 39 .. 61
  peaks[1].centroid = 60;
  peaks[1].fwhm = 10;  // 49 .. 71
  double cuts[6];
  // Windows reach 1.1 FWHM to each side. The second starts at 49, before the first ends at 61, so
  // the cuts must come out in channel order and not window by window.
  ASSERT_EQ(StepCutPoints(peaks, 2, 100, cuts), 6);
  const double expected[6] = {0, 39, 49, 61, 71, 100};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(cuts[i], expected[i]) << i;
  // Separate windows follow each other; a window starting below 0 is not a cut.
  peaks[0].centroid = 3;
  // The widths are still 10: the first window is -8 .. 14 and gives only its upper cut, the second
  // is 69 .. 91, which makes 0, 14, 69, 91, 100.
  peaks[1].centroid = 80;
  ASSERT_EQ(StepCutPoints(peaks, 2, 100, cuts), 5);
  EXPECT_DOUBLE_EQ(cuts[1], 14);
  EXPECT_DOUBLE_EQ(cuts[2], 69);
}

TEST_F(PeakAnalysisDriverTest, AreasAndDroppedPeaks) {
  // Start values with a tail and no iterations: the area carries the tail factor for t < 1 only.
  const std::vector<double> counts = Gaussians(80, 50, 6, {{40, 6000}});
  for (double t : {1.0, 0.5}) {
    Outputs out;
    std::vector<double> p = RegionRequest(80, 1, 1);
    p[2] = 1;
    p[4] = 0;
    p[20] = 1;
    // The output tables double as input here: the fit starts from these values, and without
    // iterations the area follows from them.
    out.peaks[0].centroid = 40;
    out.peaks[0].height = 900;
    out.peaks[0].fwhm = 6;
    out.peaks[0].tail = t;
    out.regions[0].c0 = 50;
    out.Run(3, p, counts);
    ASSERT_EQ(out.summary[0], 1) << t;
    // 900 * 6 * 1.0735 is about 5797; with t = 0.5 the area becomes about 6089, with t = 1 it
    // stays as it is.
    EXPECT_NEAR(out.peaks[0].area / (900 * 6 * 1.0735), t < 1 ? 1.05042 : 1.0, 1e-4) << t;
  }
  // A peak smaller than its uncertainty is dropped: no summary, and the status stays 0.
  Outputs faint;
  // By the uncertainty formula of the search test, 30 counts on 5000 a channel have a sigma of
  // about 346.
  const int status = faint.Run(3, RegionRequest(80, 1, 1), Gaussians(80, 5000, 6, {{40, 30}}));
  EXPECT_EQ(faint.summary[0], -7.0);
  EXPECT_EQ(faint.summary[1], -7.0);
  EXPECT_EQ(status, 0);
}

TEST_F(PeakAnalysisDriverTest, MultipletFitFindsADoublet) {
  const std::vector<double> counts = Gaussians(120, 40, 6, {{52, 12000}, {61, 9000}});
  Outputs out;
  const int status = out.Run(3, RegionRequest(120, 2, -1), counts);
  EXPECT_TRUE(status == 0 || status == 5) << status;
  ASSERT_EQ(out.summary[0], 2);
  EXPECT_NEAR(out.peaks[0].centroid, 52, 0.5);
  EXPECT_NEAR(out.peaks[1].centroid, 61, 0.5);
}

TEST_F(PeakAnalysisDriverTest, MultipletEdgeMemoPaths) {
  std::vector<double> counts = Gaussians(140, 40, 6, {{60, 12000}, {70, 9000}});
  // The slope lifts the last channel from 40 to 74.75 while the first stays at 40, so the memo can
  // tell the two ends apart.
  for (size_t c = 0; c < counts.size(); ++c) counts[c] += 0.25 * static_cast<double>(c);  // distinct ends
  FitOptions options;
  auto fit = [&](std::span<const double> c, MultipletTrace& trace) {
    return MultipletRegionFit(static_cast<int>(c.size()), c, g_FitPeakTable, g_FitRegionTable, options, 0, &trace);
  };
  // The order of the runs matters: each one meets the memo left by the run before it, while its
  // trace starts fresh.
  MultipletTrace first;
  fit(counts, first);
  EXPECT_TRUE(first.leftScanned);
  EXPECT_TRUE(first.rightScanned);
  EXPECT_EQ(first.edgeRunMode, 0);
  // On a tie of the best counts the larger guess wins.
  if (first.leftCount == first.rightCount) {
    EXPECT_EQ(first.chosenGuess, std::max(first.leftGuess, first.rightGuess));
  }

  // The same region again: left end unchanged, dummy peak at the right edge.
  MultipletTrace again;
  fit(counts, again);
  EXPECT_EQ(again.edgeRunMode, 1);
  EXPECT_TRUE(again.leftScanned);

  // Moved at its left end only: the right end is unchanged.
  MultipletTrace moved;
  // Dropping five channels changes the first count from 40 to 41.25 and keeps the last one.
  const std::span<const double> shifted(counts.data() + 5, counts.size() - 5);
  fit(shifted, moved);
  EXPECT_EQ(moved.edgeRunMode, -1);
  EXPECT_TRUE(moved.rightScanned);
  EXPECT_TRUE(moved.leftScanned);  // nothing improved, so the left scan follows

  // A reset forgets the memo.
  ResetAllStores();
  MultipletTrace fresh;
  fit(counts, fresh);
  EXPECT_EQ(fresh.edgeRunMode, 0);

  // Eight channels or fewer: no window to fit; the driver falls back to one gaussian.
  MultipletTrace tiny;
  EXPECT_EQ(MultipletRegionFit(8, counts, g_FitPeakTable, g_FitRegionTable, options, 0, &tiny), 0);
}

}  // namespace
