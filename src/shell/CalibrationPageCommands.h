// The calibration page's handlers and the calibration changes it drives, as plain functions over
// the stores: the page (CMainTab4Dlg) only forwards its controls' notifications here and shows what
// these write through PageView().  They reach the plot, the loader's record table and the found
// peaks, so they live in the shell rather than in the calibration library; InstallUpcalls hands
// them to it.
#pragma once

#include <functional>
#include <string>

#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPage.h"

// The table that makes the calls of calibration/CalibrationPage.h run the functions below
// (installed with InstallCalibrationPageActions; nullptr puts the stand-ins back).
const CalibrationPageActions& CalibrationPageCommandActions();

// The page's own state beside its controls.
struct CalibrationPageState {
  enum CaptionMode { kNoCaption = -1, kPairsCaption = 0, kExactCaption = 1, kBoundaryCaption = 2 };
  double threshold = 0.0;  // sigma; 0 automatic
  int updatingGuard = 0;   // 1 while the page moves its own slider
  int specialCheck = 1;    // check box 1227
  int fitFlags[kCoefficientBoxCount] = {1, 1, 0, 0, 0};
  std::string shown[kCoefficientBoxCount];  // what the coefficient boxes show
  std::string thresholdText = "Auto";
  int captionMode = kPairsCaption;
  int specialShown = 0;    // 1227 and 1235 shown
  int sliderLast = 110;
  int sliderDragChanged = 0;  // the running drag changed the threshold
  int columnsSet = 0;         // the list has its three columns
  int rowClickRunning = 0;
  // Table counts put aside by unticking 1227.
  int primaryTableAside = 0;
  int secondTableAside = 0;
};
extern CalibrationPageState g_CalibrationPage;

// The channel bounds every ROI had before the calibration change in progress.
struct PreviousRoiBounds {
  double lower[301] = {};
  double upper[301] = {};
};
extern PreviousRoiBounds g_PreviousRoiBounds;

// Set by the undo restore when the restored X window's right end differs from the current one:
// RefreshCalibrationEdits then redraws without animating.  The restore puts 0 back afterwards.
extern double g_UndoXWindowChanged;

// Called at every re-plot of the primary spectrum by the calibration code (each animation frame,
// the instant redraws); tests watch the frames with it.
void SetCalibrationReplotObserver(std::function<void()> observer);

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
// The target radios (target 1, 2, 3).
void OnApplyTarget(int target);

// ---- Services of the peak search that the threshold drives ----------------------------------------
//
// Until the peak search is built these keep only the user lines and calibration lines of the
// found-peak list (there are no search peaks to add) and refresh the plot's markers.

// Rebuilds the found-peak list from the last search with the automatic filters ("Auto").
void MergeSearchPeaks();
// Rebuilds it with the search peaks above the page's threshold.
void ListSearchPeaksAboveThreshold();
