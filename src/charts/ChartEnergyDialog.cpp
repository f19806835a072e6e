#include "charts/ChartEnergyDialog.h"

#include <algorithm>
#include <iterator>

#include "charts/ChartsUpcalls.h"
#include "load/ChartUndoPart.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotUpcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

const char* const kEnergyPresetNames[kEnergyPresetCount] = {"Manual Entry", "U-235", "U-238",
                                                            "Pu-239",       "Co-60", "Cs-137"};

namespace {

// keV; the normalisation windows lie above the summation windows.
constexpr EnergyPresetBounds kPresets[kEnergyPresetCount][2] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{155, 210, 250, 3000}, {178, 190, 250, 3000}},
    {{920, 1070, 1150, 2800}, {990, 1010, 1100, 2800}},
    {{300, 480, 750, 2800}, {370, 420, 750, 2800}},
    {{1100, 1450, 1550, 2800}, {1310, 1350, 1550, 2800}},
    {{575, 740, 800, 2800}, {650, 670, 800, 2800}},
};

constexpr const char* kEntryError = " Entry Error";
constexpr const char* kPickAborted = " Drawing mode aborted";

ChartEnergyWindows& W() { return g_ChartEnergyWindows; }
double* Bound(int slot) {
  ChartEnergyWindows& w = W();
  double* bounds[4] = {&w.sum_low, &w.sum_high, &w.norm_low, &w.norm_high};
  return bounds[slot];
}
std::string Text1(double v) { return platform::FormatPrintf("%.1f", v); }
bool BothZero(double a, double b) { return a == 0.0 && b == 0.0; }

}  // namespace

EnergyPresetBounds EnergyPreset(int preset, int resolution) {
  return kPresets[std::clamp(preset, 0, kEnergyPresetCount - 1)][resolution == 1 ? 1 : 0];
}

ChartEnergyDialog::~ChartEnergyDialog() { Unregister(); }

void ChartEnergyDialog::Unregister() {
  if (PlotInput().energyDialog == this) PlotInput().energyDialog = nullptr;
}

void ChartEnergyDialog::Init() {
  ChartEnergyWindows& w = W();
  PlotInput().energyDialog = this;
  w.norm_mode = 0;
  data_.normalizeCheck = w.normalize_on;
  view_.EnableNormalization(w.normalize_on == 1);
  if (w.normalize_on == 1 && w.norm_low < w.norm_high) w.norm_mode = 2;
  view_.CheckResolution(w.resolution);
  view_.SetPresetSelection(w.preset);
  view_.EnableResolution(w.preset != 0);
  view_.DrawSwatches();
  if (w.sum_high <= w.sum_low) w.sum_low = w.sum_high = 0.0;
  if (w.norm_high <= w.norm_low) w.norm_low = w.norm_high = 0.0;
  RefreshEditFields();
  if (w.shown == 0 && (w.sum_low < w.sum_high || w.norm_mode == 2)) {
    w.shown = 1;
    Chart(kEnergyRedrawPlot);
  }
}

void ChartEnergyDialog::SetEditText(int editId, const std::string& text) {
  const int slot = editId - energy_ids::kSumLow;
  if (slot >= 0 && slot < 4) data_.texts[slot] = text;
}

void ChartEnergyDialog::UpdateControls() { view_.ShowData(data_); }

void ChartEnergyDialog::EndPicking() {
  if (W().sum_pick != 0) PickSumWindowWithMouse();
  if (W().norm_pick != 0) PickNormWindowWithMouse();
}

void ChartEnergyDialog::RefreshEditFields() {
  for (int slot = 0; slot < 4; ++slot) {
    data_.texts[slot] = Text1(*Bound(slot));
    W().edited[slot] = 0;
  }
  view_.ShowData(data_);
}

