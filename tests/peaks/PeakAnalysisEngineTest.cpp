#include "peaks/PeakAnalysisEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "support/SyntheticSpectrum.h"

namespace {

// Gaussians (centroid, area) of one FWHM on a flat background, with energy = channel.
std::vector<double> Gaussians(int channels, double background, double fwhm,
                              const std::vector<std::pair<double, double>>& peaks) {
  synth::SpectrumModel m;
  m.channels = channels;
  m.constant = background;
  for (const auto& [c, area] : peaks) m.peaks.push_back({c, area, fwhm, 0.0});
  return synth::NoiseFree(m);
}

FitOptions SearchOptions(bool tails = false) {
  FitOptions o;
  o.fitTails = tails ? 1 : 0;
  o.backgroundTerms = -1;
  return o;
}

// One engine over its own counts, with the driver's global tables.
struct Engine {
  std::vector<double> counts;
  FwhmModel model;
  PeakAnalysisEngine engine;
  PeakGroupQuery query;

  Engine(std::vector<double> c, FwhmModel m, FitOptions o = SearchOptions(), int lowest = 0)
      : counts(std::move(c)),
        model(m),
        engine(lowest, o, counts, model, g_FitPeakTable, g_FitRegionTable, static_cast<int>(counts.size())) {}
  int Search(bool shapeTests = false) { return engine.Analyse(0, false, shapeTests, 0, false, query, true); }
  int Run(bool shapeTests = false) { return engine.Analyse(0, false, shapeTests, 0, false, query, false); }
};

class PeakAnalysisEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
};

TEST(CurvatureFilter, WeightsAreTheRoundedLeastSquaresCoefficients) {
  const struct {
    int w;
    std::vector<double> head;
  } cases[] = {
      {5, {0.142857, -0.0714286, -0.142857, -0.0714286, 0.142857}},
      {6, {0.0892857, -0.0178571, -0.0714286, -0.0714286, -0.0178571, 0.0892857}},
      {7, {0.0595238, 0, -0.0357143, -0.047619, -0.0357143, 0, 0.0595238}},
  };
  for (const auto& c : cases) {
    const std::span<const double> w = CurvatureWeights(c.w);
    ASSERT_EQ(w.size(), c.head.size());
    for (size_t j = 0; j < w.size(); ++j) EXPECT_EQ(w[j], c.head[j]) << "W " << c.w << " j " << j;
  }
  const std::span<const double> w51 = CurvatureWeights(51);
  EXPECT_EQ(w51[0], 0.000213438);
  EXPECT_EQ(w51[50], 0.000213438);
  EXPECT_EQ(w51[25], -0.000113253);
  EXPECT_EQ(CurvatureWeights(225).size(), 225u);
  EXPECT_TRUE(CurvatureWeights(226).empty());

  const std::span<const QuadraticWeightRow> rows = QuadraticFitWeights();
  ASSERT_EQ(rows.size(), 25425u);
  const QuadraticWeightRow* three = &rows[3];
  const double a[3] = {1, 0, 0}, b[3] = {-1.5, 2, -0.5}, c[3] = {0.5, -1, 0.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(three[k].a, a[k]);
    EXPECT_EQ(three[k].b, b[k]);
    EXPECT_EQ(three[k].c, c[k]);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k].a + rows[k].b + rows[k].c, 0.0);  // n = 1, 2 are zero
}

TEST(CurvatureFilter, NoiseAndExpectedWidthPolynomials) {
  EXPECT_NEAR(PeakAnalysisEngine::CurvatureNoise(100, 5, 1), -9.6088, 5e-5);
  EXPECT_NEAR(PeakAnalysisEngine::CurvatureNoise(100, 5, 2), -2 * 9.6088, 1e-4);
  EXPECT_TRUE(std::isfinite(PeakAnalysisEngine::CurvatureNoise(-50, 7, 1)));  // counts below zero
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_DOUBLE_EQ(PeakAnalysisEngine::ExpectedExcessWidth(inf, 1.0), 1.030276521);
  EXPECT_DOUBLE_EQ(PeakAnalysisEngine::ExpectedLobeWidth(inf, 1.0), 1.473166862);
  EXPECT_DOUBLE_EQ(PeakAnalysisEngine::ExpectedExcessWidth(inf, 4.0), 4 * 1.030276521);
  EXPECT_NEAR(TailAreaFactor(0.5), 1.05042, 5e-6);
  EXPECT_NEAR(TailAreaFactor(0.2), 1.42628, 5e-6);
}

