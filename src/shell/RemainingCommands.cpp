/*
 * Carries out main-window commands for the count-rate chart and detector layout windows, batch
 * runs, truncation, the sigma scale and the offset and gain edits. Windows and dialogs are made
 * through the slots of ShellUpcallTable, while the install functions hand this code's own chart
 * and layout handlers to the loader and the chart. State is shared through globals: an open flag,
 * a minimised flag and a pointer describe a window together and have to change together.
 * Truncation records its undo step before it touches the spectrum, then trims the dependent data
 * and replots.
 */
#include "shell/RemainingCommands.h"
#include "shell/RecordStepCommand.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/MainWindowControls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "load/EnterKey.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "shell/OpenFileCommand.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotMouse.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "second/SecondSpectrum.h"
#include "charts/ChartCommands.h"
#include "charts/ChartsUpcalls.h"
#include "platform/HostServices.h"
#include "writers/Batch.h"

namespace {

// The smallest channel count a truncation accepts, and also the first power of two the truncate
// spin considers.
constexpr int kMinimumTruncateChannels = 8;

// The layout window keeps the chart's selection aside, then goes.
void CloseLayoutKeepingSelection() {
  // The selection has to be saved while the dialog still exists. Callers check the pointer first,
  // since it is used here without a test; clearing the pointer and both flags lets a later call
  // make a new window.
  g_DetectorLayoutDlg->SaveChartSelection();
  delete g_DetectorLayoutDlg;
  g_DetectorLayoutDlg = nullptr;
  g_DetectorLayoutOpen = 0;
  g_DetectorLayoutMinimized = 0;
}

// Hands the plot engine new data after the channel count changed: the second spectrum first when
// one is loaded, then the primary cut to n channels.
void ReplotAfterTruncate(int n) {
  if (g_PlotSecondLoaded == 1) {
    const EnergyCalibration& c = g_SecondCalibration;
    double record[kPlotDataRecordSize] = {g_NeutronFileLoaded == 1 ? 1.0 : 2.0,
                                          static_cast<double>(g_SecondChannelCount),
                                          c.coeffs[EnergyCalibration::kOffsetTerm],
                                          c.coeffs[EnergyCalibration::kGainTerm],
                                          c.coeffs[EnergyCalibration::kQuadraticTerm],
                                          static_cast<double>(g_ColorPrefs[kColorPrefPlot2InEffect])};
    const int count = std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity);
    SetSecondPlotData(record, std::span<const double>(g_SecondCounts, static_cast<size_t>(count)));
  }
  const EnergyCalibration& c = g_PrimaryCalibration;
  double record[kPlotDataRecordSize] = {1.0,
                                        static_cast<double>(n),
                                        c.coeffs[EnergyCalibration::kOffsetTerm],
                                        c.coeffs[EnergyCalibration::kGainTerm],
                                        c.coeffs[EnergyCalibration::kQuadraticTerm],
                                        static_cast<double>(g_ColorPrefs[kColorPrefPlot1InEffect])};
  // Primary counts start at element 1, so one element fewer than the capacity is available; the
  // second spectrum's counts start at element 0. The clamp keeps the span inside the array
  // whatever n is.
  const int count = std::clamp(n, 0, kPrimaryCountsCapacity - 1);
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, static_cast<size_t>(count)));
}

}  // namespace

// ---- Chart and layout windows -------------------------------------------------------------------------

ScreenPoint ChartWindowPosition(const platform::Rect& tab, int virtualScreenWidth, double scaleX, double scaleY) {
  // Places the chart just below the tab control, offset by the layout scale. Only the right edge
  // is corrected: with scale 1, tab.left 100 and a screen 1000 wide, x starts at 220, the right
  // edge would be 1120, and x becomes 100.
  ScreenPoint p;
  p.x = tab.left + static_cast<int>(120.0 * scaleX);
  p.y = tab.bottom + static_cast<int>(5.0 * scaleY);
  const int width = static_cast<int>(900.0 * scaleX);
  if (p.x + width > virtualScreenWidth) p.x = virtualScreenWidth - width;
  return p;
}

// The layout window goes with the listed system types only, and a non-zero profile or portal flag
// rules it out even for those. Callers use the profile flag to suppress or allow the window.
bool LayoutWindowWanted(int systemType, int profileChartEnabled, int portalVariantL) {
  static constexpr int kLayoutSystems[] = {3, 7, 9, 18, 24, 88, 99};
  return profileChartEnabled == 0 && portalVariantL == 0 &&
         std::find(std::begin(kLayoutSystems), std::end(kLayoutSystems), systemType) != std::end(kLayoutSystems);
}

