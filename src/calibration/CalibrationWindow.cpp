/*
 * Answers state questions straight from the stores and sends actions through the calibration
 * upcall table. The name passed with each upcall matches the one ForEachSlot gives that slot, so
 * change both together.
 */
#include "calibration/CalibrationWindow.h"

#include "calibration/CalibrationUpcalls.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {
CalibrationUpcalls& Window() { return CalibrationUpcallTable(); }
}  // namespace

int CalibrationUndoSuppressed() { return g_Busy; }
int CalibrationSpectrumLoaded() { return g_SpectrumLoaded; }
int CalibrationSpectrumSlot() { return g_DisplaySlot; }
void CalibrationUpdateLineMarkers() { Upcall(Window().updateLineMarkers, "UpdatePlotLineMarkers"); }
void CalibrationFocusMainWindow() { Upcall(Window().focusMainWindow, "FocusMainWindow"); }
void CalibrationShowStatusText(const std::string& text) { Upcall(Window().showStatusText, "ShowPlotStatusText", text); }
