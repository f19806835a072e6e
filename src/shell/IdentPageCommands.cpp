/*
 * Turns the page's control notifications into changes of the shared shielding, detector and result
 * stores, then refreshes the controls that mirror them and redraws the plot or the results panel.
 * Undo steps go through RecordStep, which g_Busy silences; the Add Nuclide commands raise g_Busy
 * around nested calls and then restore its old value. A picked nuclide takes the type-ahead path
 * to AddNuclideEntry, which scrolls to a listed row or puts a new one on top. The sliders keep
 * drag flags and release times between calls to decide when a drag needs a new step.
 */
#include "shell/IdentPageCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "nuclides/Absorbers.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/DetectorSettings.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentPreparation.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "shell/MainWindowLayout.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"

namespace ident_page {

using namespace nuclides;

namespace {

// The stored count is clamped to the row array's capacity, so loops bounded by this value stay
// inside g_IdentResults.rows.
int RowCount() { return std::clamp(g_IdentResults.count, 0, kIdentResultRows); }

void RecordStep() {
  if (g_Busy == 0) RecordUndoStep(kUndoIdentification);
}

// Blinking rows stop before any change of the identification state, with their own undo step.
void StopBlinkingFirst() {
  if (g_IdentBlinkState == 0) return;
  RecordStep();
  StopResultBlink();
}

std::string Tenths(double value) { return platform::FormatPrintf("%.1f", value); }

void ShowThicknessSlider() {
  IdentPageControls().SetControlText(kThicknessSliderId, std::to_string(ThicknessSliderPosition()));
}

void ShowThicknessEdits() {
  IdentPageControls().SetControlText(kThicknessEditId, Tenths(g_ShieldThickness));
  IdentPageControls().SetControlText(kMaxThicknessEditId, Tenths(g_ShieldMaxThickness));
}

void FocusPlotWhenLoaded() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

// Records one undo step for a whole change however many stores it touches.
bool s_typeChangeRecorded = false;
// Handed to ChangeDetectorType as a callback. The first call records and sets the flag, and later
// calls return at once until OnDetectorTypeSelected clears it.
void RecordTypeChangeOnce() {
  if (s_typeChangeRecorded) return;
  s_typeChangeRecorded = true;
  RecordStep();
}

}  // namespace

void InitialiseIdentificationPage() {
  MainWindowControls& page = IdentPageControls();
  g_ScoreThreshold = g_MinScoreSetting;
  page.ShowControl(kResultsScrollBarId, false);

  // The shielding materials, " Fe" selected.
  BuildAbsorberMaterialList();
  std::vector<std::string> items;
  // Index 0 stays selected when no material is named "Fe". The comparison uses the bare name; only
  // the combo items carry the leading blank.
  int iron = 0;
  for (int i = 0; i < std::min(g_AbsorberMaterialCount, kShieldMaterialCapacity); ++i) {
    g_ShieldMaterialNames[i] = g_AbsorberMaterials[i].name;
    if (g_ShieldMaterialNames[i] == "Fe") iron = i;
    items.push_back(" " + g_ShieldMaterialNames[i]);
  }
  page.SetComboItems(kShieldMaterialComboId, items);
  g_ShieldMaterialIndex = iron;
  page.SelectComboItem(kShieldMaterialComboId, iron);
  ShowThicknessEdits();
  ShowThicknessSlider();

  page.SetControlText(kHeightSliderId, std::to_string(kHeightSliderRest));
  page.ShowControl(kHeightSliderId, false);
  page.SetControlText(kSettingsGroupId, "Settings");
  DrawHeightAdjustLabel(false);

  g_DetectorTypeIndex = ChooseDetectorType();
  ShowDetectorType();
  SetDetectorModel();
  if (!g_Lib3Nuclides.empty()) FillAddNuclideList();
  ShowAddNuclideNames();

  page.ShowControl(kDiagCheckId, false);
  page.CheckControl(kDiagCheckId, 0);
  page.CheckControl(kResidualsCheckId, g_DisplayResiduals == 1 ? 1 : 0);
  page.ShowControl(kClearButtonId, false);
  page.ShowControl(kDeleteButtonId, false);
}

void OnDetectorTypeSelected(int type) {
  // The step taken for the blinking counts for the change as well.
  s_typeChangeRecorded = g_IdentBlinkState != 0 && g_Busy == 0;
  StopBlinkingFirst();
  const TypeChange change = ChangeDetectorType(type, &RecordTypeChangeOnce);
  // Cleared before the early return below, so a selection that changes nothing cannot suppress the
  // step of the next one.
  s_typeChangeRecorded = false;
  if (!change.changed) return;
  if (change.needsUpdateButton == 1) IdentPageControls().SetControlText(kTelvaButtonId, AnalysisButtonText(1, true));
  if (change.needsUpdateButton == 2) IdentPageControls().SetControlText(kMerixButtonId, AnalysisButtonText(2, true));
  if (change.resultsCleared) {
    ShowAddNuclideNames();
    g_PanelCaption = change.panelCaption;
    DrawResultsPanelNow(-2);
  }
  RedrawPlot();
}

void OnShieldMaterialSelected(int index) {
  StopBlinkingFirst();
  if (index < 0 || index >= g_AbsorberMaterialCount) return;
  RecordStep();
  SelectShieldMaterial(index);
  ShowThicknessSlider();
  IdentPageControls().SetControlText(kMaxThicknessEditId, Tenths(g_ShieldMaxThickness));
  RedrawPlot();
}

void OnShieldMaterialTyped(const std::string& text, int64_t nowMs, MaterialTyping& memory) {
  // The elapsed time decides together with the previous text how the entry is completed. A fresh
  // memory holds -1000000 as its last key time, so a first key at 0 ms counts as 1000000 ms after
  // the previous one.
  const std::string completed = CompleteMaterialText(text, memory.previous, nowMs - memory.lastKeyMs);
  memory.previous = completed;
  memory.lastKeyMs = nowMs;
  const int index = MaterialIndexOfText(completed);
  if (index < 0) {
    // These two completed texts are written back to the box even though no list index was found;
    // the selected material stays as it was.
    if (completed == "WATER" || completed == "POLY") IdentPageControls().SetControlText(kShieldMaterialComboId, completed);
    return;
  }
  IdentPageControls().SelectComboItem(kShieldMaterialComboId, index);
  OnShieldMaterialSelected(index);
}

void OnThicknessSliderMoved(int position, int64_t nowMs) {
  // Stops the blinking without the separate step that StopBlinkingFirst would record; whether this
  // drag gets a step is decided below.
  if (g_IdentBlinkState != 0) StopResultBlink();
  if (g_ThicknessSliderDragging == 0) {
    g_ThicknessSliderDragging = 1;
    // Only the first position of a drag gets here, before the thickness changes. After a release
    // at 10000 ms, a drag starting at 10650 joins the earlier step, while one starting at 10651
    // records its own.
    if (nowMs - g_ThicknessSliderReleaseMs > kSliderUndoGapMs) RecordStep();
  }
  g_ShieldThickness = ThicknessFromSlider(position);
  ShowThicknessEdits();
  RedrawPlot();
}

void OnThicknessSliderReleased(int position, int64_t nowMs) {
  g_ShieldThickness = ThicknessFromSlider(position);
  ShowThicknessEdits();
  g_ThicknessSliderDragging = 0;
  g_ThicknessSliderReleaseMs = nowMs;
  RedrawPlot();
  FocusPlotWhenLoaded();
}

void OnThicknessEdited(const std::string& text) {
  const double before = g_ShieldMaxThickness;
  SetTypedThickness(platform::Atof(text));
  // Typing a thickness can also move the full scale, so its edit is rewritten only when the value
  // differs. The edit being typed in is left alone.
  if (g_ShieldMaxThickness != before) IdentPageControls().SetControlText(kMaxThicknessEditId, Tenths(g_ShieldMaxThickness));
  ShowThicknessSlider();
  RedrawPlot();
}

void OnMaxThicknessEdited(const std::string& text) {
  // A full scale of 0 or less is not taken; the edit shows the one in force when editing ends.
  if (!SetTypedMaxThickness(platform::Atof(text))) return;
  ShowThicknessSlider();
  RedrawPlot();
}

void OnIdentPageEnter() { ShowThicknessEdits(); }

// Each position scales the factor saved at the start of the drag, not the current one, so the
// positions of one drag do not compound. With a saved factor of 4, positions giving d = 2 and then
// d = 3 show 8 and then 12, not 24.
void OnHeightSliderMoved(int position, int64_t nowMs) {
  const int rows = RowCount();
  if (g_HeightSliderDragging == 0) {
    g_HeightSliderDragging = 1;
    if (nowMs - g_HeightSliderReleaseMs > kSliderUndoGapMs) RecordStep();
    for (int i = 0; i < rows; ++i) {
      IdentResults::Row& row = g_IdentResults.rows[i];
      if (row.selected == 1) row.savedFactor = row.displayFactor;
    }
  }
  const double halfDecades = (g_PlotLogYMax - g_PlotLogYMin) / 2.0;
  const double d = HeightSliderFactor(position, g_PlotLogY == 1, halfDecades);
  const bool blinking = g_IdentBlinkState != 0;
  for (int i = 0; i < rows; ++i) {
    IdentResults::Row& row = g_IdentResults.rows[i];
    // While rows blink, a selected row is scaled only if it is itself blinking; otherwise all
    // selected rows are.
    if (row.selected == 1 && (!blinking || row.blink == 1)) row.displayFactor = d * row.savedFactor;
  }
  RedrawPlot();
}

void OnHeightSliderReleased(int64_t nowMs) {
  g_HeightSliderDragging = 0;
  g_HeightSliderReleaseMs = nowMs;
  // The slider returns to rest but the rows keep their display factors, which the next drag saves
  // as its new starting point.
  IdentPageControls().SetControlText(kHeightSliderId, std::to_string(kHeightSliderRest));
  FocusPlotWhenLoaded();
}

void PageResults(int direction) {
  const int step = direction < 0 ? -1 : 1;
  const int last = std::max(RowCount() - kVisibleResultRows, 0);
  // Evaluated afresh before every row because ScrollResults moves the top row, so a page stops
  // early at either end. The beep is given only when the list was already there.
  auto atEnd = [&] { return step < 0 ? g_IdentResultsTopRow <= 0 : g_IdentResultsTopRow >= last; };
  if (atEnd()) {
    platform::Host().MessageBeep(0);
    return;
  }
  for (int i = 0; i < kVisibleResultRows && !atEnd(); ++i) {
    ScrollResults(step);
    WaitTicks(kPagingPause);
  }
}

void OnDisplayResiduals() {
  g_DisplayResiduals = g_DisplayResiduals == 1 ? 0 : 1;
  // Both flags must agree before RecalcPlotLayout runs, since the strip's visibility follows the
  // check box.
  g_SigmaStripShown = g_DisplayResiduals;
  IdentPageControls().CheckControl(kResidualsCheckId, g_DisplayResiduals);
  RecalcPlotLayout();
}

void OnAddNuclideTyped(const std::string& text, int64_t nowMs, AddNuclideTyping& memory) {
  StopBlinkingFirst();
  const TypeAheadStep step = TypeAhead(text, nowMs, memory);
  if (step.index < 0) return;
  IdentPageControls().SelectComboItem(kAddNuclideComboId, step.index);
  if (step.selectOnly) return;
  AddNuclideEntry(g_AddNuclideEntries[step.index], step.replaceTop);
}

void OnAddNuclidePicked(int index, int64_t nowMs, AddNuclideTyping& memory) {
  StopBlinkingFirst();
  // A bad index ends here, but any blinking has already been stopped.
  if (index < 0 || index >= std::min(g_AddNuclideCount, kAddNuclideCapacity)) return;
  if (g_StoredCalibrationChoice <= 0) {
    platform::Host().MessageBox(
        "Cannot display Peaks.\nCalibration is set to \"Channel Number.\"\n\nPress \"Cntl-K\" to switch to energy.",
        " Warning", platform::MB_OK);
    return;
  }
  // One step covers the whole pick. g_Busy is then raised so that the typed path and
  // AddNuclideEntry add none of their own.
  RecordStep();
  const int busy = g_Busy;
  g_Busy = 1;
  OnAddNuclideTyped(g_AddNuclideNames[index], nowMs, memory);
  g_Busy = busy;
}

void AddNuclideEntry(int entry, bool replaceTop) {
  if (entry < 0 || entry >= static_cast<int>(g_Lib3Nuclides.size())) return;
  const int listed = FindResultOfEntry(entry);
  if (listed >= 0 && !replaceTop) {
    // Scroll the listed row towards the fourth visible row, a row at a time, then pick it alone.
    const int last = std::max(RowCount() - kVisibleResultRows, 0);
    // The count bounds the loop. With listed row 5 and top row 4, shown is 1, so the top row drops
    // to 3 and then 2, where shown reaches 3 and upward scrolling ends.
    for (int i = 0; i < 500; ++i) {
      const int shown = listed - g_IdentResultsTopRow;
      if (shown < 3 && g_IdentResultsTopRow > 0) {
        --g_IdentResultsTopRow;
      } else if (shown > kVisibleResultRows - 4 && g_IdentResultsTopRow < last) {
        ++g_IdentResultsTopRow;
      } else {
        break;
      }
      DrawResultsPanelNow(2);
      WaitTicks(kFindRowPause);
    }
    // OnResultRowClick takes a position within the visible rows, hence the subtraction. A row that
    // is already selected is not clicked again.
    if (g_IdentResults.rows[listed].selected != 1) OnResultRowClick(listed - g_IdentResultsTopRow, false);
    RedrawPlot();
    return;
  }
  RecordStep();
  const bool loaded = g_SpectrumLoaded == 1;
  // The peaks and continuum are prepared only when a spectrum is loaded and no valid continuum
  // exists yet.
  if (loaded && g_IdentContinuum.valid == 0) {
    PrepareIdentificationPeaks();
    EnsureIdentContinuum();
  }
  SetDetectorModel();
  double scale = 1.0;
  const bool logY = g_PlotLogY == 1;
  if (loaded) {
    scale = ScaleAgainstSpectrum(entry, logY, g_PlotYMin, g_PlotYMax);
  } else {
    // Without a spectrum there is nothing to scale against, so the entry itself supplies the axis
    // ranges as well as the row's scale.
    const EmptyAxisView view = ViewWithoutSpectrum(entry, logY);
    SetPlotXRange(0.0, view.xMax);
    SetPlotYRange(view.yMin, view.yMax, logY ? 1 : 0);
    scale = view.scale;
  }
  PutAddedRow(entry, scale, replaceTop, BelowSearchStart(entry, loaded));
  g_IdentResultsShown = 1;
  // The new row is clicked below as visible position 0, so the list must be back at its top first.
  g_IdentResultsTopRow = 0;
  DrawResultsPanelNow(2);
  // The program's own click picks the new row alone, without a step of its own.
  const int busy = g_Busy;
  g_Busy = 1;
  OnResultRowClick(0, false);
  g_Busy = busy;
  RedrawPlot();
}

}  // namespace ident_page
