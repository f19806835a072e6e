#include "load/ChartUndoPart.h"

#include <memory>

namespace {

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  if (!slot) slot = std::make_unique<ChartUndoRecord>();
  static_cast<ChartUndoRecord&>(*slot).windows = g_ChartEnergyWindowBounds;
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  if (context.action != kUndoChartEnergyWindows) return;
  g_ChartEnergyWindowBounds = static_cast<const ChartUndoRecord&>(record).windows;
}

}  // namespace

UndoPart ChartUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }
