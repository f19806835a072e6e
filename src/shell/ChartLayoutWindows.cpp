/*
 * Opens, closes, rebuilds and repaints the count-rate chart window and the detector layout window
 * beside it. Both windows are looked up in the charts table at each use, and a null pointer there
 * means no window. The menu command settles the system type and the profile flag, has the windows
 * placed and made through the shell table, then hands them the saved detector selection. The
 * Install functions put functions from here into the loader's and the chart's tables, which is how
 * those two reach the windows.
 */
#include "shell/ChartLayoutWindows.h"

#include <algorithm>

#include "charts/ChartCommands.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "detectors/DetectorLayoutWindow.h"
#include "load/LoadUpcalls.h"
#include "platform/HostServices.h"
#include "shell/ShellUpcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

// The open windows, as they registered themselves.
OpenChartWindow* ChartWindowNow() { return ChartsUpcallTable().chartWindow; }
DetectorLayoutWindow* LayoutWindowNow() { return ChartsUpcallTable().layoutWindow; }

// The layout window keeps the chart's selection aside, then goes (clearing its handle).
void CloseLayoutKeepingSelection() {
  // The selection has to be saved before the delete, because the window object is gone afterwards.
  // Callers test the pointer first, since it is used here without a check.
  LayoutWindowNow()->SaveChartSelection();
  delete LayoutWindowNow();
  g_DetectorLayoutOpen = 0;
  g_DetectorLayoutMinimized = 0;
}

}  // namespace

// With both scales 1, a tab control at left 1200 and a screen 1920 wide, x starts at 1320. The
// right edge would then be 2220, so x is pulled back to 1920 - 900 = 1020.
ScreenPoint ChartWindowPosition(const platform::Rect& tab, int virtualScreenWidth, double scaleX, double scaleY) {
  ScreenPoint p;
  p.x = tab.left + static_cast<int>(120.0 * scaleX);
  p.y = tab.bottom + static_cast<int>(5.0 * scaleY);
  const int width = static_cast<int>(900.0 * scaleX);
  if (p.x + width > virtualScreenWidth) p.x = virtualScreenWidth - width;
  return p;
}

bool LayoutWindowWanted(int systemType, int profileChartEnabled, int portalVariantL) {
  static constexpr int kLayoutSystems[] = {3, 7, 9, 18, 24, 88, 99};
  // Type 18 passes when both other arguments are 0. Type 24 is in the list as well, but
  // OnCountRateChart sets the profile flag for it, so by that route the answer is false until
  // ToggleLayoutWindowFromChart clears the flag.
  return profileChartEnabled == 0 && portalVariantL == 0 &&
         std::find(std::begin(kLayoutSystems), std::end(kLayoutSystems), systemType) != std::end(kLayoutSystems);
}

void OpenCountRateChartWindows() {
  ShellUpcalls& ui = ShellUpcallTable();
  const ChartPlacementInput where = Upcall(ui.chartPlacement, "ChartPlacement");
  g_ChartWindowPos = ChartWindowPosition(where.tabControl, where.virtualScreenWidth, g_LayoutScaleX, g_LayoutScaleY);

  // A chart that is already open is left as it is, and only the layout step further down can still
  // act.
  if (g_ChartOpen == 0) {
    // A layout window left from before goes first, so that its flag is 0 and the step below can
    // make a new one beside the new chart.
    if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) {
      CloseLayoutKeepingSelection();
      platform::Host().RepaintNow();
    }
    g_ChartFilePath = g_CurrentFilePath;
    // The flag is up before the maker runs, so code called while the window is being made already
    // sees the chart as open. It is taken back when no window registered itself.
    g_ChartOpen = 1;
    g_ChartDrawingState = 0;
    Upcall(ui.makeChartWindow, "MakeChartWindow");
    if (ChartWindowNow() == nullptr) g_ChartOpen = 0;  // no window was made
  }

  if (g_DetectorLayoutOpen == 0 && LayoutWindowWanted(g_SystemType, g_ProfileChartEnabled, g_PortalVariantL)) {
    Upcall(ui.makeLayoutWindow, "MakeLayoutWindow");
    // Unlike the chart's flag, this one is raised only after the window has registered.
    if (LayoutWindowNow() != nullptr) {
      g_DetectorLayoutOpen = 1;
      g_DetectorLayoutMinimized = 0;
    }
  }
}

namespace {

// The start-up fillers of the loader's and the chart's slots that reach the chart and the detector
// layout windows.

ChartRectInMain ChartWindowRectInMain() {
  ChartRectInMain r;
  // Without a chart the rectangle goes back as default-constructed.
  if (ChartWindowNow() == nullptr) return r;
  const platform::Rect frame = ChartWindowNow()->FrameRect();
  const platform::Rect main = platform::Host().MainWindowRect();
  r.left = frame.left - main.left;
  r.top = frame.top - main.top;
  r.right = frame.right - main.left;
  r.bottom = frame.bottom - main.top;
  return r;
}

void MapLayoutWindowBoxes(int mode) {
  if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) LayoutWindowNow()->MapCheckBoxesToDetectors(mode);
}

void CloseOpenLayoutWindow() {
  if (LayoutWindowNow() != nullptr) CloseLayoutKeepingSelection();
}