// The pair of texts from `first` (0 summation, 2 normalisation) shows its bounds again.
void ChartEnergyDialog::WriteBoundTexts(int first) {
  for (int slot = first; slot < first + 2; ++slot) {
    data_.texts[slot] = Text1(*Bound(slot));
    W().edited[slot] = 0;
  }
  view_.ShowData(data_);
}

int ChartEnergyDialog::ValidateSumWindow() {
  WriteBoundTexts(0);
  if (W().sum_high <= W().sum_low) {
    view_.Beep();
    view_.Warn("Summation window energy error!\nUpper energy must be greater than lower energy!", kEntryError);
    return -1;
  }
  return 0;
}

int ChartEnergyDialog::ValidateNormWindow() {
  ChartEnergyWindows& w = W();
  WriteBoundTexts(2);
  w.norm_mode = 0;
  if (w.norm_high <= w.norm_low) {
    view_.Beep();
    view_.Warn("Normalize window energy error!\nUpper energy must be greater than lower energy!", kEntryError);
    return -1;
  }
  if (w.normalize_on == 1) w.norm_mode = 2;
  return 0;
}

void ChartEnergyDialog::DecideShown() {
  ChartEnergyWindows& w = W();
  w.norm_mode = 0;
  const int r = ValidateSumWindow();
  if (w.normalize_on == 1) ValidateNormWindow();
  w.shown = r < 0 && w.norm_mode == 0 ? 0 : 1;
  Chart(kEnergyRedrawPlot);
}

void ChartEnergyDialog::SelectManualEntry() {
  W().preset = 0;
  view_.SetPresetSelection(0);
  view_.EnableResolution(false);
  view_.ShowData(data_);
}

void ChartEnergyDialog::ApplyPreset(int preset) {
  ChartEnergyWindows& w = W();
  w.preset = preset;
  view_.SetPresetSelection(preset);
  const EnergyPresetBounds b = EnergyPreset(preset, w.resolution);
  w.sum_low = b.sumLow, w.sum_high = b.sumHigh, w.norm_low = b.normLow, w.norm_high = b.normHigh;
  RefreshEditFields();
}

void ChartEnergyDialog::OnEdited(int slot, const std::string& text) {
  if (slot < 0 || slot >= 4) return;
  ChartEnergyWindows& w = W();
  if (std::none_of(std::begin(w.edited), std::end(w.edited), [](int e) { return e != 0; })) {
    Chart(kEnergyUndoStep);
  }
  data_.texts[slot] = text;
  std::string trimmed = text;
  platform::Trim(trimmed);
  *Bound(slot) = platform::Atof(trimmed);
  EndPicking();
  if (w.preset > 0) SelectManualEntry();
  w.edited[slot] = 1;
}

void ChartEnergyDialog::OnPresetSelected(int selection) {
  ChartEnergyWindows& w = W();
  EndPicking();
  if (selection < 0 || selection >= kEnergyPresetCount || selection == w.preset) return;
  Chart(kEnergyUndoStep);
  w.preset = selection;
  view_.EnableResolution(selection != 0);
  if (selection == 0) {
    SelectManualEntry();
  } else {
    ApplyPreset(selection);
  }
  DecideShown();
}

void ChartEnergyDialog::OnPresetEdited() {
  view_.Beep();
  view_.SetPresetSelection(W().preset);
  view_.ShowData(data_);
}

void ChartEnergyDialog::OnPresetDropDown() { EndPicking(); }

void ChartEnergyDialog::OnResolution(int resolution) {
  ChartEnergyWindows& w = W();
  resolution = resolution == 1 ? 1 : 0;
  if (w.resolution == resolution) return;
  EndPicking();
  RefreshEditFields();
  Chart(kEnergyUndoStep);
  view_.CheckResolution(resolution);
  w.resolution = resolution;
  if (w.preset > 0) ApplyPreset(w.preset);
  view_.ShowData(data_);
  DecideShown();
}

void ChartEnergyDialog::ToggleNormalization() { SwitchNormalization(true); }

