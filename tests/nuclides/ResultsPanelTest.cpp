// The identification results panel: row texts, colours, selection, blinking, the height slider,
// scrolling, Clear and Delete.
#include "nuclides/ResultsPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/NuclidesUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "support/IdentPageDouble.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"
#include "support/ManualMainWindowTimers.h"
#include "app/MainState.h"

namespace {

using namespace nuclides;

// The panel works on global stores and controls, so the tests write rows straight into
// g_IdentResults, call the panel's entry points and read back the stores, the controls and the
// pictures caught in painted_.
class ResultsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    // Has to be nonzero for row clicks to select: with 0 a click only brings up the warning box.
    g_StoredCalibrationChoice = 1;
    g_ShownResultsAnalysis = 1;
    // Every repaint is appended, so painted_.back() is the picture after the latest action.
    page_.onPaint = [this](const PanelPicture& p) { painted_.push_back(p); };
  }
  // The stores and controls outlive the fixture, so they are reset here too, or a later test in
  // the same program would start with these rows.
  void TearDown() override {
    DefaultControls().Clear();
    ResetAllStores();
  }
  // Replaces the first rows with fresh ones named from N1 and paints nothing; a test that needs a
  // picture must draw or click afterwards.
  static void Fill(int rows) {
    g_IdentResults.count = rows;
    for (int i = 0; i < rows; ++i) {
      g_IdentResults.rows[i] = IdentResults::Row{};
      g_IdentResults.rows[i].name = "N" + std::to_string(i + 1);
      g_IdentResults.rows[i].score = 0.9;
    }
  }
  // Reports 0 for an unselected row whatever its colour field holds, so a leftover colour does not
  // count.
  static std::vector<int> Colours() {
    std::vector<int> c;
    for (int i = 0; i < g_IdentResults.count; ++i) c.push_back(g_IdentResults.rows[i].selected ? g_IdentResults.rows[i].colour : 0);
    return c;
  }
  IdentPageDouble page_;
  std::vector<PanelPicture> painted_;
  ScriptedHostGuard host_;
  UpcallLog log_;
};

TEST_F(ResultsPanelTest, ScoreTextsPerAnalysis) {
  struct Case {
    double score;
    int analysis;
    const char* text;
  };
  // Analysis 1 prints four decimals, so 0.98765 rounds to 0.9877. Analysis 2 prints two, with two
  // leading blanks fewer for each further digit: six before 5.00, four before 12.50, two before
  // 150.00. A score of -1 marks an added row in both.
  for (const Case& c : {Case{0.98765, 1, "0.9877                   "}, Case{5, 2, "      5.00                   "},
                        Case{12.5, 2, "    12.50                   "}, Case{150, 2, "  150.00                   "},
                        Case{-1, 1, "   Added                "}, Case{-1, 2, "   Added                "}})
    EXPECT_EQ(ScoreText(c.score, c.analysis), c.text) << c.score << " " << c.analysis;
}

TEST_F(ResultsPanelTest, RowsShowNameScoreAndTrimmedComment) {
  Fill(2);
  g_IdentResults.rows[0].description = "  fission product  ";
  DrawResultsPanelNow(1);
  ASSERT_EQ(painted_.size(), 1u);
  ASSERT_EQ(painted_[0].rows.size(), 2u);
  EXPECT_EQ(painted_[0].rows[0].name, " N1");
  EXPECT_EQ(painted_[0].rows[0].score, "0.9000                   ");
  EXPECT_EQ(painted_[0].rows[0].comment, "fission product");
  EXPECT_EQ(painted_[0].rows[1].comment, "");
}

