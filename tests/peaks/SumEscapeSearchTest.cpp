// The sum and escape searches of the sum/escape-peak tool, their row texts, and the tool's
// controls around them.
#include "peaks/SumEscapeSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace sum_tool;
using Row = std::array<std::string, 3>;

// Peaks as {energy, area, FWHM in keV}.
std::vector<SumToolPeak> Peaks(const std::vector<std::array<double, 3>>& list) {
  std::vector<SumToolPeak> peaks;
  // The energy goes into the first two fields alike, then area and FWHM follow.
  for (const auto& p : list) peaks.push_back({p[0], p[0], p[1], p[2]});
  return peaks;
}

std::vector<Row> SumRows(const SumSearchResult& r) {
  std::vector<Row> rows;
  for (const SumToolResult& row : r.rows) rows.push_back(SumRowTexts(row));
  return rows;
}
std::vector<Row> EscapeRows(const SumSearchResult& r) {
  std::vector<Row> rows;
  for (const SumToolResult& row : r.rows) rows.push_back(EscapeRowTexts(row));
  return rows;
}

// The default value asks for no particular energy, so the listed peaks themselves serve as
// candidates.
const SumToolSpecific kAll{};

TEST(SumSearch, APeakPairsWithItselfAndTheBandIsStrict) {
  const auto peaks = Peaks({{300, 5, 2}, {600, 1000, 3}, {1199, 50, 20}, {1210, 50, 20}});
  // The band is tolerance x the candidate's FWHM, 0.5 x 20 = 10 keV. 600 + 600 = 1200 lies inside
  // 1189 to 1209 but exactly on the lower end of 1200 to 1220, which does not count.
  const SumSearchResult r = SearchSumPeaks(peaks, 0.5, 0.1, kAll);
  const std::vector<Row> rows = SumRows(r);
  ASSERT_EQ(rows.size(), 1u) << "300 keV is too small for 600 keV, and 1200 is not above 1210 - 10";
  // The difference is the sum minus the candidate: 1200 - 1199 = +1.00.
  EXPECT_EQ(rows[0], (Row{"600.0", "600.0", "1199.0   (+1.00)      "}));
  EXPECT_FALSE(r.limitReached);
}

TEST(SumSearch, APairIsListedOncePerCandidateAndUnderEachCandidate) {
  // 400 + 700 = 1100 falls within the band of both 1098 and 1103.
  const auto peaks = Peaks({{400, 1000, 2}, {700, 1000, 2}, {1098, 10, 10}, {1103, 10, 10}});
  const std::vector<Row> rows = SumRows(SearchSumPeaks(peaks, 0.5, 0.1, kAll));
  EXPECT_EQ(rows, (std::vector<Row>{{"400.0", "700.0", "1098.0   (+2.00)      "},
                                    {"400.0", "700.0", "1103.0   (- 3.00)      "}}));
}

TEST(SumSearch, TheEfficiencyFactorBoundsTheComponentsAreas) {
  const auto peaks = Peaks({{100, 1, 1}, {500, 900, 2}, {1000, 100, 4}});
  EXPECT_TRUE(SearchSumPeaks(peaks, 0.5, 0.1, kAll).rows.empty()) << "900 x 0.1 is below 100";
  // 500 + 500 matches 1000 exactly, so only the area test decides: the larger factor lifts the
  // bound from 90 to 9,000,000, far above 100.
  EXPECT_EQ(SearchSumPeaks(peaks, 0.5, 10000.0, kAll).rows.size(), 1u);
  EXPECT_TRUE(SearchSumPeaks(Peaks({{500, 900, 2}, {1000, 1, 4}}), 0.5, 10000.0, kAll).rows.empty())
      << "fewer than three peaks";
}

