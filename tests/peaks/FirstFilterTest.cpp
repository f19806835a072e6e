// The first filter on hand-built searches: one flat or shaped continuum region, peaks given by
// centroid, width and height, and counts that follow the continuum unless a case writes them.
// Energies equal channels; the FWHM curve is a flat 5 channels unless a case says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "peaks/DetectorClass.h"
#include "peaks/FinderRun.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"

namespace {

struct Peak {
  double centroid, fwhm, height = 1000;
  int flag = 0;
  double significance = 50;
};

struct Case {
  const char* what;
  int detectorClass;
  std::vector<Peak> peaks;
  std::vector<int> statuses;
  int channels = 2000;
  SearchRegion region = SearchRegion{0, 4000, 0, 0, 100, 0, 0, 0};
  std::function<void(double*)> counts = nullptr;  // writes the counts after the flat continuum
  double curveC0 = 5.0;
  double expectedC0 = 5.0;
};

std::vector<int> Filter(const Case& c) {
  ResetAllStores();
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
  g_PrimaryChannelCount = c.channels;
  g_FwhmCurve = FwhmCurve{0.0, 0.0, c.curveC0};
  g_SearchRegions[0] = c.region;
  FinderRun run;
  run.detectorClass = c.detectorClass;
  run.channels = c.channels;
  run.start = 10;
  run.peakCount = static_cast<int>(c.peaks.size());
  for (int i = 0; i < run.peakCount; ++i) {
    SearchPeak& p = g_SearchPeaks[i];
    p.centroid = c.peaks[i].centroid, p.fwhm = c.peaks[i].fwhm, p.height = c.peaks[i].height;
    p.area = p.height * p.fwhm * 1.0735, p.flag = c.peaks[i].flag;
    g_SearchSignificance[i] = c.peaks[i].significance;
    run.status[i] = kStatusAccepted;
  }
  for (int x = 0; x < c.channels; ++x) g_PlotPrimaryValues[x] = c.region.c0;
  if (c.counts) c.counts(g_PlotPrimaryValues);
  ApplyFirstFilter(run);
  return std::vector<int>(run.status, run.status + run.peakCount);
}

// Four or six peaks 200 channels apart from channel 700.
std::vector<Peak> Spaced(int count, int flagged) {
  std::vector<Peak> peaks;
  for (int i = 0; i < count; ++i) peaks.push_back({700.0 + 200 * i, 5, 1000, i < flagged ? 1 : 0});
  return peaks;
}

TEST(FirstFilter, RulesOnEachSideOfTheirThresholds) {
  const auto steep = [](double* v) {
    for (int x = 0; x < 145; ++x) v[x] = 500;
    for (int x = 145; x <= 148; ++x) v[x] = 1000 + 500 * (x - 145);
    for (int x = 149; x < 2000; ++x) v[x] = 3000;
  };
  const auto gentle = [](double* v) {
    for (int x = 0; x < 149; ++x) v[x] = 2900;
    for (int x = 149; x < 2000; ++x) v[x] = 3000;
  };
  // A continuum that rises to 2000 at the peak from 750 one width below it, with no slope or
  // curvature term (so the edge rules stay out): the step test decides.
  const SearchRegion risingCubic{0, 4000, 150, 0, 2000, 0, 0, 10};
  const Case cases[] = {
      {"two of four flagged stay", 1, Spaced(4, 2), {3, 3, 3, 3}},
      {"two of six flagged are demoted", 1, Spaced(6, 2), {2, 2, 3, 3, 3, 3}},
      {"a NaI peak at 50 keV is cut", 1, {{50, 5}, {700, 5}}, {0, 3}},
      {"an HPGe peak at 50 keV is not", 2, {{50, 5}, {700, 5}}, {3, 3}},
      {"weak: rejected up to a third of N, demoted above", 1,
       {{660, 5, 1000, 0, 4.9}, {900, 5, 1000, 0, 4.9}, {1100, 5, 1000, 0, 5}}, {0, 2, 3}},
      // Just above 3 % of its continuum the peak is only too weak for it.
      {"low against its continuum", 1, {{700, 5, 2.9}, {900, 5, 3.1}}, {0, 2}},
      {"3.5 times the curve at 0.2 N is rejected", 1, {{400, 17.5}}, {0}},
      {"3.5 times the curve at 0.5 N is demoted", 1, {{1000, 17.5}}, {2}},
      {"the widest of four goes in NaI", 1, {{700, 5}, {900, 6}, {1100, 5.5}, {1300, 5}}, {3, 0, 3, 3}},
      {"none of four goes in LaBr", 3, {{700, 5}, {900, 6}, {1100, 5.5}, {1300, 5}}, {3, 3, 3, 3}},
      {"overlapping neighbours in one region", 1, {{700, 5}, {704.9, 5}, {900, 5}}, {2, 2, 3}},
      {"touching is not overlapping", 1, {{700, 5}, {705, 5}, {900, 5}}, {3, 3, 3}},
      {"the first region reaches below S", 1, {{12, 5}, {300, 5}, {700, 5}}, {0, 0, 0}},
      {"a steep rise that stays at the top is a step", 1, {{150, 5, 1000}}, {0}, 2000, risingCubic, steep},
      {"without the steep rise there is no step", 1, {{150, 5, 1000}}, {3}, 2000, risingCubic, gentle},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter(c), c.statuses) << c.what;
}

TEST(FirstFilter, HpgeWidthsShiftTheCurveOffset) {
  const Case cases[] = {
      {"all 0.5 wider: +0.5", 2, {{700, 5.5}, {900, 5.5}, {1100, 5.5}}, {3, 3, 3}, 2000, {}, nullptr, 5.0, 5.5},
      {"the last of four is not counted", 2, {{700, 5.5}, {900, 5.5}, {1100, 5.5}, {1300, 8}}, {3, 3, 3, 3}, 2000, {},
       nullptr, 5.0, 5.5},
      {"two peaks: no shift", 2, {{700, 5.5}, {900, 5.5}}, {3, 3}, 2000, {}, nullptr, 5.0, 5.0},
      {"one narrower peak: its difference", 2, {{700, 4.5}}, {3}, 2000, {}, nullptr, 5.0, 4.5},
      {"one wider peak: no shift", 2, {{700, 5.5}}, {3}, 2000, {}, nullptr, 5.0, 5.0},
  };
  for (Case c : cases) {
    c.region = SearchRegion{0, 4000, 0, 0, 100, 0, 0, 0};
    EXPECT_EQ(Filter(c), c.statuses) << c.what;
    EXPECT_DOUBLE_EQ(g_FwhmCurve.C0, c.expectedC0) << c.what;
  }
}

}  // namespace
