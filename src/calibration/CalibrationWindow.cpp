#include "calibration/CalibrationWindow.h"

#include "calibration/CalibrationUpcalls.h"

namespace {
CalibrationUpcalls& Window() { return CalibrationUpcallTable(); }
}  // namespace

int CalibrationUndoSuppressed() { return Upcall(Window().undoSuppressed, "CalibrationUndoSuppressed"); }
int CalibrationSpectrumLoaded() { return Upcall(Window().spectrumLoaded, "CalibrationSpectrumLoaded"); }
int CalibrationSpectrumSlot() { return Upcall(Window().spectrumSlot, "CalibrationSpectrumSlot"); }
void CalibrationUpdateLineMarkers() { Upcall(Window().updateLineMarkers, "UpdatePlotLineMarkers"); }
void CalibrationFocusMainWindow() { Upcall(Window().focusMainWindow, "FocusMainWindow"); }
void CalibrationShowStatusText(const std::string& text) { Upcall(Window().showStatusText, "ShowPlotStatusText", text); }
