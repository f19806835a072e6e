// The found-peak list: clearing, the two rebuilds from the last search and the step that adds one
// search peak.  Energies equal channels (offset 0, gain 1) unless a case sets another calibration.
#include "peaks/FoundPeaks.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Undo.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/Stores.h"

namespace {

// One search peak as a case writes it. The default region 0 matches the number of the flat region
// that SetUp stores, so only cases about ROI bounds need to set it.
struct PeakRow {
  double centroid, height, area, significance;
  int region = 0;
};

class FoundPeaksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_PrimaryChannelCount = 4096;
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
    // The hook has to outlive ResetAllStores(): the clearing test resets the stores on every pass
    // and still expects its redraws to be counted here.
    PeaksUpcallTable().updatePlotLineMarkers = [this] { ++redraws_; };
    // One flat continuum of 10 counts under every peak.
    g_SearchRegions[0] = SearchRegion{0, 4000, 0, 0, 10.0, 0, 0, 0};
    g_SearchRegionCount = 1;
  }
  void TearDown() override {
    ResetAllStores();
  }
  // Overwrites the search tables from index 0 and leaves older rows behind the new ones, so the
  // two counts set at the end decide what belongs to the search. Every peak gets a width of 4,
  // which the triplet cases rely on, and takes its continuum from region 0.
  static void Search(const std::vector<PeakRow>& peaks) {
    for (size_t i = 0; i < peaks.size(); ++i) {
      SearchPeak& p = g_SearchPeaks[i];
      p.centroid = peaks[i].centroid, p.height = peaks[i].height, p.area = peaks[i].area, p.fwhm = 4.0;
      p.region = peaks[i].region;
      g_SearchSignificance[i] = peaks[i].significance;
      g_SearchPeakRegionIndex[i] = 0;
    }
    g_SearchSummary[0] = static_cast<double>(peaks.size());
    g_SearchPeakCount = static_cast<int>(peaks.size());
  }
  // Replaces the list by count alone: entries of an earlier case may remain behind the new end,
  // and an empty vector gives an empty list.
  static void Lines(const std::vector<FoundPeak>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) g_FoundPeaks[i] = lines[i];
    g_FoundPeakCount = static_cast<int>(lines.size());
  }
  // Returns the positions in list order, so comparing them checks the order of the entries as well
  // as which ones are there.
  static std::vector<double> Positions() {
    std::vector<double> out;
    for (int i = 0; i < g_FoundPeakCount; ++i) out.push_back(g_FoundPeaks[i].position);
    return out;
  }
  int redraws_ = 0;
};

TEST_F(FoundPeaksTest, ClearingEmptiesOrKeepsCalibrationLinesDuringALoadOnTheCalibrationPage) {
  struct Case {
    int entries, loading, tab, busy;
    std::vector<double> kept;
    int undoSteps, redraws;
  } cases[] = {
      {0, 0, 3, 0, {}, 0, 0},            // an empty list: no undo step, no redraw
      {4, 0, 3, 0, {}, 1, 1},            // not loading: everything goes
      {4, 1, 2, 0, {}, 1, 1},            // loading on another page
      {4, 1, 3, 0, {11.0, 13.0}, 1, 1},  // the calibration lines stay, in order
      {4, 1, 3, 1, {11.0, 13.0}, 0, 1},  // busy: no undo step
  };
  for (const Case& c : cases) {
    // Each pass needs a fresh undo depth, since the expected steps count from zero.
    ResetAllStores();
    redraws_ = 0;
    // The fields are position, strength, kind, source, region and the two ROI bounds. Kind 6 is
    // the calibration line, so only 11 and 13 can survive; both start with a real source, region
    // and bounds to show that clearing removes these links.
    const std::vector<FoundPeak> all = {{10, 5, 4, 0, 3, 1, 9}, {11, 6, 6, 1, 3, 1, 9}, {12, 0, 5, -1, -1, -1, 0},
                                        {13, 7, 6, 2, 4, 2, 8}};
    Lines(std::vector<FoundPeak>(all.begin(), all.begin() + c.entries));
    g_UseLoaderPath = c.loading, g_ActiveMainTab = c.tab, g_Busy = c.busy;
    ClearFoundPeaks();
    EXPECT_EQ(Positions(), c.kept) << c.entries << c.loading << c.tab;
    for (int i = 0; i < g_FoundPeakCount; ++i) {
      EXPECT_EQ(g_FoundPeaks[i].kind, kFoundPeakKindCalibrationLine);
      EXPECT_EQ(g_FoundPeaks[i].source, -1);
      EXPECT_EQ(g_FoundPeaks[i].region, -1);
      EXPECT_DOUBLE_EQ(g_FoundPeaks[i].roiLow, -1);
      EXPECT_DOUBLE_EQ(g_FoundPeaks[i].roiHigh, 0);
    }
    EXPECT_EQ(g_UndoDepth, c.undoSteps);
    EXPECT_EQ(redraws_, c.redraws);
  }
}