// Makes whichever of the two windows is not open yet, so it can also be called with the chart
// already up, to add the layout window alone.
void OpenCountRateChartWindows() {
  ShellUpcalls& ui = ShellUpcallTable();
  const ChartPlacementInput where = Upcall(ui.chartPlacement, "ChartPlacement");
  g_ChartWindowPos = ChartWindowPosition(where.tabControl, where.virtualScreenWidth, g_LayoutScaleX, g_LayoutScaleY);

  if (g_ChartOpen == 0) {
    // A layout window left from before is closed ahead of the new chart; that clears its open
    // flag, so the test further down can make it again after the chart.
    if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) {
      CloseLayoutKeepingSelection();
      platform::Host().RepaintNow();
    }
    g_ChartFilePath = g_CurrentFilePath;
    g_ChartOpen = 1;
    // The path, open flag and drawing state are set before the maker runs, so the chart window can
    // read them while it is being made.
    g_ChartDrawingState = 0;
    g_ChartDlg = Upcall(ui.makeChartWindow, "MakeChartWindow");
    if (g_ChartDlg == nullptr) g_ChartOpen = 0;  // no window was made
  }

  if (g_DetectorLayoutOpen == 0 && LayoutWindowWanted(g_SystemType, g_ProfileChartEnabled, g_PortalVariantL)) {
    g_DetectorLayoutDlg = Upcall(ui.makeLayoutWindow, "MakeLayoutWindow");
    // The open flag is set only once a window exists, so a failed make leaves the layout closed
    // and a later call tries again.
    if (g_DetectorLayoutDlg != nullptr) {
      g_DetectorLayoutOpen = 1;
      g_DetectorLayoutMinimized = 0;
    }
  }
}

namespace {

// The start-up fillers of the loader's and the chart's slots that reach the chart and the detector
// layout windows.

ChartRectInMain ChartWindowRectInMain() {
  // Converts the chart's screen frame to coordinates relative to the main window's top left
  // corner: a frame left of 300 with the main window at 100 gives 200. Without a chart the default
  // rectangle is returned.
  ChartRectInMain r;
  if (g_ChartDlg == nullptr) return r;
  const platform::Rect frame = g_ChartDlg->FrameRect();
  const platform::Rect main = platform::Host().MainWindowRect();
  r.left = frame.left - main.left;
  r.top = frame.top - main.top;
  r.right = frame.right - main.left;
  r.bottom = frame.bottom - main.top;
  return r;
}

void MapLayoutWindowBoxes(int mode) {
  if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) g_DetectorLayoutDlg->MapCheckBoxesToDetectors(mode);
}

void CloseOpenLayoutWindow() {
  if (g_DetectorLayoutDlg != nullptr) CloseLayoutKeepingSelection();
}

// An open layout window is closed with its selection kept; otherwise one is requested through the
// common opening path.
void ToggleLayoutWindowFromChart() {
  if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) {
    CloseLayoutKeepingSelection();
    return;
  }
  // LayoutWindowWanted refuses while this flag is set, so it has to be cleared before the call.
  // The system type still decides whether a window appears.
  g_ProfileChartEnabled = 0;
  OpenCountRateChartWindows();
}

}  // namespace

// The argument is ignored. The chart is asked to close itself, and neither its pointer nor its
// open flag is changed here.
void CloseChartWindowIfOpen(bool /*keepSelection*/) {
  if (g_ChartDlg != nullptr) g_ChartDlg->CloseWindow();
}

void RebuildChartWindowForFile(const std::string& path) {
  if (g_ChartDlg == nullptr) return;
  g_ChartFilePath = path;
  // The flag is 1 only for the length of the rebuild, and the new path is stored before it so that
  // the chart can read it.
  g_ChartReloading = 1;
  g_ChartDlg->RebuildForFile();
  g_ChartReloading = 0;
}

// The saved-selection flag is cleared even when no layout window was open, and after the close,
// which saves the selection once more.
void CloseLayoutWindowForNewFile() {
  if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) {
    CloseLayoutKeepingSelection();
    platform::Host().RepaintNow();
  }
  // A new file or an empty display: the next window selects every placed detector again.
  g_LayoutSelectionSaved = 0;
}

void RepaintLayoutWindow() {
  if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) g_DetectorLayoutDlg->RepaintNow();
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

