/*
 * Drives the main window's buttons, hot keys and menu commands and checks the state they leave
 * behind. The fixture sets the global stores to a known start, the commands run directly, and the
 * results are read from those stores, the recorded controls, the scripted host's lines, boxes and
 * beeps, and the log of upcalls. Undo steps appear in that log as text such as "RecordUndoStep 7",
 * so tests count them by their exact wording. Windows and tabs are replaced by small fakes hung
 * into the upcall tables. The later tests cover clearing the display, the recent-file list and the
 * cursor read-outs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "load/HistogramToggle.h"
#include "shell/ShellUpcalls.h"
#include "app/AppUpcalls.h"
#include "app/KeyEdit.h"
#include "calibration/CalibrationUpcalls.h"
#include "app/MainState.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "calibration/CalibrationPage.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/TruncateCommand.h"
#include "shell/TruncateCommand.h"
#include "shell/MainTabSwitch.h"
#include "shell/Upcalls.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/IdentificationPage.h"
#include "peaks/RoiCommands.h"
#include "platform/Files.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "plot/LineMarkers.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotUpcalls.h"
#include "plot/PlotFixture.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "support/ScratchDataFolder.h"
#include "support/RecordingUpcalls.h"
#include "support/LoadByPath.h"

namespace {

// A calculator window that counts how often one was deleted; like the window, it holds its handle
// from its making until it goes.
class FakeCalculator : public MarkerCalculatorView {
 public:
  // Registers itself as the plot's calculator, so the code under test finds it without the test
  // passing it on.
  FakeCalculator() { PlotInput().markerCalculator = this; }
  ~FakeCalculator() override {
    ++deleted;
    // The pointer is emptied only if it still names this window, so a newer calculator would stay
    // registered.
    if (PlotInput().markerCalculator == this) PlotInput().markerCalculator = nullptr;
  }
  void SetFieldText(int, const std::string&) override {}
  void EnableCheckBox(int, bool) override {}
  void Refresh() override {}
  // Shared by all instances because the object is gone by the time a test asks; SetUp puts it back
  // to 0.
  static inline int deleted = 0;
  // The object made here has no owner but the pointer in PlotInput. The marker command deletes it
  // on closing, or else TearDown does.
  static MarkerCalculatorView* Make() { return new FakeCalculator; }
};

// Notes tab selections and page changes in the order they come, so a test can check both the order
// and that nothing was repeated.
class FakeTabs : public MainTabs {
 public:
  void SelectTab(int index) override { calls.push_back("select " + std::to_string(index)); }
  void ShowPage(int index) override { calls.push_back("show " + std::to_string(index)); }
  void FocusPage(int) override {}
  void UpdateWindow() override {}
  std::vector<std::string> calls;
};

// Starts with animation off, the legend and histogram on, and no results, labels or recent files.
// Tests that press a toggle rely on these starting values.
class KeysAndToggles : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    g_AnimationOn = 0;  // zooms jump to their end
    g_ShowLegend = 1;
    g_HistogramMode = 1;
    g_ClickZoomMode = 0;
    g_MarkerWindowOpen = 0;
    g_SelectedResultCount = g_ResultLabelMode = 0;
    g_PeakLabelsShown = 0;
    g_PrimaryLabelsShown = 1;
    g_IdentResults.count = g_IdentResultsShown = 0;
    g_FromRecentList = 0;
    g_CurrentFilePath[0] = '\0';
    // A single space marks an unused entry of the recent-file list.
    for (std::string& f : g_RecentFiles) f = " ";
    // Forgets earlier presses; without this, the first press of a test could count as a quick one
    // after another test.
    ResetTimeIntervalPresses();
    FakeCalculator::deleted = 0;
  }
  void TearDown() override {
    // The tabs object is a local of the test and already gone here, so the table must not keep its
    // address.
    ShellUpcallTable().mainTabs = nullptr;
    RemoveUpcalls();
    // Frees a calculator that a test left open. Its destructor empties the pointer, and deleting a
    // null pointer does nothing.
    delete PlotInput().markerCalculator;
    g_MarkerWindowOpen = 0;
    for (std::string& f : g_RecentFiles) f = " ";
    g_CurrentFilePath[0] = '\0';
    PlotFixture::TearDown();
  }
  // Counts exact matches of the whole logged text, number included.
  int Calls(const std::string& call) const {
    return static_cast<int>(std::count(log_.Calls().begin(), log_.Calls().end(), call));
  }
  bool Posted(const std::string& line) {
    return std::find(host_->Lines().begin(), host_->Lines().end(), line) != host_->Lines().end();
  }
  UpcallLog log_;
};

// Half the present width is added, a quarter on each side: 10 .. 40 is 30 wide, gains 7.5 at both
// ends and becomes 2.5 .. 47.5. From 2 .. 32 the left end would be -5.5 and stops at 0. From 900
// .. 1900 the right end would be 2150 and stops at 1998, unless the second spectrum raises the cap
// to 3148.95.
TEST_F(KeysAndToggles, PartialZoomOutWidensByHalfWithinTheCap) {
  struct Case {
    double xmin, xmax;
    bool second;
    double left, right;
  };
  // Identity calibration over 1000 channels: the cap is 2 x 999; a second spectrum of 3000
  // channels raises it to 1.05 x 2999.
  const Case cases[] = {
      {10, 40, false, 2.5, 47.5},
      {2, 32, false, 0, 39.5},
      {900, 1900, false, 650, 1998},
      {900, 1900, true, 650, 2150},
  };
  for (const Case& c : cases) {
    g_PlotSecondLoaded = c.second ? 1 : 0;
    g_SecondChannelCount = 3000;
    SetCalibration(0.0, 1.0, 0.0, true);
    // The range is set in the plot and in the globals, so that both agree before the command reads
    // it.
    SetPlotXRange(c.xmin, c.xmax);
    g_PlotXMin = c.xmin, g_PlotXMax = c.xmax;
    log_.Clear();
    OnPartialZoomOut();
    EXPECT_DOUBLE_EQ(g_PlotXMin, c.left) << c.xmin << " .. " << c.xmax;
    EXPECT_DOUBLE_EQ(g_PlotXMax, c.right) << c.xmin << " .. " << c.xmax;
    EXPECT_EQ(Calls("RecordUndoStep 7"), 1);
  }
}

// A shift of one decade on the logarithmic axis equals a factor of 10, so multiplier 2 with shift
// 1 becomes 20 with shift 0, and the second spectrum keeps its height relative to the first.
TEST_F(KeysAndToggles, LinearScaleFoldsTheSecondSpectrumsOffsetIntoItsMultiplier) {
  g_PlotLogY = 1;
  g_SecondLogShift = 1;
  g_SecondMultiplier = 2;
  OnLinearScaleButton();
  EXPECT_EQ(g_PlotLogY, 0);
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 20);
  EXPECT_DOUBLE_EQ(g_SecondMultiplierLog10, std::log10(20.0));
  EXPECT_EQ(g_SecondLogShift, 0);
  EXPECT_EQ(controls_->ControlAt(kLinearScaleButton).check, 1);
  EXPECT_EQ(controls_->ControlAt(kLogScaleButton).check, 0);
  EXPECT_EQ(Calls("RecordUndoStep 1"), 1);

  // Pressing it again changes nothing and records nothing.
  OnLinearScaleButton();
  EXPECT_EQ(Calls("RecordUndoStep 1"), 1);

  // Going back to the logarithmic scale leaves the multiplier at 20; the shift is not split off
  // again.
  OnLogScaleButton();
  EXPECT_EQ(g_PlotLogY, 1);
  EXPECT_EQ(controls_->ControlAt(kLogScaleButton).check, 1);
  EXPECT_EQ(controls_->ControlAt(kLinearScaleButton).check, 0);
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 20);
  EXPECT_EQ(Calls("RecordUndoStep 1"), 2);
}

// With nothing loaded the user is told in the posted line and in the status text, with one beep.
TEST_F(KeysAndToggles, SaveButtonWithoutASpectrumWritesNothingAndBeeps) {
  OnSaveButton();
  EXPECT_TRUE(Posted("INFO> Sorry, nothing to save."));
  EXPECT_EQ(g_StatusText, "  Sorry, nothing to save.");
  EXPECT_EQ(host_->Beeps().size(), 1u);

  // With a spectrum the button saves as IAEA SPE, Ctrl+S as CHN and Ctrl+G as PCF (each save
  // dialog cancelled here).
  g_SpectrumLoaded = 1;
  const int savedChoice = g_StoredCalibrationChoice;
  g_StoredCalibrationChoice = 1;
  std::vector<std::string> titles;
  // An empty name stands for a cancelled dialog. The request is still recorded, so its title tells
  // which format the command chose.
  host_->QueueSaveFile("");
  OnSaveButton();
  titles.push_back(host_->LastSaveRequest().title);
  host_->QueueSaveFile("");
  // A return of 0 means the hot key was dealt with here and leaves the window no command to run.
  EXPECT_EQ(RunHotKeyCommand(404), 0);
  titles.push_back(host_->LastSaveRequest().title);
  host_->QueueSaveFile("");
  EXPECT_EQ(RunHotKeyCommand(405), 0);
  titles.push_back(host_->LastSaveRequest().title);
  g_StoredCalibrationChoice = savedChoice;
  EXPECT_EQ(titles, (std::vector<std::string>{"Save as SPE Format", "Save as CHN Format", "Save as PCF Format"}));
}

// Each press sets one check and clears the other, so the two buttons can never both look pushed.
TEST_F(KeysAndToggles, ZoomModePairKeepsOneButtonPushed) {
  OnZoomModeButton(1);
  EXPECT_EQ(g_ClickZoomMode, 1);
  EXPECT_EQ(controls_->ControlAt(kClickZoomButton).check, 1);
  EXPECT_EQ(controls_->ControlAt(kDragZoomButton).check, 0);
  OnZoomModeButton(0);
  EXPECT_EQ(g_ClickZoomMode, 0);
  EXPECT_EQ(controls_->ControlAt(kClickZoomButton).check, 0);
  EXPECT_EQ(controls_->ControlAt(kDragZoomButton).check, 1);
}

// Some hot keys return a command number for the window to run, while others act at once and return
// 0.
TEST_F(KeysAndToggles, HotKeysThatTheWindowRunsGiveTheirCommands) {
  EXPECT_EQ(RunHotKeyCommand(410), kCopyGraphicsCommand);
  EXPECT_EQ(RunHotKeyCommand(418), kSaveGraphicsCommand);
  EXPECT_EQ(RunHotKeyCommand(413), kHelpDocumentCommand);
  EXPECT_EQ(RunHotKeyCommand(407), kExitMenuCommand);
  // Ctrl+W with no chart beeps; Ctrl+P sets the pending label value first.
  g_PendingLabelValue = 5;
  EXPECT_EQ(RunHotKeyCommand(611), 0);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  // With the chart open it reaches the chart's waterfall instead, which needs two records.
  g_ChartOpen = 1;
  RunHotKeyCommand(611);
  g_ChartOpen = 0;
  // The count is still 1 from the press without a chart; with the chart open the key gives a
  // message instead of a beep.
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_EQ(host_->LastText(), "Need more than one spectra/records.");
  RunHotKeyCommand(406);
  EXPECT_EQ(g_PendingLabelValue, 0);
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> No Peak/Label Selected!"}) << "nothing highlighted";
  // One recorded step gives undo something to take back: key 402 lowers the depth from 1 to 0 and
  // key 403 raises it to 1 again.
  RecordUndoStep(kUndoPlotWindow);
  RunHotKeyCommand(402);
  EXPECT_EQ(g_UndoDepth, 0);
  RunHotKeyCommand(403);
  EXPECT_EQ(g_UndoDepth, 1);
}

// Both displays start switched on, so the first press of each turns it off and the second restores
// it. All four presses record an undo step.
TEST_F(KeysAndToggles, LegendAndHistogramSayWhatTheyDid) {
  OnDisplayLegend();
  OnDisplayLegend();
  OnHistogramDisplay();
  OnHistogramDisplay();
  const std::vector<std::string> expected{"INFO> Legend turned off.", "INFO> Legend turned on.",
                                          "INFO> Histogram plot turned off.", "INFO> Histogram plot turned on."};
  EXPECT_EQ(host_->Lines(), expected);
  EXPECT_EQ(g_ShowLegend, 1);
  EXPECT_EQ(g_HistogramMode, 1);
  EXPECT_TRUE(controls_->CommandAt(kDisplayLegendCommand).checked);
  EXPECT_TRUE(controls_->CommandAt(kHistogramDisplayCommand).checked);
  EXPECT_EQ(Calls("RecordUndoStep 4"), 4);
}

// In the second case a pixel is 1500 / 600 = 2.5 wide. The middle pixel 400 lies at 1250, past the
// end at 999; pixel 300 gives 1000, still outside, and pixel 299 gives 997.5, the first one
// inside.
TEST_F(KeysAndToggles, MarkerLineStandsInsideTheSpectrumOrAtTheLeftEdge) {
  struct Case {
    double xmin, xmax;
    double energy;
  };
  // Box 100 .. 700, spectrum up to 999: the middle pixel 400, stepped left to pixel 299 (997.5)
  // or to the left edge.
  const Case cases[] = {
      {0, 1000, 500},
      {500, 2000, 997.5},  // zoomed past the spectrum's end
      {1200, 2000, 1200},  // nothing of the spectrum in view: the left edge
  };
  for (const Case& c : cases) {
    g_PlotXMin = c.xmin, g_PlotXMax = c.xmax;
    g_MarkerEnergy = 0;
    g_MarkerLineOn = 0;
    ToggleMarkerLine();
    EXPECT_EQ(g_MarkerLineOn, 1);
    EXPECT_DOUBLE_EQ(g_MarkerEnergy, c.energy) << c.xmin;
    // The calibration is the identity, so the channel must equal the energy.
    EXPECT_NEAR(g_MarkerChannel, c.energy, 1e-6);
    ToggleMarkerLine();
    EXPECT_EQ(g_MarkerLineOn, 0);
  }
  // Three cases with two toggles each: switching the line off records a step as well.
  EXPECT_EQ(Calls("RecordUndoStep 5"), 6);
}

// The line and its calculator go together: the first toggle makes the window through the factory,
// the second deletes it.
TEST_F(KeysAndToggles, MarkerLineOpensItsCalculatorAndClosesIt) {
  ShellUpcallTable().makeMarkerWindow = &FakeCalculator::Make;
  ToggleMarkerLine();
  EXPECT_EQ(g_MarkerWindowOpen, 1);
  EXPECT_NE(PlotInput().markerCalculator, nullptr);
  EXPECT_TRUE(controls_->CommandAt(kMarkerLineCommand).checked);
  ToggleMarkerLine();
  EXPECT_EQ(g_MarkerWindowOpen, 0);
  EXPECT_EQ(PlotInput().markerCalculator, nullptr);
  EXPECT_EQ(FakeCalculator::deleted, 1);
  EXPECT_FALSE(controls_->CommandAt(kMarkerLineCommand).checked);
}

// Selected results come first: the menu then flips the result labels alone, and so does the button
// while the identification page is open. Otherwise the command works on the spectra's labels. With
// no second labels it flips the primary ones; with second labels it shows both sets, or hides them
// if they were showing.
TEST_F(KeysAndToggles, PeakLabelRule) {
  struct Case {
    const char* name;
    bool button;
    int secondLabels, secondShown, primaryLabels, selected, tab, resultMode, primary;
    int expectPrimary, expectSecond, expectResult;
    bool expectCheck;
  };
  const Case cases[] = {
      {"no second labels flips the primary", false, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, false},
      {"and back", false, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, true},
      {"second labels hidden: both shown", false, 3, 0, 2, 0, 0, 0, 0, 1, 1, 0, true},
      {"no primary labels: second hidden", false, 3, 1, 0, 0, 0, 0, 1, 1, 0, 0, false},
      {"both hidden", false, 3, 1, 2, 0, 0, 0, 1, 0, 0, 0, false},
      {"menu with selected results flips them", false, 3, 1, 2, 1, 0, 0, 1, 0, 0, 1, true},
      {"button on the identification page", true, 0, 0, 2, 2, kIdentificationTab, 0, 1, 1, 0, 1, true},
      {"button elsewhere follows the rule", true, 0, 0, 2, 2, 0, 0, 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    g_SecondPeakLabelCount = c.secondLabels;
    g_SecondLabelsShown = c.secondShown;
    g_PeakLabelCount = c.primaryLabels;
    g_SelectedResultCount = c.selected;
    g_ActiveMainTab = c.tab;
    g_ResultLabelMode = c.resultMode;
    g_PrimaryLabelsShown = c.primary;
    // Reset for each case, so a 1 afterwards means that this command flipped it.
    g_ResultLabelsShown = 0;
    OnPeakLabelsCommand(c.button);
    EXPECT_EQ(g_PrimaryLabelsShown, c.expectPrimary) << c.name;
    EXPECT_EQ(g_SecondLabelsShown, c.expectSecond) << c.name;
    EXPECT_EQ(g_ResultLabelsShown, c.expectResult) << c.name;
    // The check mark does not simply copy g_PrimaryLabelsShown: in the case without primary labels
    // that flag stays 1 and the command is unchecked.
    EXPECT_EQ(controls_->CommandAt(kDisplayPeakLabelsCommand).checked, c.expectCheck) << c.name;
  }
  EXPECT_EQ(Calls("RecordUndoStep 27"), 8);
}

// In result label mode the button returns before it touches the menu command at all. The menu
// entry is not held back by that mode.
TEST_F(KeysAndToggles, LabelsButtonDoesNothingWhileTheResultsShowTheirOwnLabels) {
  g_ResultLabelMode = 1;
  g_PrimaryLabelsShown = 1;
  OnPeakLabelsCommand(true);
  EXPECT_EQ(g_PrimaryLabelsShown, 1);
  EXPECT_FALSE(controls_->CommandTouched(kDisplayPeakLabelsCommand));
  // The menu makes the controls available the first time.
  OnPeakLabelsCommand(false);
  EXPECT_EQ(g_PeakLabelsShown, 1);
  EXPECT_TRUE(controls_->ControlAt(kPeakLabelsButton).shown);
  EXPECT_TRUE(controls_->CommandAt(kDisplayPeakLabelsCommand).enabled);
}

// Gaps of 300 and 400 ms still count as quick, while 401 ms is a pause. The third press in a quick
// run switches the display on, and the message, status text and beep come with that press alone.
TEST_F(KeysAndToggles, ThreeQuickTimeIntervalPressesTurnTheDisplayOn) {
  g_TimeIntervalDisplay = 1;
  OnTimeIntervalKey(10'000);  // a first press is a slow one: off, silently
  EXPECT_EQ(g_TimeIntervalDisplay, 0);
  OnTimeIntervalKey(10'300);
  EXPECT_EQ(g_TimeIntervalDisplay, 0);
  OnTimeIntervalKey(10'700);
  EXPECT_EQ(g_TimeIntervalDisplay, 1);
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> Time Interval Display On"});
  EXPECT_EQ(g_StatusText, " Time Interval Display Turned On   ");
  EXPECT_EQ(host_->Beeps().size(), 1u);
  OnTimeIntervalKey(11'000);  // a fourth keeps it, without a second message
  EXPECT_EQ(g_TimeIntervalDisplay, 1);
  EXPECT_EQ(host_->Lines().size(), 1u);
  OnTimeIntervalKey(11'401);  // after a pause: off, silently
  EXPECT_EQ(g_TimeIntervalDisplay, 0);
  EXPECT_EQ(host_->Lines().size(), 1u);
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

// The display is cleared twice, by two different entry points, after a good deal of state has been
// set. The second run finds everything already cleared and must neither fail nor change the
// result.
TEST_F(KeysAndToggles, ClearDisplayTwiceEndsInTheNoFileState) {
  FakeTabs tabs;
  InstallUpcalls();
  ShellUpcallTable().mainTabs = &tabs;
  ShellUpcallTable().makeMarkerWindow = &FakeCalculator::Make;
  g_SpectrumLoaded = 1;
  ToggleMarkerLine();
  ASSERT_EQ(g_MarkerWindowOpen, 1);
  g_PrimaryChannelCount = 1000;
  g_RoiCount = 3;
  g_RoiTable.gaussians[0] = 2;
  g_PeakLabelCount = 2;
  g_PeakLabels[0].text = "Cs-137";
  g_SystemType = 99;
  g_CurrentRecord = 4;
  g_ActiveMainTab = kCalibrationTab;
  g_WaterfallRowsCombined = 4;
  g_WaterfallShown = g_WaterfallBuilt = g_ChartUpdateRequired = 1;
  g_Busy = 0;
  // Drops the undo step recorded by switching the marker line on, so the counts below belong to
  // the clearing.
  log_.Clear();

  OnClearDisplay();  // the loader's call reaches it
  ClearDisplay();

  EXPECT_EQ(Calls("RecordUndoStep 26"), 2);
  // No identification results were listed, so their own undo step is not recorded.
  EXPECT_EQ(Calls("RecordUndoStep 55"), 0);
  EXPECT_EQ(g_RoiTable.gaussians[0], 1);  // the ROI clear reset the slots' settings
  EXPECT_EQ(g_MarkerLineOn, 0);
  EXPECT_EQ(g_MarkerWindowOpen, 0);
  // Still one after two clearings: the second finds no calculator to delete.
  EXPECT_EQ(FakeCalculator::deleted, 1);
  EXPECT_EQ(g_PrimaryChannelCount, kClearedDisplayChannels);
  EXPECT_EQ(g_PlotXMin, 0);
  EXPECT_EQ(g_PlotXMax, 3000);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 3.0);
  for (int id : {1007, 1006, 1003, 1009}) EXPECT_FALSE(controls_->ControlAt(id).enabled) << id;
  for (int id : kSpectrumCommandIds) EXPECT_FALSE(controls_->CommandAt(id).enabled) << id;
  EXPECT_FALSE(controls_->ControlAt(kPeakLabelsButton).shown);
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 0);
  EXPECT_TRUE(g_PeakLabels[0].text.empty());
  EXPECT_EQ(g_ClearRoisKeepLabels, 0);
  EXPECT_EQ(g_SystemType, 0);
  EXPECT_EQ(g_CurrentRecord, 0);
  EXPECT_EQ(g_ActiveMainTab, 0);
  // The waterfall of the file that was shown is gone, and a new one starts from single rows.
  EXPECT_EQ(g_WaterfallRowsCombined, 1);
  EXPECT_EQ(g_WaterfallShown + g_WaterfallBuilt + g_ChartUpdateRequired, 0);
  // One change of tab for two clearings: the first leaves the calibration tab, and the second
  // finds tab 0 already active.
  EXPECT_EQ(tabs.calls, (std::vector<std::string>{"select 0", "show 0"}));
  EXPECT_EQ(host_->Lines().back(), "CLEAR");
  // Each clearing posts its own line, even when there was nothing left to clear.
  EXPECT_EQ(std::count(host_->Lines().begin(), host_->Lines().end(), "CLEAR"), 2);
}

// Runs with the calibration page closed and open, because the markers must vanish in both
// situations. The three entries cover a found peak, a user line and a calibration line at channels
// 100, 101 and 102.
TEST_F(KeysAndToggles, ClearDisplayRemovesFoundPeaksUserLinesAndCalibrationLines) {
  InstallUpcalls();
  for (int tab : {0, kCalibrationTab}) {
    SCOPED_TRACE(tab);
    g_ActiveMainTab = tab;
    const int kinds[] = {kFoundPeakKindFound, kFoundPeakKindUserLine, kFoundPeakKindCalibrationLine};
    for (int i = 0; i < 3; ++i) g_FoundPeaks[i] = FoundPeak{100.0 + i, 0.0, kinds[i], -1, -1, -1.0, 0.0};
    g_FoundPeakCount = 3;
    UpdatePlotLineMarkers();
    ASSERT_EQ(g_LineMarkerCount, 3);
    // Set to 0 beforehand, so the 1 found afterwards must come from the clearing.
    g_PeakSearchNeeded = 0;
    ClearDisplay();
    EXPECT_EQ(g_FoundPeakCount, 0);
    EXPECT_EQ(g_LineMarkerCount, 0) << "the markers are drawn again without them";
    EXPECT_EQ(g_PeakSearchNeeded, 1) << "the next search on the calibration page searches afresh";
  }
}

// The step for the results has to be recorded before the step for the display, while the results
// are still there to be kept. The check therefore looks at the first two entries of the log and
// not just at their number.
TEST_F(KeysAndToggles, ClearDisplayKeepsIdentificationResultsUndoableAndClearsThePanel) {
  g_IdentResults.count = 2;
  ClearDisplay();
  EXPECT_EQ(log_.Calls()[0], "RecordUndoStep 55");
  EXPECT_EQ(log_.Calls()[1], "RecordUndoStep 26");
  EXPECT_EQ(Calls("DrawResultsPanel -1"), 1);
}

// A file is pushed onto the list when the display showing it is cleared. Nothing is pushed if it
// is already on top, if no file was shown, or if the recent-file command set g_FromRecentList. The
// last clearing pushes c.spe and moves a.spe and b.spe down one place.
TEST_F(KeysAndToggles, ClearDisplayPutsTheShownFileOnTopOfTheRecentList) {
  RecordingRecentFilesMenu menu;
  // The menu is a local object, so the earlier pointer is kept and put back at the end of the
  // test.
  RecentFilesMenu* previous = std::exchange(AppUpcallTable().recentFilesMenu, &menu);
  g_MaxLastFiles = 4;
  g_RecentFiles[1] = "/d/a.spe";
  g_RecentFiles[2] = "/d/b.spe";

  CopyBounded(g_CurrentFilePath, "/d/a.spe");  // already on top: nothing moves
  ClearDisplay();
  EXPECT_EQ(g_RecentFiles[2], "/d/b.spe");
  g_CurrentFilePath[0] = '\0';  // no file since start-up: nothing is pushed
  ClearDisplay();
  EXPECT_EQ(g_RecentFiles[1], "/d/a.spe");
  CopyBounded(g_CurrentFilePath, "/d/c.spe");
  g_FromRecentList = 1;  // the recent-file command moves its entry itself
  ClearDisplay();
  EXPECT_EQ(g_RecentFiles[1], "/d/a.spe");
  g_FromRecentList = 0;
  ClearDisplay();
  EXPECT_EQ((std::vector<std::string>{g_RecentFiles[1], g_RecentFiles[2], g_RecentFiles[3]}),
            (std::vector<std::string>{"/d/c.spe", "/d/a.spe", "/d/b.spe"}));
  EXPECT_EQ(menu.Items().size(), 3u);
  AppUpcallTable().recentFilesMenu = previous;
}

class RecentFileCommands : public KeysAndToggles {
 protected:
  ScratchDataFolder folder_;
};

// Choosing entry 5 puts it first and moves f1 to f4 down one place each, so f4 ends up fifth.
TEST_F(RecentFileCommands, ChoosingTheLastEntryMovesItToTheTopWhateverTheLoad) {
  RecordingRecentFilesMenu menu;
  RecentFilesMenu* previous = std::exchange(AppUpcallTable().recentFilesMenu, &menu);
  g_MaxLastFiles = 9;
  for (int k = 1; k <= 4; ++k) g_RecentFiles[k] = "/d/f" + std::to_string(k) + ".spe";
  // A spreadsheet is refused by the loader: the move happens all the same.
  const std::string chosen = folder_ / "sheet.xls";
  folder_.Write("sheet.xls", std::string(200, 'x'));
  g_RecentFiles[5] = chosen;
  OpenRecentFile(5);
  EXPECT_EQ((std::vector<std::string>{g_RecentFiles[1], g_RecentFiles[2], g_RecentFiles[5]}),
            (std::vector<std::string>{chosen, "/d/f1.spe", "/d/f4.spe"}));
  // The load mode and the recent-list flag are back at 0 even though the load was refused; a flag
  // left at 1 would keep the next clearing from pushing its file.
  EXPECT_EQ(g_LoadMode, 0);
  EXPECT_EQ(g_FromRecentList, 0);
  ASSERT_EQ(menu.Items().size(), 5u);
  EXPECT_EQ(menu.Items()[1].text, "2.  /d/f1.spe");
  AppUpcallTable().recentFilesMenu = previous;
}

// The check for the file comes before the move, so a missing file leaves the order as it was,
// unlike a file that exists but is refused by the loader.
TEST_F(RecentFileCommands, AMissingFileShowsTheErrorBoxAndLeavesTheList) {
  g_RecentFiles[1] = "/d/f1.spe";
  g_RecentFiles[2] = folder_ / "gone.spe";
  OpenRecentFile(2);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
  EXPECT_NE(host_->Boxes()[0].text.find("gone.spe"), std::string::npos);
  EXPECT_EQ(g_RecentFiles[1], "/d/f1.spe");
  EXPECT_EQ(g_RecentFiles[2], folder_ / "gone.spe");
}

// Five ways of changing the spectrum or its axis must each empty the read-outs, since the old
// values no longer describe what lies under the cursor.
TEST_F(RecentFileCommands, CursorReadoutsEmptyWhenTheSpectrumUnderThemChanges) {
  // Keeps the whole table, because installing the page's commands replaces entries in it; the copy
  // is put back at the end.
  const CalibrationUpcalls previousActions = CalibrationUpcallTable();
  InstallCalibrationPageCommands();
  const std::string junk = folder_ / "junk.dll";
  folder_.Write("junk.dll", std::string(200, 'j'));
  struct Case {
    const char* trigger;
    std::function<void()> run;
    const char* energy;  // the energy read-out after it
  } cases[] = {
      {"Clear Display", [] { ClearDisplay(); }, ""},
      {"refused load",
       [&junk] {
         LoadFileByPath(junk);
       },
       ""},
      {"truncation",
       [] {
         // Stands in for the dialog and picks 512 channels of the 1000 loaded.
         ShellUpcallTable().runTruncateDialog = [] { g_TruncateChannelCount = 512; };
         OnTruncateSpectrum();
       },
       ""},
      // In channels there is no energy to show.
      {"toggle to channels", [] { ToggleChannelEnergyAxis(); }, "NA"},
      {"toggle back to energy", [] { ToggleChannelEnergyAxis(); }, ""},
  };
  g_StoredCalibrationChoice = 1;
  // The order of the cases matters: the last one switches back to energy what the one before it
  // switched to channels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    // Loaded afresh for each case, since clearing the display unloads the spectrum.
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = 1000;
    Controls().SetControlText(1295, "412");
    Controls().SetControlText(1294, "1,203");
    Controls().SetControlText(1297, "1236.0");
    // Starts at 1 so that the 0 expected below shows that the command reset it.
    g_ReadoutIsNA = 1;
    c.run();
    EXPECT_EQ(controls_->ControlText(1295), "");
    EXPECT_EQ(controls_->ControlText(1294), "");
    EXPECT_EQ(controls_->ControlText(1297), c.energy);
    EXPECT_EQ(g_ReadoutIsNA, 0) << "leaving the plot shows NA again";
  }
  CalibrationUpcallTable() = previousActions;
}

}  // namespace