TEST(SumSearch, ASpecificEnergyTakesTheToleranceOfThePeakBelowIt) {
  const auto peaks = Peaks({{300, 1, 10}, {500, 1, 10}, {900, 1, 10}});
  // 1.2 x 5 keV around 1005: 500 + 500 = 1000 is inside; no area test.
  SumSearchResult r = SearchSumPeaks(peaks, 0.5, 0.1, SumToolSpecific{1, 1005});
  ASSERT_EQ(r.rows.size(), 1u);
  // The candidate is the energy asked for; no peak needs to exist there.
  EXPECT_EQ(r.rows[0].candidate, 1005);
  EXPECT_EQ(SumRowTexts(r.rows[0])[2], "1005.0   (- 5.00)      ");
  EXPECT_TRUE(SearchSumPeaks(peaks, 0.5, 0.1, SumToolSpecific{1, 200}).rows.empty()) << "no peak below";
}

TEST(SumSearch, TheLimitStopsAtFiveThousandRows) {
  std::vector<std::array<double, 3>> list;
  // Half of FWHM 400 gives a band of 200 keV. These 120 peaks form 120 x 121 / 2 = 7260 pairs with
  // sums from 200 to 438, all inside the band of the 300 keV candidate, so one candidate is enough
  // to pass the limit.
  for (int i = 0; i < 120; ++i) list.push_back({100.0 + i, 1000, 400});  // every pair sums near every candidate
  for (int i = 0; i < 40; ++i) list.push_back({300.0 + i, 1, 400});
  const SumSearchResult r = SearchSumPeaks(Peaks(list), 0.5, 10000.0, kAll);
  EXPECT_TRUE(r.limitReached);
  EXPECT_EQ(r.rows.size(), 5000u);
}

TEST(EscapeSearch, TheEscapesOfAParentAreListedAndTheirOwnRowDropped) {
  struct Case {
    const char* name;
    double area1592;
    std::vector<Row> rows;
  };
  // 2614 - 1022 = 1592 and 2614 - 511 = 2103. Since 2103 - 511 is 1592 as well, 2103 could be a
  // parent of its own; as an escape of 2614 it gets no row.
  const Case cases[] = {
      {"both escapes", 100, {{"1592.0  (+0.00)", "2103.0  (+0.00)", "2614.0 "}}},
      // More than 3 x the area of 2614 (and of 2103): 1592 is no escape at all.
      {"double too large", 400, {{"-----------------", "2103.0  (+0.00)", "2614.0 "}}},
  };
  for (const Case& c : cases) {
    const auto peaks = Peaks({{1592, c.area1592, 3}, {2103, 100, 3}, {2614, 100, 3}});
    EXPECT_EQ(EscapeRows(SearchEscapePeaks(peaks, 0.5, kAll)), c.rows) << c.name;
  }
}

TEST(EscapeSearch, NothingAtOrBelow1022KeVHasEscapes) {
  // 1022 - 511 = 511 would match a listed peak, so it is the energy limit alone that keeps this
  // result empty.
  EXPECT_TRUE(SearchEscapePeaks(Peaks({{511, 1, 2}, {1022, 1, 2}, {0, 1, 2}}), 0.5, kAll).rows.empty());
  EXPECT_TRUE(SearchEscapePeaks(Peaks({{2614, 1, 2}}), 0.5, kAll).rows.empty()) << "fewer than two peaks";
}

TEST(EscapeSearch, TheSpecificEnergyDecidesWhetherTheRowStays) {
  const auto peaks = Peaks({{1591, 1, 3}, {2614, 1, 3}});
  // The energy asked for stands in for the missing single escape: 2103 - 2103.5 = -0.50, within
  // half of FWHM 3.
  const SumSearchResult near = SearchEscapePeaks(peaks, 0.5, SumToolSpecific{1, 2103.5});
  ASSERT_EQ(near.rows.size(), 1u);
  EXPECT_EQ(EscapeRowTexts(near.rows[0]), (Row{"1591.0  (+1.00)", "2103.5  (- 0.50)", "2614.0 "}));
  // 1591 is still a double escape of 2614, but the row goes because neither escape lies near 1800.
  EXPECT_TRUE(SearchEscapePeaks(peaks, 0.5, SumToolSpecific{1, 1800}).rows.empty());
}