// "Re-Calculate" switches normalisation off inside its own undo step, so it passes false.
void ChartEnergyDialog::SwitchNormalization(bool recordUndo) {
  ChartEnergyWindows& w = W();
  EndPicking();
  RefreshEditFields();
  if (recordUndo) Chart(kEnergyUndoStep);
  if (w.normalize_on == 0) {
    data_.normalizeCheck = w.normalize_on = 1;
    view_.EnableNormalization(true);
    view_.ShowData(data_);
    w.norm_mode = 0;
    if (!BothZero(w.norm_low, w.norm_high) && ValidateNormWindow() == 0) {
      w.shown = 1;
      w.norm_mode = 2;
    }
  } else {
    data_.normalizeCheck = w.normalize_on = 0;
    w.norm_mode = 0;
    view_.EnableNormalization(false);
    view_.ShowData(data_);
  }
  Chart(kEnergyRedrawPlot);
  view_.DrawSwatches();
  view_.ShowData(data_);
}

void ChartEnergyDialog::OnEnterKey() {
  ChartEnergyWindows& w = W();
  EndPicking();
  RefreshEditFields();
  if (BothZero(w.sum_low, w.sum_high) && BothZero(w.norm_low, w.norm_high)) {
    w.shown = 0;
    Chart(kEnergyRedrawPlot);
    return;
  }
  int rs = -1;
  int rn = -1;
  if (!BothZero(w.sum_low, w.sum_high)) rs = ValidateSumWindow();
  w.norm_mode = 0;
  if (w.normalize_on == 1 && !BothZero(w.norm_low, w.norm_high)) rn = ValidateNormWindow();
  w.shown = rs < 0 && rn < 0 ? 0 : 1;
  Chart(kEnergyRedrawPlot);
}

void ChartEnergyDialog::OnRecalculate() {
  ChartEnergyWindows& w = W();
  EndPicking();
  RefreshEditFields();
  if (BothZero(w.sum_low, w.sum_high) && w.applied == 1) {
    OnResetAll();
    return;
  }
  if (ValidateSumWindow() < 0) return;
  Chart(kEnergyUndoStep);
  w.norm_mode = 0;
  if (w.normalize_on == 1) {
    if (BothZero(w.norm_low, w.norm_high)) {
      SwitchNormalization(false);
    } else if (ValidateNormWindow() < 0) {
      return;
    }
  }
  w.shown = 1;
  if (g_Busy == 0) Chart(kEnergyRedrawPlot);
  w.applied = 1;
  Chart(kEnergyApplied);
  for (int slot = 0; slot < 4; ++slot) w.applied_bounds[slot] = *Bound(slot);
  w.apply_parity ^= 1;
  CloseDialog();
}

void ChartEnergyDialog::OnResetAll() {
  ChartEnergyWindows& w = W();
  EndPicking();
  const bool anyBound = w.sum_low != 0.0 || w.sum_high != 0.0 || w.norm_low != 0.0 || w.norm_high != 0.0;
  if (w.applied == 1 || anyBound) Chart(kEnergyUndoStep);
  w.sum_low = w.sum_high = w.norm_low = w.norm_high = 0.0;
  RefreshEditFields();
  if (w.preset > 0) SelectManualEntry();
  if (w.applied == 1) w.apply_parity ^= 1;
  w.norm_mode = 0;
  Chart(kEnergyOff);
  w.applied = 0;
  CloseDialog();
}

void ChartEnergyDialog::CloseDialog() {
  if (closed_) return;
  ChartEnergyWindows& w = W();
  EndPicking();
  if (w.applied == 0 && w.shown == 1) {
    w.shown = 0;
    Chart(kEnergyRedrawPlot);
  }
  if (w.applied == 1 && w.shown == 1) {
    bool moved = false;
    for (int slot = 0; slot < 4; ++slot) moved = moved || *Bound(slot) != w.applied_bounds[slot];
    if (moved) {
      for (int slot = 0; slot < 4; ++slot) *Bound(slot) = w.applied_bounds[slot];
      Chart(kEnergyRedrawPlot);
    }
  }
  closed_ = true;
  Unregister();
  view_.CloseWindow();
}