TEST_F(ResultsPanelTest, ScrollBarShowsFromEightRows) {
  // Seven rows fit the panel, so eight is the smallest count that needs the bar, and even then
  // only seven are drawn.
  for (int rows : {7, 8}) {
    Fill(rows);
    DrawResultsPanelNow(1);
    const PanelPicture& p = painted_.back();
    EXPECT_EQ(p.scrollShown, rows == 8);
    EXPECT_EQ(DefaultControls().ControlAt(kResultsScrollBarId).shown, rows == 8);
    if (rows == 8) {
      EXPECT_EQ(p.scrollMax, 8);
      EXPECT_EQ(p.scrollPage, 8);
      EXPECT_EQ(p.rows.size(), 7u);
    }
  }
  // With eight rows and seven visible there is one step to go: the first scroll shows N2 to N8,
  // and the second has nowhere to move.
  EXPECT_TRUE(ScrollResults(1));
  EXPECT_EQ(painted_.back().rows.front().name, " N2");
  EXPECT_FALSE(ScrollResults(1));  // already at the end: a beep
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(ResultsPanelTest, ClearModesEmptyTheListAndCaption) {
  Fill(3);
  g_IdentContinuum.valid = 1;
  g_IdentResults.rows[1].selected = 1;
  g_PanelCaption = "No Matches Found";
  // Mode -2 drops the results but still paints the caption set above.
  DrawResultsPanelNow(-2);
  EXPECT_EQ(g_IdentResults.count, 0);
  EXPECT_EQ(g_IdentContinuum.valid, 0);
  // Row 1 now lies beyond count, yet its flag must be cleared as well, or a later list could
  // inherit the selection.
  EXPECT_EQ(g_IdentResults.rows[1].selected, 0);
  EXPECT_EQ(painted_.back().caption, "No Matches Found");
  EXPECT_TRUE(painted_.back().rows.empty());
  DrawResultsPanelNow(-1);
  EXPECT_EQ(painted_.back().caption, "");
  EXPECT_FALSE(DefaultControls().ControlAt(kHeightSliderId).shown);
}

TEST_F(ResultsPanelTest, CtrlClicksTakeTheLeastUsedColour) {
  Fill(5);
  DrawResultsPanelNow(1);
  OnResultRowClick(0, false);
  OnResultRowClick(1, true);
  OnResultRowClick(2, true);
  EXPECT_EQ(Colours(), (std::vector<int>{1, 2, 3, 0, 0}));
  OnResultRowClick(1, true);  // deselects the second
  // Colours 1 and 3 are each in use once and colour 2 no longer at all, so the new row takes 2
  // rather than going on to 4.
  OnResultRowClick(3, true);
  EXPECT_EQ(Colours(), (std::vector<int>{1, 0, 3, 2, 0}));
  EXPECT_EQ(g_SelectedResultCount, 3);
  EXPECT_EQ(painted_.back().rows[3].colour, 2);
  // A click without Ctrl keeps only the clicked row.
  OnResultRowClick(4, false);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(DefaultControls().ControlAt(kSettingsGroupId).text, "");
  EXPECT_TRUE(DefaultControls().ControlAt(kDeleteButtonId).enabled);
  // Every change of the selection is an undo step.
  int steps = 0;
  for (const std::string& call : log_.Calls()) steps += call == "RecordUndoStep 55" ? 1 : 0;
  // One step for each of the six clicks above, including the one that deselects and the plain
  // click that drops three rows while picking another.
  EXPECT_EQ(steps, 6);
}

TEST_F(ResultsPanelTest, ChannelModeClickWarnsAndSelectsNothing) {
  Fill(2);
  g_StoredCalibrationChoice = 0;
  OnResultRowClick(0, false);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, " Warning");
  // rfind with position 0 can match only at the start, so this checks the opening line and leaves
  // the rest of the text free.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Cannot display Peaks.\n", 0), 0u);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 0}));
  EXPECT_TRUE(log_.Calls().empty());
  // A click off the rows is dropped before the calibration check, so the box count stays at one.
  OnResultRowClick(7, false);  // below the visible rows
  OnResultRowClick(-1, false);
  EXPECT_EQ(host_->Boxes().size(), 1u);
}