TEST_F(PeakAnalysisEngineTest, WidthHelpers) {
  std::vector<double> counts(4096, 0.0);
  FwhmModel model{2.0, 0.1, 0.001, 3.0};
  PeakAnalysisEngine e(0, SearchOptions(), counts, model, g_FitPeakTable, g_FitRegionTable, 4096);
  EXPECT_DOUBLE_EQ(e.FwhmAt(100), 2.0 + 1.0 + 0.1);
  EXPECT_DOUBLE_EQ(e.FwhmAt(0), 3.0);  // the minimum
  EXPECT_EQ(e.WindowWidth(100, 1.5), static_cast<int>(3.1 * 1.5 + 0.5));
  EXPECT_EQ(e.WindowWidth(0, 1.0), 5);  // clamped up
  model.c2 = 1.0;
  EXPECT_EQ(e.WindowWidth(1000, 1.5), 225);  // clamped down
  model.c2 = 0.001;
  e.SetBinnedMode(true);
  EXPECT_EQ(e.WindowWidth(3000, 3.0), static_cast<int>(e.FwhmAt(3000 + 1.5 * e.FwhmAt(3000)) * 3 + 0.5));
  e.SetBinnedMode(false);
  const int last = e.LastWindowStart(4095, 1.5);
  EXPECT_LE(last + e.WindowWidth(last, 1.5), 4095);
  EXPECT_GT(last + 1 + e.WindowWidth(last + 1, 1.5), 4095 - 1);
}

TEST_F(PeakAnalysisEngineTest, FlatAndLinearCountsGiveNoSignificance) {
  // Windows of 5 .. 225 channels: FWHM 4, 30 and 140 (the last beyond the 51-value sets).
  for (double fwhm : {4.0, 30.0, 140.0}) {
    for (bool linear : {false, true}) {
      std::vector<double> counts(2048);
      for (int c = 0; c < 2048; ++c) counts[c] = linear ? 20.0 + 0.7 * c : 500.0;
      Engine e(counts, {fwhm, 0, 0, 3.0});
      e.Search();
      double worst = 0.0;
      for (int c = 0; c < 2047; ++c) worst = std::max(worst, std::fabs(g_SignificanceSpectrum[c]));
      EXPECT_LT(worst, 0.01) << "FWHM " << fwhm << (linear ? " linear" : " flat");
    }
  }
  // A peak stands well above 1.
  Engine e(Gaussians(1024, 100, 6, {{500, 5000}}), {6, 0, 0, 3});
  e.Search();
  double top = 0.0;
  for (int c = 0; c < 1024; ++c) top = std::max(top, g_SignificanceSpectrum[c]);
  EXPECT_GT(top, 1.0);
}

// On a smooth continuum the search leaves the continuum's own upward bend out of the
// significance: a NaI-like continuum falling by e over 20 channels reads about -1 without that
// and stays near 0 with it, while flat and linearly rising counts still give 0 and a weak peak on
// the steep continuum rises above the window level.
TEST_F(PeakAnalysisEngineTest, ASmoothContinuumLeavesItsOwnBendOutOfTheSignificance) {
  auto continuum = [](double c) { return 60000.0 * std::exp(-c / 20.0) + 300.0 * std::exp(-c / 250.0) + 20.0; };
  auto extreme = [](int first, int last, bool lowest) {
    double v = lowest ? 1e9 : -1e9;
    for (int c = first; c <= last; ++c)
      v = lowest ? std::min(v, g_SignificanceSpectrum[c]) : std::max(v, g_SignificanceSpectrum[c]);
    return v;
  };
  std::vector<double> counts(1024);
  for (int c = 0; c < 1024; ++c) counts[c] = continuum(c);
  for (bool smooth : {false, true}) {
    Engine e(counts, {10.0, 0, 0, 3.0}, SearchOptions(), 12);
    e.engine.SetSmoothContinuum(smooth);
    e.Search();
    if (smooth) {
      EXPECT_GT(extreme(40, 120, true), -0.1);
      EXPECT_LT(extreme(40, 120, false), 0.1);
    } else {
      EXPECT_LT(extreme(40, 120, true), -0.5);
    }
  }
  for (bool linear : {false, true}) {
    std::vector<double> plain(1024);
    for (int c = 0; c < 1024; ++c) plain[c] = linear ? 20.0 + 0.7 * c : 500.0;
    Engine e(plain, {10.0, 0, 0, 3.0});
    e.engine.SetSmoothContinuum(true);
    e.Search();
    EXPECT_LT(std::max(extreme(1, 1000, false), -extreme(1, 1000, true)), 0.01) << (linear ? "linear" : "flat");
  }
  // 2,000 counts of FWHM 10 at channel 83 on about 1,100 counts a channel.
  synth::SpectrumModel m;
  m.channels = 1024;
  m.peaks = {{83.0, 2000.0, 10.0, 0.0}};
  std::vector<double> peak = synth::NoiseFree(m);
  for (int c = 0; c < 1024; ++c) peak[c] += continuum(c);
  Engine e(peak, {10.0, 0, 0, 3.0}, SearchOptions(), 12);
  e.engine.SetSmoothContinuum(true);
  e.Search();
  EXPECT_GT(extreme(60, 100, false), 2.0);
}

