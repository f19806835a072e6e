// The nuclide pages' part of an undo step: the line overlay, the nuclide data page's line markers,
// the energy search page's energies and tolerances, and the identification results.
//
// State the pages keep that no store declares yet is not saved here: the overlay's nuclide names
// and library ids, the data page's combo selection, filters and sort, the markers' line ids, and
// the search page's check box, result table and sort ("Look up nuclides and their lines: the line
// overlay, energy search, typed names, the nuclide data page with dose rate, line markers, the
// marker-line calculator and the nuclide picker" adds them to this record), and the
// identification page's other settings.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

struct NuclideUndoRecord : UndoPartRecord {
  // The overlay.
  int allowMultiple = 0;
  std::vector<OverlayLines::Line> overlay;
  LineOverlayState overlaySlots;  // the nuclides on display, their categories and lines
  // The data page's markers on the plot.
  std::vector<NuclideMarkerPlotList::Marker> markers;
  std::vector<NuclideLineMarkers::Marker> lineMarkers;  // the same markers with their line ids
  // The data page's selection, filters and sort.
  int dataComboIndex = -1, excludeDaughters = 0, excludeXrays = 0, sortColumn = 1, sortDirection = 1;
  // The energy search page: Energy #1 and #2, Tolerance #1 and #2, the pick state.
  EnergySearchState search;
  int pickState = 0;
  // The search page's table, its sort, pick and check box.
  EnergySearchPageState searchPage;
  // Identification: the rows (at most 300), their count, the panel's shown flag, the detector
  // type and the overlay labels' switch.
  int resultsShown = 0, detectorType = 0, resultLabelsShown = 0;
  std::vector<IdentResults::Row> results;
  // The FWHM the results were made with, and the shielding: material, thickness and full scale.
  double identFwhm[3] = {};
  int shieldMaterial = 0;
  double shieldThickness = 0.0, shieldMaxThickness = 0.0;
};

// The capture and put-back pair; its repeat test compares the one saved marker with the one live.
UndoPart NuclideUndoPart();

// Pieces the restores put back at their own point in the sequence.
void PutBackOverlayLines(const NuclideUndoRecord& record);
void PutBackNuclideMarkers(const NuclideUndoRecord& record);
void PutBackIdentResults(const NuclideUndoRecord& record);