void ChartEnergyDialog::OnDestroy() {
  if (closed_) return;
  ChartEnergyWindows& w = W();
  EndPicking();
  closed_ = true;
  if (w.shown == 1 && w.applied == 0 && g_ClosingDown == 0) {
    w.shown = 0;
    Chart(kEnergyRedrawPlot);
  }
  Unregister();
}

void ChartEnergyDialog::ChartClosed() {
  ChartEnergyWindows& w = W();
  w.sum_pick = w.norm_pick = w.pick_drag = 0;
  if (closed_) return;
  closed_ = true;
  Unregister();
  view_.CloseWindow();
}

void CloseEnergyDialogWithChart() {
  if (ChartEnergyDialog* dialog = OpenEnergyDialog()) dialog->ChartClosed();
  g_ChartEnergyWindows.sum_pick = g_ChartEnergyWindows.norm_pick = g_ChartEnergyWindows.pick_drag = 0;
}

void ChartEnergyDialog::RestoreStep(const ChartEnergyWindows& saved, const std::string texts[4]) {
  ChartEnergyWindows& w = W();
  EndPicking();
  const int normalizeNow = w.normalize_on;
  const int parityNow = w.apply_parity;
  const int appliedNow = w.applied;
  PutBackEnergyWindowFields(saved);
  // These three change through the dialog's own commands below, so that the chart follows.
  w.normalize_on = normalizeNow;
  w.apply_parity = parityNow;
  w.applied = appliedNow;
  view_.SetPresetSelection(w.preset);
  view_.EnableResolution(w.preset != 0);
  view_.CheckResolution(w.resolution);
  if (saved.normalize_on != normalizeNow) ToggleNormalization();
  if (saved.apply_parity != parityNow) {
    if (saved.applied == 0) {
      OnResetAll();
    } else {
      for (int slot = 0; slot < 4; ++slot) *Bound(slot) = saved.applied_bounds[slot];
      const int busy = g_Busy;
      g_Busy = 1;
      OnRecalculate();
      g_Busy = busy;
    }
  }
  if (closed_) return;
  for (int slot = 0; slot < 4; ++slot) data_.texts[slot] = texts[slot];
  view_.ShowData(data_);
}

bool OpenEnergyDialogTexts(std::string out[4]) {
  const ChartEnergyDialog* dialog = OpenEnergyDialog();
  if (dialog == nullptr) return false;
  for (int slot = 0; slot < 4; ++slot) out[slot] = dialog->Data().texts[slot];
  return true;
}

bool RestoreEnergyStepThroughDialog(const ChartEnergyWindows& saved, const std::string texts[4]) {
  ChartEnergyDialog* dialog = OpenEnergyDialog();
  if (dialog == nullptr) return false;
  dialog->RestoreStep(saved, texts);
  return true;
}

// ---- "Use Mouse" ------------------------------------------------------------------------------

void ChartEnergyDialog::SaveWindowsBeforePick() {
  ChartEnergyWindows& w = W();
  ChartWindowPickBackup& b = w.pick_backup;
  for (int slot = 0; slot < 4; ++slot) {
    b.bounds[slot] = *Bound(slot);
    if (data_.texts[slot].size() > 10) data_.texts[slot].resize(10);
    b.texts[slot] = data_.texts[slot];
    b.edited[slot] = w.edited[slot];
  }
  b.shown = w.shown;
  b.norm_mode = w.norm_mode;
}

void ChartEnergyDialog::RestoreWindowsAfterPick() {
  ChartEnergyWindows& w = W();
  const ChartWindowPickBackup& b = w.pick_backup;
  for (int slot = 0; slot < 4; ++slot) {
    *Bound(slot) = b.bounds[slot];
    data_.texts[slot] = b.texts[slot];
    w.edited[slot] = b.edited[slot];
  }
  w.shown = b.shown;
  w.norm_mode = b.norm_mode;
  if (w.shown == 0 && w.norm_mode == 2) w.shown = 1;
  if (w.shown == 0 && w.sum_high > w.sum_low) w.shown = 1;
}

