#include "shell/OpenFileCommand.h"

#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "charts/ChartWindow.h"
#include "load/LoadCompletion.h"
#include "load/LoadSpectrumFile.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/ResultsPanel.h"
#include "platform/HostServices.h"
#include "plot/PlotServices.h"
#include "second/NormalizeDialog.h"
#include "second/SecondSpectrum.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/KeysAndToggles.h"
#include "shell/RecordStepCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace {

// What the windows do between the loader's steps of an opening (load/OpeningReactions.h).
class CommandReactions : public OpeningReactions {
 public:
  void OpenPicture() override { platform::Host().OpenDocument(g_CurrentFilePath); }
  void ClearRefusedDisplay() override { ClearDisplayOfRefusedFile(&ClearSecondSpectrumNow); }
  // A CALv file opened as a spectrum would be: the calibration import takes it, as its command does
  // with the file named.
  void ImportCalibrationFile() override {
    g_UseLoaderPath = 1;
    ImportCalibrationCommand();
    g_UseLoaderPath = 0;
  }
  void DropSecondSpectrum() override { ClearSecondSpectrumNow(); }
  void ApplyPageCalibration() override { ApplyPageCalibrationToNewFile(); }
  // What showed the file before goes: the chart's view of it, the results panel, the normalise
  // dialog, the detector layout window and the chart window.
  void CloseWindowsOfPreviousFile(bool resultsHeld) override {
    ResetChartViewForNewFile();
    if (resultsHeld) nuclides::DrawResultsPanelNow(-1);
    CloseNormalizeDialogNow();
    CloseLayoutWindowForNewFile();
    if (g_ChartOpen == 1) {
      CloseChartWindowIfOpen(false);
      platform::Host().RepaintNow();
    }
  }
  void SwitchOffMarkerLineWithLines() override {
    if (g_MarkerLineOn == 1) ToggleMarkerLine();
  }
  void WorkOnCalibrationPage(CalibrationPageWork& work) override { DoCalibrationPageWork(work); }
  void CloseChartOfFileWithoutSystem() override {
    if (g_ChartOpen == 1 && g_SystemType == 0) CloseChartWindowIfOpen(true);
  }
  void SwitchOffMarkerLineIfAsked(CompletionOutcome& completion) override {
    if (completion.switchOffMarkerLine && g_MarkerLineOn == 1) ToggleMarkerLine();
    completion.switchOffMarkerLine = false;
  }
  void AskToKeepCalibration() override {
    RunPromptDialog(PromptDialog::CalibrationLock);
    RedrawPlotWithAxes();
  }
  void ClearDisplayOfBadRecord() override { ClearDisplay(); }
  void RebuildChartForFile() override {
    if (g_ChartOpen == 1 && g_SystemType > 0) RebuildChartWindowForFile(g_CurrentFilePath);
  }
  void FollowFirstRecordStep(RecordStepOutcome& step) override { ReactToRecordStep(step); }
  void RecordShown(const CompletionOutcome& completion) override {
    if (completion.showChart) {
      if (g_SystemType == 24 || g_SystemType == 26) g_ProfileChartEnabled = 1;
      OpenCountRateChartWindows();
      RepaintLayoutWindow();
      g_ProfileChartEnabled = 0;
    }
    UpdateWindowTitle(g_CurrentFileName);
  }
};

}  // namespace

void OpenRequestedFile() {
  // The windows of the file before close and the new file's open where the user had them.
  platform::WindowsReopenScope reopen;
  CommandReactions reactions;
  RunOpening(reactions);
}

void OpenFileAt(const std::string& path) {
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  OpenRequestedFile();
  g_LoadMode = 0;
}

void OnOpenFile() {
  OpenRequestedFile();
  if (g_BatchPending == 1) StartBatchRun();
}
