/*
 * Drives the energy search page: it reads the fields, runs the search, fills the list and puts a
 * picked nuclide's lines on the plot. The handlers share g_SearchPage, g_EnergySearch and
 * g_LineOverlay and ask for a redraw through upcalls. List items aren't rows: `listed` gives the
 * sorted row order, and with two energies each row takes two items. The lastFromSearch flag
 * remembers that the newest overlay nuclide came from a pick here, so that the next pick can
 * replace it.
 */
#include "nuclides/EnergySearchPage.h"

#include <cmath>

#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "nuclides/EnergySearch.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/MessagePane.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotHost.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {


// Tells how the listed results were searched, not what the energy fields hold now.
bool TwoEnergies() { return g_SearchPage.energies == 2; }

std::string CutAtBlank(std::string text) {
  platform::Trim(text);
  // The name ends at its first blank, so any text after it plays no part in comparisons.
  const int blank = platform::Find(text, ' ');
  return blank > 0 ? platform::Left(text, blank) : text;
}

bool OnDisplay(const std::string& parent) {
  const std::string name = CutAtBlank(parent);
  for (int i = 0; i < g_LineOverlay.count; ++i)
    if (CutAtBlank(g_LineOverlay.slot[i].name) == name) return true;
  return false;
}

// The row a list item shows (each row takes two items with two energies).
int RowOfItem(int item) {
  const int position = TwoEnergies() ? item / 2 : item;
  if (position < 0 || position >= static_cast<int>(g_SearchPage.listed.size())) return -1;
  return g_SearchPage.listed[position];
}

void SaveLastSearch() {
  // Work run under g_Busy leaves the remembered search alone.
  if (g_Busy) return;
  g_SearchPage.lastSearch[0] = g_EnergySearch.energy[0];
  g_SearchPage.lastSearch[1] = g_EnergySearch.energy[1];
  g_SearchPage.lastSearch[2] = g_EnergySearch.tolerance[0];
  g_SearchPage.lastSearch[3] = g_EnergySearch.tolerance[1];
}

void ShowFields() {
  for (int k = 0; k < 2; ++k) {
    g_EnergySearch.toleranceText[k] = platform::FormatPrintf("%.1f", g_EnergySearch.tolerance[k]);
    g_EnergySearch.energyText[k] = (k == 0 || g_EnergySearch.energy[k] > 0)
                                       ? platform::FormatPrintf("%.2f", g_EnergySearch.energy[k])
                                       : std::string("NA");
  }
}

// Marks the items of nuclides on display; the current item keeps the full highlight.
void MarkDisplayed() {
  EnergySearchPageState& p = g_SearchPage;
  p.highlighted.assign(SearchListItemCount(), 0);
  // Only the first item of a pair is marked, since that is the one a pick can rest on.
  const int step = TwoEnergies() ? 2 : 1;
  for (int item = 0; item < static_cast<int>(p.highlighted.size()); item += step) {
    const int row = RowOfItem(item);
    if (row >= 0 && OnDisplay(p.rows[row].parent)) p.highlighted[item] = 1;
  }
}

// Page 2 shows the parent when the overlay library does not know it.
void ShowParentOnDataPage(const std::string& parent) {
  const std::string wanted = CutAtBlank(parent);
  ShowFirstDataPageItem([&](const std::string& item) { return CutAtBlank(item) == wanted; });
}

}  // namespace

void ShowEnergySearchWidths(const std::string& text) {
  for (int k = 0; k < 2; ++k) {
    g_EnergySearch.toleranceText[k] = text;
    // The text stays as given while the value is corrected; ShowFields brings the two together at
    // the next read.
    g_EnergySearch.tolerance[k] = nuclides::TypedTolerance(platform::Atof(text), g_EnergySearch.tolerance[k]);
  }
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
}

