/*
 * Drives MainTimer with timers that move only when a test advances them, so delays can be checked
 * to the millisecond. Timer kMainTimerId serves three jobs: finishing the start-up, running a
 * pending autoscale and saving a moved window's position; g_FirstTickDone and the pending flags
 * decide which one a tick does. Timers with other ids handle the question about a new user line,
 * the drop retry and the stored calibration's combo text. Outcomes are read from globals, the
 * scripted host, the recorded plot and files in a scratch folder.
 */
#include "shell/MainTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/HotKeys.h"
#include "stores/IdentStores.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationUpcalls.h"
#include "app/Settings.h"
#include "app/Undo.h"
#include "app/WindowPositions.h"
#include "shell/CommandLine.h"
#include "load/DropFiles.h"
#include "peaks/FoundPeaks.h"
#include "platform/Files.h"
#include "platform/ManualTimers.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"
#include "support/EndProcessRecorder.h"
#include "support/NuclidePagesAbsent.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

const char kUserLineQuestion[] =
    "Do you want to add this \"User Line\"?\n\nNOTE: After adding you may drag \n"
    "the User Line to a new position.";

class MainTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this at 0 the next tick of the main timer is the start-up tick. Tests of later
    // behaviour set it to 1 themselves.
    g_FirstTickDone = 0;
    g_StartupFinished = 0;
    g_AutoscalePending = 0;
    g_PositionSavePending = 0;
    g_UserLinePending = 0;
    g_PresentationMode = 0;
    g_PeakLabelCount = 0;
    g_PrimaryLabelsShown = 1;
    g_InstanceNumber = 1;
    // The last known window position is 10, 10. The position files written below and the move "to
    // where it already is" rely on these numbers.
    g_LastWindowLeft = g_LastWindowTop = 10;
    g_LineMarkerCount = 0;
    g_PendingUserLineChannel = 0;
    // Markers are numbered from 0, so -1 stands for no highlighted marker.
    g_HighlightedMarker = -1;
    SetCommandLineArguments({"vantorel"});
    // A plot laid out on a window-less host, animating on a clock that moves 10 ms a reading.
    SetPlotClock([this] { return clockMs_ += 10; });
    InitPlotBox(100, 50, 700, 450, 0);
    SetPlotXRange(0, 3000);
    SetPlotYRange(0, 1000, 0);
    g_StatusTextShown = 0;
    g_StatusText.clear();
  }
  // The plot clock is a lambda that holds this fixture's address, so it has to be taken out before
  // the fixture is destroyed.
  void TearDown() override {
    g_FirstTickDone = 0;
    g_PresentationMode = 0;
    SetCommandLineArguments({});
    SetPlotClock(nullptr);
  }

  std::string PositionFile() const { return folder_.Read(kPositionFileName); }

  ScratchDataFolder folder_;
  ScriptedHostGuard host_;
  RecordingPlotHost plot_;
  PlotHostScope plotScope_{plot_};
  int64_t clockMs_ = 0;
  UpcallLog log_;
  platform::ManualTimers timers_;
  // Declared after timers_, which it is built on.
  MainTimer timer_{timers_};
};

TEST_F(MainTimerTest, TheFirstTickFinishesTheStartUpOnce) {
  LeaveNuclidePagesUnbuilt();
  ASSERT_TRUE(timer_.Start());
  // One millisecond short of the 200 ms delay: nothing may have happened yet. The Advance(1) below
  // makes the tick due.
  timers_.Advance(199);
  EXPECT_EQ(g_FirstTickDone, 0);
  // Cleared here so that the 1 expected after the tick shows that the tick itself registered the
  // hot keys.
  g_HotKeysRegistered = 0;
  g_ShellDocumentOpen = 1;
  timers_.Advance(1);
  EXPECT_EQ(g_FirstTickDone, 1);
  EXPECT_EQ(g_StartupFinished, 1);
  EXPECT_FALSE(timers_.IsRunning(kMainTimerId));
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_EQ(g_ShellDocumentOpen, 0) << "the hot keys registered: the main window is active";
  // A lower bound, not an exact size, so entries can be added without touching this test.
  EXPECT_GT(g_AddNuclideCount, 100);
  EXPECT_EQ(g_EnergySearch.toleranceText[0], "10.0");
  EXPECT_EQ(g_EnergySearch.toleranceText[1], "10.0");
  EXPECT_EQ(g_HotKeysRegistered, 1);
  EXPECT_EQ(host_->Lines(), (std::vector<std::string>{"CLEAR", "CLEAR"}));
  EXPECT_EQ(g_CursorLinePen, (platform::Pen{platform::PenStyle::Solid, 1, platform::RGB(155, 155, 155)}));
  EXPECT_EQ(g_DetectorResolutionMask, 4);

  log_.Clear();
  // The first tick stopped the timer, so the test starts it again. With g_FirstTickDone at 1 and
  // neither an autoscale nor a save pending, this tick has nothing to do.
  timers_.SetTimer(kMainTimerId, 10);
  timers_.Advance(10);
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_EQ(host_->Lines().size(), 2u);  // no second start-up
}

