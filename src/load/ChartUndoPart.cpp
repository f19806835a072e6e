/*
 * Saves the chart's energy windows in an undo step and puts them back. Both functions ignore steps
 * of other actions. Capture fills the record that PutBack later reads; PutBack offers it to the
 * dialog first and writes the fields itself only if the dialog did not take it.
 */
#include "load/ChartUndoPart.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "load/LoadUpcalls.h"

namespace {

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  // A record already in the slot is reused, and the cast below relies on it being a
  // ChartUndoRecord.
  if (!slot) slot = std::make_unique<ChartUndoRecord>();
  auto& record = static_cast<ChartUndoRecord&>(*slot);
  record.windows = g_ChartEnergyWindows;
  record.hasTexts = Upcall(LoadUpcallTable().energyDialogTexts, "OpenEnergyDialogTexts", record.texts);
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  const auto& saved = static_cast<const ChartUndoRecord&>(record);
  const bool throughDialog =
      Upcall(LoadUpcallTable().restoreThroughEnergyDialog, "RestoreEnergyStepThroughDialog", saved.windows, saved.texts);
  if (throughDialog) return;
  PutBackEnergyWindowFields(saved.windows);
}

}  // namespace

void PutBackEnergyWindowFields(const ChartEnergyWindows& saved) {
  // Copied field by field, since assigning the whole record would also overwrite the live colours
  // and mouse state.
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.sum_low = saved.sum_low, w.sum_high = saved.sum_high;
  w.norm_low = saved.norm_low, w.norm_high = saved.norm_high;
  std::copy(std::begin(saved.edited), std::end(saved.edited), std::begin(w.edited));
  w.shown = saved.shown, w.norm_mode = saved.norm_mode, w.normalize_on = saved.normalize_on;
  w.preset = saved.preset, w.sum_on_top = saved.sum_on_top, w.applied = saved.applied;
  w.apply_parity = saved.apply_parity, w.resolution = saved.resolution;
  std::copy(std::begin(saved.applied_bounds), std::end(saved.applied_bounds), std::begin(w.applied_bounds));
}

UndoPart ChartUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }
