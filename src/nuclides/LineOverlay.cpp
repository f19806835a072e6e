/*
 * Turns nuclide picks into the energy lines marked on the plot. A category choice fills the
 * combo's items, a pick copies that entry's library lines into a slot of g_LineOverlay, and the
 * slots are then filtered by detector resolution into g_OverlayLines before the plot markers are
 * updated. Clearing the last or all nuclides goes through the same selection handler, with
 * refreshOnly set so that nothing is added. The handlers steer each other through flags in
 * g_LineOverlay, so these must be set before the call. Undo steps are recorded before the slots
 * change, because they have to hold the earlier state.
 */
#include "nuclides/LineOverlay.h"

#include <algorithm>
#include <cmath>

#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationPage.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/MessagePane.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotHost.h"
#include "plot/LineMarkers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"

namespace {

constexpr int kEnergySearchTab = 2;

void Beep() { platform::Host().MessageBeep(0xFFFFFFFF); }

// Keeps a second copy in g_OverlayNuclidesText, from which the handlers put the combo's text back
// after a pick or a category change has disturbed it.
void ShowNamesText() {
  g_OverlayNuclidesText = nuclides::OverlayNamesText();
  g_OverlayComboText = g_OverlayNuclidesText;
}

// Copies the entry's library lines into the slot, leaving room for two search lines.
void CopyEntryLines(LineOverlayState::Slot& slot, const Lib1Category& list, const Lib1Nuclide& n) {
  slot.lines.clear();
  const int available = static_cast<int>(list.lines.size()) - n.firstLine;
  // The smallest of three bounds wins, so an entry claiming more lines than the list holds is cut
  // at the list's end. If firstLine lies past the end, the result is negative and the loop copies
  // nothing.
  const int copied = std::min({n.lineCount, available, nuclides::kOverlayLibraryLineLimit});
  for (int k = 0; k < copied; ++k) {
    const Lib1Line& l = list.lines[n.firstLine + k];
    slot.lines.push_back({l.energy, l.strength, l.resolutionMask, l.source, l.label});
  }
}

// Fills the slot from the entry and appends the search lines the library does not mark already.
void FillSlot(LineOverlayState::Slot& slot, const Lib1Category& list, int entry, bool wantFirst,
              bool wantSecond) {
  const Lib1Nuclide& n = list.nuclides[entry];
  slot.name = nuclides::OverlaySlotName(n.name);
  if (n.info.size() > 2) PostMessageLine(n.info, nuclides::kMessagePlain);
  CopyEntryLines(slot, list, n);
  bool want[2] = {wantFirst, wantSecond};
  // A search energy is dropped when a library line lies less than 0.1 away and is visible at the
  // detector's resolution. With a pick at 185.7, a line at 185.75 suppresses it and one at 185.9
  // does not. A near line hidden by its mask must not count, or the energy would have no mark at
  // all.
  for (const OverlayLines::Line& l : slot.lines)
    for (int s = 0; s < 2; ++s)
      if (want[s] && std::fabs(l.energy - g_SearchPickLines.energy[s]) < 0.1 &&
          (l.resolutionMask & g_DetectorResolutionMask) != 0)
        want[s] = false;
  for (int s = 0; s < 2; ++s) {
    if (!want[s]) continue;
    const double e = g_SearchPickLines.energy[s];
    // Taking the detector's own mask lets the added line pass the filter in RebuildShownLines.
    slot.lines.push_back({e, 2, g_DetectorResolutionMask, g_SearchPickLines.source[s], nuclides::SearchLineLabel(e)});
  }
}

// Expects a name already cut by OverlaySlotName, so entries that differ only after the first blank
// count as the same nuclide.
bool SlotHolds(const std::string& name) {
  for (int i = 0; i < g_LineOverlay.count; ++i)
    if (g_LineOverlay.slot[i].name == name) return true;
  return false;
}

// Page 2 follows the overlay: the item's name cut at a blank where names end.
void SyncDataPage() {
  // The index is -1 after a category change, and then there is no item to follow.
  if (g_OverlayComboIndex < 0 || g_OverlayComboIndex >= static_cast<int>(g_OverlayComboItems.size())) return;
  std::string text = g_OverlayComboItems[g_OverlayComboIndex];
  const int blank = platform::Find(text, ' ');
  // A blank at any other position leaves the text whole. "Ac-228 (Th-232 Chain)" has its blank at
  // 6 and becomes "Ac-228".
  if (blank == 4 || blank == 5 || blank == 6 || blank == 7 || blank == 10) text = platform::Left(text, blank);
  ShowFirstDataPageItem([&](const std::string& item) { return platform::EqualsNoCase(item, text); });
}

}  // namespace

void HideSumPeakResult() {
  g_SumPeakMarkers.shown = 0;
  if (PeaksUpcallTable().sumPeakTool != nullptr) RefillSumToolResults();
}

