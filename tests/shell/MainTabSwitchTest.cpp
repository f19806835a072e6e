/*
 * Runs SwitchMainTab against a fake tab control and checks what a change of page does to the
 * shared plot state, the menu command and the recorded upcalls. A test first puts the globals into
 * a starting state, then calls the fixture's Switch and reads the outcome from those same globals,
 * from FakeTabs and from the upcall log. As the state is global, SetUp gives the main flags known
 * values before a test, and a test that relies on others sets them itself. Message boxes are
 * answered from a queue, so a switch that asks needs its answer queued beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/MainTemplateSample.h"
#include "app/MainWindowControls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "shell/MainTabSwitch.h"
#include "shell/MainWindowLayout.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "support/ScriptedHostGuard.h"
#include "support/NuclidePagesAbsent.h"
#include "support/RecordingUpcalls.h"

namespace {

using Calls = std::vector<std::string>;

const char kEnergyQuestion[] = "This action requires switching back to \"Energy\" calibration.";

// Records what the switch asks of the tab control. SelectTab and FocusPage keep the whole sequence
// of calls, ShowPage just the latest index; shown starts at -1 so that "no page was shown" can be
// told from "page 0 was shown".
class FakeTabs : public MainTabs {
 public:
  void SelectTab(int index) override { selected.push_back(index); }
  void ShowPage(int index) override { shown = index; }
  void FocusPage(int index) override { focused.push_back(index); }
  void UpdateWindow() override { ++updates; }

  std::vector<int> selected;
  int shown = -1;
  std::vector<int> focused;
  int updates = 0;
};

// A window-less main window laid out from a fixed template, showing page 1.
class MainTabSwitchTest : public ::testing::Test {
 protected:
  // The flags are set before the layout is built, and the log is cleared last, so that nothing
  // logged during the set-up counts as a call made by the switch under test.
  void SetUp() override {
    LeaveNuclidePagesUnbuilt();
    g_ActiveMainTab = 0;
    g_StoredCalibrationChoice = 1;
    g_CalibPageLeftInChannels = 0;
    g_SpectrumLoaded = 1;
    g_Busy = 0;
    g_DisplayResiduals = 0;
    g_SigmaStripShown = 0;
    g_OverlayLines.count = 0;
    g_NuclideMarkerPlotList.count = 0;
    g_FoundPeakCount = 0;
    g_PeakSearchNeeded = 0;
    g_IdOverlayOn = 0;
    g_FinderPageResultShown = 0;
    g_ShownCalibLines.count = 0;
    g_StatusTextShown = 0;
    g_StatusText.clear();
    SetupMainWindowLayout(SampleMainTemplate());
    log_.Clear();
  }
  void TearDown() override {
    g_ActiveMainTab = 0;
    g_SigmaStripShown = 0;
    g_Busy = 0;
  }

  void Switch(int index) { SwitchMainTab(tabs_, index); }

  // The order of these members matters: plotScope_ takes plot_, so plot_ has to be built before it
  // and outlive it.
  ScriptedHostGuard host_;
  RecordingPlotHost plot_;
  PlotHostScope plotScope_{plot_};
  ControlsScope controls_;
  UpcallLog log_;
  FakeTabs tabs_;
};

}  // namespace

TEST_F(MainTabSwitchTest, EveryIndexShowsItsPageAndDoesItsPageWork) {
  struct Case {
    int index;
    Calls calls;
    std::vector<int> focusedPages;
    int keyFocus;
    int overlayLines;  // page 1 rebuilds the lines from its (empty) slots; page 4 clears them
  };
  // Indices count from 0, while the comments count pages from 1: row 0 is page 1 and row 3 is page
  // 4, the calibration page. As the loop starts with one overlay line, a 1 in the last column
  // means the lines were left alone and a 0 that they went.
  const Case cases[] = {
      {0, {}, {}, 2, 0},
      {1, {}, {1}, 0, 1},
      {2, {}, {2}, 0, 1},
      {3, {"RecordUndoStep 31", "ShowPlotStatusText   No Peaks Found  "}, {}, 1, 0},
      {4, {"DrawResultsPanel 2"}, {}, 0, 1},
      {5, {}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Each round starts again from tab 0 with fresh records, so a row does not depend on the one
    // before it.
    g_ActiveMainTab = 0;
    g_OverlayLines.count = 1;
    g_PeakSearchNeeded = 1;
    g_SearchPeakCount = 7;  // every run of the peak finder starts by setting it to 0
    log_.Clear();
    tabs_ = FakeTabs{};
    // The plot host's focus count runs on through the loop, so a row is judged by the difference.
    const int focusBefore = plot_.FocusCount();
    Switch(c.index);
    // Comparing two truth values catches both mistakes: no search on the calibration page, and a
    // search on one of the others.
    EXPECT_EQ(g_SearchPeakCount == 0, c.index == kCalibrationTab) << "the peak finder runs on the calibration page";
    EXPECT_EQ(tabs_.shown, c.index);
    EXPECT_EQ(g_ActiveMainTab, c.index);
    EXPECT_EQ(log_.Calls(), c.calls);
    EXPECT_EQ(tabs_.focused, c.focusedPages);
    EXPECT_EQ(plot_.FocusCount() - focusBefore, c.keyFocus);
    EXPECT_EQ(g_OverlayLines.count, c.overlayLines);
    EXPECT_EQ(controls_->CommandAt(kDoubleBinCommand).enabled, c.index != kCalibrationTab);
    EXPECT_EQ(g_Busy, 0);
  }
}

TEST_F(MainTabSwitchTest, CancellingTheEnergyQuestionKeepsThePreviousTabAndPage) {
  g_StoredCalibrationChoice = 0;  // the axis shows channels, calibration 3 put aside
  g_AxisToggleSaved.saved = 1;
  g_AxisToggleSaved.comboItem = 3;
  g_ActiveMainTab = 1;
  host_->QueueAnswer(platform::IDCANCEL, kEnergyQuestion);
  Switch(kCalibrationTab);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Advanced Calibration");
  EXPECT_EQ(host_->Boxes()[0].style, platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
  // The tab control is told to select tab 1 again, the tab that was active before. No page is
  // shown, so shown keeps its -1.
  EXPECT_EQ(tabs_.selected, std::vector<int>{1});
  EXPECT_EQ(tabs_.shown, -1);
  EXPECT_EQ(g_ActiveMainTab, 1);
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_FALSE(controls_->CommandTouched(kDoubleBinCommand));

  // The same switch again, now accepted. That choice 3 comes back from g_AxisToggleSaved also
  // shows that the cancelled attempt did not use up the saved item.
  host_->QueueAnswer(platform::IDOK, kEnergyQuestion);
  Switch(kCalibrationTab);
  EXPECT_EQ(g_ActiveMainTab, kCalibrationTab);
  EXPECT_EQ(g_StoredCalibrationChoice, 3);  // the axis shows energies again
}

TEST_F(MainTabSwitchTest, LeavingTheCalibrationPageInChannelsSkipsTheQuestionOnReturn) {
  g_StoredCalibrationChoice = 0;
  g_ActiveMainTab = kCalibrationTab;
  g_FoundPeakCount = 7;
  Switch(0);
  // This flag records that the page was left while the axis showed channels; the return below then
  // goes through without the question.
  EXPECT_EQ(g_CalibPageLeftInChannels, 1);
  EXPECT_EQ(log_.Calls(), (Calls{"RecordUndoStep 31", "UpdatePlotLineMarkers"}));
  EXPECT_EQ(g_FoundPeakCount, 0);
  EXPECT_TRUE(controls_->CommandAt(kDoubleBinCommand).enabled);

  // Zeroed again so that the 7 expected below can come from nothing but the peaks remembered when
  // the page was left.
  g_FoundPeakCount = 0;
  log_.Clear();
  Switch(kCalibrationTab);  // no question is queued: asking would fail the test
  EXPECT_EQ(log_.Calls(), (Calls{"RecordUndoStep 31"}));
  EXPECT_EQ(g_FoundPeakCount, 7);  // the remembered peaks come back instead of a new search
  EXPECT_EQ(g_StatusText, "  Click on line to add calibration point ");
  EXPECT_FALSE(controls_->CommandAt(kDoubleBinCommand).enabled);
}

TEST_F(MainTabSwitchTest, CalibrationPageWithoutASpectrumIsMarkedEmpty) {
  g_SpectrumLoaded = 0;
  g_CalibrationButtonsWanted = 0;
  RecordingPageView page;
  // The page is a local object, so the table must get its old pointer back before the test
  // returns. For that reason nothing between here and the restore may leave the function early, as
  // a failing ASSERT would.
  CalibrationPageView* previous = std::exchange(CalibrationUpcallTable().pageView, &page);
  // A row and two enabled buttons are put in first; on a page that was already blank, the checks
  // below would pass without the switch doing anything.
  page.SetListRows({{"1", "661.7"}});
  page.EnableControl(calib_page::kResetButton, true);
  page.EnableControl(calib_page::kStoreButton, true);
  Switch(kCalibrationTab);
  CalibrationUpcallTable().pageView = previous;
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_TRUE(page.Rows().empty());
  EXPECT_FALSE(page.At(calib_page::kResetButton).enabled);
  EXPECT_FALSE(page.At(calib_page::kStoreButton).enabled);
  EXPECT_EQ(g_CalibrationButtonsWanted, 1) << "the next spectrum enables them again";
  EXPECT_EQ(g_StatusTextShown, 0);
}

TEST_F(MainTabSwitchTest, TheNuclideMarkersPutAsideOnTheCalibrationPageComeBackWhenItIsLeft) {
  // The count goes from 2 to 0 on entering the calibration page and back to 2 on leaving it.
  g_NuclideMarkerPlotList.count = 2;
  Switch(kCalibrationTab);
  EXPECT_EQ(g_NuclideMarkerPlotList.count, 0);
  Switch(0);
  EXPECT_EQ(g_NuclideMarkerPlotList.count, 2);
  g_NuclideMarkerPlotList.count = 0;
}

TEST_F(MainTabSwitchTest, ResidualsShrinkThePlotOnTheIdentificationPageOnly) {
  g_DisplayResiduals = 1;
  // Taken before the switch, because the globals themselves change when the plot shrinks.
  const int fullTop = g_PlotBoxTop, fullBottom = g_PlotBoxBottom;
  Switch(kIdentificationTab);
  EXPECT_EQ(g_SigmaStripShown, 1);
  // The product is taken before the division, since 80 / 100 alone is 0 in integers. A box 400
  // high becomes 400 * 80 / 100 = 320.
  EXPECT_EQ(g_PlotBoxBottom - g_PlotBoxTop, (fullBottom - fullTop) * 80 / 100);
  // The strip fills the room given up by the plot. If a box from 50 to 450 keeps its top, the plot
  // ends at 370 and the strip runs from 386 to 456.
  EXPECT_EQ(g_SigmaStripTop, g_PlotBoxBottom + 16);
  EXPECT_EQ(g_SigmaStripBottom, fullBottom + 6);

  // Switched on while the identification page is showing, so that leaving the page has an overlay
  // to take away.
  g_IdOverlayOn = 1;
  Switch(1);
  EXPECT_EQ(g_SigmaStripShown, 0);
  EXPECT_EQ(g_PlotBoxTop, fullTop);
  EXPECT_EQ(g_PlotBoxBottom, fullBottom);
  // The identification's overlay goes with the page.
  EXPECT_EQ(g_IdOverlayOn, 0);
}

TEST_F(MainTabSwitchTest, IndicesOutsideTheSixPagesAreIgnored) {
  // The nearest values on either side of the valid range 0 to 5.
  for (int index : {-1, 6}) Switch(index);
  EXPECT_EQ(tabs_.shown, -1);
  EXPECT_EQ(g_ActiveMainTab, 0);
  EXPECT_TRUE(log_.Calls().empty());
}
