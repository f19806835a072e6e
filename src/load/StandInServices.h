// Stand-ins for the services of capabilities that sit above the loader in the library order and
// are not built yet, as the loader calls them (their stores are in src/stores/).  Each capability
// takes its section over when it arrives (moving the declaration to its own header); until then
// the functions change nothing and report their calls (app/StandInCalls.h).
#pragma once

#include <functional>
#include <string>

#include "load/FileParameters.h"  // g_FileParametersOpen, OnFileParameters
#include "load/QSR_Records.h"
#include "load/RecordNavigation.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"

struct SpectrumRecord;

// ---- Display toggles and Clear Display (application shell, keys and toggles) ----------------------

// Returns display and program state to the state before any file was opened.
void OnClearDisplay();
// Switches the vertical marker line (g_MarkerLineOn) on or off.
void OnToggleMarkerLine();
// The shell (above the loader) installs the two commands above; until then they only report.
void SetDisplayCommandHandlers(void (*clearDisplay)(), void (*toggleMarkerLine)());

// ---- Preferences (application shell) --------------------------------------------------------------

// ---- Undo history (application shell) ------------------------------------------------------------

// ---- Remaining main-window commands (application shell) -------------------------------------------

// Opens the count-rate chart window for the loaded file: the shell's remaining commands install
// what does it (SetCountRateChartOpener); until then the call is only reported.
void OpenCountRateChart();
void SetCountRateChartOpener(void (*open)());

// ---- Record navigation (loader) ------------------------------------------------------------------
// OnNextRecord and its step flags: load/RecordNavigation.h.

// ---- Readers of other subsystems -----------------------------------------------------------------

// ---- Batch engine (writers) ----------------------------------------------------------------------

// ---- Second spectrum ----------------------------------------------------------------------------

// Combines the displayed channels in pairs, `times` times (the channel count halves each time).
void RebinPrimaryByPairs(int times);
// Closes the normalise dialog, which shows values of the file being replaced.
void CloseNormalizeDialog();
// What the spectrum arithmetic does for the two calls above; the shell installs it
// (InstallUpcalls).  Without it each call is only reported.
struct SpectrumArithmeticServices {
  double (*rebinPrimaryByPairs)(int times) = nullptr;
  void (*closeNormalizeDialog)() = nullptr;
};
void SetSpectrumArithmeticServices(SpectrumArithmeticServices services);
// Reads record `record` of the second file into the second spectrum and shows it; 0 or less when
// nothing was read.
int LoadSecondSpectrumFile(const std::string& path, const std::string& name, int record, int kind);
// What the second spectrum's library does for LoadSecondSpectrumFile and LoadSecondSpectrum; the
// shell installs it (InstallUpcalls).  Without it each call is only reported.
struct SecondSpectrumLoaders {
  int (*loadFile)(const std::string& path, const std::string& name, int record, int kind) = nullptr;
  void (*load)() = nullptr;
};
void SetSecondSpectrumLoaders(SecondSpectrumLoaders loaders);

// ---- Count-rate chart ------------------------------------------------------------------------------

// Closes the chart window; with `keepSelection` the selection of gamma and neutron detectors 1
// and 2 is put aside for the next opening.
void CloseCountRateChart(bool keepSelection);
// Redraws the open chart for the file at `path` (the chart keeps its own view meanwhile).
void RedrawCountRateChart(const std::string& path);
// The chart's per-file state back to its start: Y-axis maximum 1.01, the energy windows, the
// detector selections.
void ResetChartForNewFile();

// What the chart window does for the calls above and CountRateChartRectInMain; the shell installs
// it (InstallUpcalls).  Without it each call is only reported.
struct CountRateChartServices {
  void (*close)(bool keepSelection) = nullptr;
  void (*redraw)(const std::string& path) = nullptr;
  void (*resetForNewFile)() = nullptr;
  struct ChartRectInMain (*rectInMain)() = nullptr;
  void (*updateReadouts)(int sample) = nullptr;
  void (*repaint)() = nullptr;
};
void SetCountRateChartServices(CountRateChartServices services);

// Runs the summing dialog over the samples the chart shows (the sum lands in g_SampleSum and its
// companions); the window installs the runner.  Without one nothing is summed.
void RunSampleSumDialog();
void SetSampleSumDialogRunner(std::function<void()> runner);

// The chart's current sample becomes `sample` (the main window's record) and its marker and
// read-outs follow.
void UpdateSampleReadouts(int sample);
// Repaints the open chart window at once.
void RepaintCountRateChart();

// ---- Drop loader -----------------------------------------------------------------------------------

// ---- Plot (mouse code) -----------------------------------------------------------------------------

// ---- Calibration page ------------------------------------------------------------------------------

// ---- Identification and energy-search pages -----------------------------------------------------

// Sets the text of an analysis button (1032, 1033) of the identification page.
void SetAnalysisButtonText(int buttonId, const std::string& text);

// ---- Detector layout and neutron views -------------------------------------------------------------

// Closes the detector layout window of the previous file (its selection saved first) and lets
// the next layout window start from the selection the next file sets.
void CloseDetectorViews();
// Repaints the detector layout window when it is shown.
void RepaintDetectorLayout();
// What the layout window does for the two calls above; the shell installs it (InstallUpcalls).
// Without it each call is only reported.
struct DetectorLayoutServices {
  void (*close)() = nullptr;
  void (*repaint)() = nullptr;
};
void SetDetectorLayoutServices(DetectorLayoutServices services);

// ---- Second-spectrum loaders of the first tab page --------------------------------------------

// Loads the second spectrum from g_LoadRequestPath: a file with g_LoadMode 1, a folder to choose
// from with g_LoadMode 2.
void LoadSecondSpectrum();
// Loads a library spectrum as the second spectrum from g_LoadRequestPath, as LoadSecondSpectrum.
void LoadLibrarySpectrum();
// The second spectrum's library installs what LoadLibrarySpectrum does (InstallUpcalls).
void SetLibrarySpectrumLoader(void (*load)());

// ---- Batch dialogs -------------------------------------------------------------------------------

// ---- Count-rate chart window ---------------------------------------------------------------------

// The chart window's rectangle in client coordinates of the main window, while it is open.
struct ChartRectInMain {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ChartRectInMain CountRateChartRectInMain();