void ReadSearchFields() {
  for (int k = 0; k < 2; ++k) {
    g_EnergySearch.tolerance[k] =
        nuclides::TypedTolerance(platform::Atof(g_EnergySearch.toleranceText[k]), g_EnergySearch.tolerance[k]);
    g_EnergySearch.energy[k] = std::max(0.0, platform::Atof(g_EnergySearch.energyText[k]));
  }
  // Writes the corrected values back, so a typed 2.57 shows as 2.5. Energies show two decimals and
  // a later read takes that text: 661.657 is then searched as 661.66.
  ShowFields();
  GetPlotHost().FocusPlotKeys();
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
}

void OnToleranceStep(int field, bool up) {
  if (field < 0 || field > 1) return;
  if (!g_SearchPage.stepping && g_EnergySearch.tolerance[0] != 1.0) RecordUndoStep(kUndoSearchSettings);
  // Marks a run of arrow clicks, so that later clicks in it record no further undo step; the
  // page's other actions end the run.
  g_SearchPage.stepping = 1;
  // Read first, so the step starts from what is typed in the field and not from an older value.
  ReadSearchFields();
  double& t = g_EnergySearch.tolerance[field];
  t = up ? nuclides::ToleranceStepUp(t) : nuclides::ToleranceStepDown(t);
  ShowFields();
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
}

void OnSearch() {
  EnergySearchPageState& p = g_SearchPage;
  p.stepping = 0;
  RecordUndoStep(kUndoSearchResults);
  g_SearchEnergyToggle = 0;
  ReadSearchFields();
  SaveLastSearch();
  double* e = g_EnergySearch.energy;
  double* t = g_EnergySearch.tolerance;
  if (e[0] == 0.0 && e[1] == 0.0) return;
  // A new search lets go of the last pick: its nuclide stays on the plot, and the first pick from
  // the new results won't remove it.
  g_LineOverlay.lastFromSearch = 0;
  // RunSearch makes the same move on its own copies; here it is done on the page's values, so that
  // the fields and the remembered search show what was really searched.
  if (e[0] == 0.0 || e[0] == e[1]) {
    e[0] = e[1];
    t[0] = t[1];
    e[1] = 0.0;
    ShowFields();
    SaveLastSearch();
  }
  nuclides::SearchOutcome out = nuclides::RunSearch(g_Lib2Lines, g_Lib2Nuclides, e[0], t[0], e[1], t[1]);
  if (out.firstStopped)
    platform::Host().MessageBox("Search stopped: Over 2000 matches found.", "WARNING",
                                platform::MB_OK | platform::MB_ICONWARNING);
  if (out.secondStopped) {
    PostMessageLine("WARNING> Energy #2 search stopped at 2000 energies found.", nuclides::kMessagePlain);
    platform::Host().MessageBeep(0xFFFFFFFF);
  }
  p.rows = std::move(out.rows);
  // Must be set before FillResultsList, whose item count and row lookup depend on it.
  p.energies = out.energies;
  // One energy lists the likeliest parent first, two energies the pair with the strongest weaker
  // line.
  p.sortColumn = p.energies == 1 ? nuclides::kSearchRankColumn : nuclides::kSearchPhotonsColumn;
  p.sortDirection = 1;
  FillResultsList();
}

void FillResultsList() {
  EnergySearchPageState& p = g_SearchPage;
  p.currentItem = -1;
  p.noMatches = p.rows.empty() ? 1 : 0;
  p.listed = nuclides::SearchListOrder(p.rows, p.sortColumn, p.sortDirection, TwoEnergies());
  // Needs `rows`, `noMatches` and `listed` already in place, because the number of items comes
  // from them.
  MarkDisplayed();
  // The top-most row of a nuclide on display holds the pick.
  for (int item = 0; item < static_cast<int>(p.highlighted.size()); ++item)
    if (p.highlighted[item]) {
      p.currentItem = item;
      break;
    }
  p.columnClick = 0;
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
  Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
  if (p.alwaysShowLine && !p.rows.empty()) {
    // The former value is put back instead of 0, since the list may be filled while g_Busy is
    // already set.
    const int busy = g_Busy;
    g_Busy = 1;
    OnAlwaysShowMatchingLine();
    g_Busy = busy;
  }
}

