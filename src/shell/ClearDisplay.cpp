/*
 * Takes the program back to a display with no spectrum: pages, calibrations, labels, regions,
 * chart data, analysis windows and per-file flags. ClearDisplay runs the helpers in a fixed order
 * and they work together through the global stores. Undo steps are recorded while the old state is
 * still whole, the busy flag is held up during the clearing, and flags that a later step needs are
 * read before the reset sets them to 0.
 */
#include <algorithm>
#include <string>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/HotKeys.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "charts/ChartWindow.h"
#include "second/NormalizeDialog.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "shell/MainTabSwitch.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "readers/module/Module.h"
#include "load/LoadCompletion.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumRecord.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/IdentificationPage.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "nuclides/LineOverlay.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Random.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "plot/LineMarkers.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"

namespace {

// Written as both the live and the real time of the display slot when it is cleared, a small
// positive value in place of 0.
constexpr double kNoTime = 0.02;
// "Use current calibration when loading new data".
constexpr int kKeepCalibrationCheck = 1015;


// Asked twice by ClearDisplay: before the clearing to decide on an undo step, and after it to
// decide whether the results panel needs drawing.
bool IdentificationResultsHeld() { return g_IdentResults.count > 0 || g_IdentResultsShown == 1; }

void ClearPages() {
  if (g_CalibrationPoints.count > 0) OnClearTable();
  ClearSecondSpectrum();
  OnClearAllLines();
  ClearFoundPeaks();
  OnClearSearchTable();
}

void ResetPerFileState() {
  ResetReaderFileState();
  g_SystemType = 0;
  g_CurrentRecord = 0;
  g_FileIcdType = 0;
  g_NeutronFileLoaded = 0;
  // Both calibrations lose their pairs and their table; the file calibration below loses only its
  // table count.
  for (EnergyCalibration* c : {&g_PrimaryCalibration, &g_SecondCalibration}) {
    c->pairs.on = 0;
    c->pairs.count = 0;
    c->table.count = 0;
    c->table.boundary = 0;
  }
  g_FileCalibration.table.count = 0;
  g_PrimaryLabelsShown = 1;
  g_ResultLabelsShown = 0;
  g_ResultLabelMode = 0;
  // The slot number is limited to the arrays' range before it is used as an index: -1 becomes 0,
  // and kRecordSlots becomes kRecordSlots - 1.
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  g_RecordLiveTimes[slot] = kNoTime;
  g_RecordRealTimes[slot] = kNoTime;
  g_NoLiveTime = 0;
  g_FewBinSpectrum = 0;
  // The flag and its check box are reset together so that they agree.
  g_KeepCalibration = 0;
  Controls().CheckControl(kKeepCalibrationCheck, 0);
}

void ClearLabelsAndRois() {
  // Regions survive when g_KeepRoisOnLoad is 1, while the peak labels go in either case. The
  // keep-labels flag is up only during the OnClearAllRois call.
  if (g_RoiCount > 0 && g_KeepRoisOnLoad != 1) {
    g_ClearRoisKeepLabels = 1;
    OnClearAllRois();
    g_ClearRoisKeepLabels = 0;
  }
  std::fill(std::begin(g_PeakLabels), std::end(g_PeakLabels), PeakLabel{});
  if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
  g_PeakLabelCount = 0;
  g_SecondPeakLabelCount = 0;
  g_PrimaryLabelsShown = 1;
  g_SecondLabelsShown = 0;
  HidePeakLabelControls();
}

// The file that was shown goes to the top of the recent list, unless it came from the list.
void RememberCurrentFile() {
  if (g_FromRecentList == 1) return;
  const std::string path = g_CurrentFilePath;
  // No file shown since start-up: an empty name would push every real entry down.
  if (!RecentFilePresent(path) || path == g_RecentFiles[1]) return;
  // The shift runs from the bottom up, because going down would copy the first entry over all the
  // others. Entries A, B, C at 1 to 3 become the new path, A, B, and the last slot's entry drops
  // out. Element 0 is not used here.
  for (int i = kRecentFileSlots - 1; i > 1; --i) g_RecentFiles[i] = g_RecentFiles[i - 1];
  g_RecentFiles[1] = path;
  RebuildRecentFilesMenu();
}

void CloseAnalysisWindows() {
  CloseNormalizeDialogNow();
  CloseDetectorViews();
  if (g_ChartOpen == 1) {
    CloseCountRateChart(true);
    platform::Host().RepaintNow();
  }
  if (g_FileParametersOpen == 1 || g_DataWindowOpen == 1) CloseFileInfoWindows();
}

void BackToFirstPage() {
  // Only the calibration tab is left for the first page; any other tab stays. Without installed
  // tabs the tab number still goes back to 0 and the command is enabled.
  if (g_ActiveMainTab != kCalibrationTab) return;
  if (MainTabs* tabs = InstalledMainTabs()) {
    tabs->SelectTab(0);
    tabs->ShowPage(0);
  }
  g_ActiveMainTab = 0;
  Controls().EnableCommand(kDoubleBinCommand, true);
}

// The multi-record module is asked twice to free its memory slot, as its protocol wants.
void FreeModuleFile() {
  SpectrumRecord record;
  record.Reset();
  record.Action = -1;
  record.Slot = 0;
  ProcessSpectrumRecordRequest(record);
  // The record is reset and filled anew, so that nothing the first request may have written into
  // it reaches the second.
  record.Reset();
  record.Action = -1;
  record.Slot = 0;
  ProcessSpectrumRecordRequest(record);
  g_ModuleFileLoaded = 0;
}


}  // namespace

