#include "app/AppUpcalls.h"

#include "stores/AppStores.h"

AppUpcalls& AppUpcallTable() {
  static AppUpcalls table;
  return table;
}

void ClearSecondSpectrum() { Upcall(AppUpcallTable().clearSecondSpectrum, "ClearSecondSpectrum"); }
void DrawResultsPanel(int mode) { Upcall(AppUpcallTable().drawResultsPanel, "DrawResultsPanel", mode); }
void OnClearResults() { Upcall(AppUpcallTable().clearResults, "OnClearResults"); }
void DrawPeakHeightAdjustLabel(int draw) { Upcall(AppUpcallTable().drawPeakHeightAdjustLabel, "DrawPeakHeightAdjustLabel", draw); }
void EnableRoiResultsUpdate() { Upcall(AppUpcallTable().enableRoiResultsUpdate, "EnableRoiResultsUpdate"); }

void EnableRoiResultsUpdateOnce() {
  if (g_RoiResultsOpen == 1 && g_RoiResultsUpdateEnabled == 0) {
    EnableRoiResultsUpdate();
    g_RoiResultsUpdateEnabled = 1;
  }
}