TEST_F(MainTimerTest, PresentationModeIsAnnouncedUnlessTheCommandLineFileFailed) {
  // The $DATA range 0 39 includes both ends, so the loop below has to supply exactly 40 counts.
  std::string spectrum = "$SPEC_ID:\nx\n$MEAS_TIM:\n10 10\n$DATA:\n0 39\n";
  for (int c = 0; c < 40; ++c) spectrum += "1\n";
  folder_.Write("a.spe", spectrum + "$ENER_FIT:\n0 3\n");
  g_PresentationMode = 1;
  g_FirstRunOfVersion = 0;  // a first run of a version turns presentation mode off
  // The file gone.spe is never written, so the second round takes the path where the command
  // line's file cannot be opened.
  for (const char* name : {"a.spe", "gone.spe"}) {
    const bool opens = std::string(name) == "a.spe";
    // Put back to 0 so that the start-up runs a second time for the second file name.
    g_FirstTickDone = 0;
    g_StatusTextShown = 0;
    log_.Clear();
    host_->ClearRecords();
    SetCommandLineArguments({"vantorel", folder_ / name});
    timers_.SetTimer(kMainTimerId, 200);
    timers_.Advance(200);
    const std::vector<std::string>& calls = log_.Calls();
    ASSERT_EQ(g_FirstTickDone, 1);
    if (opens) {
      EXPECT_NE(std::find(calls.begin(), calls.end(), "RecordUndoStep 26"), calls.end()) << "the loader ran";
      EXPECT_EQ(g_StatusTextShown, 1);
      EXPECT_EQ(g_StatusText, "  Presentation Mode Turned On  ");
      EXPECT_TRUE(host_->Boxes().empty());
    } else {
      // When the file fails, its error box stands in place of the announcement, but the rest of
      // the start-up still has to run.
      EXPECT_EQ(g_StatusTextShown, 0);
      EXPECT_EQ(g_EnergySearch.toleranceText[0], "10.0") << "the start-up finished";
      ASSERT_EQ(host_->Boxes().size(), 1u);
      EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
    }
  }
}

TEST_F(MainTimerTest, ATimerThatCannotBeInstalledEndsTheProcess) {
  // Refuses to install a timer, which leads Start to its error path. The test builds its own
  // MainTimer on it, since the fixture's timer_ is tied to timers_.
  class RefusingTimers : public platform::WindowTimers {
   public:
    bool SetTimer(int, int) override { return false; }
    void KillTimer(int) override {}
    bool IsRunning(int) const override { return false; }
  } refusing;
  // Records the request to end the process. It has to exist before Start is called, as the exit
  // codes are read from it afterwards.
  EndProcessRecorder exits;
  MainTimer timer(refusing);
  EXPECT_FALSE(timer.Start());
  EXPECT_EQ(host_->LastText(), "Cannot Install Timer!");
  // The process ends with code 0, even though the start failed.
  EXPECT_EQ(exits.ExitCodes(), std::vector<int>{0});
}

TEST_F(MainTimerTest, FiveMovesWithinHalfASecondSaveOnePosition) {
  g_FirstTickDone = 1;
  folder_.Write(kPositionFileName, "1:10:10:\r\nEND\r\n");
  // The moves come at 0, 100, 200, 300 and 400 ms, to 20, 30, 40, 50 and 60. Each one restarts the
  // 500 ms delay, so the save falls due at 900 ms and writes the last position. Without the
  // restart, the first delay would run out at 500 ms, during the wait below.
  for (int i = 1; i <= 5; ++i) {
    timer_.OnWindowPosChanged(10 + 10 * i, 10 + 10 * i, false);
    // No wait follows the fifth move, so the 499 ms below count from that move.
    if (i < 5) timers_.Advance(100);
  }
  timers_.Advance(499);
  EXPECT_EQ(PositionFile(), "1:10:10:\r\nEND\r\n");
  timers_.Advance(1);
  EXPECT_EQ(PositionFile(), "1:60:60:\r\nEND\r\n");
  EXPECT_EQ(g_PositionSavePending, 0);
  EXPECT_FALSE(timers_.IsRunning(kMainTimerId));
}

