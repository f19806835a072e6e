// The calibration page's handlers and the calibration changes it drives, as plain functions over
// the stores: the page (CMainTab4Dlg) only forwards its controls' notifications here and shows what
// these write through PageView().  They reach the plot, the loader's record table and the found
// peaks, so they live in the shell rather than in the calibration library.  The shell calls them
// directly; InstallUpcalls hands the calibration library the ones its callers below the shell ask
// for (calibration/CalibrationPage.h).  By the page's areas: the point table
// (shell/CalibrationPagePoints.cpp), the fit (shell/CalibrationPageFit.cpp), the targets and the
// animation (shell/CalibrationPageTargets.cpp), the set-up and what the loader leaves to the page
// (shell/CalibrationPageCommands.cpp).
#pragma once

#include <functional>
#include <string>

#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPage.h"
#include "load/RecordFollowUp.h"
#include "peaks/FoundPeaks.h"  // MergeSearchPeaks and ListSearchPeaksAboveThreshold, which the threshold drives
#include "stores/CalibrationStores.h"

// Fills the calibration page's slots of calibration/CalibrationUpcalls.h with the functions below
// (InstallUpcalls does it at start-up).
void InstallCalibrationPageCommands();

// Called at every re-plot of the primary spectrum by the calibration code (each animation frame,
// the instant redraws); tests watch the frames with it.
void SetCalibrationReplotObserver(std::function<void()> observer);

// ---- What the calibration library's wrappers reach (calibration/CalibrationPage.h) ----------------

// Adds the line of line marker `markerIndex` as a calibration fit point (through the line picker).
void AddPointAtLineMarker(int markerIndex);
// Highlights line marker `markerIndex` on the plot's window: its two texts and a red line.
void HighlightLineMarker(int markerIndex);
// Switches the plot's X axis between channel numbers and energies (Ctrl+K, item 0 of combo 1004)
// and refreshes the calibration read-outs.
void OnChannelEnergyToggle();
// Rewrites the page's coefficient boxes and captions from the calibration in force.
void ShowCalibrationReadouts();
// Refills the page's list of fit points.
void ShowCalibrationPoints();
// Copies both spectra's coefficients (g_PreviousCalibration) and every ROI's channel bounds aside:
// the starting point of the next AnimateToCalibrationInForce.  PutAsideRoiBounds copies the bounds
// alone.
void PutAsideForAnimation();
void PutAsideRoiBounds();
// Moves the plot from the calibration put aside to the one now in force in nine interpolated frames
// at least 30 ms apart, then draws the exact new calibration.  ROI bounds move along while
// g_AnimateRoiBounds is 1.
void AnimateToCalibrationInForce();
// Shows the target calibration in the main window's offset and gain boxes and redraws the plot
// (animated while g_AnimateChanges is 1), then refreshes the page and the date and time boxes.
void ShowTargetCalibrationAndRedraw();

// ---- Page set-up and handlers --------------------------------------------------------------------

// The page's initial state: buttons, radios, list, caption, threshold, fit checks.
void InitialiseCalibrationPage();
// Enter on the page: the coefficient entry, or the threshold entry when no coefficient changed.
void OnCalibrationPageEnter();
// A coefficient edit lost the focus without Enter.
void OnCoefficientEditKillFocus();
// A coefficient edit got the focus: its fit term is switched on when it is off.
void OnCoefficientEditSetFocus(int box);
// Check boxes 1218 .. 1222 (box 0 .. 4) were clicked; the page has already set the new state.
void OnFitTermCheck(int box, int state);
// A click on the label of term `box` toggles its check.
void OnTermLabelClick(int box);
// "Clear" (1024, 1026 .. 1028) and "Unity" (1025).
void OnClearCoefficient(int box);
// The threshold slider: a position change during a drag, and the release.
void OnThresholdSliderMoved(int position);
void OnThresholdSliderReleased();
// The threshold edit lost the focus.
void OnThresholdEditKillFocus();
// A row of list 1253 was selected.
void OnPointRowSelected(int row);
// "Clear Table" (1252) and "Fit && Apply" (1242).
void OnClearTable();
void OnFitAndApply();
// Check box 1227 and "Reset Using Calib. in File" (1228).
void OnSpecialCalibrationCheck(int state);
void OnResetFromFile();
// The target radios (target 1, 2, 3).  While g_CalibrationPageLoading is 1 they switch without a
// second spectrum and record no undo step.
void OnApplyTarget(int target);
// Put aside the nuclide-overlay and line-list selections while the calibration page is shown, and
// bring them back when it is left.
void SaveOverlayState();
void RestoreOverlayState();
// The page without a spectrum: its point list emptied, its buttons 1228 and 1032 disabled.
void MarkCalibrationPageEmpty();
// Main menu 32801 "Apply Gain Adjustments to Second Spectrum Only", ticked while the target is the
// second spectrum: with a second spectrum loaded it switches the target between the second
// spectrum and the primary, then gives the keys back to the main window.
inline constexpr int kSecondOnlyCommand = 32801;
void OnSecondOnlyCommand();

// ---- What the loader's steps leave to the page -------------------------------------------------------

// Does what a step of the loader asked of the page (the clear, the read-outs, the point list), then
// empties `work`.  The open-file command and the record step call it right after the step.
void DoCalibrationPageWork(CalibrationPageWork& work);
// A new file is opened while the second spectrum stays: the page applies its calibration to the
// primary spectrum as it does while it loads (g_CalibrationPageLoading 1: no checks, no undo step).
void ApplyPageCalibrationToNewFile();
