/*
 * Drives the nuclide data page from shared state: a picked or typed combo item selects a library
 * nuclide, its facts go into g_NuclideDataState, and FillLineList derives the dose rate and list
 * rows from the selection, filters and sort. Handlers change the state first, then refill the
 * list, then ask the widgets to refresh. Lines picked in the list become entries of
 * g_NuclideLineMarkers, which are copied to the plot's own list before the plot is updated. Undo
 * steps are recorded ahead of the filter, sort and marker changes they cover.
 */
#include "nuclides/NuclideDataPage.h"

#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/MessagePane.h"
#include "nuclides/NuclideFacts.h"
#include "nuclides/NuclideNameInput.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/LineMarkers.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"

namespace {


struct TypeAhead {
  std::string previous;
  // Both times start far in the past so that, with a clock counting up from 0, the first key press
  // does not count as following an earlier one.
  int64_t backgroundMs = -100000;
  int64_t editMs = -100000;
  bool edited = false;
};
// Only the page's own type-ahead reads it, and only between keystrokes.
TypeAhead& Typing() {
  static TypeAhead t;
  return t;
}

void Refresh() {
  Upcall(NuclidesUpcallTable().refreshDataPage, "RefreshDataPage");
}

// The order matches the column numbers BuildLineList sorts by: 0 energy, 1 yield, 2 emitter, 3
// decay mode.
const std::vector<std::pair<std::string, int>>& LineColumns() {
  static const std::vector<std::pair<std::string, int>> columns = {
      {"Energy (keV)", 74}, {"Phot/Decay", 78}, {"Nuclide", 61}, {"Decay Mode", 73}};
  return columns;
}

std::string ComboText() {
  const NuclideDataState& s = g_NuclideDataState;
  if (s.comboIndex < 0 || s.comboIndex >= static_cast<int>(g_NuclideDataComboItems.size())) return {};
  return g_NuclideDataComboItems[s.comboIndex];
}

// Copies the markers one to one, so index i means the same marker in both lists. OnMarkerClearLast
// relies on this when it shortens the plot list by its count alone.
void RebuildPlotList(bool wholeKeV) {
  g_NuclideMarkerPlotList.count = g_NuclideLineMarkers.count;
  for (int i = 0; i < g_NuclideLineMarkers.count; ++i) {
    const NuclideLineMarkers::Marker& m = g_NuclideLineMarkers.markers[i];
    NuclideMarkerPlotList::Marker& p = g_NuclideMarkerPlotList.markers[i];
    p.position = m.energy + 0.001;
    p.upperLabel = m.nuclide;
    p.lowerLabel = MarkerEnergyLabel(m.energy, wholeKeV);
  }
}

// Opens the undo window on the first change of a burst, recording its one step.
void OpenMarkerUndoWindow() {
  // Until OnMarkerUndoTimer clears the flag, further picks join the step already recorded.
  if (g_MarkerUndoWindowOpen) return;
  RecordUndoStep(kUndoNuclideLineMarkers);
  g_MarkerUndoWindowOpen = 1;
}

}  // namespace

