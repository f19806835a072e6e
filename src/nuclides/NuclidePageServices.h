// What the undo restores call of the nuclide pages: the overlay page (page 1), the nuclide data
// page (page 2) and the energy search page (page 3), which forward to the pages' operations
// (nuclides/LineOverlay.h, NuclideDataPage.h, EnergySearchPage.h), and the identification
// page's continuum.
#pragma once

// ---- Page 1: the line overlay ---------------------------------------------------------------------
// "Clear Last": drops the last nuclide of the overlay.
void OnOverlayClearLast();
// The SNM category radio buttons' handler: refills the nuclide list of the chosen category.
void OnSnmCategoryRadio();

// ---- Page 2: nuclide data ----------------------------------------------------------------------------
// Puts the page's line markers (g_NuclideMarkerPlotList) on the plot again.
void ReapplyNuclideLineMarkers();
// Refills the line list from the page's filters and sort, with the dose rate.
void RefillNuclideLineList();
// Gives the keyboard focus to the line list.
void FocusNuclideLineList();

// ---- Page 3: energy search ---------------------------------------------------------------------------
// The page's "Search" with the energies and tolerances it holds.
void RunEnergySearch();
// Sorts the result list again by its sort column and direction and refills it.
void ResortSearchResults();

// ---- Page 5: identification ------------------------------------------------------------------------
// Fits the continuum under the displayed spectrum; sets the continuum's valid flag on success.
void FitIdentContinuum();
// The smoothed continuum, when the fit gave none.
void BuildSmoothedContinuum();