TEST_F(MainTimerTest, MovesThatSaveNothing) {
  // One row for each reason to ignore a move. In the second row the first tick is done and the
  // position differs from 10, 10, so the minimised flag is the row's special condition; Windows
  // parks minimised windows at -32000, a place not worth restoring.
  struct Case {
    const char* what;
    int firstTickDone, left, top;
    bool minimised;
  } cases[] = {
      {"before the first tick", 0, 50, 50, false},
      {"minimised", 1, -32000, -32000, true},
      {"to where it already is", 1, 10, 10, false},
  };
  for (const Case& c : cases) {
    g_FirstTickDone = c.firstTickDone;
    timer_.OnWindowPosChanged(c.left, c.top, c.minimised);
    EXPECT_FALSE(timers_.IsRunning(kMainTimerId)) << c.what;
    EXPECT_EQ(g_PositionSavePending, 0) << c.what;
  }
  g_FirstTickDone = 1;  // no first tick runs below
  // Twice the save delay, long enough for a wrongly started timer to show itself by creating the
  // file.
  timers_.Advance(1000);
  EXPECT_FALSE(platform::FileExists(folder_ / kPositionFileName));
}

TEST_F(MainTimerTest, APendingAutoscaleRunsBeforeAPendingPositionSave) {
  g_FirstTickDone = 1;
  // There must be labels for the layout flag recorded below to have something to apply to.
  g_PeakLabelCount = 2;
  folder_.Write(kPositionFileName, "1:10:10:\r\nEND\r\n");
  // Every showing of the plot, with whether it was an animation frame and whether the labels kept
  // their layout: the autoscale's frames keep it, the redraw that follows lays them out again.
  std::vector<std::pair<bool, int>> shown;
  plot_.OnPresent([&](bool sync) { shown.emplace_back(sync, g_ReuseLabelLayout); });
  g_AutoscalePending = 1;  // as the plot's key handler leaves it
  // The main timer has a single slot: the move below replaces the 600 ms with 500 ms. One tick
  // then finds both jobs pending, which is the case under test.
  timers_.SetTimer(kMainTimerId, 600);
  timer_.OnWindowPosChanged(40, 40, false);  // restarts timer 1 at 500 ms
  timers_.Advance(500);
  EXPECT_TRUE(log_.Calls().empty());
  // Nine frames and the closing redraw make ten. An ASSERT is used because shown.back() below
  // needs a list that is not empty.
  ASSERT_GE(shown.size(), 10u);
  int frames = 0;
  // The last showing is left out, since it is the redraw and is checked separately. The earlier
  // ones must have kept the label layout, whether or not they count as frames.
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    frames += shown[i].first ? 1 : 0;
    EXPECT_EQ(shown[i].second, 1) << i;
  }
  // The count is repeatable because the plot's clock moves 10 ms a reading and does not follow
  // real time.
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(shown.back(), std::make_pair(false, 0));  // the redraw
  EXPECT_EQ(g_ReuseLabelLayout, 0);
  EXPECT_EQ(g_AutoscalePending, 0);
  // The file is unchanged: the tick did the autoscale and left the save pending.
  EXPECT_EQ(PositionFile(), "1:10:10:\r\nEND\r\n");

  // The save waits for the next tick of timer 1.
  timers_.SetTimer(kMainTimerId, 600);
  // The move's pending flag is still set and g_AutoscalePending is now 0, so this tick gets to the
  // save.
  timers_.Advance(600);
  EXPECT_EQ(PositionFile(), "1:40:40:\r\nEND\r\n");
  EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(MainTimerTest, CancellingTheUserLineTakesBackTheLineAndItsUndoStep) {
  // The click remembers whether it really appended the line and recorded its undo step; only
  // those are taken back (a full list or a suppressed step leave the list and the stack alone).
  struct Case {
    // First row: a line was added and a step recorded, so 3 peaks become 2, depth 2 becomes 1 and
    // top 3 becomes 2. Second row: both flags are 0, so the 600 peaks and the undo stack stay as
    // they are.
    int peaks, depth, top;
    int added, recorded;
    int peaksAfter, depthAfter, topAfter;
  } cases[] = {
      {3, 2, 3, 1, 1, 2, 1, 2},
      {600, 3, 3, 0, 0, 600, 3, 3},
      {0, 0, 0, 1, 1, 0, 0, 0},  // nothing goes below zero
  };
  for (const Case& c : cases) {
    g_UserLinePending = 1;
    g_UserLineEntryAdded = c.added, g_UserLineUndoRecorded = c.recorded;
    g_FoundPeakCount = c.peaks, g_UndoDepth = c.depth, g_UndoTop = c.top;
    for (int i = 0; i < c.peaks; ++i) g_FoundPeaks[i] = FoundPeak{100.0 + i, 0, 4};
    g_LineMarkerCount = 99;  // the markers are collected again from the shortened list
    g_HighlightedMarker = 2, g_MarkerHighlightShown = 1;
    log_.Clear();
    host_->ClearRecords();
    host_->QueueAnswer(platform::IDCANCEL, kUserLineQuestion);
    timers_.SetTimer(kUserLineTimerId, 250);
    timers_.Advance(250);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, " Advanced Calibration");
    // The mask keeps the bits that choose the buttons, so the check does not depend on the icon.
    EXPECT_EQ(host_->Boxes()[0].style & platform::MB_TYPEMASK, static_cast<unsigned>(platform::MB_OKCANCEL));
    EXPECT_EQ(g_FoundPeakCount, c.peaksAfter);
    EXPECT_EQ(g_UndoDepth, c.depthAfter);
    EXPECT_EQ(g_UndoTop, c.topAfter);
    EXPECT_EQ(g_HighlightedMarker, -1);
    EXPECT_EQ(g_MarkerHighlightShown, 0);
    EXPECT_EQ(g_UserLinePending, 0);
    // The take-back is seen in the depth and top above; it calls nothing else.
    EXPECT_TRUE(log_.Calls().empty());
    // The flag is used up, so a later cancel cannot take a second line off the list on its
    // account.
    EXPECT_EQ(g_UserLineEntryAdded, 0);
    // The markers have a limit of their own, so the row with 600 peaks may collect fewer markers
    // than there are peaks.
    EXPECT_EQ(g_LineMarkerCount, std::min(c.peaksAfter, kLineMarkerLimit));
  }
  EXPECT_EQ(g_FirstTickDone, 0);
}

