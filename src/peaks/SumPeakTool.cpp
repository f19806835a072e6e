/*
 * Runs the sum/escape-peak tool: it copies the finder's peaks into the tool's own list, searches
 * them and shows the rows through whatever view SumToolView returns. OnSumPeakTool fills the list
 * before the window opens, and InitSumSearch then makes the first search. Handlers change the
 * shared mode, tolerance, efficiency or specific energy and mostly end in RunSumSearch, which
 * picks the search by g_SumToolMode. Each search replaces the stored results and hides the plot
 * marks, since those belong to a row of the old list.
 */
#include "peaks/SumPeakTool.h"

#include <algorithm>
#include <span>

#include "calibration/EnergyConversion.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/PeakFinder.h"
#include "peaks/SumEscapeSearch.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

using namespace sum_tool;

namespace {

void Redraw() {
  Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
}

// The energies are cleared in any case, but the plot is redrawn only when marks were showing, so
// repeated calls during one search cost no extra redraws.
void HideMarks() {
  g_SumPeakMarkers.e1 = g_SumPeakMarkers.e2 = 0.0;
  if (g_SumPeakMarkers.shown == 1) {
    g_SumPeakMarkers.shown = 0;
    Redraw();
  }
}

void EnableEfficiencyMenu(bool enabled) {
  for (int command : kEfficiencyCommands) SumToolView().EnableCommand(command, enabled);
}

// Items count from 1, matching g_SumToolMaxEfficiency.item, and checking one unchecks the other
// four.
void CheckEfficiencyItem(int item) {
  for (int i = 0; i < 5; ++i) SumToolView().CheckCommand(kEfficiencyCommands[i], i + 1 == item);
}

void ShowListMessage(const std::string& text) { SumToolView().SetList({{"Results", 200, false}}, {{text}}); }

void ShowTolerance() {
  SumToolView().SetControlText(kToleranceEdit, platform::FormatPrintf("%.0f %% ", g_SumToolTolerance * 100.0));
}

// The edit text is the source of the energy in specific mode, and it is written back with one
// decimal. RunSumSearch reads it twice, once itself and once in the search, so a typed 661.66 is
// searched as 661.7.
void ReadSpecificEnergy() {
  if (g_SumToolSpecific.mode != 0) {
    g_SumToolSpecific.energy = platform::Atof(SumToolView().ControlText(kEnergyEdit));
    SumToolView().SetControlText(kEnergyEdit, platform::FormatPrintf("%.1f", g_SumToolSpecific.energy));
    SumToolView().CheckControl(kSpecificCheck, 1);
  } else {
    SumToolView().SetControlText(kEnergyEdit, kAllPossible);
    SumToolView().CheckControl(kSpecificCheck, 0);
  }
}

std::span<const SumToolPeak> Peaks() {
  return {g_SumToolPeaks, static_cast<size_t>(std::clamp(g_SumToolPeakCount, 0, kSumToolPeakCapacity))};
}

// Columns and cell texts follow g_SumToolMode, so a search must set the mode before it shows its
// rows.
void FillResultList() {
  std::vector<std::vector<std::string>> rows;
  const int count = std::clamp(g_SumToolResultCount, 0, kSumToolResultCapacity);
  for (int r = 0; r < count; ++r) {
    const auto cells = g_SumToolMode == 1 ? SumRowTexts(g_SumToolResults[r]) : EscapeRowTexts(g_SumToolResults[r]);
    rows.push_back({"", cells[0], cells[1], cells[2]});
  }
  if (g_SumToolMode == 1) {
    SumToolView().SetList({{"", 1}, {"Peak #1", 60}, {"Peak #2", 60}, {"Sum Peak   (Difference) ", 135}}, rows);
  } else {
    SumToolView().SetList({{"", 1, false}, {"Double Escape", 95}, {"Single Escape", 95}, {"Original", 55}}, rows);
  }
}

// Keeps a search's rows and shows them, or `none` when there are none.
void ShowResults(const SumSearchResult& result, const char* none) {
  // The count and rows are stored before the list is filled, because FillResultList reads them
  // from the stores. The searches stop at the capacity, which bounds the copy.
  g_SumToolResultCount = static_cast<int>(result.rows.size());
  std::copy(result.rows.begin(), result.rows.end(), g_SumToolResults);
  if (result.limitReached) {
    platform::Host().MessageBox(
        platform::FormatPrintf("Maximum of %ld possibilities found.", static_cast<long>(kSumToolResultCapacity)),
        " Reached Maximum Limit", platform::MB_ICONWARNING);
  }
  if (g_SumToolResultCount == 0) {
    ShowListMessage(none);
  } else {
    FillResultList();
  }
}

}  // namespace