// Runs the tool's handlers against a recording view and three stored peaks. The view is registered
// as the open tool for the length of a test, and its controls, columns and rows show what the
// handlers did.
class SumPeakToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().sumPeakTool = &view_;  // the tool is open
    PeaksUpcallTable().redrawPlot = [this] { ++redraws_; };
    const auto peaks = Peaks({{300, 1000, 2}, {600, 1000, 3}, {1199, 50, 20}});
    std::copy(peaks.begin(), peaks.end(), g_SumToolPeaks);
    g_SumToolPeakCount = 3;
  }
  void TearDown() override {
    // The table holds a plain pointer to view_, so it must be cleared before the fixture and its
    // view are destroyed.
    PeaksUpcallTable().sumPeakTool = nullptr;
    ResetAllStores();
  }
  RecordingSumPeakToolView view_;
  ScriptedHostGuard host_;
  int redraws_ = 0;
};

TEST_F(SumPeakToolTest, TheFirstShowingListsTheSumsWithTheStoredSettings) {
  InitSumSearch();
  EXPECT_EQ(view_.caption_, kSumCaption);
  EXPECT_EQ(view_.ControlText(kEnergyEdit), kAllPossible);
  EXPECT_FALSE(view_.ControlAt(kSearchButton).enabled);
  EXPECT_EQ(view_.ControlText(kToleranceEdit), "50 % ");
  EXPECT_TRUE(view_.CommandAt(32908).checked);
  ASSERT_EQ(view_.columns_.size(), 4u);
  EXPECT_EQ(view_.columns_[3].title, "Sum Peak   (Difference) ");
  // 300 + 300 is no sum for 600 keV: 300 keV's area x 0.1 is below 600 keV's.
  EXPECT_EQ(view_.rows_, (std::vector<std::vector<std::string>>{{"", "600.0", "600.0", "1199.0   (+1.00)      "}}));
  // Escapes of 1199 would lie at 177 and 688, where there is no peak, so one message row replaces
  // the list. The efficiency menu is disabled because its factor applies to sums only.
  SearchEscapes();
  EXPECT_EQ(view_.rows_, (std::vector<std::vector<std::string>>{{" No Escape Peaks Found."}}));
  EXPECT_FALSE(view_.CommandAt(32906).enabled);
}

TEST_F(SumPeakToolTest, TheSpinStepsByTenPercentBetweenItsEnds) {
  InitSumSearch();
  // A positive step lowers the tolerance. Four steps go from 50 to 10 %, and the other four stay
  // there; on the way back 19 of the 25 steps reach 200 %.
  for (int i = 0; i < 8; ++i) OnToleranceSpin(1);
  EXPECT_EQ(view_.ControlText(kToleranceEdit), "10 % ");
  for (int i = 0; i < 25; ++i) OnToleranceSpin(-1);
  EXPECT_EQ(view_.ControlText(kToleranceEdit), "200 % ");
}

TEST_F(SumPeakToolTest, SelectingARowMarksItAndClearSelectionTakesTheMarksAway) {
  InitSumSearch();
  OnSumResultSelection(0, false, true);
  EXPECT_EQ(g_SumPeakMarkers.shown, 1);
  EXPECT_EQ(g_SumPeakMarkers.e1, 600);
  EXPECT_EQ(g_SumPeakMarkers.e3, 1199);
  // Taken after the selection, so that only a redraw made by clearing can satisfy the check below.
  const int redraws = redraws_;
  OnSumClearSelection();
  EXPECT_EQ(g_SumPeakMarkers.shown, 0);
  EXPECT_GT(redraws_, redraws);
  EXPECT_EQ(view_.rows_.size(), 1u) << "the list is filled again, without a selection";
}