TEST_F(PeakAnalysisEngineTest, BinnedPassStoresEachValueThriceAndLeavesIndexZero) {
  std::vector<double> counts = Gaussians(900, 50, 8, {{300, 4000}, {600, 9000}});
  FwhmModel model{8, 0, 0, 3};
  PeakAnalysisEngine e(0, SearchOptions(), counts, model, g_FitPeakTable, g_FitRegionTable, 900);
  g_SignificanceSpectrum[0] = 123.0;
  e.SetBinnedMode(true);
  const int lb = e.LastWindowStart(300 - 1, 1.0);
  e.BinByThree();
  e.ComputeCurvatureSignificance(g_SignificanceSpectrum, 1, lb, 3.0, 1.0);
  EXPECT_EQ(g_SignificanceSpectrum[0], 123.0);
  bool anyNonZero = false;
  for (int p = 1; p < lb; ++p) {
    EXPECT_EQ(g_SignificanceSpectrum[3 * p + 1], g_SignificanceSpectrum[3 * p]) << p;
    EXPECT_EQ(g_SignificanceSpectrum[3 * p + 2], g_SignificanceSpectrum[3 * p]) << p;
    anyNonZero = anyNonZero || g_SignificanceSpectrum[3 * p] != 0;
  }
  EXPECT_TRUE(anyNonZero);
  EXPECT_EQ(g_SignificanceSpectrum[3 * lb + 1], 0.0);
  EXPECT_EQ(g_SignificanceSpectrum[3 * lb + 2], 0.0);
  for (int c = 3 * lb + 1; c < 900; ++c) ASSERT_EQ(g_SignificanceSpectrum[c], 0.0) << c;
}

TEST_F(PeakAnalysisEngineTest, EqualSignificanceValuesGiveFinitePositions) {
  std::vector<double> counts(64, 0.0);
  FwhmModel model{4, 0, 0, 3};
  PeakAnalysisEngine e(0, SearchOptions(), counts, model, g_FitPeakTable, g_FitRegionTable, 64);
  for (int i = 10; i < 14; ++i) g_SignificanceSpectrum[i] = -1.5;
  EXPECT_EQ(e.Vertex(11), -1.5);
  EXPECT_EQ(e.Crossing(11, -1.0), 11.0);
  g_SignificanceSpectrum[12] = -0.5;  // a real crossing still interpolates
  EXPECT_DOUBLE_EQ(e.Crossing(11, -1.0), 11.5);
}

TEST_F(PeakAnalysisEngineTest, EmptyAndLargestSpectra) {
  Engine zeros(std::vector<double>(4096, 0.0), {5, 0, 0, 3});
  EXPECT_EQ(zeros.Run(), 0);
  EXPECT_EQ(g_FitPeakTable[0].centroid, kPeakTableEnd);
  // A placeholder in front of an empty search.
  EXPECT_EQ(zeros.engine.SearchPeaks(-1, 1, 4095, 1.5, false), 1);
  EXPECT_DOUBLE_EQ(g_FitPeakTable[0].centroid, 0.1);
  EXPECT_EQ(g_FitPeakTable[0].height, 5.0);
  EXPECT_EQ(g_FitPeakTable[1].centroid, kPeakTableEnd);

  Engine full(Gaussians(65536, 20, 12, {{30000, 50000}}), {12, 0, 0, 3});
  EXPECT_EQ(full.Run(), 1);
  EXPECT_NEAR(g_FitPeakTable[0].centroid, 30000, 0.5);
}

