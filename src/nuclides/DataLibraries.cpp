#include "nuclides/DataLibraries.h"

#include "app/FileManager.h"
#include "app/MainState.h"
#include "app/MenusAndKeys.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationLines.h"
#include "calibration/CalibrationPage.h"
#include "calibration/StoredCalibrations.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

void LoadDataLibraries() {
  if (!FileManager::UnpackMorvil() || !FileManager::UnpackLib1() || !FileManager::UnpackLib2() ||
      !FileManager::UnpackLib3()) {
    return;
  }
  // The three data libraries are read here once their readers exist.

  // Calibration state, once the libraries are in, in this order: the stored calibration slots
  // (emptied, pre-filled from the settings' captions, read from their file; the file's own
  // calibration chosen), the analyst's removed and added calibration lines, the energy-sorted
  // calibration-line list, and the summary of the selected calibration sources.
  StartStoredCalibrations();
  ApplyCalibrationListSub();
  ApplyCalibrationListAdd();
  Setup_Calibration_Lib();
  BuildCalibrationSourceSummary();

  if (!FileManager::UnpackDocuments()) return;
  // The plot starts without a legend: a saved "on" reaches it here, or no legend would show
  // until the item was switched off and on again.
  if (g_ShowLegend == 1) {
    const double legendOn[] = {APLOT_SET_LEGEND, 1};
    AplotCommand(legendOn);
  }
  PostMessageLine("CLEAR");
  UpdateReachbackMenuTexts();
  RebuildRecentFilesMenu();
  g_StartupFinished = 1;
  RegisterHotKeys();
}