namespace nuclides {

std::string OverlaySlotName(const std::string& entryName) {
  const int blank = platform::Find(entryName, ' ');
  return platform::Left(blank >= 0 ? platform::Left(entryName, blank) : entryName, 29);
}

std::string SearchLineLabel(double energy) {
  // The format is chosen before rounding, so 99.96 gives "100.0 keV" while 100 gives "100 keV".
  return platform::FormatPrintf(energy >= 100 ? "%.0f keV" : "%.1f keV", energy);
}

std::string OverlayNamesText() {
  if (g_LineOverlay.count <= 0) return "None";
  std::string text;
  for (int i = 0; i < g_LineOverlay.count; ++i) {
    if (i > 0) text += ", ";
    text += g_LineOverlay.slot[i].name;
  }
  return text;
}

const Lib1Category* OverlayCategoryList(int code) {
  if (code >= 1 && code <= kLib1CategoryCount) return &g_Lib1Categories[code - 1];
  if (code == 6) return &g_Lib1AllNuclides;
  return nullptr;
}

void RebuildShownLines(int limit, const char* warning) {
  int counted = 0;
  for (int i = 0; i < g_LineOverlay.count; ++i) {
    for (const OverlayLines::Line& l : g_LineOverlay.slot[i].lines) {
      if ((l.resolutionMask & g_DetectorResolutionMask) == 0) continue;
      // Tested only once a further visible line turns up, so exactly `limit` lines give no
      // warning. With 590 taken and a limit of 600, a slot with 15 visible lines hands over 10.
      // The break leaves this slot only, so each later slot with a visible line warns again.
      if (counted >= limit) {
        PostMessageLine(warning, kMessageWarning);
        Beep();
        break;
      }
      g_OverlayLines.lines[counted++] = l;
    }
  }
  g_OverlayLines.count = counted;
}

}  // namespace nuclides

void InitLineOverlayPage() {
  g_AllowMultipleNuclides = g_AlwaysAllowMultNuclides == 1 ? 1 : 0;
  g_LineOverlay.capacity = g_AllowMultipleNuclides ? kOverlaySlotCapacity : 1;
}

