#include "load/ChartUndoPart.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

ChartUndoDialogHooks s_hooks;

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  if (!slot) slot = std::make_unique<ChartUndoRecord>();
  auto& record = static_cast<ChartUndoRecord&>(*slot);
  record.windows = g_ChartEnergyWindows;
  record.hasTexts = s_hooks.texts != nullptr && s_hooks.texts(record.texts);
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  const auto& saved = static_cast<const ChartUndoRecord&>(record);
  if (s_hooks.restore != nullptr && s_hooks.restore(saved.windows, saved.texts)) return;
  PutBackEnergyWindowFields(saved.windows);
}

}  // namespace

void SetChartUndoDialogHooks(ChartUndoDialogHooks hooks) { s_hooks = hooks; }

void PutBackEnergyWindowFields(const ChartEnergyWindows& saved) {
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
