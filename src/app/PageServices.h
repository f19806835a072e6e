// What the main window and the loaders call of the tab pages and of the analysis windows that
// later capabilities build: the nuclide-line page, the energy-search page, the
// identification page and the ROI results window.  Each capability fills its functions and
// takes its stores over; until then the functions change nothing and report their calls
// (app/StandInCalls.h), and the stores keep their start values.
#pragma once
#include "stores/AppStores.h"

#include <functional>
#include <string>

// ---- Page 1: nuclide lines and the Messages pane (identification capability) ---------------------

// Removes the second spectrum from the display with its state, and greys its commands (second
// spectrum capability).
void ClearSecondSpectrum();
// The second spectrum's library installs what ClearSecondSpectrum does (InstallUpcalls).
void SetSecondSpectrumClearer(void (*clear)());

// ---- Page 5: identification ---------------------------------------------------------------------------

// The results panel: -1 clear, 1 list, 2 redraw.
void DrawResultsPanel(int mode);
// Clears the identification results and the residual display.
void OnClearResults();
// Draws (1) or erases (0) the vertical "Peak Height Adjust" caption.
void DrawPeakHeightAdjustLabel(int draw);
// The identification library installs the three above (InstallUpcalls); a null member leaves
// that call changing nothing but reporting it.
struct ResultsPanelCalls {
  void (*draw)(int mode) = nullptr;
  void (*clearResults)() = nullptr;
  void (*drawHeightLabel)(int draw) = nullptr;
};
void SetResultsPanelCalls(const ResultsPanelCalls& calls);

// ---- The ROI results window (peak capability) -------------------------------------------------------

// Enables the window's "Update" button through the handler the open window installs (without
// one the call is only recorded).
void EnableRoiResultsUpdate();
void SetRoiResultsUpdateHandler(std::function<void()> handler);
// After a change that the open window does not show yet: enables "Update" once, until the window
// takes the change (g_RoiResultsUpdateEnabled).
void EnableRoiResultsUpdateOnce();