// An index outside the combo list returns before the state is touched. An index inside it moves
// comboIndex even when the library search then fails; in that case selected stays -1, and the
// facts, the list and the widgets are not updated.
void ShowDataPageNuclide(int comboIndex) {
  NuclideDataState& s = g_NuclideDataState;
  Typing().edited = false;
  if (comboIndex < 0 || comboIndex >= static_cast<int>(g_NuclideDataComboItems.size())) return;
  s.comboIndex = comboIndex;
  const std::string text = g_NuclideDataComboItems[comboIndex];
  s.selected = -1;
  for (size_t i = 0; i < g_Lib2Nuclides.size(); ++i)
    if (platform::EqualsNoCase(g_Lib2Nuclides[i].name, text)) {
      s.selected = static_cast<int>(i);
      break;
    }
  if (s.selected < 0) return;
  // previousComboIndex is -1 until a nuclide has been shown, so the first one records no undo
  // step. The step is taken before the index is overwritten.
  if (s.previousComboIndex != -1) RecordUndoStep(kUndoNuclideDataSelection);
  s.previousComboIndex = comboIndex;
  const Lib2Nuclide& n = g_Lib2Nuclides[s.selected];
  s.halfLife = n.halfLife;
  s.age = nuclides::AgeText(n.defaultAge);
  s.parents = nuclides::ParentsText(n);
  if (n.info.size() > 2 && g_QuietNuclideSelect == 0) PostMessageLine(n.info, nuclides::kMessagePlain);
  s.density = nuclides::DensityText(n.density);
  s.curiesPerGram = nuclides::SpecificActivityText(nuclides::SpecificActivity(n.halfLife, n.atomicMass));
  // Column 1 with direction 1 puts the strongest line first. Both must be set before FillLineList,
  // which sorts by them.
  s.sortColumn = 1;
  s.sortDirection = 1;
  FillLineList();
  s.saveShown = 1;
  Refresh();
}

bool ShowFirstDataPageItem(const std::function<bool(const std::string&)>& matches) {
  for (size_t i = 0; i < g_NuclideDataComboItems.size(); ++i) {
    if (!matches(g_NuclideDataComboItems[i])) continue;
    // The former value is put back instead of 0, so a caller that was already busy stays busy.
    const int busy = g_Busy;
    g_Busy = 1;
    ShowDataPageNuclide(static_cast<int>(i));
    g_Busy = busy;
    return true;
  }
  return false;
}

// Rebuilds everything that depends on the selection, filters and sort, so it must run after any of
// them changes. It does not refresh the widgets; callers do that.
void FillLineList() {
  NuclideDataState& s = g_NuclideDataState;
  if (s.selected < 0 || s.selected >= static_cast<int>(g_Lib2Nuclides.size())) return;
  const Lib2Nuclide& n = g_Lib2Nuclides[s.selected];
  const nuclides::LineFilter filter{s.excludeDaughters != 0, s.excludeXrays != 0};
  const auto& all = g_Lib2Lines.byNuclide;
  std::vector<Lib2SlotLine> own;
  // The bounds checks keep a library entry whose line range runs past the table from reading
  // outside it. The lines are gathered unfiltered because DoseRate applies the filter itself.
  for (int k = 0; k < n.lineCount && n.firstLine + k < static_cast<int>(all.size()); ++k)
    if (n.firstLine + k >= 0) own.push_back(all[n.firstLine + k]);
  const double dose = nuclides::DoseRate(n.name, own, filter);
  s.doseRate = nuclides::DoseRateText(dose, ComboText());
  if (n.name == "Cf-252") PostMessageLine("Cf-252: N Dose ~ 4 Rem/h/Ci @ 1m", nuclides::kMessagePlain);

  s.items.clear();
  g_NuclideLineRows = nuclides::BuildLineList(all, n.firstLine, n.lineCount, filter, s.sortColumn, s.sortDirection);
  // A single line of energy 0 means there is no photon energy to list, so the info text is shown
  // instead. List mode 1 marks that items no longer match g_NuclideLineRows by index;
  // OnLineSelectionChanged then beeps and LineItemIsMarker answers false.
  if (own.size() == 1 && own[0].energy == 0.0) {
    s.columns = {{"RESULTS", 230}, {"Decay Mode", 73}};
    s.items.push_back({n.info, own[0].decayMode.Str()});
    const std::string note = nuclides::BetaSourceNote(n.info);
    if (!note.empty()) s.items.push_back({note, ""});
    s.listMode = 1;
  } else {
    s.columns = LineColumns();
    s.listMode = 4;
  }
  if (g_NuclideLineRows.empty()) {
    s.columns = {{"RESULTS", 230}};
    // Inserted at the front so that the info text and beta note added above, if there are any,
    // follow it.
    s.items.insert(s.items.begin(), {"No Gamma-Rays or X-rays"});
  } else {
    for (const NuclideLineRow& r : g_NuclideLineRows)
      s.items.push_back({nuclides::LineEnergyCell(r.energy), nuclides::LineYieldCell(r.yield), r.emitter, r.decayMode});
  }
  for (size_t i = 0; i < g_NuclideLineRows.size() && static_cast<int>(i) < kLineListRowCapacity; ++i) {
    g_LineListNuclides[i] = g_NuclideLineRows[i].emitter;
    g_LineListDecayModes[i] = g_NuclideLineRows[i].decayMode;
  }
}

