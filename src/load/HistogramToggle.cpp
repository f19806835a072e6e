#include "load/HistogramToggle.h"

#include "load/LoadUpcalls.h"
#include "stores/AppStores.h"

void OnToggleHistogram() { Upcall(LoadUpcallTable().toggleHistogram, "OnToggleHistogram"); }

void TurnHistogramDisplayOn() {
  if (g_HistogramMode == 1) return;
  OnToggleHistogram();
}
