// Services and stores of capabilities that sit above the loader in the library order and are not
// built yet, as the loader calls and reads them.  Each capability takes its section over when it
// arrives (moving the declaration to its own header); until then the functions change nothing and
// report their calls (app/StandInCalls.h), and the stores keep their start values.
#pragma once

#include <string>

#include "load/FileParameters.h"  // g_FileParametersOpen, OnFileParameters

struct SpectrumRecord;

// ---- Display toggles and Clear Display (application shell, keys and toggles) ----------------------

// Returns display and program state to the state before any file was opened.
void OnClearDisplay();
// Switches the vertical marker line (g_MarkerLineOn) on or off.
void OnToggleMarkerLine();

// ---- Preferences (application shell) --------------------------------------------------------------

// "Clear secondary spectrum when loading primary spectrum." (1 at start, not saved).
extern int g_ClearSecondOnLoad;

// ---- Undo history (application shell) ------------------------------------------------------------

// 1 while an undo step reloads a file: the calibration question of the load is not asked.
extern int g_UndoReloading;

// ---- Remaining main-window commands (application shell) -------------------------------------------

// Opens the count-rate chart window for the loaded file.
void OpenCountRateChart();

// ---- Record navigation (loader) ------------------------------------------------------------------

// Shows the record after g_CurrentRecord (wrapping to record 1 after the last).
void OnNextRecord();
// 1 around record steps the program makes itself: no message line, no undo step.
extern int g_ProgrammaticRecordStep;

// ---- Readers of other subsystems -----------------------------------------------------------------

// Vendor dialects the N42 2006 reader recognised in the loaded file.
extern int g_DialectSaicRpm8;
extern int g_DialectIcx;
extern int g_DialectFlir;
extern int g_DialectMicroDetective2;
// 1 when a spectroscopic portal file comes from a straddle-carrier model.
extern int g_StraddleCarrierModel;
// A request to the multi-record instrument module (action -1 frees a memory slot).
void ProcessSpectrumRecordRequest(SpectrumRecord& record);

// ---- Batch engine (writers) ----------------------------------------------------------------------

// (g_BatchRoiMode, 1 while the batch engine extracts ROI data, lives with the plot's stores.)
// 1 while the batch engine wants the peak labels kept across loads.
extern int g_KeepLabelsOnLoad;

// ---- Second spectrum ----------------------------------------------------------------------------

// Combines the displayed channels in pairs, `times` times (the channel count halves each time).
void RebinPrimaryByPairs(int times);
// The second spectrum's times (s) and neutron values.
extern double g_SecondLiveTime;
extern double g_SecondRealTime;
extern double g_SecondNeutronCounts;
extern double g_SecondNeutronTime;
// Closes the normalise dialog, which shows values of the file being replaced.
void CloseNormalizeDialog();

// ---- Count-rate chart ------------------------------------------------------------------------------

// 1 while the count-rate chart window is open.
extern int g_ChartOpen;
// Closes the chart window; with `keepSelection` the selection of gamma and neutron detectors 1
// and 2 is put aside for the next opening.
void CloseCountRateChart(bool keepSelection);
// Redraws the open chart for the file at `path` (the chart keeps its own view meanwhile).
void RedrawCountRateChart(const std::string& path);
// The chart's per-file state back to its start: Y-axis maximum 1.01, the energy windows, the
// detector selections.
void ResetChartForNewFile();

// ---- Detector layout and neutron views -------------------------------------------------------------

// Closes the detector layout window and the file data window of the previous file.
void CloseDetectorViews();
// Repaints the detector layout window when it is shown.
void RepaintDetectorLayout();

// ---- Second-spectrum loaders of the first tab page --------------------------------------------

// Loads the second spectrum from g_LoadRequestPath: a file with g_LoadMode 1, a folder to choose
// from with g_LoadMode 2.
void LoadSecondSpectrum();
// Loads a library spectrum as the second spectrum from g_LoadRequestPath, as LoadSecondSpectrum.
void LoadLibrarySpectrum();

// ---- Batch dialogs -------------------------------------------------------------------------------

// 1 when the last batch dialog was left with its Cancel button.
extern int g_BatchDialogCancelled;

// ---- Count-rate chart window ---------------------------------------------------------------------

// The chart window's rectangle in client coordinates of the main window, while it is open.
struct ChartRectInMain {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ChartRectInMain CountRateChartRectInMain();