TEST_F(SumPeakToolTest, TheEfficiencyMenuSetsTheFactorAndSearchesAgain) {
  InitSumSearch();
  OnSumMaxEfficiency(32906);
  EXPECT_EQ(g_SumToolMaxEfficiency.factor, 10000.0);
  EXPECT_EQ(g_SumToolMaxEfficiency.item, 1);
  EXPECT_TRUE(view_.CommandAt(32906).checked);
  EXPECT_FALSE(view_.CommandAt(32908).checked);
  // The second row comes from the area test: 1000 x 0.1 = 100 was below 600 keV's area of 1000,
  // and 1000 x 10000 is not.
  EXPECT_EQ(view_.rows_.size(), 2u) << "300 + 300 now counts for 600 keV";
}

TEST_F(SumPeakToolTest, AnEnergyTypedSwitchesTheSpecificModeOn) {
  InitSumSearch();
  view_.SetControlText(kEnergyEdit, "1201");
  OnSpecificEnergyEdited();
  EXPECT_EQ(g_SumToolSpecific.mode, 1);
  EXPECT_TRUE(view_.ControlAt(kSearchButton).enabled);
  // The band around 1201 is 1.2 x 10 keV, from the 1199 keV peak below it, so 600 + 600 = 1200 is
  // the one result. The search also rewrites the typed energy with one decimal.
  RunSumSearch();
  EXPECT_EQ(view_.ControlText(kEnergyEdit), "1201.0");
  ASSERT_EQ(g_SumToolResultCount, 1);
  EXPECT_EQ(g_SumToolResults[0].candidate, 1201.0);
  OnSpecificEnergyToggle();
  EXPECT_EQ(view_.ControlText(kEnergyEdit), kAllPossible);
}

TEST_F(SumPeakToolTest, TheLineColourIsChosenWithTheCustomColours) {
  host_->QueueColour(0x00FF00);
  EXPECT_TRUE(PickSumPeakLineColour());
  EXPECT_EQ(g_SumPeakLineColor, 0x00FF00u);
  EXPECT_EQ(g_SumPeakLinePen.colour, 0x00FF00u);
  ASSERT_EQ(host_->LastCustomColours().size(), 16u);
  // The dialog receives its custom colours before the choice is made, so this is the colour from
  // before the pick, not the new green.
  EXPECT_EQ(host_->LastCustomColours()[0], 0x0080FFu) << "the first custom colour is the current one";
}

TEST_F(SumPeakToolTest, ANewFileResetsTheSettings) {
  // Each setting starts away from its default, so a reset that skipped one would fail its check.
  g_SumToolMode = 0;
  g_SumToolTolerance = 1.3;
  g_SumToolMaxEfficiency = SumToolEfficiency{0.01, 5};
  g_SumPeakMarkers.shown = 1;
  g_SumToolEditFocus = 1;
  ResetSumToolForNewFile();
  EXPECT_EQ(g_SumToolMode, 1);
  EXPECT_EQ(g_SumToolTolerance, 0.5);
  EXPECT_EQ(g_SumToolMaxEfficiency.factor, 0.1);
  EXPECT_EQ(g_SumToolMaxEfficiency.item, 3);
  EXPECT_EQ(g_SumPeakMarkers.shown, 0);
  EXPECT_EQ(g_SumToolEditFocus, 0);
  EXPECT_EQ(g_SumToolPeakCount, 3) << "the open tool keeps its peaks";
}

TEST_F(SumPeakToolTest, WithoutASpectrumOnlyTheStatusTextChanges) {
  std::string status;
  PeaksUpcallTable().showPlotStatusText = [&](const std::string& text) { status = text; };
  PeaksUpcallTable().sumPeakTool = nullptr;  // the command runs only while the tool is closed
  OnSumPeakTool();
  EXPECT_EQ(status, kNoSpectrumText);
  // The peaks stored by SetUp are untouched: the command gives up before it collects new ones.
  EXPECT_EQ(g_SumToolPeakCount, 3);
}

}  // namespace
