#include "nuclides/DataLibraries.h"

#include "app/FileManager.h"
#include "app/MainLayout.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/MenusAndKeys.h"
#include "app/ProcessExit.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationLines.h"
#include "calibration/CalibrationPage.h"
#include "calibration/StoredCalibrations.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/LibraryReaders.h"
#include "nuclides/NuclideCombos.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"

namespace {

// The release number of a beta build; 0 in a release build.
constexpr int kBetaNumber = 0;

// Commands that need a spectrum, a second spectrum or a library, greyed until one is there.
constexpr int kCommandsWithoutSpectrum[] = {32788, 32806, 32801, 32799, 32853, 32797,
                                            32798, 32787, 32847, 32784, 32807};
constexpr int kAnyFileButton = 1050;
constexpr int kPeakFitCommand = 32832;
constexpr int kPeakLabelsCommand = 32870;
constexpr int kLegendCommand = 32777;
constexpr int kHistogramCommand = 32850;

void ShowEmptyMainWindow() {
  for (int command : kCommandsWithoutSpectrum) Controls().EnableCommand(command, false);
  g_SecondLoaded = 0;
  Controls().EnableControl(kAnyFileButton, false);
  Controls().CheckCommand(kPeakFitCommand, g_ShowPeakFit == 1);
  platform::Host().RepaintNow();
  UpdateDialogCentre();
}

// The fit settings every ROI starts with: one gaussian on a linear background, no tails, the
// iterations chosen by the fit.
void SetRoiFitDefaults() {
  for (int i = 0; i < kRoiCapacity; ++i) {
    g_RoiTable.gaussians[i] = 1;
    g_RoiTable.background[i] = 2;
    g_RoiTable.upperTail[i] = 0;
    g_RoiTable.lowerTail[i] = 0;
    g_RoiTable.iterations[i] = -1;
  }
}

void ShowDisplayMenuState() {
  Controls().CheckCommand(kPeakLabelsCommand, g_PrimaryLabelsShown == 1);
  Controls().EnableCommand(kPeakLabelsCommand, false);
  // The plot starts without a legend: a saved "on" reaches it here, or no legend would show
  // until the item was switched off and on again.
  if (g_ShowLegend == 1) {
    Controls().CheckCommand(kLegendCommand, true);
    const double legendOn[] = {APLOT_SET_LEGEND, 1};
    AplotCommand(legendOn);
  }
  if (g_HistogramMode == 1) Controls().CheckCommand(kHistogramCommand, true);
}

}  // namespace

bool ApplyVersionChange(int betaNumber) {
  if (g_FirstRunOfVersion != 1) return true;
  if (g_UseDefaultDisplaySettings == 1) {
    const WebPreset& web2 = kReachbackPresets.web[kReachbackPresets.webEntry2Preset];
    g_ReachbackSettings.webLabel[1] = web2.label;
    g_ReachbackSettings.webAddress[1] = web2.address;
    g_NoCalibrationWarning = 0;
    g_ShadedBorder = 1;
    g_PrintBorder = 1;
    g_AutoColors = 1;
    g_ThickerLines = 1;
    g_AnimationOn = 1;
    g_AutoscaleAfterDrag = 1;
    g_PresentationMode = 0;
    if (betaNumber > 0) {
      platform::Host().MessageBox(std::string("Please Note: This Beta release has undergone a limited amount of testing.  "
                                              "\n\nPlease report any problems to ") +
                                      kSupportEmail + ".  \nThank you.",
                                  "Vantorel Beta", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
  }
  if (g_NewerVersionSeen == 1) {
    const int answer = platform::Host().MessageBox(
        "This is an older version of Vantorel than was run last time!\n\nContinue anyway?", "Vantorel Warning",
        platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
    if (answer != platform::IDOK) {
      EndProcess(0);
      return false;
    }
  }
  return true;
}

void LoadDataLibraries() {
  ShowEmptyMainWindow();
  SetRoiFitDefaults();
  if (!FileManager::UnpackMorvil() || !FileManager::UnpackLib1() || !FileManager::UnpackLib2() ||
      !FileManager::UnpackLib3()) {
    return;
  }
  // The library's calibration lines, less those the analyst removed, plus those added, then
  // their energy-sorted view.
  if (!ReadLib1Library()) return;
  ApplyCalibrationListSub();
  ApplyCalibrationListAdd();
  Setup_Calibration_Lib();
  if (!BuildLib1AllCategory() || !ReadLib2Library()) return;
  if (!ApplyVersionChange(kBetaNumber) || !ReadLib3Library()) return;
  FillAddNuclideList();
  if (!FileManager::UnpackDocuments()) return;
  PostMessageLine("CLEAR");
  UpdateReachbackMenuTexts();
  RebuildRecentFilesMenu();
  // The stored calibration slots (emptied, pre-filled from the settings' captions, read from
  // their file; combo 1004 filled with the file's own calibration chosen), then the summary of
  // the selected calibration sources in control 1012.
  StartStoredCalibrations();
  BuildCalibrationSourceSummary();
  OnCategoryAll();
  g_OverlayComboText = "None";
  ShowNuclideDataComboItems();
  ShowDisplayMenuState();
  PostMessageLine("CLEAR");
  g_StartupFinished = 1;
  RegisterHotKeys();
  if (g_MainWindowReady == 1) RedrawPlotWithAxes();
  GetPlotHost().FocusPlotKeys();
}
