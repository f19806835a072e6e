// Page 2, the nuclide data page, without its widgets: showing a nuclide of the data library
// (g_NuclideDataState), its line list with filters and sorts (g_NuclideLineRows and the list
// texts), "Save Library", and the line markers picked in the list (g_NuclideLineMarkers).  The
// combo is g_NuclideDataComboItems with g_NuclideDataState.comboIndex; the widgets forward their
// notices here and pull the state back through the page's slot of
// nuclides/NuclidesUpcalls.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Shows the nuclide of combo item `comboIndex`; an item naming no library nuclide leaves the
// page as it was with no nuclide selected.
void ShowDataPageNuclide(int comboIndex);
// Another page moves this one: shows the first combo item that `matches`, recording no undo
// step; false when no item matches.
bool ShowFirstDataPageItem(const std::function<bool(const std::string&)>& matches);
// The dose rate and the list of the shown nuclide with the current filters and sort.
void FillLineList();
void OnDataPageColumnClick(int column);
void OnExcludeDaughters();
void OnExcludeXrays();
// "Save Library": asks for a path and writes the list as CSV.
void OnSaveLibraryList();
// Type-ahead in the combo's edit field at `nowMs`: true when an item was found and shown.
bool OnDataPageTextChanged(const std::string& text, int64_t nowMs);

// ---- line markers -------------------------------------------------------------------------------
// The plot's lower label of a marker: "662 keV", "32.2 keV", "5.90 keV" (`wholeKeV`: always
// "%.0f keV", as after a restore).
std::string MarkerEnergyLabel(double energy, bool wholeKeV = false);
// Item `item` of the list changed its selection.
void OnLineSelectionChanged(int item, bool wasSelected, bool isSelected);
// The 100 ms after the last marker change are over: the next change records a new undo step.
void OnMarkerUndoTimer();
// "Clear Last" and "Clear\nLines".
void OnMarkerClearLast();
void OnMarkerClearLines();
// Empties the markers and their plot list (the overlay's "Clear All").
void ClearDataPageMarkers();
// Posts the stored markers to the plot again (after an undo or the calibration page).
void ReapplyLineMarkers();
// Whether list item `item` shows a marker line.
bool LineItemIsMarker(int item);