void ChartEnergyDialog::PickSumWindowWithMouse() {
  ChartEnergyWindows& w = W();
  if (w.sum_pick != 0) {
    if (w.norm_pick != 0) PickNormWindowWithMouse();
    RefreshEditFields();
    w.sum_pick = data_.sumPickDown = 0;
    view_.ShowData(data_);
    if (w.sum_low == w.sum_high) {
      RestoreWindowsAfterPick();
      view_.ShowData(data_);
    }
    Chart(kEnergyRedrawPlot);
    return;
  }
  if (w.norm_pick != 0) PickNormWindowWithMouse();
  RefreshEditFields();
  w.sum_pick = data_.sumPickDown = 1;
  view_.ShowData(data_);
  w.norm_mode = 0;
  if (w.normalize_on == 1) {
    WriteBoundTexts(2);
    if (w.norm_high > w.norm_low) {
      w.norm_mode = 2;
    } else if (!BothZero(w.norm_low, w.norm_high)) {
      AbortPick("Cannot display the normalization ROI.\nNormalization energies do not make sense!", w.sum_pick,
                data_.sumPickDown);
      return;
    }
  }
  Chart(kEnergyUndoStep);
  SaveWindowsBeforePick();
  w.sum_low = w.sum_high = 0.0;
  WriteBoundTexts(0);
  w.sum_on_top = 1;
  w.shown = 1;
  Chart(kEnergyRedrawPlot);
  w.status_text = " Drawing Summation ROI ";
  Chart(kEnergyStatusText);
}

void ChartEnergyDialog::AbortPick(const char* message, int& pick, int& pickDown) {
  view_.Beep();
  view_.Warn(message, kPickAborted);
  pick = pickDown = 0;
  view_.ShowData(data_);
  Chart(kEnergyRedrawPlot);
}

void ChartEnergyDialog::PickNormWindowWithMouse() {
  ChartEnergyWindows& w = W();
  if (w.norm_pick != 0) {
    if (w.sum_pick != 0) PickSumWindowWithMouse();
    RefreshEditFields();
    w.norm_pick = data_.normPickDown = 0;
    view_.ShowData(data_);
    if (w.norm_low == w.norm_high) {
      RestoreWindowsAfterPick();
      view_.ShowData(data_);
    }
    Chart(kEnergyRedrawPlot);
    return;
  }
  if (w.normalize_on != 1) return;
  if (w.sum_pick != 0) PickSumWindowWithMouse();
  RefreshEditFields();
  w.norm_pick = data_.normPickDown = 1;
  WriteBoundTexts(0);
  if (w.sum_high <= w.sum_low && !BothZero(w.sum_low, w.sum_high)) {
    AbortPick("Cannot display the summation ROI.\nSummation energies do not make sense!", w.norm_pick,
              data_.normPickDown);
    return;
  }
  Chart(kEnergyUndoStep);
  SaveWindowsBeforePick();
  w.norm_low = w.norm_high = 0.0;
  WriteBoundTexts(2);
  w.sum_on_top = 0;
  w.shown = 1;
  w.norm_mode = 2;
  Chart(kEnergyRedrawPlot);
  w.status_text = " Drawing Normalization ROI ";
  Chart(kEnergyStatusText);
}

// ---- Opening ----------------------------------------------------------------------------------

void OnEnergyDiscrimination() {
  if (PlotInput().energyDialog != nullptr) return;
  Upcall(ChartsUpcallTable().createEnergyDialog, "CreateEnergyDialog");
}

// Only the chart's dialog registers itself there.
ChartEnergyDialog* OpenEnergyDialog() { return dynamic_cast<ChartEnergyDialog*>(PlotInput().energyDialog); }
