#include "load/HistogramToggle.h"

#include <utility>

#include "load/LoadUpcalls.h"
#include "stores/AppStores.h"

void SetHistogramToggle(std::function<void()> toggle) { LoadUpcallTable().toggleHistogram = std::move(toggle); }

void OnToggleHistogram() { Upcall(LoadUpcallTable().toggleHistogram, "OnToggleHistogram"); }

void TurnHistogramDisplayOn() {
  if (g_HistogramMode == 1) return;
  OnToggleHistogram();
}