// With the chart already open this only restores minimised windows. Otherwise it settles the
// system type and profile flag, opens the windows, then puts the detector selection back through
// the layout window or, without one, straight into the chart.
void OnCountRateChart() {
  if (g_ChartMinimised == 1 && g_ChartOpen == 1 && g_ChartDlg != nullptr) g_ChartDlg->Restore();
  if (g_DetectorLayoutMinimized == 1 && g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) g_DetectorLayoutDlg->Restore();
  if (g_ChartOpen == 1) return;

  // Type 99 is in the layout list, but the profile flag set along with it keeps the layout window
  // from opening.
  if (g_CountRateProfile == 1 && g_DialectSaicRpm8 == 1) {
    g_EnergyWindowsAvailable = 0;
    g_SystemType = 99;
    g_ProfileChartEnabled = 1;
  }
  g_LayoutSelectionSaved = 0;
  // Must come before the opening call: for type 24, which is in the layout list, the flag holds
  // the layout window back until the chart's toggle clears it.
  if (g_SystemType == 24 || g_SystemType == 26) g_ProfileChartEnabled = 1;

  OpenCountRateChartWindows();

  // With no layout window to supply the selection, the four saved values are used: 0 and 1 for
  // gamma detectors 1 and 2, 2 and 3 for neutron detectors 1 and 2. The selection arrays are
  // filled from element 1, the check boxes from 0.
  if (g_ChartOpen == 1 && g_ChartDlg != nullptr && g_DetectorLayoutOpen == 0) {
    g_ChartGammaSelected[1] = g_ChartSavedSelection[0];
    g_ChartGammaSelected[2] = g_ChartSavedSelection[1];
    g_ChartNeutronSelected[1] = g_ChartSavedSelection[2];
    g_ChartNeutronSelected[2] = g_ChartSavedSelection[3];
    for (int i = 0; i < 4; ++i) g_ChartDlg->detectorChecks[i] = g_ChartSavedSelection[i];
    g_ChartDlg->UpdateControls();
    g_ChartDlg->RecomputeNeutronTotals();
    g_ChartDlg->RecomputeGammaTotals();
  }
  // The chart selection is restored before the check boxes load, and the check-box handler runs
  // last, once the controls are up to date.
  if (g_DetectorLayoutOpen == 1 && g_DetectorLayoutDlg != nullptr) {
    g_DetectorLayoutDlg->RestoreChartSelection();
    g_DetectorLayoutDlg->LoadCheckBoxes();
    g_DetectorLayoutDlg->UpdateControls();
    g_DetectorLayoutDlg->OnDetectorCheckBox();
  }
  if (g_ChartOpen == 1 && g_ChartDlg != nullptr) {
    // Without a neutron file, the extra refresh is needed only if some neutron detector is
    // selected; the search skips element 0.
    if (g_NeutronFileLoaded == 0 &&
        std::any_of(g_ChartNeutronSelected + 1, g_ChartNeutronSelected + kChartDetectorSlots,
                    [](int v) { return v > 0; })) {
      g_ChartDlg->RefreshAfterOpen();
    }
    if (g_NeutronFileLoaded == 1) g_ChartDlg->ShowAllSamples();
  }
}

// ---- Batch Processor -----------------------------------------------------------------------------------

void OnBatchProcessor() {
  g_BatchBinningChoice = 0;
  // Select mode is on only while the open command runs, so later file openings behave normally.
  g_BatchSelectMode = 1;
  OpenRequestedFile();
  g_BatchSelectMode = 0;
  if (g_FileChosen == 0) return;
  // When the open command did not queue a batch itself, the one chosen file becomes a batch of
  // one.
  if (g_BatchPending != 1) {
    g_BatchFileCount = 1;
    g_BatchPending = 1;
    g_BatchFiles[0] = g_CurrentFilePath;
  }
  RunBatchRunner();
  if (g_BatchCancelled == 1) RedrawPlot();
}

// ---- Truncate ----------------------------------------------------------------------------------------

int KeepPeakLabelsUpTo(double channels) {
  // Compacts the labels in place and in order, so no second array is needed. Positions 10, 900 and
  // 40 with a limit of 500 leave 10 and 40 and a count of 2; a label exactly on the limit stays.
  const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (g_PeakLabels[i].position <= channels) {
      if (kept != i) g_PeakLabels[kept] = g_PeakLabels[i];
      ++kept;
    }
  }
  g_PeakLabelCount = kept;
  return kept;
}

void OnTruncateSpectrum() {
  // Zeroed first so that a dialog closed without an accepted count reads as no truncation.
  g_TruncateChannelCount = 0;
  Upcall(ShellUpcallTable().runTruncateDialog, "RunTruncateDialog");
  const int n = g_TruncateChannelCount;
  if (n <= 0) return;
  // Has to precede the changes below, because the step must capture the spectrum at its full
  // length.
  RecordUndoStep(kUndoLoadFile);
  g_PrimaryChannelCount = n;
  // The record's own count follows the shown one; a display slot outside the array has no record
  // to update.
  if (g_DisplaySlot >= 0 && g_DisplaySlot < kRecordSlots) g_RecordChannelCounts[g_DisplaySlot] = n;
  // Energy tables are only ever shortened here; one with n entries or fewer, or none, keeps its
  // count.
  if (g_PrimaryCalibration.table.count > n) g_PrimaryCalibration.table.count = n;
  if (g_FileCalibration.table.count > n) g_FileCalibration.table.count = n;
  if (g_PeakLabelCount > 0) {
    KeepPeakLabelsUpTo(n);
    const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
    const double data[] = {0};
    const std::string text[] = {std::string()};
    AplotCommand(cmd, data, text);
  }
  ReplotAfterTruncate(n);
  ClearCursorReadout();
}