SumPeakToolView& SumToolView() {
  // With no window open, calls go to one lasting recording view, so callers need no null check.
  static RecordingSumPeakToolView recording;
  SumPeakToolView* open = PeaksUpcallTable().sumPeakTool;
  return open != nullptr ? *open : recording;
}

void CloseSumPeakToolWindow() {
  if (SumPeakToolView* open = PeaksUpcallTable().sumPeakTool) open->Close();
}

void RecordingSumPeakToolView::SetTargetEnergy(double energy, const std::string& text) {
  // This call writes its own "%.1f" text into the edit, so the caller's text has to follow it.
  SetSumToolTargetEnergy(energy);
  SetControlText(kEnergyEdit, text);
}

void RecordingSumPeakToolView::Close() {
  ++closes_;
  // The tool is shut down while this view is still registered, and the entry is cleared only if it
  // still points here, so another view's registration survives.
  CloseSumTool();
  if (PeaksUpcallTable().sumPeakTool == this) PeaksUpcallTable().sumPeakTool = nullptr;
}

void TakeFinderPeaksForSumTool() {
  const int count = std::clamp(g_SearchPeakCount, 0, kSumToolPeakCapacity);
  for (int i = 0; i < count; ++i) {
    const SearchPeak& peak = g_SearchPeaks[i];
    SumToolPeak& tool = g_SumToolPeaks[i];
    tool.channel = peak.centroid;
    tool.energy = ChannelToEnergy(peak.centroid);
    tool.area = peak.area;
    // The width is converted from channels to keV with the energy width of one channel at the
    // centroid: 4 channels at 0.5 keV per channel give 2 keV.
    tool.fwhm = peak.fwhm * (ChannelToEnergy(peak.centroid + 0.5) - ChannelToEnergy(peak.centroid - 0.5));
  }
  g_SumToolPeakCount = count;
}

void OnSumPeakTool() {
  if (PeaksUpcallTable().sumPeakTool != nullptr) return;
  if (g_SpectrumLoaded == 0) {
    Upcall(PeaksUpcallTable().showPlotStatusText, "ShowPlotStatusText", kNoSpectrumText);
    return;
  }
  // The busy flag is put back to its earlier value instead of 0, so a caller that was already busy
  // stays so. The two finder flags hold only around FindPeaksAuto.
  const int busy = g_Busy;
  g_Busy = 1;
  g_FinderCalledBySumTool = 1;
  g_FinderForAnalysis = 1;
  FindPeaksAuto();
  g_FinderCalledBySumTool = 0;
  g_FinderForAnalysis = 0;
  g_Busy = busy;
  TakeFinderPeaksForSumTool();
  Upcall(PeaksUpcallTable().openSumPeakTool, "OpenSumPeakTool");
}

void InitSumSearch() {
  // Every opening starts in all-energies mode, while the sum or escape mode and the tolerance
  // carry over.
  g_SumToolSpecific = SumToolSpecific{};
  ShowListMessage(" Analyzing Peaks...");
  CheckEfficiencyItem(g_SumToolMaxEfficiency.item);
  SumToolView().SetControlText(kEnergyEdit, kAllPossible);
  SumToolView().CheckControl(kSpecificCheck, 0);
  SumToolView().EnableControl(kSearchButton, false);
  if (g_SumToolMode == 1) {
    SearchSums();
  } else {
    SearchEscapes();
  }
  ShowTolerance();
  g_SumToolEditFocus = 0;
  std::fill(std::begin(g_SumToolCustomColors), std::end(g_SumToolCustomColors), 0u);
}

void SearchSums() {
  // A specific-energy search ignores the efficiency factor, so the menu is enabled only without
  // one.
  if (g_SumToolSpecific.mode == 0) EnableEfficiencyMenu(true);
  SumToolView().SetCaption(kSumCaption);
  ReadSpecificEnergy();
  HideMarks();
  g_SumToolMode = 1;
  SumToolView().CheckControl(kSumButton, 1);
  SumToolView().CheckControl(kEscapeButton, 0);
  ShowResults(SearchSumPeaks(Peaks(), g_SumToolTolerance, g_SumToolMaxEfficiency.factor, g_SumToolSpecific),
              kNoSumPeaksText);
}

// The factor plays no part in this search, so its menu is disabled whatever the specific mode is.
void SearchEscapes() {
  EnableEfficiencyMenu(false);
  SumToolView().SetCaption(kEscapeCaption);
  g_SumToolMode = 0;
  SumToolView().CheckControl(kSumButton, 0);
  SumToolView().CheckControl(kEscapeButton, 1);
  ReadSpecificEnergy();
  HideMarks();
  ShowResults(SearchEscapePeaks(Peaks(), g_SumToolTolerance, g_SumToolSpecific), kNoEscapePeaksText);
}

