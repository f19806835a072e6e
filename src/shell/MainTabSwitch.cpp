/*
 * Moves the main window from one tab page to another and carries the plot's state across the
 * change. SwitchMainTab first tidies up after the page being left, then stores the new index and
 * shows its page, and last starts what that page needs. A refused entry to the calibration page
 * has to return before the index changes. The line state and peak count of the calibration page
 * wait in s_left while another page is shown, and the overlay is saved on entry and restored on
 * leaving.
 */
#include "shell/MainTabSwitch.h"

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "peaks/PeakFinder.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/MainWindowLayout.h"
#include "calibration/CalibrationPage.h"
#include "nuclides/ResultsPanel.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "plot/LineMarkers.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"

namespace {

constexpr const char* kClickToAddText = "  Click on line to add calibration point ";

// What the calibration page left behind when it was last hidden.
struct CalibrationPageMemory {
  int calibrationLines = 0;  // the calibration-line state (lines shown)
  int foundPeaks = 0;        // the found-peak count, put back on return
};
CalibrationPageMemory s_left;

bool AxisShowsChannels() { return g_StoredCalibrationChoice == 0; }

void FocusKeysIfLoaded() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

void ShowClickToAddIfLoaded() {
  if (g_SpectrumLoaded == 1) ShowPlotStatusText(kClickToAddText);
}

void EnterCalibrationPage(MainTabs& tabs) {
  if (g_SpectrumLoaded == 0) MarkCalibrationPageEmpty();
  g_Busy = 1;
  // A search runs only when no peaks were kept and one is called for, and the window is painted
  // first because the search can take time. Otherwise the kept count goes back before the line
  // markers are updated.
  if (s_left.foundPeaks == 0 && g_PeakSearchNeeded == 1) {
    tabs.UpdateWindow();
    FindPeaksAuto();
  } else {
    g_FoundPeakCount = s_left.foundPeaks;
    UpdatePlotLineMarkers();
    ShowClickToAddIfLoaded();
  }
  // The lines are switched through their own command handler, and only when the present count
  // differs from the kept one, so a state that already matches is not disturbed.
  if (g_ShownCalibLines.count != s_left.calibrationLines) {
    OnShowCalibrationLines();
    ShowClickToAddIfLoaded();
  }
  g_Busy = 0;
  FocusKeysIfLoaded();
}

}  // namespace

void SwitchMainTab(MainTabs& tabs, int n) {
  if (n < 0 || n >= kMainTabCount) return;
  const int p = g_ActiveMainTab;
  // Remembers that the page was left on the channel axis, so that coming back to it does not ask
  // for energies again.
  if (p == kCalibrationTab && AxisShowsChannels()) g_CalibPageLeftInChannels = 1;

  if (p == kIdentificationTab && n != kIdentificationTab) {
    nuclides::ClearResultOverlay();
    nuclides::DrawHeightLabelCall(0);
    if (g_DisplayResiduals == 1) {
      g_SigmaStripShown = 0;
      RecalcPlotLayout();
    }
  }

  if (n == kCalibrationTab) {
    if (AxisShowsChannels() && g_CalibPageLeftInChannels == 0) {
      const int answer = platform::Host().MessageBox(
          "This action requires switching back to \"Energy\" calibration.", "Advanced Calibration",
          platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
      if (answer != platform::IDOK) {
        tabs.SelectTab(p);
        return;
      }
      OnChannelEnergyToggle();
    }
    if (g_Busy == 0 && g_SpectrumLoaded == 1) RecordUndoStep(kUndoTabPage);
    // Must come before OnClearAllLines, which would leave nothing to save.
    SaveOverlayState();
    g_Busy = 1;
    if (g_OverlayLines.count > 0 || g_NuclideMarkerPlotList.count > 0) OnClearAllLines();
    g_Busy = 0;
  }

  if (p == kCalibrationTab) {
    // Both counts are read before ClearFoundPeaks runs, otherwise the return to this page would
    // find no peaks to put back.
    s_left.calibrationLines = g_ShownCalibLines.count;
    s_left.foundPeaks = g_FoundPeakCount;
    if (g_Busy == 0) RecordUndoStep(kUndoTabPage);
    g_Busy = 1;
    ClearFoundPeaks();
    if (n != kCalibrationTab) RestoreOverlayState();
    g_Busy = 0;
  }

  g_ActiveMainTab = n;
  tabs.ShowPage(n);
  Controls().EnableCommand(kDoubleBinCommand, n != kCalibrationTab);

  switch (n) {
    case 0:
      if (g_OverlayLines.count > 0) RebuildLineOverlay();
      FocusKeysIfLoaded();
      break;
    case 1: tabs.FocusPage(n); break;
    case 2:
      tabs.FocusPage(n);
      HighlightDisplayedNuclides();
      break;
    case kCalibrationTab: EnterCalibrationPage(tabs); break;
    case kIdentificationTab:
      if (g_DisplayResiduals == 1) g_SigmaStripShown = 1;
      RecalcPlotLayout();
      DrawResultsPanel(2);
      break;
    default: break;
  }

  // Both the old and the new page are tested, because the marks have to go when their page is left
  // and appear when it is entered. p still holds the old index, while g_ActiveMainTab has already
  // moved on.
  const bool idMarks = g_IdOverlayOn == 1 && (p == kIdentificationTab || n == kIdentificationTab);
  const bool finderMarks = g_FinderPageResultShown == 1 && (p == 5 || n == 5);
  if (idMarks || finderMarks) RedrawPlot();
}