// Two search regions carry number 7, so the peak at 200 gets their union: the lower of 180 and
// 190, and the higher of 195 and 230. No region has number 8, which leaves the peak at 500 with
// the starting values of that minimum and maximum.
TEST_F(FoundPeaksTest, BothRebuildsKeepTheLinesFirstAndAddThePeaksWithTheirRegionBounds) {
  g_SearchRegions[1] = SearchRegion{180, 195, 0, 7, 0, 0, 0, 0};
  g_SearchRegions[2] = SearchRegion{190, 230, 0, 7, 0, 0, 0, 0};
  g_SearchRegionCount = 3;
  Search({{200, 50, 400, 9, 7}, {500, 40, 300, 9, 8}});
  using Rebuild = void (*)();
  for (Rebuild rebuild : {Rebuild{&ListSearchPeaksAboveThreshold}, Rebuild{&MergeSearchPeaks}}) {
    // The found peak at 700 (kind 4) must go, while the user line at 50 and the calibration line
    // at 80 stay. Those two lose their region and bounds but, unlike after clearing, keep their
    // source.
    Lines({{700, 3, 4, 1, 7, 1, 2}, {50, 0, 5, 3, 2, 10, 20}, {80, 4, 6, -1, 2, 10, 20}});
    redraws_ = 0;
    rebuild();
    // The threshold adds in channel order, "Auto" from the top down.
    const bool upwards = rebuild == Rebuild{&ListSearchPeaksAboveThreshold};
    ASSERT_EQ(Positions(), (upwards ? std::vector<double>{50, 80, 200, 500} : std::vector<double>{50, 80, 500, 200}));
    EXPECT_EQ(g_FoundPeaks[0].source, 3) << "a kept line keeps its source";
    EXPECT_EQ(g_FoundPeaks[1].region, -1);
    EXPECT_DOUBLE_EQ(g_FoundPeaks[1].roiLow, -1);
    EXPECT_DOUBLE_EQ(g_FoundPeaks[1].roiHigh, 0);
    // The two rebuilds add the peaks in opposite orders, so the index of each peak depends on
    // which one ran.
    const FoundPeak& found = g_FoundPeaks[upwards ? 2 : 3];
    const FoundPeak& unmatched = g_FoundPeaks[upwards ? 3 : 2];
    EXPECT_EQ(found.kind, kFoundPeakKindFound);
    EXPECT_EQ(found.source, 0);
    EXPECT_DOUBLE_EQ(found.strength, 400);
    EXPECT_EQ(found.region, 7);
    EXPECT_DOUBLE_EQ(found.roiLow, 180);
    EXPECT_DOUBLE_EQ(found.roiHigh, 230);
    EXPECT_DOUBLE_EQ(unmatched.roiLow, 100000) << "region 8 matches no search region";
    EXPECT_DOUBLE_EQ(unmatched.roiHigh, 0);
    EXPECT_EQ(redraws_, 1);
  }
  // The count is still 1 from the last pass of the loop, so neither of these two calls may add to
  // it.
  g_SuppressMarkerUpdate = 1;
  MergeSearchPeaks();
  ListSearchPeaksAboveThreshold();
  EXPECT_EQ(redraws_, 1) << "the caller redraws itself";
}

// An entry blocks a peak by lying strictly less than 0.1 channel away or by naming that peak's
// index as its source, however distant it is: the line at 150 blocks the peak at 200. Between two
// search peaks this close, the area decides instead.
TEST_F(FoundPeaksTest, AnEntryNearTheCentroidOrFromTheSamePeakDecides) {
  struct Case {
    const char* what;
    std::vector<FoundPeak> before;
    std::vector<PeakRow> peaks;
    std::vector<double> after;
    std::vector<int> sources;
  } cases[] = {
      {"a user line within 0.1 channel blocks", {{200.09, 0, 5, -1}}, {{200, 50, 400, 9}}, {200.09}, {-1}},
      {"a calibration line blocks", {{199.91, 0, 6, -1}}, {{200, 50, 400, 9}}, {199.91}, {-1}},
      {"0.1 channel away does not block", {{200.1, 0, 5, -1}}, {{200, 50, 400, 9}}, {200.1, 200}, {-1, 0}},
      {"a line from the same peak blocks", {{150, 0, 5, 0}}, {{200, 50, 400, 9}}, {150}, {0}},
      {"the larger area wins", {}, {{200, 50, 300, 9}, {200.05, 50, 400, 9}}, {200.05}, {1}},
      {"the larger area stays", {}, {{200, 50, 500, 9}, {200.05, 50, 400, 9}}, {200}, {0}},
  };
  using Rebuild = void (*)();
  // One rebuild meets the close pair from below and the other from above, so the larger area must
  // win both as the newcomer and as the entry already listed.
  for (Rebuild rebuild : {Rebuild{&ListSearchPeaksAboveThreshold}, Rebuild{&MergeSearchPeaks}}) {
    for (const Case& c : cases) {
      Lines(c.before);
      Search(c.peaks);
      rebuild();
      EXPECT_EQ(Positions(), c.after) << c.what;
      std::vector<int> sources;
      for (int i = 0; i < g_FoundPeakCount; ++i) sources.push_back(g_FoundPeaks[i].source);
      EXPECT_EQ(sources, c.sources) << c.what;
    }
  }
}

