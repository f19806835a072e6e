#include "load/HistogramToggle.h"

#include "app/StandInCalls.h"
#include "stores/AppStores.h"

namespace {
void (*s_toggleHistogram)() = nullptr;
}  // namespace

void SetHistogramToggle(void (*toggle)()) { s_toggleHistogram = toggle; }

void OnToggleHistogram() {
  if (s_toggleHistogram != nullptr) return s_toggleHistogram();
  ReportStandInCall("OnToggleHistogram");
}

void TurnHistogramDisplayOn() {
  if (g_HistogramMode == 1) return;
  if (s_toggleHistogram != nullptr) return s_toggleHistogram();
  // No window to redraw yet: the mode alone is what the next drawing reads.
  g_HistogramMode = 1;
  ReportStandInCall("TurnHistogramDisplayOn");
}
