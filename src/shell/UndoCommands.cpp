/*
 * Moves back and forth through the undo history and puts the saved states on screen. Each pass of
 * undo or redo saves the state being left, moves g_UndoDepth by one, and has RestoreUndoStep bring
 * back the slot at the new depth. Steps bound together as a pair are replayed in one press by
 * looping on the pair flags.
 */
#include "shell/UndoCommands.h"

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "load/HistogramToggle.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotUndoPart.h"
#include "plot/PlotView.h"
#include "shell/KeysAndToggles.h"
#include "shell/UndoReloads.h"
#include "shell/UndoViewRestores.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

namespace {

// Saves the state that undo or redo is about to leave, at the present position.
void SaveStateBeingLeft(int action, int& inProgress) {
  // The caller passes its own flag, undo's or redo's. Both flags must be up during RecordUndoStep,
  // and the depth must not have moved yet.
  inProgress = 1;
  g_UndoReplaying = 1;
  RecordUndoStep(action);
  inProgress = 0;
  g_UndoReplaying = 0;
}

const PlotUndoRecord* SavedPlot(int slot) {
  // The cast gives null when the slot holds no plot part; the cases that use it then restore
  // nothing.
  return dynamic_cast<const PlotUndoRecord*>(g_UndoSlots[slot].parts[kUndoPartPlot].get());
}

void RestoreLegendAndHistogram(const PlotUndoRecord& saved) {
  if (g_ShowLegend != saved.showLegend) OnDisplayLegend();
  if (g_HistogramMode != saved.histogram) OnHistogramDisplay();
}

void RestorePlotWindow(const PlotUndoRecord& saved) {
  ZoomPlotTo(1, saved.xMin, saved.xMax, saved.yMin, saved.yMax);
  UpdateXScrollBar();
}

void RestoreColours(const PlotUndoRecord& saved) {
  if (saved.presentationMode == 0) {
    SendSavedColours(saved);
  } else {
    g_PensBuiltPresentation = 0;
    RedrawPlot();
    ShowPlotStatusText("  Presentation Mode Turned On");
  }
}

}  // namespace

void RestoreUndoStep(int action, int slot) {
  if (slot < 0 || slot >= kUndoSlotCount) return;
  g_Busy = 1;
  PrepareViewRestore(action, slot);
  // Reload actions call PutBackUndoParts themselves, at the point their own order needs: a file
  // load, for example, opens the file first and lays the saved values over what it gave.
  if (!RestoresByReload(action)) PutBackUndoParts(action, slot);
  const PlotUndoRecord* plot = SavedPlot(slot);
  switch (action) {
    case kUndoCalibrationAndView:
    case kUndoCalibrationLines:
      RestoreViewStep(action, slot);
      break;
    case kUndoLegendAndHistogram:
      if (plot != nullptr) RestoreLegendAndHistogram(*plot);
      break;
    case kUndoPlotWindow:
      if (plot != nullptr) RestorePlotWindow(*plot);
      break;
    case kUndoColours:
      if (plot != nullptr) RestoreColours(*plot);
      break;
    case kUndoMarkerLine:
    case kUndoReachbackSetup:
    case kUndoLineOverlay:
    case kUndoNuclideDataSelection:
    case kUndoNuclideLineMarkers:
    case kUndoLineOverlayClear:
    case kUndoNuclideLineFilters:
    case kUndoSearchSettings:
    case kUndoSearchResults:
    case kUndoSearchSort:
    case kUndoCalibrationTarget:
    case kUndoRoisAndLabels:
    case kUndoFoundPeaks:
    case kUndoTabPage:
    case kUndoFitTerms:
    case kUndoChartEnergyWindows:
    case kUndoFoundPeakEdit:
    case kUndoIdentification:
      RestoreViewStep(action, slot);
      break;
    case kUndoRecordStep: RestoreRecordStep(slot); break;
    case kUndoSecondSpectrum: RestoreSecondSpectrum(slot); break;
    case kUndoSpectrumArithmetic: RestoreSpectrumArithmetic(slot); break;
    case kUndoLoadFile: RestoreLoadFile(slot); break;
    default: break;
  }
  g_Busy = 0;
}

void OnUndo() {
  for (;;) {
    if (g_UndoDepth <= 0) {
      GetPlotHost().FocusPlotKeys();
      break;
    }
    // From depth 2, entry 2 names the action, and slot 1 is restored after the decrement.
    g_UndoCurrentKind = g_UndoKinds[g_UndoDepth];
    SaveStateBeingLeft(g_UndoCurrentKind, g_UndoInProgress);
    --g_UndoDepth;
    RestoreUndoStep(g_UndoCurrentKind, g_UndoDepth);
    if (g_UndoDepth == 0) Controls().SetControlBitmap(kUndoButtonId, kUndoNoneBitmap);
    // True only for the first step back from the newest state, when redo becomes possible.
    if (g_UndoDepth + 1 == g_UndoTop) Controls().SetControlBitmap(kRedoButtonId, kRedoAvailableBitmap);
    platform::Host().RepaintNow();
    // The restored state says whether this step is bound to the one before it.
    if (g_UndoPairBack != 1) break;
    // The direction is turned round before the next pass saves the state it leaves.
    g_UndoPairBack = 0;
    g_UndoPairForward = 1;
  }
  // Cleared on both ways out, so no pairing carries over to the next press.
  g_UndoPairBack = 0;
  g_UndoPairForward = 0;
}

void OnRedo() {
  for (;;) {
    if (g_UndoDepth >= g_UndoTop) {
      GetPlotHost().FocusPlotKeys();
      break;
    }
    g_UndoCurrentKind = g_UndoKinds[g_UndoDepth + 2];
    SaveStateBeingLeft(g_UndoCurrentKind, g_RedoInProgress);
    ++g_UndoDepth;
    // The same index as before the increment: from depth 1, both reads use entry 3, and slot 2 is
    // restored.
    g_UndoCurrentKind = g_UndoKinds[g_UndoDepth + 1];
    RestoreUndoStep(g_UndoCurrentKind, g_UndoDepth);
    // Depth 1 means the history has just left its oldest state, so undo is available again.
    if (g_UndoDepth == 1) Controls().SetControlBitmap(kUndoButtonId, kUndoAvailableBitmap);
    if (g_UndoDepth == g_UndoTop) Controls().SetControlBitmap(kRedoButtonId, kRedoNoneBitmap);
    platform::Host().RepaintNow();
    if (g_UndoPairForward != 1) break;
    g_UndoPairForward = 0;
    g_UndoPairBack = 1;
  }
  g_UndoPairBack = 0;
  g_UndoPairForward = 0;
}
