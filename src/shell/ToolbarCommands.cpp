/*
 * Carries out the toolbar's open, save, zoom and count-axis commands. The view handlers change the
 * shared plot stores and button checks, then have the plot redrawn from them. A partial zoom-out
 * or a change of axis records its undo step before it alters a store, so the step holds the old
 * view. Afterwards the keyboard goes back to the plot if a spectrum is loaded.
 */
#include <algorithm>
#include <cmath>

#include "app/KeyEdit.h"
#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "shell/KeysAndToggles.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadSpectrumFile.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/OpenFileCommand.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"
#include "writers/SaveDispatcher.h"

namespace {

// The second spectrum may show 5 % beyond its end before the cap stops the window.
constexpr double kSecondEndMargin = 1.05;

// RestoreUndoStep holds g_Busy at 1, so a handler run during undo or redo adds no step to the
// history.
void RecordUnlessRestoring(int action) {
  if (g_Busy == 0) RecordUndoStep(action);
}

double SecondTopX() {
  const ChannelEnergyTable& table = g_SecondCalibration.table;
  if (table.count > 0) return table[table.count - 1];
  return SecondChannelToEnergy(g_SecondChannelCount - 1);
}

}  // namespace

void FocusKeysWhenLoaded() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

double PrimaryTopX() {
  const ChannelEnergyTable& table = g_PrimaryCalibration.table;
  // A filled table decides the end. Without one, 1024 channels end at channel 1023, but a few-bin
  // spectrum is converted at n itself.
  if (table.count > 0) return table[table.count - 1];
  const int n = g_PrimaryChannelCount;
  return ChannelToEnergy(g_FewBinSpectrum == 1 ? n : n - 1);
}

void OnOpenButton() {
  OpenRequestedFile();
  FocusKeysWhenLoaded();
  if (g_BatchPending == 1) StartBatchRun();
}

void OnSaveButton() {
  if (g_SpectrumLoaded != 1) {
    ShowPlotStatusText("  Sorry, nothing to save.");
    PostMessageLine("INFO> Sorry, nothing to save.");
    platform::Host().MessageBeep(0);
    return;
  }
  SaveSpectrumAs(2);
  FocusKeysWhenLoaded();
}

void OnZoomModeButton(int clickZoom) {
  Controls().CheckControl(kDragZoomButton, clickZoom == 1 ? 0 : 1);
  Controls().CheckControl(kClickZoomButton, clickZoom == 1 ? 1 : 0);
  g_ClickZoomMode = clickZoom == 1 ? 1 : 0;
  FocusKeysWhenLoaded();
}

void OnPartialZoomOut() {
  RecordUnlessRestoring(kUndoPlotWindow);
  // Each side gains a quarter of the width: 400 to 800 becomes 300 to 900, while 50 to 450 starts
  // at 0, not -50.
  const double d = (g_PlotXMax - g_PlotXMin) / 4;
  const double left = std::max(g_PlotXMin - d, 0.0);
  double right = g_PlotXMax + d;
  // A primary ending at 3000 gives a cap of 6000; a second spectrum ending at 8000 raises it to
  // 8400.
  double cap = 2 * PrimaryTopX();
  if (g_PlotSecondLoaded == 1) cap = std::max(cap, kSecondEndMargin * SecondTopX());
  right = std::min(right, cap);
  // A window the cap would close (a spectrum ending left of the view) is left as wide as asked.
  if (right <= left) right = g_PlotXMax + d;
  ZoomPlotTo(0, left, right, 0, 0);
  UpdateXScrollBar();
  FocusKeysWhenLoaded();
}

void OnFullZoomOutButton() {
  g_AnimateChanges = 1;
  ZoomOutFull();
  FocusKeysWhenLoaded();
}

void OnLogScaleButton() {
  Controls().CheckControl(kLogScaleButton, 1);
  if (g_PlotLogY == 1) return;
  RecordUnlessRestoring(kUndoCalibrationAndView);
  Controls().CheckControl(kLinearScaleButton, 0);
  g_PlotLogY = 1;
  ComputeVisibleYRange();
  RescalePlotY();
  FocusKeysWhenLoaded();
}

void OnLinearScaleButton() {
  Controls().CheckControl(kLinearScaleButton, 1);
  if (g_PlotLogY == 0) return;
  Controls().CheckControl(kLogScaleButton, 0);
  RecordUnlessRestoring(kUndoCalibrationAndView);
  // A linear axis has no room for an offset in decades: it becomes part of the multiplier.
  if (g_SecondLogShift > 0 || g_SecondMultiplier != 1.0) {
    // A shift of 2 with a multiplier of 3 becomes a multiplier of 300 and a shift of 0. The
    // logarithm is taken only of a positive multiplier.
    g_SecondMultiplier = std::pow(10.0, g_SecondLogShift) * g_SecondMultiplier;
    if (g_SecondMultiplier > 0) g_SecondMultiplierLog10 = std::log10(g_SecondMultiplier);
    g_SecondLogShift = 0;
  }
  g_PlotLogY = 0;
  ComputeVisibleYRange();
  RescalePlotY();
  FocusKeysWhenLoaded();
}
