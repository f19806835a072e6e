// The lists the nuclide pages' combo boxes show, kept in src/nuclides/ until the pages' widgets
// take them over: page 1's nuclide combo (one category of VT_lib1) and page 2's nuclide combo
// (every VT_lib2 name).
#pragma once

#include <string>

// Adds a name to page 2's combo list at its sorted place, as a sorted combo box does: letter case
// ignored, and a name equal to one already listed goes after it.
void AddNuclideDataComboItem(const std::string& name);

// Page 1's ALL button: the category becomes 6 (ALL) and the combo list holds the names of
// g_Lib1AllNuclides in table order (nuclides/LineOverlay.h).
void OnCategoryAll();

// Page 2's widgets show the combo list again: the start-up calls it once the libraries are read,
// since the page was built (and first shown) before its names existed.
void ShowNuclideDataComboItems();