TEST_F(PeakAnalysisEngineTest, OneGaussianIsFoundAndFitted) {
  Engine e(Gaussians(1024, 100, 6, {{400.3, 8000}}), {6, 0, 0, 3});
  ASSERT_EQ(e.Search(), 1);
  EXPECT_NEAR(g_FitPeakTable[0].centroid, 400.3, 1.0);
  EXPECT_DOUBLE_EQ(g_FitPeakTable[0].fwhm, 6.0);  // the curve at the centroid
  EXPECT_EQ(g_FitPeakTable[0].height, e.counts[static_cast<int>(g_FitPeakTable[0].centroid + 0.5)]);
  EXPECT_EQ(g_FitPeakTable[0].tail, 1.5);
  EXPECT_EQ(g_FitPeakTable[0].flag, 0);
  EXPECT_EQ(g_FitRegionTable[0].lastChannel, 0.0);  // search only: no region written

  ASSERT_EQ(e.Run(), 1);
  const FitPeak& p = g_FitPeakTable[0];
  EXPECT_NEAR(p.centroid, 400.3, 0.05);
  EXPECT_NEAR(p.fwhm, 6.0, 0.1);
  EXPECT_NEAR(p.area, 8000, 80);
  EXPECT_EQ(p.region, 0);
  EXPECT_LE(g_FitRegionTable[0].firstChannel, 400.3 - 6);
  EXPECT_GE(g_FitRegionTable[0].lastChannel, 400.3 + 6);
  EXPECT_EQ(g_FitRegionTable[1].lastChannel, kRegionListEnd);

  // With tails the search hands out tail 0.8.
  Engine t(Gaussians(1024, 100, 6, {{400.3, 8000}}), {6, 0, 0, 3}, SearchOptions(true));
  ASSERT_EQ(t.Search(), 1);
  EXPECT_EQ(g_FitPeakTable[0].tail, 0.8);
}

TEST_F(PeakAnalysisEngineTest, CloseAndWidePairs) {
  // 0.3 FWHM apart: one peak.
  Engine close(Gaussians(1024, 100, 8, {{500, 20000}, {502.4, 20000}}), {8, 0, 0, 3});
  EXPECT_EQ(close.Search(), 1);
  // A region wider than 1.4 expected widths: two candidates, both split from a multiplet.
  Engine wide(Gaussians(1024, 100, 8, {{500, 20000}, {507, 20000}}), {8, 0, 0, 3});
  ASSERT_EQ(wide.Search(), 2);
  EXPECT_EQ(g_FitPeakTable[0].flag, 1);
  EXPECT_EQ(g_FitPeakTable[1].flag, 1);
  EXPECT_LT(g_FitPeakTable[0].centroid, 503.5);
  EXPECT_GT(g_FitPeakTable[1].centroid, 503.5);
}

TEST_F(PeakAnalysisEngineTest, SeparatedNeighboursBecomeTwoRegionsCutHalfway) {
  Engine e(Gaussians(1024, 100, 6, {{400, 10000}, {418, 6000}}), {6, 0, 0, 3});
  ASSERT_EQ(e.Search(), 2);
  const double a = g_FitPeakTable[0].centroid, b = g_FitPeakTable[1].centroid;
  ASSERT_EQ(e.Run(), 2);
  EXPECT_EQ(g_FitPeakTable[0].region, 0);
  EXPECT_EQ(g_FitPeakTable[1].region, 1);
  EXPECT_EQ(g_FitRegionTable[0].lastChannel, static_cast<int>((a + b) / 2));
  EXPECT_EQ(g_FitRegionTable[2].lastChannel, kRegionListEnd);

  // The report-only query gives the group of the selected peak instead of fitting.
  Engine q(Gaussians(1024, 100, 6, {{400, 10000}, {418, 6000}, {700, 5000}}), {6, 0, 0, 3});
  q.query.reportOnly = 1;
  q.query.selected = 2;
  EXPECT_EQ(q.Run(), 3);
  const double c = g_FitPeakTable[2].centroid;
  EXPECT_EQ(q.query.firstChannel, static_cast<int>(c - 2 * 6 + 0.5));
  EXPECT_EQ(q.query.lastChannel, static_cast<int>(c + 2 * 6 + 0.5));
  EXPECT_EQ(g_FitPeakTable[2].area, 0.0);  // nothing fitted
}

