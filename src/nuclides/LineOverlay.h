// Page 1's nuclide line overlay without its widgets: the slots of g_LineOverlay, the lines they
// hand to the plot (g_OverlayLines) and the page's handlers as free functions.  The combo box is
// the model g_OverlayComboItems / g_OverlayComboIndex / g_OverlayComboText; the widgets forward
// their notices here and pull the model back through the page's slot of
// nuclides/NuclidesUpcalls.h.
#pragma once

#include <string>

#include "stores/IdentStores.h"

namespace nuclides {

inline constexpr int kOverlayCountedLineLimit = 600;   // after a selection
inline constexpr int kOverlayRebuildLineLimit = 400;   // after a rebuild from the ALL list
// Library lines copied into one slot: two places stay free for the search lines.
inline constexpr int kOverlayLibraryLineLimit = kOverlaySlotLineCapacity - 2;

// The entry's name up to its first blank, at most 29 characters ("Ac-228 (Th-232 Chain)" gives
// "Ac-228").
std::string OverlaySlotName(const std::string& entryName);
// The label of a line added from a search pick: "1001 keV", "59.5 keV".
std::string SearchLineLabel(double energy);
// The slot names joined by ", ", or "None".
std::string OverlayNamesText();
// The list a category code names: 1 .. 5 the library's categories, 6 ALL; nullptr otherwise.
const Lib1Category* OverlayCategoryList(int code);
// Puts the slots' lines whose resolution mask meets g_DetectorResolutionMask into
// g_OverlayLines, at most `limit` of them; each slot cut short posts `warning` and beeps.
void RebuildShownLines(int limit, const char* warning);

}  // namespace nuclides

// The sum-peak tool's marked result is hidden whenever the overlay loses nuclides or page 2's
// markers are cleared; the open tool shows its result list again.
void HideSumPeakResult();

// The category radios (1 NORM, 2 MED, 3 SNM, 4 IND, 5 OTHER, 6 ALL): the combo lists the
// category's names; the overlay does not change.
void OnOverlayCategory(int code);
void OnCategorySnm();
// Combo 1020: a selection (adds or replaces a slot by appendNext), the list closing (a pick in
// the dropped list adds), the list opening, and the 50 ms text restore.
void OnOverlayNuclideSelected();
void OnOverlayNuclideCloseUp();
void OnOverlayNuclideDropDown();
void OnOverlayTextTimer();
// Check box 1021, read into g_LineOverlay.allowMultiple by the widget before the call.
void OnAllowMultipleNuclides();
// "Clear Last" and "Clear All".
void OnClearLastNuclide();
void OnClearAllLines();
// Refills each slot from the ALL list by name and rebuilds the shown lines for the detector.
void RebuildLineOverlay();
// The page's start: capacity from the "Always Allow Mult Nuclides" setting.
void InitLineOverlayPage();