// Finds the powers of two on either side of the typed count. Typed 1000 with current 4096 gives
// 512 for a positive delta and 1024 for a negative one; typed 1024 gives 512 and 2048.
int TruncateSpinStep(int typed, int current, int delta) {
  int below = kMinimumTruncateChannels;
  int above = kMinimumTruncateChannels;
  long long power = kMinimumTruncateChannels;
  for (int step = 0; step < 100; ++step) {
    if (power > typed) {
      // The power is kept in 64 bits and capped at 2^30, so doubling past a very large typed value
      // still yields a valid int.
      above = static_cast<int>(std::min<long long>(power, 1LL << 30));
      break;
    }
    below = static_cast<int>(power);
    if (power == typed) below = static_cast<int>(power / 2);
    power *= 2;
  }
  // Both results stay between 8 and the current count, with 8 winning if they conflict. Typed 1000
  // with current 600 steps up to 600, not 1024.
  below = std::max(std::min(below, current), kMinimumTruncateChannels);
  above = std::max(std::min(above, current), kMinimumTruncateChannels);
  if (delta > 0) return below;
  if (delta < 0) return above;
  return typed;
}

// Zero means refused, which OnTruncateSpectrum takes as nothing to do. A count above the current
// one is refused silently, one below 8 with a box; the current count itself is accepted.
int AcceptTruncateCount(int current, int requested, bool spectrumShown) {
  if (!spectrumShown || requested > current) return 0;
  if (requested < kMinimumTruncateChannels) {
    platform::Host().MessageBox("Number of Channels must be at least 8.", " Truncation Error",
                                platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
  }
  return requested;
}

// ---- Sigma spin --------------------------------------------------------------------------------------

double NextSigmaScale(double s, int delta) {
  // The extra steps add up, giving strides of 1 up to 10, 2 up to 20 and 5 beyond: 20 goes to 21,
  // 22, then 25, and down from 25 it goes 24, 23, then 20.
  if (delta > 0) {
    s += 1;
    if (s >= 11) s += 1;
    if (s >= 22) s += 3;
  } else if (delta < 0) {
    s -= 1;
    if (s >= 11) s -= 1;
    if (s >= 23) s -= 3;
  }
  // Holds the ends: 2 stepped down stays 2, and 100 stepped up stays 100.
  return std::clamp(s, 2.0, 100.0);
}

void OnSigmaScaleSpin(int delta) {
  g_SigmaFullScale = NextSigmaScale(g_SigmaFullScale, delta);
  // The axis is drawn from the new scale, so the scale is stored first and the plot redrawn last.
  DrawSigmaAxis();
  const double cmd[] = {APLOT_DRAW};
  AplotCommand(cmd);
}

// ---- Offset and gain edits ----------------------------------------------------------------------------

void OnOffsetEditSetFocus() {
  g_OffsetFocusText = Controls().ControlText(kOffsetEditId);
  g_OffsetFocusTextSaved = 1;
}

void OnGainEditSetFocus() {
  g_GainFocusText = Controls().ControlText(kGainEditId);
  g_GainFocusTextSaved = 1;
}

void OnOffsetEditKillFocus() {
  // Leaving the edit acts like Enter. The saved flag drops only afterwards, so the handler can
  // still use the text kept when focus arrived.
  OnEnterKey();
  g_OffsetFocusTextSaved = 0;
}

void OnGainEditKillFocus() {
  OnEnterKey();
  g_GainFocusTextSaved = 0;
}

void OnLoadSecondSpectrum() { OnLoadSecondSpectrumCommand(); }
void OnCompareLibrarySpectrum() {
  LoadLibrarySpectrum();
  // The arrow keys step the primary's records again.
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

MarkerCalculatorView* MakeMarkerWindow() { return Upcall(ShellUpcallTable().makeMarkerWindow, "MakeMarkerWindow"); }

// The count-rate chart builds the picture; with no chart window there is nothing to show it in.
void OnWaterfallHotKey() {
  if (g_ChartOpen != 1 || g_ChartMinimised == 1) {
    platform::Host().MessageBeep(0);
    return;
  }
  BuildWaterfall();
}