void OnResultPicked(int item) {
  EnergySearchPageState& p = g_SearchPage;
  // While the list is being rebuilt or shows only its "No Matches Found" line, there is no row to
  // pick.
  if (p.listUpdating || p.noMatches || item < 0 || item >= SearchListItemCount()) return;
  if (!p.reShow) {
    if (TwoEnergies() && item % 2 == 1) {
      // A line-2 item: its nuclide's line-1 item, or the next nuclide when stepping down.
      const bool steppingDown = p.currentItem == item - 1 && item + 1 < SearchListItemCount();
      item = steppingDown ? item + 1 : item - 1;
    }
    p.currentItem = item;
  }
  // Needed before the lookup: with two energies -1 / 2 is 0, which RowOfItem would take for the
  // first row.
  if (p.currentItem < 0) return;
  const int row = RowOfItem(p.currentItem);
  if (row < 0) return;
  const EnergySearchPageState::Row& r = p.rows[row];
  const int busy = g_Busy;
  // Browsing the list swaps one nuclide for the next instead of piling them up. A re-show clears
  // in any case, because the nuclide would otherwise count as on display and not be drawn again.
  if ((g_LineOverlay.lastFromSearch && g_LineOverlay.count > 0 && g_LineOverlay.capacity > 1) || p.reShow) {
    OnClearLastNuclide();
    g_Busy = 1;
  }
  g_LineOverlay.lastFromSearch = 0;
  // Holds for this pick only; both ways out below set it back to 0.
  g_LineOverlay.appendNext = 1;
  // A nuclide already on display is only marked. As lastFromSearch is 0 by now, the next pick
  // leaves it on the plot.
  if (!OnDisplay(r.parent)) {
    for (int k = 0; k < 2; ++k) {
      g_SearchPickLines.energy[k] = r.line[k].energy;
      g_SearchPickLines.source[k] = r.line[k].emitter;
    }
    g_SearchPickLines.show = 0;
    bool found = false;
    // Categories count from 1 and their array from 0. The first category that holds the parent is
    // used.
    for (int category = 1; category <= kLib1CategoryCount && !found; ++category) {
      const Lib1Category& list = g_Lib1Categories[category - 1];
      for (size_t e = 0; e < list.nuclides.size(); ++e) {
        if (CutAtBlank(list.nuclides[e].name) != r.parent) continue;
        g_SearchPickLines.show = p.alwaysShowLine ? 1 : 0;
        // The category goes first, because the combo index counts within that category's list.
        OnOverlayCategory(category);
        g_OverlayComboIndex = static_cast<int>(e);
        OnOverlayNuclideSelected();
        Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
        // Set only once the nuclide has been added, so the next pick knows it may take it away.
        g_LineOverlay.lastFromSearch = 1;
        g_SearchPickLines.show = 0;
        found = true;
        break;
      }
    }
    if (!found) {
      PostMessageLine("INFO> Unable to find match.", nuclides::kMessagePlain);
      platform::Host().MessageBeep(0xFFFFFFFF);
      g_LineOverlay.lastFromSearch = 0;
      // The overlay has no lines for this parent, so page 2 shows its data instead.
      ShowParentOnDataPage(r.parent);
      g_LineOverlay.appendNext = 0;
      g_Busy = busy;
      Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
      return;
    }
  }
  MarkDisplayed();
  g_LineOverlay.appendNext = 0;
  g_Busy = busy;
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
  Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
}

void OnAlwaysShowMatchingLine() {
  EnergySearchPageState& p = g_SearchPage;
  p.stepping = 0;
  RecordUndoStep(kUndoSearchSettings);
  GetPlotHost().FocusPlotKeys();
  ReadSearchFields();
  // Without an energy, results or a current item there is nothing to redraw, and only the fields
  // are read.
  if (g_EnergySearch.energy[0] > 0 && !p.rows.empty() && p.currentItem >= 0) {
    const int busy = g_Busy;
    g_Busy = 1;
    // Makes OnResultPicked keep the current item and draw its nuclide afresh, this time with or
    // without the matching line as alwaysShowLine now says.
    p.reShow = 1;
    OnResultPicked(p.currentItem);
    p.reShow = 0;
    g_Busy = busy;
  }
}

