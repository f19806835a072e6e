/*
 * Flips the histogram display between off and on; a request for on alone goes through the same
 * flip.
 */
#include "load/HistogramToggle.h"

#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "plot/PlotHost.h"
#include "plot/PlotView.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

void OnHistogramDisplay() {
  if (g_Busy == 0) RecordUndoStep(kUndoLegendAndHistogram);
  // Any mode other than 1 counts as off and becomes 1.
  if (g_HistogramMode == 1) {
    g_HistogramMode = 0;
    g_PrimaryHistogramDrawn = 0;
    g_SecondHistogramDrawn = 0;
    Controls().CheckCommand(kHistogramDisplayCommand, false);
    PostMessageLine("INFO> Histogram plot turned off.");
  } else {
    g_HistogramMode = 1;
    Controls().CheckCommand(kHistogramDisplayCommand, true);
    PostMessageLine("INFO> Histogram plot turned on.");
  }
  ReplotTraces();
  FocusKeysAfterToggle();
}

void TurnHistogramDisplayOn() {
  // The call below flips the mode, so without this return it would turn an active display off.
  if (g_HistogramMode == 1) return;
  OnHistogramDisplay();
}
