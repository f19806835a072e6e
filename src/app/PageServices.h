// What the main window and the loaders call of the tab pages and of the analysis windows that
// later capabilities build: the nuclide-line page, the energy-search page, the peak finder, the
// identification page and the ROI results window.  Each capability fills its functions and
// takes its stores over; until then the functions change nothing and report their calls
// (app/StandInCalls.h), and the stores keep their start values.
#pragma once

#include <string>

// ---- Page 1: nuclide lines and the Messages pane (identification capability) ---------------------

// 1 while the analyst types a nuclide name into the page's name box.
extern int g_NuclideNameTyping;
// Empties the nuclide-line overlay and its highlights and redraws.
void OnClearAllLines();
// Rebuilds the overlay lines of every displayed nuclide.
void RebuildLineOverlay();
// Removes the second spectrum from the display with its state, and greys its commands (second
// spectrum capability).
void ClearSecondSpectrum();

// ---- Page 3: energy search (identification capability) ----------------------------------------------

// The energy-search page's parameters, written by the start-up and the plot before the page is
// built: energies and tolerances (keV) and the texts its boxes show.
struct EnergySearchState {
  double energy[2] = {0.0, 0.0};  // Energy #1, #2; #2 = 0 is a one-energy search
  double tolerance[2] = {10.0, 10.0};
  std::string energyText[2];
  std::string toleranceText[2];
};
extern EnergySearchState g_EnergySearch;
// 0: the next energy picked on the plot fills Energy #1; 1: Energy #2.
extern int g_SearchEnergyToggle;
// Selects the result rows of the nuclides shown in the overlay, scrolled to the last selected.
void HighlightDisplayedNuclides();

// ---- Peak finder and found peaks (peak capability) -----------------------------------------------------

// Empties the found-peak list and redraws the markers.
void ClearFoundPeaks();
// Runs the automatic peak finder on the displayed spectrum.
void FindPeaksAuto();

// ---- Page 5: identification ---------------------------------------------------------------------------

// The results panel: -1 clear, 1 list, 2 redraw.
void DrawResultsPanel(int mode);
// Clears the identification results and the residual display.
void OnClearResults();
// Draws (1) or erases (0) the vertical "Peak Height Adjust" caption.
void DrawPeakHeightAdjustLabel(int draw);

// ---- The ROI results window (peak capability) -------------------------------------------------------

// 1 while the "Peak Fit Results and ROI Settings" window is open, and 1 once its "Update" button
// has been enabled again after a change of the ROI table.
extern int g_RoiResultsOpen;
extern int g_RoiResultsUpdateEnabled;
// Enables the window's "Update" button.
void EnableRoiResultsUpdate();