void OnResultColumnClick(int column) {
  EnergySearchPageState& p = g_SearchPage;
  RecordUndoStep(kUndoSearchSort);
  p.stepping = 0;
  if (column == p.sortColumn) {
    // A second click on the same column turns the order round.
    p.sortDirection = 1 - p.sortDirection;
  } else {
    p.sortColumn = column;
    // A new column starts with its smallest key, except the photons column, which starts with the
    // strongest line.
    p.sortDirection = column == nuclides::kSearchPhotonsColumn ? 1 : 0;
  }
  p.columnClick = 1;
  FillResultsList();
}

void OnClearSearchTable() {
  EnergySearchPageState& p = g_SearchPage;
  p.stepping = 0;
  // A clear run under g_Busy records no undo step and keeps the remembered search.
  if (!g_Busy) {
    RecordUndoStep(kUndoSearchResults);
    for (double& v : p.lastSearch) v = 0.0;
  }
  g_SearchEnergyToggle = 0;
  g_EnergySearch.energy[0] = g_EnergySearch.energy[1] = 0.0;
  ShowFields();
  p.rows.clear();
  p.listed.clear();
  p.highlighted.clear();
  // Tells a cleared list from a search without result: the first has no items, the second one
  // message line.
  p.noMatches = 0;
  p.currentItem = -1;
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
  // The picked nuclide leaves the plot along with the list. The flag is reset only afterwards, as
  // this test still needs it.
  if (g_LineOverlay.lastFromSearch || g_LineOverlay.capacity == 1) {
    const int chained = g_UndoPairBack;
    g_UndoPairBack = 1;
    OnClearLastNuclide();
    g_UndoPairBack = chained;
  }
  g_LineOverlay.lastFromSearch = 0;
}

void OnClearLines() {
  OnClearAllLines();
  // Run after the clearing, so the marks are worked out from the overlay as it now stands.
  HighlightDisplayedNuclides();
}

void OnSearchEnter() {
  // Recorded before the fields are read, so undo returns to the settings before the typing;
  // OnSearch then adds its own step for the results.
  RecordUndoStep(kUndoSearchSettings);
  g_SearchPage.stepping = 0;
  ReadSearchFields();
  OnSearch();
}

void HighlightDisplayedNuclides() {
  MarkDisplayed();
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
  // The focus moves to the list only when the current item's nuclide is on display.
  if (g_SearchPage.currentItem >= 0 && g_SearchPage.currentItem < static_cast<int>(g_SearchPage.highlighted.size()) &&
      g_SearchPage.highlighted[g_SearchPage.currentItem])
    Upcall(NuclidesUpcallTable().focusSearchResults, "FocusSearchResults");
}

void ClearSearchHighlights() {
  // Wipes the marks without looking at the overlay; the next MarkDisplayed brings back those that
  // still apply.
  g_SearchPage.highlighted.assign(g_SearchPage.highlighted.size(), 0);
  Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage");
}

void UpdateEnergySearchPage() { Upcall(NuclidesUpcallTable().refreshSearchPage, "RefreshSearchPage"); }

int SearchListItemCount() {
  const EnergySearchPageState& p = g_SearchPage;
  if (p.rows.empty()) return p.noMatches ? 1 : 0;
  // Three listed rows make six items with two energies, and three with one.
  return static_cast<int>(p.listed.size()) * (TwoEnergies() ? 2 : 1);
}

std::vector<std::string> SearchListItemCells(int item) {
  const EnergySearchPageState& p = g_SearchPage;
  if (p.rows.empty()) return {p.noMatches ? "No Matches Found" : ""};
  const int row = RowOfItem(item);
  if (row < 0) return {};
  // Even items show the first energy's line, odd ones the second's.
  return nuclides::SearchRowCells(p.rows[row], TwoEnergies() ? item % 2 : 0);
}