TEST_F(ResultsPanelTest, BlinkingStartsSwapsAndStops) {
  Fill(3);
  OnResultRowClick(0, false);
  OnResultRowClick(1, true);
  // Must exist before the right click, so that the blink timer is started on it and can be
  // queried.
  ManualMainWindowTimers timers;
  OnResultRowRightClick(0, false);
  EXPECT_TRUE(timers.IsRunning(kResultBlinkTimerId)) << "the blink timer runs on the main window's timers";
  EXPECT_EQ(g_IdentBlinkState, 2);
  EXPECT_EQ(painted_.back().rows[0].colour, 0);  // phase 2: normal colours
  // Each tick swaps the phase by hand: row 0 was painted with 0 in phase 2 and gets its selection
  // colour 1 back.
  OnBlinkTimer();
  EXPECT_EQ(painted_.back().rows[0].colour, 1);
  OnResultRowRightClick(1, true);  // added to the blinking rows
  EXPECT_EQ(g_IdentResults.rows[1].blink, 1);
  OnResultRowRightClick(2, false);  // an unselected row stops all blinking
  EXPECT_EQ(g_IdentBlinkState, 0);
  EXPECT_FALSE(timers.IsRunning(kResultBlinkTimerId));
  EXPECT_EQ(g_IdentResults.rows[0].blink + g_IdentResults.rows[1].blink, 0);
  // While rows blink a left click only stops the blinking.
  OnResultRowRightClick(0, false);
  // Row 2 would be selected by this click if nothing were blinking; here the click is used up by
  // the stop.
  OnResultRowClick(2, false);
  EXPECT_EQ(g_IdentBlinkState, 0);
  EXPECT_EQ(g_IdentResults.rows[2].selected, 0);
}

TEST_F(ResultsPanelTest, HeightSliderFactors) {
  // Position 190 is neutral. Below it 100 units add 0.5; above it the slope is half as steep: 290
  // gives 1 - 100/400 = 0.75 and 400 gives 1 - 210/400 = 0.475.
  EXPECT_DOUBLE_EQ(HeightSliderFactor(90, false, 0), 1.5);
  EXPECT_DOUBLE_EQ(HeightSliderFactor(290, false, 0), 0.75);
  EXPECT_DOUBLE_EQ(HeightSliderFactor(190, false, 0), 1.0);
  EXPECT_DOUBLE_EQ(HeightSliderFactor(400, false, 0), 0.475);
  EXPECT_DOUBLE_EQ(HeightSliderFactor(390, true, 3), 0.01);  // log: 10^(-200/200 * 2)
  // Only a lower bound: at the top of the slider the factor must not shrink the display, even with
  // a third argument as small as 0.1.
  EXPECT_GE(HeightSliderFactor(0, true, 0.1), 1.0);
}

TEST_F(ResultsPanelTest, DeleteKeepsTheUnselectedRowsInOrder) {
  Fill(5);
  OnResultRowClick(1, false);
  // Two neighbouring rows are selected, so a removal that skipped the row moving up into a freed
  // place would leave N3 behind.
  OnResultRowClick(2, true);
  OnDeleteSelected();
  ASSERT_EQ(g_IdentResults.count, 3);
  EXPECT_EQ(g_IdentResults.rows[0].name, "N1");
  EXPECT_EQ(g_IdentResults.rows[1].name, "N4");
  EXPECT_EQ(g_IdentResults.rows[2].name, "N5");
  EXPECT_EQ(g_SelectedResultCount, 0);
  EXPECT_FALSE(DefaultControls().ControlAt(kDeleteButtonId).enabled);
  EXPECT_EQ(DefaultControls().ControlAt(kSettingsGroupId).text, "Settings");
}

TEST_F(ResultsPanelTest, ClearSelectionKeepsTheResults) {
  Fill(3);
  OnResultRowClick(0, false);
  // Set by hand to stand for labels already shown, so that the return to 0 below is a real change.
  g_ResultLabelMode = 1;
  OnClearSelection();
  EXPECT_EQ(g_IdentResults.count, 3);
  EXPECT_EQ(Colours(), (std::vector<int>{0, 0, 0}));
  // The labels the panel made go with the last selection.
  EXPECT_EQ(g_ResultLabelMode, 0);
  EXPECT_FALSE(DefaultControls().CommandAt(32870).checked);
}

}  // namespace
