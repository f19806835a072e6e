// What the main window calls of the energy-calibration page and the main window's calibration
// controls.  The calibration page fills these; until then they change nothing.
#pragma once

#include "calibration/CalibrationStore.h"

// Adds the line of line marker `markerIndex` as a calibration fit point.
void AddCalibrationPoint(int markerIndex);
// Empties the calibration-point table ("Clear Table"), giving its found peaks back their kinds.
void ClearCalibrationPointTable();
// Puts g_StoredComboText back into combo 1004's edit field and refreshes the window's controls.
void RestoreStoredComboText();
// Builds the summary of the selected calibration sources that combo 1012's edit field shows.
void BuildCalibrationSourceSummary();