// The significances lie on, just above and below the limit of 5; the one equal to it stays out.
TEST_F(FoundPeaksTest, TheThresholdListsOnlySignificancesStrictlyAbove) {
  g_CalibrationPage.threshold = 5.0;
  Search({{100, 10, 100, 5.0}, {200, 10, 100, 5.001}, {300, 10, 100, 4.0}});
  ListSearchPeaksAboveThreshold();
  EXPECT_EQ(Positions(), std::vector<double>{200});
}

// The lines start at channel 1000 and have no source, so none of them blocks the peak at 200; only
// the full list does. The last position, 1000 + 599, shows that no line was replaced.
TEST_F(FoundPeaksTest, AFullListTakesNothingMore) {
  std::vector<FoundPeak> lines;
  for (int i = 0; i < kFoundPeakCapacity; ++i) lines.push_back({1000.0 + i, 0, 5, -1});
  Lines(lines);
  Search({{200, 50, 400, 9}});
  MergeSearchPeaks();
  EXPECT_EQ(g_FoundPeakCount, kFoundPeakCapacity);
  EXPECT_DOUBLE_EQ(g_FoundPeaks[kFoundPeakCapacity - 1].position, 1599);
}

// A top is the height plus the continuum of 10. In the second case 400 is kept with a top of 200,
// and 100 is skipped with 100 although it rises above the skipped 200 and 300: the comparison is
// with a kept peak, not with the neighbour. The partner cases work on energy distances: 1332 -
// 1173 = 159 fits, 1353 - 1173 = 180 is exactly 20 off and fails, and in HPGe 1340 - 1173 = 167 is
// 7 off.
TEST_F(FoundPeaksTest, AutoWalksDownFromTheTopAndKeepsRisingTops) {
  struct Case {
    const char* what;
    // 0 and 1 are NaI, 2 is HPGe and 3 is LaBr; the class selects which exceptions to the walk
    // apply.
    int detectorClass;
    std::vector<PeakRow> peaks;
    std::vector<double> kept;  // in the order added: highest channel first
  } cases[] = {
      {"one peak is kept", 0, {{300, 5, 50, 9}}, {300}},
      {"a lower top is skipped", 0, {{100, 90, 50, 9}, {200, 5, 50, 9}, {300, 40, 50, 9}, {400, 190, 50, 9}}, {400}},
      {"an equal top is kept", 1, {{100, 50, 50, 9}, {200, 50, 50, 9}}, {200, 100}},
      {"up to four in HPGe are all kept",
       2,
       {{100, 90, 50, 9}, {200, 5, 50, 9}, {300, 40, 50, 9}, {400, 190, 50, 9}},
       {400, 300, 200, 100}},
      {"five in HPGe are walked", 2, {{100, 90, 50, 9}, {200, 5, 50, 9}, {300, 40, 50, 9}, {400, 190, 50, 9},
                                      {500, 200, 50, 9}}, {500}},
      // 1173 and 1332 keV: the lower line is kept beside its taller partner.
      {"the partner rule", 0, {{1173, 80, 50, 9}, {1332, 100, 50, 9}}, {1332, 1173}},
      {"the partner must lie within 160 +- 20 keV", 0, {{1173, 80, 50, 9}, {1353, 100, 50, 9}}, {1353}},
      {"HPGe partners within 5 keV", 2, {{1173, 80, 50, 9}, {1340, 100, 50, 9}, {1500, 200, 50, 9},
                                         {1600, 300, 50, 9}, {1700, 400, 50, 9}}, {1700}},
      // Three NaI peaks a width apart (w = 4), the middle one twice as tall as the first.
      {"the triplet rule", 0, {{400, 50, 50, 9}, {404, 100, 50, 9}, {408, 60, 50, 9}, {600, 300, 50, 9}},
       {600, 400}},
      {"no triplet in LaBr", 3, {{400, 50, 50, 9}, {404, 100, 50, 9}, {408, 60, 50, 9}, {600, 300, 50, 9}},
       {600}},
  };
  for (const Case& c : cases) {
    g_FoundPeakCount = 0;
    // Must be set before the merge, which chooses its rules by this class.
    g_FinderDetectorClass = c.detectorClass;
    Search(c.peaks);
    MergeSearchPeaks();
    EXPECT_EQ(Positions(), c.kept) << c.what;
  }
}

}  // namespace