MainTabs* InstalledMainTabs() { return ShellUpcallTable().mainTabs; }

void ClearDisplay() {
  g_AnimateChanges = 0;
  g_AnimateRoiBounds = 0;
  // Inside a larger operation that already holds the busy flag no undo step is recorded here.
  // Otherwise the identification step goes in before the load step, both ahead of any clearing.
  if (g_Busy == 0) {
    if (IdentificationResultsHeld()) RecordUndoStep(kUndoIdentification);
    RecordUndoStep(kUndoLoadFile);
  }
  // While this is 1, commands called below, such as ToggleMarkerLine, record no undo steps of
  // their own.
  g_Busy = 1;
  g_PeakSearchNeeded = 1;

  ClearPages();
  for (int i = 1; i < kInfoStringElements; ++i) g_InfoStrings[i].clear();
  platform::WinSrand(1);
  MarkCalibrationPageEmpty();
  // This has to stand before ResetPerFileState, which sets g_NeutronFileLoaded to 0; after it the
  // controls would stay disabled.
  if (g_NeutronFileLoaded == 1) {
    for (int id : kNeutronFileDisabledIds) Controls().EnableControl(id, true);
    Controls().EnableCommand(kCompareLibraryCommand, true);
  }
  // Closes the ROI results window and the sum and escape-peak tool window (a load leaves the
  // tool open).
  ResetPeakToolsForNewFile();
  CloseSumPeakToolWindow();
  UpdateWindowTitle("");

  // The module's memory slot is freed below, after the per-file flags went back to 0.
  const bool moduleFileLoaded = g_ModuleFileLoaded == 1;
  ResetPerFileState();

  if (IdentificationResultsHeld()) DrawResultsPanel(-1);
  // The call flips the state, so it is made only while the line is on; otherwise it would switch
  // the line on.
  if (g_MarkerLineOn == 1) ToggleMarkerLine();
  ClearLabelsAndRois();
  // The chart's per-detector selection and background tables, its energy windows.
  ResetChartViewForNewFile();
  RememberCurrentFile();
  CloseAnalysisWindows();

  // The flag ends at 0 whatever it was on entry, so a caller that needs it up must raise it again.
  g_Busy = 0;
  ResetSpectrumDefaults();
  BackToFirstPage();
  if (moduleFileLoaded) FreeModuleFile();
  ResetIdentificationEntries();
  UpdateWindowTitle("Official Use Only");
  platform::Host().RepaintNow();
  PostMessageLine("CLEAR");
}
