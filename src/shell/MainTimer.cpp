/*
 * Runs the main window's delayed work from its timers. Each timer is killed as soon as it fires,
 * so a job runs once unless something sets the timer again. Timers with their own id go straight
 * to their task. The main timer serves three jobs told apart by flags, and one tick does at most
 * one of them: a pending autoscale first, then saving the window position, then the start-up work.
 * Window moves are ignored until that start-up work has begun.
 */
#include "shell/MainTimer.h"

#include "app/MainState.h"
#include "app/ProcessExit.h"
#include "app/Settings.h"
#include "app/Undo.h"
#include "app/WindowPositions.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/CommandLine.h"
#include "calibration/CalibrationPage.h"
#include "load/DropFiles.h"
#include "nuclides/DataLibraries.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/ResultsPanel.h"
#include "stores/IdentStores.h"
#include "peaks/FoundPeaks.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"

MainTimer::MainTimer(platform::WindowTimers& timers) : timers_(timers) {
  timers_.SetHandler([this](int id) { OnTimer(id); });
}

// The handler captured this, so it has to be taken out before the object goes; a later tick would
// otherwise call into a destroyed object.
MainTimer::~MainTimer() { timers_.SetHandler(nullptr); }

bool MainTimer::Start() {
  if (timers_.SetTimer(kMainTimerId, 200)) return true;
  platform::Host().MessageBox("Cannot Install Timer!", "", platform::MB_OK);
  EndProcess(0);
  return false;
}

void MainTimer::OnTimer(int id) {
  timers_.KillTimer(id);
  switch (id) {
    case kDropRetryTimerId:
      g_DropRetryArmed = 0;
      return;
    case kUserLineTimerId:
      AskAboutUserLine();
      return;
    case kStoredCalibrationTextTimerId:
      RestoreStoredComboText();
      return;
    case kResultBlinkTimerId:
      // One-shot timers: the blinking goes on while a phase is set.
      nuclides::OnBlinkTimer();
      if (g_IdentBlinkState != 0) timers_.SetTimer(kResultBlinkTimerId, kResultBlinkMs);
      return;
    default:
      break;
  }
  if (g_AutoscalePending == 1) {
    g_AutoscalePending = 0;
    g_ReuseLabelLayout = 1;
    AutoscalePlotY(1);
    g_ReuseLabelLayout = 0;
    if (g_PeakLabelCount > 0 && g_PrimaryLabelsShown == 1) RedrawPlot();
  } else if (g_PositionSavePending == 1) {
    g_PositionSavePending = 0;
    SaveWindowPosition();
  } else if (g_FirstTickDone == 0) {
    RunFirstTick();
  }
}

void MainTimer::AskAboutUserLine() {
  ClearUserLineClickGuard();
  if (g_UserLinePending != 1) return;
  const int answer = platform::Host().MessageBox(
      "Do you want to add this \"User Line\"?\n\nNOTE: After adding you may drag \n"
      "the User Line to a new position.",
      " Advanced Calibration", platform::MB_OKCANCEL);
  if (answer != platform::IDOK) {
    // The line goes with the undo step its click recorded, each only when it was really added.
    TakeBackUserLine();
    return;
  }
  // OK: the found or calibration line under the dropped one becomes a calibration point.  The
  // flag stays until the plot's mouse and key handlers clear it.
  if (g_PendingUserLineChannel > 0) {
    // The count is cut to the array size so that the loop stays inside the marker arrays.
    const int count = g_LineMarkerCount < kLineMarkerCapacity ? g_LineMarkerCount : kLineMarkerCapacity;
    for (int i = 0; i < count; ++i) {
      // The channel must match exactly and only kinds 4 and 6 qualify. The first match is used and
      // the search ends.
      if (g_LineMarkerPositions[i] == g_PendingUserLineChannel &&
          (g_LineMarkerKinds[i] == 4 || g_LineMarkerKinds[i] == 6)) {
        g_HighlightedMarker = i;
        AddPointAtLineMarker(i);
        break;
      }
    }
  }
  g_PendingUserLineChannel = 0;
}

void MainTimer::RunFirstTick() {
  // Set before the work starts, so that a tick arriving while a file is loading or a box is open
  // cannot start it a second time.
  g_FirstTickDone = 1;
  LoadDataLibraries();
  g_CursorLinePen = platform::Pen{platform::PenStyle::Solid, 1, platform::RGB(155, 155, 155)};
  g_DetectorResolutionMask = 4;
  ShowEnergySearchWidths(platform::FormatPrintf("%1.1f", g_SearchWidthNai));
  if (!OpenCommandLineFiles(CommandLineArguments())) return;
  if (g_PresentationMode == 1) ShowPlotStatusText("  Presentation Mode Turned On  ");
}

void MainTimer::OnWindowPosChanged(int left, int top, bool minimised) {
  if (g_FirstTickDone != 1) return;
  // A further move during the wait cancels the pending save and starts another 500 ms below, so a
  // dragged window is saved once after it comes to rest and not at each step.
  if (g_PositionSavePending == 1) {
    timers_.KillTimer(kMainTimerId);
    g_PositionSavePending = 0;
  }
  // A minimised window is left out because Windows reports a position off the screen for it, which
  // must not replace the last real one.
  if ((left == g_LastWindowLeft && top == g_LastWindowTop) || minimised) return;
  g_LastWindowLeft = left;
  g_LastWindowTop = top;
  if (timers_.SetTimer(kMainTimerId, 500)) g_PositionSavePending = 1;
}
