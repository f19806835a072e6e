/*
 * Keeps one table of up-call slots, built on first use, and forwards calls through it. The
 * once-only call goes through when the results window flag is 1 and the enabled flag 0.
 */
#include "app/AppUpcalls.h"

#include "stores/AppStores.h"

AppUpcalls& AppUpcallTable() {
  static AppUpcalls table;
  return table;
}

void ClearSecondSpectrum() { Upcall(AppUpcallTable().clearSecondSpectrum, "ClearSecondSpectrum"); }
void DrawResultsPanel(int mode) { Upcall(AppUpcallTable().drawResultsPanel, "DrawResultsPanel", mode); }
void EnableRoiResultsUpdate() { Upcall(AppUpcallTable().enableRoiResultsUpdate, "EnableRoiResultsUpdate"); }

void EnableRoiResultsUpdateOnce() {
  if (g_RoiResultsOpen == 1 && g_RoiResultsUpdateEnabled == 0) {
    EnableRoiResultsUpdate();
    g_RoiResultsUpdateEnabled = 1;
  }
}