TEST_F(PeakAnalysisEngineTest, TwentyOverlappingPeaksAreCutIntoGroupsOfSixteen) {
  std::vector<std::pair<double, double>> peaks;
  for (int i = 0; i < 20; ++i) peaks.push_back({200 + 9.0 * i + (i == 13 ? 1.5 : 0.0), 6000 + 200 * i});
  Engine e(Gaussians(1024, 50, 5, peaks), {5, 0, 0, 3});
  ASSERT_EQ(e.Search(), 20);
  const int n = e.Run();
  ASSERT_GE(n, 18);
  int largest = 0, run = 0;
  for (int i = 0; i < n; ++i) {
    run = i > 0 && g_FitPeakTable[i].region == g_FitPeakTable[i - 1].region ? run + 1 : 1;
    largest = std::max(largest, run);
    if (i > 0) {
      EXPECT_GE(g_FitPeakTable[i].region, g_FitPeakTable[i - 1].region);
    }
  }
  EXPECT_LE(largest, 16);
  EXPECT_GE(g_FitPeakTable[n - 1].region, 1);
}

TEST_F(PeakAnalysisEngineTest, QuickModeAndSelection) {
  std::vector<std::pair<double, double>> many;
  for (int i = 0; i < 80; ++i) many.push_back({20 + 12.5 * i, 3000});
  Engine crowd(Gaussians(1024, 10, 4, many), {4, 0, 0, 3});
  EXPECT_EQ(crowd.engine.Analyse(0, true, false, 0, false, crowd.query, true), 63);

  Engine e(Gaussians(200, 40, 6, {{80, 6000}, {120, 3000}}), {6, 0, 0, 3});
  const int n = e.engine.Analyse(0, true, false, 120.2, true, e.query, false);
  ASSERT_EQ(n, 2);
  for (int i = 0; i < n; ++i) EXPECT_EQ(g_FitPeakTable[i].region, 0);
  EXPECT_EQ(e.query.selected, 0);  // the first flag-0 peak, not the one that matched
  EXPECT_EQ(g_FitRegionTable[0].referenceLevel, 0.0);
}

TEST_F(PeakAnalysisEngineTest, AFailedGroupLosesExactlyItsOwnPeaks) {
  Engine e(Gaussians(1024, 100, 6, {{200, 8000}, {500, 8000}, {800, 8000}}), {6, 0, 0, 3});
  ASSERT_EQ(e.Search(), 3);
  // Counts the fitter cannot use under the middle peak only.
  for (int c = 490; c < 510; ++c) e.counts[c] = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(e.engine.FitPeaks(1, 1023, false, e.query), 2);
  EXPECT_NEAR(g_FitPeakTable[0].centroid, 200, 0.1);
  EXPECT_NEAR(g_FitPeakTable[1].centroid, 800, 0.1);
  EXPECT_EQ(g_FitPeakTable[0].region, 0);
  EXPECT_EQ(g_FitPeakTable[1].region, 1);
  EXPECT_EQ(g_FitPeakTable[2].centroid, kPeakTableEnd);
  EXPECT_GT(g_FitRegionTable[1].firstChannel, 700);
}

TEST_F(PeakAnalysisEngineTest, ABackgroundThatDipsBelowZeroSplitsTheGroup) {
  // The continuum dips below zero between two peaks: the group's cubic goes negative inside it,
  // and the group is split into one region per peak, each fitted well.
  std::vector<double> counts = Gaussians(1024, 30, 6, {{485, 9000}, {515, 9000}});
  for (int c = 0; c < 1024; ++c) counts[c] -= 60 * std::exp(-(c - 500) * (c - 500) / (2.0 * 15 * 15));
  Engine e(counts, {6, 0, 0, 3});
  ASSERT_EQ(e.Run(true), 2);
  EXPECT_EQ(g_FitPeakTable[0].region, 0);
  EXPECT_EQ(g_FitPeakTable[1].region, 1);
  EXPECT_NEAR(g_FitPeakTable[0].area, 9000, 150);
  EXPECT_NEAR(g_FitPeakTable[1].area, 9000, 150);
}

