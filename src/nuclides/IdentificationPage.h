// The identification page as the loader sees it: its results, the detector type it identifies
// with, and what a new file resets.
#pragma once
#include "app/MainWindowControls.h"
#include "stores/IdentStores.h"

// The identification page's own controls by id.  Their ids overlap the main window's (1010,
// 1032 and 1033 are main-window controls too), so the page answers for its ids itself while it
// exists (NuclidesUpcalls::identPage, nuclides/IdentPageView.h); before that, and in logic tests, they fall through
// to Controls().
MainWindowControls& IdentPageControls();
// Detector-type combo box of the page.
inline constexpr int kDetectorTypeComboId = 1307;
inline constexpr int kAddNuclideComboId = 1313;

// The detector type that fits the loaded file (2 when no spectrum is loaded).  The first call
// also fills the type names.
int ChooseDetectorType();
// Selects g_DetectorTypeIndex in the page's detector-type combo box.
void ShowDetectorType();
// Loads the efficiency curve and resolution of the detector type in force.
void SetDetectorModel();
// Rebuilds the Add Nuclide list for the detector type in force, and the page's combo box with it.
void FillAddNuclideList();
// Puts the Add Nuclide list into the page's combo box.
void ShowAddNuclideNames();
// What a new file resets on the page: the shielding thickness becomes 0.0 (shown "%.1f").
void ResetIdentificationForNewFile();
// Clear Display: the thickness back to 0.0, its full scale to 5.0 (both shown "%.1f") and the
// material combo to the material in force.
void ResetIdentificationEntries();