void OnDataPageColumnClick(int column) {
  NuclideDataState& s = g_NuclideDataState;
  RecordUndoStep(kUndoNuclideLineFilters);
  // A click on the current column flips the direction; another column starts at 1. From strongest
  // first, a click on column 1 gives weakest first, and a click on column 0 then gives lowest
  // energy first.
  s.sortDirection = column == s.sortColumn ? 1 - s.sortDirection : 1;
  s.sortColumn = column;
  FillLineList();
  Refresh();
}

void OnExcludeDaughters() {
  RecordUndoStep(kUndoNuclideLineFilters);
  // The subtraction toggles the flag and relies on it being 0 or 1.
  g_NuclideDataState.excludeDaughters = 1 - g_NuclideDataState.excludeDaughters;
  FillLineList();
  Refresh();
}

void OnExcludeXrays() {
  RecordUndoStep(kUndoNuclideLineFilters);
  g_NuclideDataState.excludeXrays = 1 - g_NuclideDataState.excludeXrays;
  FillLineList();
  Refresh();
}

void OnSaveLibraryList() {
  const NuclideDataState& s = g_NuclideDataState;
  if (s.selected < 0 || s.selected >= static_cast<int>(g_Lib2Nuclides.size())) return;
  const Lib2Nuclide& n = g_Lib2Nuclides[s.selected];
  platform::FileDialogRequest request;
  request.title = "Save Library List to File";
  request.initialName = n.name;
  request.defaultExtension = "CSV";
  request.filters = {{"CSV Format (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
  const platform::FileDialogResult answer = platform::Host().SaveFileDialog(request);
  if (answer.Cancelled()) return;
  // The rows are rebuilt after the dialog, so the file gets the filters and sort in force at that
  // moment.
  FillLineList();
  nuclides::SaveLineListCsv(answer.paths[0], nuclides::LineListCsv(n, g_NuclideLineRows));
}

// Compares without hyphens or letter case and shows the first item that matches. The text is
// remembered whether or not it matches, because the next key press may continue it.
bool OnDataPageTextChanged(const std::string& typed, int64_t nowMs) {
  TypeAhead& t = Typing();
  t.edited = true;
  std::string trimmed = typed;
  platform::Replace(trimmed, "-", "");
  platform::Trim(trimmed);
  const nuclides::NormalisedNuclideName typedName = nuclides::NormaliseNuclideName(platform::Left(trimmed, 9));
  std::string text = typedName.text;
  if (typedName.expandedBack) t.backgroundMs = nowMs;
  if (nuclides::ContinuesBackground(t.previous, text, nowMs - t.backgroundMs)) {
    text = "BACKGROUND";
    t.backgroundMs = nowMs;
  }
  // A lone "M" within 2 s of the last change is taken as the metastable suffix of the text before:
  // "TC99" followed by "M" after 500 ms gives "TC99m".
  if (text == "M" && nowMs - t.editMs < 2000) text = t.previous + "m";
  t.previous = text;
  t.editMs = nowMs;
  for (size_t i = 0; i < g_NuclideDataComboItems.size(); ++i) {
    std::string item = g_NuclideDataComboItems[i];
    platform::Replace(item, "-", "");
    // Only the part before the first blank is compared, so words after the nuclide's name do not
    // hinder a match.
    const int blank = platform::Find(item, ' ');
    if (blank >= 0) item = platform::Left(item, blank);
    if (!platform::EqualsNoCase(item, text)) continue;
    t.edited = false;
    ShowDataPageNuclide(static_cast<int>(i));
    return true;
  }
  return false;
}

// ---- line markers ---------------------------------------------------------------------------------

std::string MarkerEnergyLabel(double energy, bool wholeKeV) {
  // The tests run from wide to narrow and the last one that holds wins, so 5.9 passes both and
  // gets two decimals.
  const char* format = "%.0f keV";
  if (!wholeKeV && energy < 100) format = "%.1f keV";
  if (!wholeKeV && energy < 10) format = "%.2f keV";
  return platform::FormatPrintf(format, energy);
}

// Compares line ids, which are positions in the library's line table, so a marker is still
// recognised after the list is sorted or filtered.
bool LineItemIsMarker(int item) {
  if (g_NuclideDataState.listMode != 4 || item < 0 || item >= static_cast<int>(g_NuclideLineRows.size()))
    return false;
  for (int i = 0; i < g_NuclideLineMarkers.count; ++i)
    if (g_NuclideLineMarkers.markers[i].lineId == g_NuclideLineRows[item].lineId) return true;
  return false;
}

void OnLineSelectionChanged(int item, bool wasSelected, bool isSelected) {
  // Notices that arrive while the list is being updated are not taken as picks.
  if (g_LineListUpdating) return;
  if (g_NuclideDataState.listMode == 1) {
    platform::Host().MessageBeep(0xFFFFFFFF);
    return;
  }
  if (item < 0 || item >= static_cast<int>(g_NuclideLineRows.size())) return;
  const NuclideLineRow& row = g_NuclideLineRows[item];
  NuclideLineMarkers& m = g_NuclideLineMarkers;
  if (wasSelected && !isSelected) {
    for (int i = 0; i < m.count;) {
      if (m.markers[i].lineId != row.lineId) {
        ++i;
        continue;
      }
      OpenMarkerUndoWindow();
      // The last marker fills the gap, so i stays put and the moved one is tested next. This
      // changes the order: removing A from A, B, C leaves C, B.
      m.markers[i] = m.markers[m.count - 1];
      --m.count;
    }
  } else if (!wasSelected && isSelected) {
    // A line already marked, or a full marker array, leaves everything as it is and opens no undo
    // window.
    if (LineItemIsMarker(item)) return;
    if (m.count >= kNuclideMarkerCapacity) return;
    OpenMarkerUndoWindow();
    m.markers[m.count++] = {row.lineId, row.energy, row.emitter};
  } else {
    return;
  }
  RebuildPlotList(false);
  UpdatePlotLineMarkers();
  if (g_NuclideMarkerPlotList.count > 0) g_NuclideDataState.markerButtonsShown = 1;
}

void OnMarkerUndoTimer() { g_MarkerUndoWindowOpen = 0; }

void OnMarkerClearLast() {
  HideSumPeakResult();
  if (g_NuclideLineMarkers.count > 0) {
    // Recorded directly and not through the undo window, so each click is a step of its own.
    RecordUndoStep(kUndoNuclideLineMarkers);
    --g_NuclideLineMarkers.count;
    g_NuclideMarkerPlotList.count = g_NuclideLineMarkers.count;
    UpdatePlotLineMarkers();
  }
  Refresh();
}

void OnMarkerClearLines() {
  HideSumPeakResult();
  if (g_NuclideLineMarkers.count > 0) RecordUndoStep(kUndoNuclideLineMarkers);
  ClearDataPageMarkers();
  UpdatePlotLineMarkers();
  Refresh();
}

// Resets the counts only; recording undo and updating the plot are left to the caller.
void ClearDataPageMarkers() {
  g_NuclideMarkerPlotList.count = 0;
  g_NuclideLineMarkers.count = 0;
}

void ReapplyLineMarkers() {
  RebuildPlotList(true);
  UpdatePlotLineMarkers();
  Refresh();
}
