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

// 1 when the calibration page was left while the X axis showed channels: coming back to it then
// asks no question about switching to energies.  A file load, the channel/energy toggle and Clear
// Display clear it.
extern int g_CalibPageLeftInChannels;

// Switches the plot's X axis between channel numbers and energies and refreshes the calibration
// read-outs.
void ToggleChannelEnergyAxis();
// Put aside the nuclide-overlay and line-list selections while the calibration page is shown, and
// bring them back when it is left.
void SaveOverlayState();
void RestoreOverlayState();
// Shows or refreshes the selected sources' calibration lines on the plot.
void OnShowCalibrationLines();
// Rewrites the calibration page's coefficient boxes and captions from the calibration in force.
void UpdateCalibrationReadout();
// Refills the calibration page's list of fit points.
void RefillCalibrationPointList();
// The page without a spectrum: its point list emptied, its buttons 1228 and 1032 disabled.
void MarkCalibrationPageEmpty();

// Gives back the table buffers of the 25 stored calibration slots (at close).
void ReleaseStoredCalibrations();