void OnOverlayCategory(int code) {
  const Lib1Category* list = nuclides::OverlayCategoryList(code);
  if (!list) return;
  g_LineCategory = code;
  g_OverlayComboItems.clear();
  // Items keep the order of the list, since AddSelectedNuclide uses the combo index directly as an
  // index into the category's nuclides.
  for (const Lib1Nuclide& n : list->nuclides) g_OverlayComboItems.push_back(n.name);
  g_OverlayComboIndex = -1;
  g_OverlayComboText = g_OverlayNuclidesText;
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void OnCategorySnm() { OnOverlayCategory(3); }

namespace {

// Steps of a selection that add the combo's item: false when nothing was added.
bool AddSelectedNuclide() {
  LineOverlayState& o = g_LineOverlay;
  const Lib1Category* list = nuclides::OverlayCategoryList(g_LineCategory);
  const int item = g_OverlayComboIndex;
  if (!list || item < 0 || item >= static_cast<int>(list->nuclides.size())) return false;
  if (SlotHolds(nuclides::OverlaySlotName(list->nuclides[item].name))) return false;
  // Recorded only when the pick will change the slots; a full overlay leaves no empty undo step.
  if (o.capacity == 1 || o.count < o.capacity) RecordUndoStep(kUndoLineOverlay);
  // With a single slot, emptying the overlay first lets the new pick pass the capacity test and
  // replace the old one.
  if (o.capacity == 1) o.count = 0;
  if (o.count >= o.capacity) {
    if (o.count > 1) {
      PostMessageLine("INFO> 9 Maximum Nuclides.", nuclides::kMessagePlain);
      Beep();
    }
    return false;
  }
  // Without appendNext the last slot is refilled: with two nuclides shown, the pick overwrites
  // slot[1] and the count stays 2.
  if (o.appendNext || o.count == 0) ++o.count;
  LineOverlayState::Slot& slot = o.slot[o.count - 1];
  slot.category = g_LineCategory;
  o.appendNext = 0;
  const bool wantFirst = g_SearchPickLines.show == 1;
  const bool wantSecond = wantFirst && g_EnergySearch.energy[1] > 0.0;
  FillSlot(slot, *list, item, wantFirst, wantSecond);
  ShowNamesText();
  return true;
}

}  // namespace

void OnOverlayNuclideSelected() {
  LineOverlayState& o = g_LineOverlay;
  // refreshOnly is tested first, so a pure refresh never reaches the adding step.
  if (o.refreshOnly || AddSelectedNuclide()) {
    o.refreshOnly = 0;
    nuclides::RebuildShownLines(nuclides::kOverlayCountedLineLimit, "WARNING> Maximum of 600 energy lines!");
    UpdatePlotLineMarkers();
    Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
    if (o.count > 0 && !o.skipDataPageSync) SyncDataPage();
  }
  // Holds for one call only, and is cleared even when nothing was added.
  o.skipDataPageSync = 0;
  g_OverlayComboText = g_OverlayNuclidesText;
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
  if (o.count > 1) Upcall(NuclidesUpcallTable().restoreOverlayTextSoon, "RestoreOverlayTextSoon");
  if (g_ActiveMainTab == kEnergySearchTab) Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
}

void OnOverlayNuclideCloseUp() {
  if (g_LineOverlay.typingGuard) return;
  g_LineOverlay.appendNext = 1;
  OnOverlayNuclideSelected();
  // AddSelectedNuclide returns before clearing the flag when the pick is a duplicate or the
  // overlay is full; left set, it would turn a later replacement into an addition.
  g_LineOverlay.appendNext = 0;
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void OnOverlayNuclideDropDown() {
  if (g_LineOverlay.count > 1) {
    const std::string& last = g_LineOverlay.slot[g_LineOverlay.count - 1].name;
    for (size_t i = 0; i < g_OverlayComboItems.size(); ++i)
      if (g_OverlayComboItems[i] == last) {
        g_OverlayComboIndex = static_cast<int>(i);
        break;
      }
  }
  g_LineOverlay.lastFromSearch = 0;
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void OnOverlayTextTimer() {
  g_OverlayComboText = g_OverlayNuclidesText;
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
  if (g_ActiveMainTab == kEnergySearchTab) Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
}

void OnAllowMultipleNuclides() {
  LineOverlayState& o = g_LineOverlay;
  if (!g_AllowMultipleNuclides) {
    if (o.count > 1) {
      g_AllowMultipleNuclides = 1;  // the step keeps the box as it was
      RecordUndoStep(kUndoLineOverlay);
      g_AllowMultipleNuclides = 0;
      // Only the first slot survives. The undo step above must already hold the others.
      o.count = 1;
      RebuildLineOverlay();
    }
    o.capacity = 1;
  } else {
    o.capacity = kOverlaySlotCapacity;
    o.lastFromSearch = 0;
  }
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void OnClearLastNuclide() {
  LineOverlayState& o = g_LineOverlay;
  HideSumPeakResult();
  o.lastFromSearch = 0;
  if (o.count > 1) {
    RecordUndoStep(kUndoLineOverlay);
    --o.count;
    // Stops the refresh below from moving page 2 to the combo's item, which is not a new pick.
    o.skipDataPageSync = 1;
  } else {
    if (o.count == 1) RecordUndoStep(kUndoLineOverlay);
    o.count = 0;
  }
  ShowNamesText();
  o.refreshOnly = 1;
  OnOverlayNuclideSelected();
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void OnClearAllLines() {
  LineOverlayState& o = g_LineOverlay;
  // Skips the undo step when no nuclide, calibration line or page 2 marker is there to clear.
  if (o.count > 0 || g_CalibLinesShown == 1 || g_NuclideMarkerPlotList.count > 0)
    RecordUndoStep(kUndoLineOverlayClear);
  o.count = 0;
  HideSumPeakResult();
  o.lastFromSearch = 0;
  ClearSearchHighlights();
  if (g_MarkerLineOn) Upcall(NuclidesUpcallTable().switchOffMarkerLine, "SwitchOffMarkerLine");
  ShowNamesText();
  if (g_NuclideMarkerPlotList.count > 0) {
    ClearDataPageMarkers();
    UpdatePlotLineMarkers();
  }
  if (g_CalibLinesShown == 1) {
    // The earlier value is put back rather than 0, so a caller that was already busy stays so.
    const int busy = g_Busy;
    g_Busy = 1;
    OnShowCalibrationLines();
    g_Busy = busy;
  }
  Upcall(NuclidesUpcallTable().refreshDataPage, "RefreshDataPage");
  o.refreshOnly = 1;
  OnOverlayNuclideSelected();
  Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
}

void RebuildLineOverlay() {
  LineOverlayState& o = g_LineOverlay;
  ShowNamesText();
  OnOverlayCategory(6);
  for (int i = 0; i < o.count; ++i) {
    LineOverlayState::Slot& slot = o.slot[i];
    for (size_t e = 0; e < g_Lib1AllNuclides.nuclides.size(); ++e) {
      std::string name = g_Lib1AllNuclides.nuclides[e].name;
      platform::Trim(name);
      const int blank = platform::Find(name, ' ');
      if (blank > 0) name = platform::Left(name, blank);
      // The first entry whose trimmed name, cut at its blank, equals the slot's name is used. A
      // slot without a match keeps the lines it had.
      if (name != slot.name) continue;
      // The copy empties the slot first, so lines added from a search pick are gone after a
      // rebuild.
      CopyEntryLines(slot, g_Lib1AllNuclides, g_Lib1AllNuclides.nuclides[e]);
      break;
    }
  }
  nuclides::RebuildShownLines(nuclides::kOverlayRebuildLineLimit, "WARNING> Maximum of 400 energy lines!");
  // Replaces the ALL list loaded above with the last slot's category, or with 3 when no slot is
  // filled.
  OnOverlayCategory(o.count == 0 ? 3 : o.slot[o.count - 1].category);
  UpdatePlotLineMarkers();
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
  GetPlotHost().FocusPlotKeys();
}
