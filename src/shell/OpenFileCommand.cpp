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
#include "shell/CalibrationPageCommands.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/KeysAndToggles.h"
#include "shell/RecordStepCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "writers/Batch.h"

namespace {

void RefuseFile(FileOpening& opening) {
  const bool clearFirst = opening.ClearsDisplayBeforeWarning();
  if (clearFirst) ClearDisplayOfRefusedFile(&ClearSecondSpectrumNow);
  opening.WarnOfRefusal();
  if (!clearFirst) ClearDisplayOfRefusedFile(&ClearSecondSpectrumNow);
}

// A CALv file opened as a spectrum would be: the calibration import takes it, as its command does
// with the file named.
void ImportOpenedCalibrationFile(FileOpening& opening) {
  g_UseLoaderPath = 1;
  ImportCalibrationCommand();
  g_UseLoaderPath = 0;
  opening.EndImport();
}

// What showed the file before goes: the chart's view of it, the results panel, the normalise
// dialog, the detector layout window and the chart window.
void CloseWindowsOfPreviousFile(bool resultsHeld) {
  ResetChartViewForNewFile();
  if (resultsHeld) nuclides::DrawResultsPanelNow(-1);
  CloseNormalizeDialogNow();
  CloseLayoutWindowForNewFile();
  if (g_ChartOpen == 1) {
    CloseChartWindowIfOpen(false);
    platform::Host().RepaintNow();
  }
}

void SwitchOffMarkerLineIfAsked(CompletionOutcome& completion) {
  if (completion.switchOffMarkerLine && g_MarkerLineOn == 1) ToggleMarkerLine();
  completion.switchOffMarkerLine = false;
}

void ShowChartOfFile() {
  if (g_SystemType == 24 || g_SystemType == 26) g_ProfileChartEnabled = 1;
  OpenCountRateChartWindows();
  RepaintLayoutWindow();
  g_ProfileChartEnabled = 0;
}

// The completion of the record the loader installed, with the calibration page, the chart, the
// locked-calibration question, the title and the marker line between its steps.
//
// The page's work and the marker line follow the step that asked for them, each where it is for its
// own reason (so they are not one step after every completion step):
void CompleteOpening(const LoadCompletionInput& input) {
  CompletionOutcome completion = BeginCompletion();
  // 1. A new channel count empties the point table, also when the load then fails.
  DoCalibrationPageWork(completion.page);
  if (!completion.completing) return;
  // A file without a system type has no chart: an open one closes.
  if (g_ChartOpen == 1 && g_SystemType == 0) CloseChartWindowIfOpen(true);
  // 1. The new channel count's marker line goes off after the chart closed, before the question
  // redraws the plot.
  SwitchOffMarkerLineIfAsked(completion);
  if (completion.askKeepCalibration) {
    RunPromptDialog(PromptDialog::CalibrationLock);
    RedrawPlotWithAxes();
  }
  SettleLockedCalibration(completion);
  // 2. A locked calibration let go starts the analysis afresh: its point table and marker line go
  // before the completion chooses the calibration.
  DoCalibrationPageWork(completion.page);
  SwitchOffMarkerLineIfAsked(completion);
  ContinueCompletion(completion);
  if (completion.clearDisplay) {
    ClearDisplay();
    EndFailedCompletion();
    return;
  }
  // 3. The page shows the calibration the completion chose before the record's fields are shown.
  DoCalibrationPageWork(completion.page);
  if (!completion.completing) return;
  if (g_ChartOpen == 1 && g_SystemType > 0) RebuildChartWindowForFile(g_CurrentFilePath);
  ShowCompletedRecord(input, completion);
  ReactToRecordStep(completion.firstRecordStep);
  if (completion.showChart) ShowChartOfFile();
  UpdateWindowTitle(g_CurrentFileName);
  EndCompletion(input, completion);
  // 3. The last step finds a marker line beyond the new spectrum's end.
  SwitchOffMarkerLineIfAsked(completion);
}

}  // namespace

void OpenRequestedFile() {
  FileOpening opening;
  switch (opening.Start()) {
    case OpenStart::Ended: return;
    case OpenStart::Picture: platform::Host().OpenDocument(g_CurrentFilePath); return;
    case OpenStart::RefusedByName: RefuseFile(opening); return;
    case OpenStart::CalibrationFile: ImportOpenedCalibrationFile(opening); return;
    case OpenStart::Reading: break;
  }
  if (opening.BeginNewFile()) {
    ClearSecondSpectrumNow();
  } else {
    ApplyPageCalibrationToNewFile();
  }
  CloseWindowsOfPreviousFile(opening.ResetFileState());
  // The marker line goes with the previous file's nuclide lines; the command alone switches it off.
  if (opening.FinishReset() && g_MarkerLineOn == 1) ToggleMarkerLine();
  if (opening.Read()) CompleteOpening(opening.CompletionInput());
}

void OpenFileAt(const std::string& path) {
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  OpenRequestedFile();
  g_LoadMode = 0;
}

void OnOpenFile() {
  OpenRequestedFile();
  if (g_BatchPending == 1) RunBatchOperation();
}
