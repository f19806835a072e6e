/*
 * Carries out the main window's ROI and label commands on the shared peak stores, then redraws the
 * plot. The commands that erase something record their undo step first, unless g_Busy is set,
 * because the step must copy the tables while they are still full. Small helpers reset a slot,
 * empty the labels and switch the label display; the ROI file reader uses them too.
 */
#include "peaks/RoiCommands.h"

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Undo.h"
#include "peaks/PeakFinderPage.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kPeakLabelsButton = 1267;
constexpr int kDisplayPeakLabelsCommand = 32870;
constexpr int kPeakFitCommand = 32832;

void Redraw() {
  Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
}

}  // namespace

void SetDefaultRoiSettings(int slot) {
  // Slot kRoiCapacity itself passes, one beyond the slots OnClearAllRois resets.
  if (slot < 0 || slot > kRoiCapacity) return;
  g_RoiTable.background[slot] = 2;
  g_RoiTable.lowerTail[slot] = 0;
  g_RoiTable.upperTail[slot] = 0;
  g_RoiTable.gaussians[slot] = 1;
  g_RoiTable.iterations[slot] = -1;
}

void SetPeakLabelDisplayLive(bool live) {
  g_PeakLabelsShown = live ? 1 : 0;
  Controls().ShowControl(kPeakLabelsButton, live);
  // The check mark goes only when the display is switched off; switching it on leaves the mark as
  // it was.
  if (!live) Controls().CheckCommand(kDisplayPeakLabelsCommand, false);
  Controls().EnableCommand(kDisplayPeakLabelsCommand, live);
}

void EmptyPeakLabels() {
  for (PeakLabel& label : g_PeakLabels) {
    label.text.clear();
    label.position = 0;
    label.layout[0] = label.layout[1] = 0;
  }
  g_PeakLabelCount = 0;
}

void OnClearAllRois() {
  if (g_IdentResults.count > 0) {
    if (g_Busy == 0) RecordUndoStep(kUndoIdentification);
    DrawResultsPanel(-1);
  }
  g_ResultLabelsShown = 0;
  g_IdDiagPeaksShown = 0;
  g_IdentResultsShown = 0;
  g_FinderPageResultShown = 0;
  ClearFinderPageTime();

  const bool rois = g_RoiCount > 0, labels = g_PeakLabelCount > 0;
  if (g_Busy == 0 && (rois || labels)) RecordUndoStep(kUndoRoisAndLabels);
  // The question is asked only when there is a choice to make. Labels that are not shown are kept
  // without asking, since the user could not see what would be lost.
  if (rois && labels && g_ClearRoisKeepLabels == 0) {
    if (g_PrimaryLabelsShown == 0) {
      g_ClearRoisKeepLabels = 1;
    } else if (platform::Host().MessageBox("Erase all peak labels too?", "Erase ROI",
                                           platform::MB_YESNO | platform::MB_DEFBUTTON2) == platform::IDNO) {
      g_ClearRoisKeepLabels = 1;
    }
  }
  if (g_ClearRoisKeepLabels == 0 && g_PrimaryLabelsShown != 0) {
    EmptyPeakLabels();
    // The display stays live while second labels are shown, as they still need it.
    if (g_PeakLabelsShown == 1 && g_SecondLabelsShown == 0) SetPeakLabelDisplayLive(false);
  }
  g_RoiCount = 0;
  // Keeping the labels holds for one call; without this reset the next clear would keep them too.
  g_ClearRoisKeepLabels = 0;
  for (int slot = 0; slot < kRoiCapacity; ++slot) SetDefaultRoiSettings(slot);
  Redraw();
  EnableRoiResultsUpdateOnce();
}

void OnClearAllLabels() {
  if (g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
  EmptyPeakLabels();
  Redraw();
}

void OnTogglePeakFit() {
  if (g_Busy == 0 && g_ShowPeakFit != 0) RecordUndoStep(kUndoRoisAndLabels);
  g_ShowPeakFit = g_ShowPeakFit != 0 ? 0 : 1;
  Controls().CheckCommand(kPeakFitCommand, g_ShowPeakFit == 1);
  // With no ROI highlighted the plot is not redrawn.
  if (g_HighlightedRoi > 0) Redraw();
}

void ResetPeakToolsForNewFile() {
  // The results window shows the previous file's ROIs: a new file closes it.
  if (g_RoiResultsOpen == 1) Upcall(PeaksUpcallTable().closeRoiResults, "CloseRoiResults");
  g_RoiResultsOpen = 0;
  g_RoiResultsUpdateEnabled = 0;
  ResetSumToolForNewFile();
}