void RunSumSearch() {
  ReadSpecificEnergy();
  HideMarks();
  if (g_SumToolMode == 1) {
    SearchSums();
  } else {
    SearchEscapes();
  }
}

void OnToleranceSpin(int step) {
  ReadSpecificEnergy();
  // A positive step lowers the tolerance, from 0.5 to 0.4 for example, shown as "40 %". The clamp
  // keeps it between 10 % and 200 %.
  if (step > 0) g_SumToolTolerance -= 0.1;
  if (step < 0) g_SumToolTolerance += 0.1;
  g_SumToolTolerance = std::clamp(g_SumToolTolerance, 0.1, 2.0);
  ShowTolerance();
  RunSumSearch();
}

void OnSpecificEnergyToggle() {
  g_SumToolSpecific.mode = g_SumToolSpecific.mode != 0 ? 0 : 1;
  if (g_SumToolSpecific.mode == 0) {
    SumToolView().SetControlText(kEnergyEdit, kAllPossible);
    SumToolView().EnableControl(kSearchButton, false);
    // In escape mode the search below disables the menu again.
    EnableEfficiencyMenu(true);
  } else {
    // The stored energy has to be in the edit before RunSumSearch, which reads it back from there.
    SumToolView().SetControlText(kEnergyEdit, platform::FormatPrintf("%.1f", g_SumToolSpecific.energy));
    SumToolView().EnableControl(kSearchButton, true);
    EnableEfficiencyMenu(false);
  }
  RunSumSearch();
}

// Typing switches to specific mode but does not search; that waits for a later command.
void OnSpecificEnergyEdited() {
  if (g_SumToolSpecific.mode == 0) {
    g_SumToolSpecific.mode = 1;
    SumToolView().CheckControl(kSpecificCheck, 1);
    EnableEfficiencyMenu(false);
  }
  SumToolView().EnableControl(kSearchButton, true);
}

void OnSumResultSelection(int row, bool wasSelected, bool isSelected) {
  if (row < 0 || row >= std::clamp(g_SumToolResultCount, 0, kSumToolResultCapacity)) return;
  // Only a change of selection acts, so repeated notices for the same state cause no redraw.
  if (!wasSelected && isSelected) {
    const SumToolResult& r = g_SumToolResults[row];
    g_SumPeakMarkers = SumPeakMarkers{1, r.low, r.high, r.candidate};
    Redraw();
  } else if (wasSelected && !isSelected) {
    g_SumPeakMarkers.shown = 0;
    Redraw();
  }
}

void OnSumClearSelection() {
  HideMarks();
  g_SumPeakMarkers.shown = 0;
  Redraw();
  if (g_SumToolResultCount > 0) FillResultList();
}

void RefillSumToolResults() {
  if (g_SumToolResultCount > 0) FillResultList();
}

void OnSumMaxEfficiency(int command) {
  for (int i = 0; i < 5; ++i) {
    if (kEfficiencyCommands[i] != command) continue;
    g_SumToolMaxEfficiency = SumToolEfficiency{kEfficiencyFactors[i], i + 1};
    CheckEfficiencyItem(i + 1);
    RunSumSearch();
  }
}

void OnSumToolEnter() {
  ReadSpecificEnergy();
  // The energy is read in any case, but a search runs only while the edit focus flag is set.
  if (g_SumToolEditFocus != 0) RunSumSearch();
}

// Stores and shows the energy without switching the mode or searching.
void SetSumToolTargetEnergy(double energy) {
  g_SumToolSpecific.energy = energy;
  SumToolView().SetControlText(kEnergyEdit, platform::FormatPrintf("%.1f", energy));
  SumToolView().EnableControl(kSearchButton, true);
}

bool PickSumPeakLineColour() {
  g_SumToolCustomColors[0] = g_SumPeakLineColor;
  const std::optional<uint32_t> picked = platform::Host().ColourDialogWithCustom(g_SumPeakLineColor, g_SumToolCustomColors);
  if (!picked || *picked == g_SumPeakLineColor) return false;
  g_SumPeakLineColor = *picked;
  // The pen carries its own copy of the colour, so it is rebuilt with each change.
  g_SumPeakLinePen = platform::Pen{platform::PenStyle::Dot, 1, g_SumPeakLineColor};
  if (g_SumPeakMarkers.shown == 1) Redraw();
  return true;
}

void CloseSumTool() {
  HideMarks();
  g_SumToolEditFocus = 0;
}

// Puts the settings back to sum mode and 50 % tolerance without redrawing; the peak list and
// results stay as they are.
void ResetSumToolForNewFile() {
  g_SumToolMode = 1;
  g_SumToolTolerance = 0.5;
  g_SumToolMaxEfficiency = SumToolEfficiency{};
  g_SumPeakMarkers.shown = 0;
  g_SumToolEditFocus = 0;
}
