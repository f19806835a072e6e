#include "charts/ChartsUpcalls.h"

ChartsUpcalls& ChartsUpcallTable() {
  static ChartsUpcalls table;
  return table;
}

void RunChartWindowSlot(std::function<void()> ChartsUpcalls::*slot) {
  const std::function<void()>& call = ChartsUpcallTable().*slot;
  if (call) call();
}