void ToggleLayoutWindowFromChart() {
  if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) {
    CloseLayoutKeepingSelection();
    return;
  }
  // The profile flag would make LayoutWindowWanted refuse, so it is cleared before the open. With
  // the chart already open, the call then gets no further than the layout step.
  g_ProfileChartEnabled = 0;
  OpenCountRateChartWindows();
}

}  // namespace

// The argument is not used; it is there to fit the loader's slot.
void CloseChartWindowIfOpen(bool /*keepSelection*/) {
  if (ChartWindowNow() != nullptr) ChartWindowNow()->CloseWindow();
}

void RebuildChartWindowForFile(const std::string& path) {
  if (ChartWindowNow() == nullptr) return;
  g_ChartFilePath = path;
  // The path and the reloading flag are set before the rebuild, and the flag is up only for the
  // length of that call.
  g_ChartReloading = 1;
  ChartWindowNow()->RebuildForFile();
  g_ChartReloading = 0;
}

void CloseLayoutWindowForNewFile() {
  if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) {
    CloseLayoutKeepingSelection();
    platform::Host().RepaintNow();
  }
  // A new file or an empty display: the next window selects every placed detector again.
  g_LayoutSelectionSaved = 0;
}

void RepaintLayoutWindow() {
  if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) LayoutWindowNow()->RepaintNow();
}

void InstallCountRateChartCalls() {
  LoadUpcalls& load = LoadUpcallTable();
  load.closeCountRateChart = &CloseChartWindowIfOpen;
  load.countRateChartRectInMain = &ChartWindowRectInMain;
}

void InstallChartLayoutCalls() {
  ChartsUpcalls& charts = ChartsUpcallTable();
  charts.mapLayoutCheckBoxes = &MapLayoutWindowBoxes;
  charts.closeLayoutWindow = &CloseOpenLayoutWindow;
  charts.toggleLayoutWindow = &ToggleLayoutWindowFromChart;
}

void InstallDetectorLayoutCalls() {
  LoadUpcalls& load = LoadUpcallTable();
  load.closeDetectorViews = &CloseLayoutWindowForNewFile;
}

void OnCountRateChart() {
  // Minimised windows are restored before the early return, so choosing the command with the chart
  // open brings them back and changes no selection.
  if (g_ChartMinimised == 1 && g_ChartOpen == 1 && ChartWindowNow() != nullptr) ChartWindowNow()->Restore();
  if (g_DetectorLayoutMinimized == 1 && g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) LayoutWindowNow()->Restore();
  if (g_ChartOpen == 1) return;

  // The system type and the profile flag must be settled before OpenCountRateChartWindows, which
  // reads both to decide on the layout window.
  if (g_CountRateProfile == 1 && g_DialectSaicRpm8 == 1) {
    g_EnergyWindowsAvailable = 0;
    g_SystemType = 99;
    g_ProfileChartEnabled = 1;
  }
  g_LayoutSelectionSaved = 0;
  if (g_SystemType == 24 || g_SystemType == 26) g_ProfileChartEnabled = 1;

  OpenCountRateChartWindows();

  // Without a layout window the chart takes the four saved values itself: 0 and 1 go to gamma
  // slots 1 and 2, 2 and 3 to neutron slots 1 and 2. The check boxes take the same four in order,
  // before the controls and totals are brought up to date.
  if (g_ChartOpen == 1 && ChartWindowNow() != nullptr && g_DetectorLayoutOpen == 0) {
    g_ChartGammaSelected[1] = g_ChartSavedSelection[0];
    g_ChartGammaSelected[2] = g_ChartSavedSelection[1];
    g_ChartNeutronSelected[1] = g_ChartSavedSelection[2];
    g_ChartNeutronSelected[2] = g_ChartSavedSelection[3];
    OpenChartWindow* chart = ChartWindowNow();
    for (int i = 0; i < 4; ++i) chart->detectorChecks[i] = g_ChartSavedSelection[i];
    chart->UpdateControls();
    chart->RecomputeNeutronTotals();
    chart->RecomputeGammaTotals();
  }
  if (g_DetectorLayoutOpen == 1 && LayoutWindowNow() != nullptr) {
    DetectorLayoutWindow* layout = LayoutWindowNow();
    // The selection is restored first, so that the boxes are loaded after it is back in place.
    layout->RestoreChartSelection();
    layout->LoadCheckBoxes();
    layout->UpdateControls();
    layout->OnDetectorCheckBox();
  }
  if (g_ChartOpen == 1 && ChartWindowNow() != nullptr) {
    // The search starts at element 1 and leaves element 0 out, as the selection arrays are filled
    // from 1 above.
    if (g_NeutronFileLoaded == 0 &&
        std::any_of(g_ChartNeutronSelected + 1, g_ChartNeutronSelected + kChartDetectorSlots,
                    [](int v) { return v > 0; })) {
      ChartWindowNow()->RefreshAfterOpen();
    }
    if (g_NeutronFileLoaded == 1) ChartWindowNow()->ShowAllSamples();
  }
}

// The count-rate chart builds the picture; with no chart window there is nothing to show it in.
void OnWaterfallHotKey() {
  if (g_ChartOpen != 1 || g_ChartMinimised == 1) {
    platform::Host().MessageBeep(0);
    return;
  }
  BuildWaterfall();
}