TEST_F(MainTimerTest, ConfirmingTheUserLineAddsTheFoundOrCalibrationLineUnderIt) {
  // Marker 0 lies at another position. Marker 1 lies at 120.5 but is of kind 5 and is passed over.
  // Markers 2 and 3 both lie there with other kinds, and the first of them, 2, is expected.
  const double positions[] = {100.0, 120.5, 120.5, 120.5};
  const int kinds[] = {4, 5, 6, 4};
  g_LineMarkerCount = 4;
  for (int i = 0; i < 4; ++i) g_LineMarkerPositions[i] = positions[i], g_LineMarkerKinds[i] = kinds[i];
  g_UserLinePending = 1;
  g_PendingUserLineChannel = 120.5;
  g_FoundPeakCount = 3;
  // Marker 2 refers to found peak 1 through its source index, so that peak is given the marker's
  // position, 120.5.
  g_LineMarkerSources[2] = 1;
  g_FoundPeaks[1].position = 120.5;
  // The calibration page takes marker 2 as a fit point: the line picker opens over it (and is
  // cancelled here).
  int pickedMarker = -1;
  // Notes the highlighted marker at the moment the picker opens, so the test also fails if the
  // highlight is set too late.
  CalibrationUpcallTable().runLinePicker = [&pickedMarker] {
    pickedMarker = g_HighlightedMarker;
    return 0;
  };
  host_->QueueAnswer(platform::IDOK, kUserLineQuestion);
  timers_.SetTimer(kUserLineTimerId, 250);
  timers_.Advance(250);
  EXPECT_EQ(pickedMarker, 2);
  EXPECT_EQ(g_LinePickerMode, 6);
  EXPECT_EQ(g_PendingUserLineChannel, 0.0);
  EXPECT_EQ(g_UserLinePending, 1);  // the plot's handlers clear it
  EXPECT_EQ(g_FoundPeakCount, 3);

  // No pending line: no question.
  log_.Clear();
  // The timer fires again with no line pending. The box count stays at the 1 left by the question
  // above.
  g_UserLinePending = 0;
  timers_.SetTimer(kUserLineTimerId, 250);
  timers_.Advance(250);
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_EQ(host_->Boxes().size(), 1u);
}

TEST_F(MainTimerTest, TheDropAndComboTimersDoTheirOneJob) {
  g_DropRetryArmed = 1;
  // The two delays differ, 800 and 200 ms; the single Advance(800) below covers both.
  timers_.SetTimer(kDropRetryTimerId, 800);
  timers_.SetTimer(kStoredCalibrationTextTimerId, 200);
  // The combo's tick writes to a control, so the controls must exist before the clock is advanced.
  ControlsScope controls;
  g_StoredComboText = "Lab HPGe";
  timers_.Advance(800);
  EXPECT_EQ(g_DropRetryArmed, 0);
  EXPECT_EQ(controls->ControlText(1004), "Lab HPGe");  // combo 1004's text put back
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_EQ(g_FirstTickDone, 0);
}

}  // namespace
