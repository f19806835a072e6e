// What the main window calls of the energy-calibration page.  The calibration page fills these;
// until then they change nothing.
#pragma once

#include <string>

// The text that combo 1004 ("Stored Calibration Parameters") shows when no slot is chosen.
extern std::string g_StoredComboText;

// Adds the line of line marker `markerIndex` as a calibration fit point.
void AddCalibrationPoint(int markerIndex);
// Puts g_StoredComboText back into combo 1004's edit field and refreshes the window's controls.
void RestoreStoredComboText();
