// What the rest of the program calls of the energy-calibration page (CMainTab4Dlg) and of the
// calibration changes it drives: the read-outs, the point table, the animated change, the
// channel/energy toggle and the target radios.
//
// The page works on the plot, the loader's record table and the found peaks, whose libraries sit
// above this one: the shell's page commands do that work, through calibration/CalibrationUpcalls.h.
#pragma once

#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"

// Adds the line of line marker `markerIndex` as a calibration fit point (through the line picker).
void AddCalibrationPoint(int markerIndex);
// Highlights line marker `markerIndex` on the plot's window: its two texts and a red line.
void DrawCalibrationLineLabel(int markerIndex);
// Empties the calibration-point table ("Clear Table"), giving its found peaks back their kinds.
void ClearCalibrationPointTable();
// Puts g_StoredComboText back into combo 1004's edit field and refreshes the window's controls.
void RestoreStoredComboText();
// Builds the summary of the selected calibration sources that combo 1012's edit field shows.
void BuildCalibrationSourceSummary();

// Switches the plot's X axis between channel numbers and energies (Ctrl+K, item 0 of combo 1004)
// and refreshes the calibration read-outs.
void ToggleChannelEnergyAxis();
// Shows or refreshes the selected sources' calibration lines on the plot.
void OnShowCalibrationLines();
// Rewrites the calibration page's coefficient boxes and captions from the calibration in force.
void UpdateCalibrationReadout();
// Refills the calibration page's list of fit points.
void RefillCalibrationPointList();

// Copies both spectra's coefficients (g_PreviousCalibration) and every ROI's channel bounds aside:
// the starting point of the next AnimateCalibrationChange.  Every calibration change calls it
// before it writes the new calibration.
void SaveCalibrationForAnimation();
// Moves the plot from the calibration saved by SaveCalibrationForAnimation to the one now in force
// in nine interpolated frames at least 30 ms apart, then draws the exact new calibration.  ROI
// bounds move along while g_AnimateRoiBounds is 1.
void AnimateCalibrationChange();
// Shows the target calibration in the main window's offset and gain boxes and redraws the plot
// (animated while g_AnimateChanges is 1), then refreshes the page and the date and time boxes.
// Called by the main window's Enter and by undo.
void RefreshCalibrationEdits();

// Gives back the table buffers of the 25 stored calibration slots (at close).
void ReleaseStoredCalibrations();
