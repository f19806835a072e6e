// What the calibration controls of the main window need of the layers above calibration (the
// plot, the loader, the undo guard, the window itself), through calibration/CalibrationUpcalls.h.
#pragma once

#include <string>

int CalibrationUndoSuppressed();
int CalibrationSpectrumLoaded();
int CalibrationSpectrumSlot();
void CalibrationUpdateLineMarkers();
void CalibrationFocusMainWindow();
void CalibrationShowStatusText(const std::string& text);
