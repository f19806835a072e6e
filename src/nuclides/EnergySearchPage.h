// Page 3, the energy search page, without its widgets: the fields (g_EnergySearch), the search
// and its result list (g_SearchPage), picks that drive the overlay and page 2, and the start-up
// and detector widths.  The widgets write the typed texts into g_EnergySearch.energyText and
// toleranceText, forward their notices here and pull the state back through
// the page's slot of nuclides/NuclidesUpcalls.h.
#pragma once

#include <string>
#include <vector>

// Shows `text` in both tolerance boxes (the start-up and the loader's detector class).
void ShowEnergySearchWidths(const std::string& text);
// Reads the four field texts into the energies and tolerances and rewrites the texts.
void ReadSearchFields();
// The tolerance arrows: field 0 or 1, down or up.
void OnToleranceStep(int field, bool up);
void OnSearch();
// Rebuilds the list order, the highlights and the current item from the rows.
void FillResultsList();
// List item `item` became selected.
void OnResultPicked(int item);
void OnAlwaysShowMatchingLine();
void OnResultColumnClick(int column);
void OnClearSearchTable();
void OnClearLines();
// Enter in a field.
void OnSearchEnter();
// Marks the items of the nuclides on display in the overlay.
void HighlightDisplayedNuclides();
// Removes every highlight of the result list (the overlay's "Clear All").
void ClearSearchHighlights();
// Pulls the fields and the list into the widgets again (undo, record changes).
void UpdateEnergySearchPage();

// The cells of list item `item` as shown, and the single "Results" column when no rows are
// listed (no search, or "No Matches Found").
std::vector<std::string> SearchListItemCells(int item);
int SearchListItemCount();