TEST_F(PeakAnalysisEngineTest, AGroupRefittedWithoutItsBackgroundKeepsItsArea) {
  // Two lines half a FWHM apart make one flat-topped peak on a falling continuum.  One gaussian
  // fitted to it spills over its sides, and its linear background goes below zero under it; the
  // refit holds the line between the region's edges in place of the background.
  synth::SpectrumModel m;
  m.channels = 1024;
  m.exponentials.push_back({200, 150, false});
  m.peaks = {{497, 75000, 12, 0}, {503, 75000, 12, 0}};
  Engine e(synth::NoiseFree(m), {12, 0, 0, 3});
  ASSERT_EQ(e.Run(true), 1);
  const FitPeak& p = g_FitPeakTable[0];
  const FitRegion& r = g_FitRegionTable[0];
  EXPECT_NEAR(p.area, 150000, 0.05 * 150000);
  // Each end of the line: the lower of the edge channel and the mean of the channels beside it.
  const int lo = static_cast<int>(r.firstChannel), hi = static_cast<int>(r.lastChannel);
  const int n = PeakAnalysisEngine::kBaselineSideChannels;
  double below = 0.0, above = 0.0;
  for (int k = 1; k <= n; ++k) below += e.counts[lo - k] / n, above += e.counts[hi + k] / n;
  const double left = std::min(e.counts[lo], below), right = std::min(e.counts[hi], above);
  EXPECT_DOUBLE_EQ(r.c0, left);
  EXPECT_NEAR(r.c1, (right - left) / (hi - lo), 1e-9);
}

// A peak whose group was cut on both sides is fitted over a region narrower than +-1.5 FWHM, so
// its edge channels lie on its flanks.  A cubic background that runs below zero there sends the
// group to the refit on a straight line; drawn through the edge channels, that line cut the peak
// (7 % low for a gaussian, more for a peak beside a shoulder).  The noisy copies are those whose
// fit takes that refit.
TEST_F(PeakAnalysisEngineTest, ARefitOnAStraightLineTakesItsEndsFromBesideANarrowRegion) {
  const struct Case {
    const char* what;
    double area, centroid, tolerance;
    synth::Exponential continuum;
    synth::SmoothedStep shoulder;
    uint64_t seed;
  } cases[] = {
      {"a gaussian on a falling continuum", 180000, 500, 0.03, {456 * std::exp(476 / 40.0), 40, false}, {}, 5},
      {"the same, another draw", 180000, 500, 0.03, {456 * std::exp(476 / 40.0), 40, false}, {}, 6},
      {"the same, a third draw", 180000, 500, 0.03, {456 * std::exp(476 / 40.0), 40, false}, {}, 10},
      {"a 136 keV peak beside a 120 keV shoulder on a steep continuum", 60000, 136, 0.05, {3000, 60, false},
       {120, 400, 12}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllStores();
    synth::SpectrumModel m;
    m.exponentials.push_back(c.continuum);
    m.constant = 20;
    m.step = c.shoulder;
    m.peaks = {{c.centroid, c.area, 12, 0}};
    FitOptions cubic = SearchOptions();
    cubic.backgroundTerms = 4;
    Engine e(synth::Noisy(m, c.seed), {12, 0, 0, 3}, cubic);
    const int found = e.Search(true);
    int peak = -1;
    for (int i = 0; i < found; ++i)
      if (std::fabs(g_FitPeakTable[i].centroid - c.centroid) < 5) peak = i;
    ASSERT_GE(peak, 0);
    g_FitPeakTable[peak].region = 3;  // the first and the last peak of its group
    ASSERT_GE(e.engine.FitPeaks(1, 1023, false, e.query), 1);
    const FitPeak& p = g_FitPeakTable[peak];
    ASSERT_NEAR(p.centroid, c.centroid, 2);
    const FitRegion& r = g_FitRegionTable[p.region];
    EXPECT_GT(r.firstChannel, c.centroid - 1.5 * 12);
    EXPECT_LT(r.lastChannel, c.centroid + 1.5 * 12);
    EXPECT_NEAR(p.area, c.area, c.tolerance * c.area);
  }
}

TEST_F(PeakAnalysisEngineTest, PeaksAtOrBelowTheLowestChannelAreNotKept) {
  Engine e(Gaussians(1024, 100, 6, {{100, 8000}, {400, 8000}}), {6, 0, 0, 3}, SearchOptions(), 200);
  ASSERT_EQ(e.Search(), 1);
  EXPECT_NEAR(g_FitPeakTable[0].centroid, 400, 1);
}

}  // namespace
