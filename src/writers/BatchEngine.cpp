/*
 * Runs a batch from start to end: it sorts the chosen files, loads the first, records its
 * calibration and texts as the sum's starting point, opens the dialog and then calls the operation
 * the dialog left in g_BatchOperation. The operations hand their callbacks to RunBatchFrame, which
 * loads the files one after another and steps their records. Control and results pass largely
 * through global stores, so the order of setting, loading and restoring them matters. Above all,
 * g_QuietLoad is the load's mode before a load and its failure flag, when negative, after it.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/MainLayout.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadSpectrumFile.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "load/LoadUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "writers/BatchFrame.h"
#include "writers/BatchPages.h"
#include "writers/WritersUpcalls.h"

namespace {

const char* MultipleRecordQuestion(int operation) {
  switch (operation) {
    case 1:
      return "Some of the file(s) have multiple records in them.\nDo you want to sum each record from these files?";
    case 2:
      return "Some of the file(s) have multiple records in them.\nDo you want to append each record from these files?";
    case 3:
      return "Some of the file(s) have multiple records in them.\nDo you want to convert each record from these files?";
    default:
      return "Some of the file(s) have multiple records in them.\nDo you want to extract ROI data from each record?";
  }
}

// The question comes only when several files were chosen: one multi-record file always goes
// record by record.
bool AskRecordByRecord(int operation) {
  int answer = 1;
  // A single file skips the question and keeps the preset answer of 1, which means yes.
  if (g_BatchFileCount > 1) answer = AskBatchQuestion(3, " Multiple Record Warning ", MultipleRecordQuestion(operation));
  RedrawPlotWithAxes();
  return answer == 1;
}

// Steps to record `record` of the loaded file without the dialogs of a normal step.
bool StepToRecord(int operation, int record) {
  // The position is set one record back, so that reading the next record brings the wanted one:
  // for record 3 it is set to 2.
  g_CurrentRecord = record - 1;
  // A sum steps without display; other operations write back the value already there. The old
  // value is restored below, so the setting does not leak into later loads.
  const int skip = std::exchange(g_BatchSkipDisplay, operation == 1 ? 1 : g_BatchSkipDisplay);
  const int roiMode = std::exchange(g_BatchRoiMode, operation == 4 ? 1 : g_BatchRoiMode);
  FollowRecordStep(ReadNextRecord());
  g_BatchSkipDisplay = skip;
  g_BatchRoiMode = roiMode;
  return g_QuietLoad >= 0;
}

// Callers must test g_QuietLoad for a negative value before anything sets it again, or a failed
// load goes unnoticed.
void LoadBatchFile(const std::string& path, int quiet) {
  g_Busy = 1;
  g_QuietLoad = quiet;
  Upcall(WritersUpcallTable().openFileAt, "OpenFileAt", path);
}

}  // namespace

// Energies come from the calibration in force now, so call this before a load replaces it.
std::vector<BatchLabel> SaveBatchLabels() {
  std::vector<BatchLabel> saved;
  const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelSlots);
  for (int k = 0; k < count; ++k) saved.push_back({g_PeakLabels[k].text, ChannelToEnergy(g_PeakLabels[k].position)});
  return saved;
}

// Call this after the load, so that the channels follow the new calibration. An empty list sets
// the count to 0 and sends no layout command.
void PutBatchLabels(const std::vector<BatchLabel>& labels) {
  g_PeakLabelCount = static_cast<int>(labels.size());
  for (size_t k = 0; k < labels.size(); ++k) {
    g_PeakLabels[k].text = labels[k].text;
    g_PeakLabels[k].position = EnergyToChannel(labels[k].energy);
  }
  if (!labels.empty()) {
    const double command[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(command);
  }
}

// The length is bounded, so a name filling the whole buffer without a terminator is not read past
// its end.
std::string CurrentFileName() { return std::string(g_CurrentFileName, strnlen(g_CurrentFileName, kFilePathSize)); }

int AskBatchQuestion(int buttons, const std::string& caption, const std::string& text) {
  UpdateDialogCentre();
  g_SpecialMessageKind = buttons;
  g_SpecialMessageTitle = caption;
  g_SpecialMessageText = text;
  g_SpecialMessagePos = {g_DialogCentreX - 50, g_DialogCentreY + 100};
  g_SpecialMessageAnswer = 1;
  RunPromptDialog(PromptDialog::SpecialMessage);
  return g_SpecialMessageAnswer;
}

void BatchWarning(const std::string& text, const std::string& caption) {
  platform::Host().MessageBox(text, caption, platform::MB_ICONWARNING);
}

// An empty result means the record may be processed; callers use that as the test itself.
std::string EnergyTableRefusal(const std::string& fileName) {
  if (g_PrimaryCalibration.table.count <= 0) return {};
  if (g_PrimaryCalibration.table.boundary != 0) {
    return "Batch processing file: " + fileName +
           "   \n\nCannot batch process files with boundary energy calibrations.\n\nBatch mode aborted.";
  }
  return "Batch processing file: " + fileName +
         "   \n\nCannot batch process files with exact energy calibration parameters.\n\nBatch mode aborted.";
}

std::string MultipleSpectraRefusal(const std::string& fileName, bool blankLine) {
  return "Batch processing file: " + fileName + "   \n\nCannot batch process files with multiple spectra.\n" +
         (blankLine ? "\n" : "") + "Batch mode aborted.";
}

void CloseBatchWindows() {
  if (g_DetectorLayoutOpen == 1) CloseDetectorViews();
  if (g_ChartOpen == 1) CloseCountRateChart(false);
}

// RunBatchOperation comes here after an operation whatever its status, so an aborted run also
// counts as having run.
void EndBatchOperation() {
  g_BatchProgressIndex = 0;
  g_BatchRecordStep = 0;
  g_Busy = 0;
  g_QuietLoad = 0;
  g_BatchHasRun = 1;
}

// For each file the order is skip, load, question, afterLoad, then work. The first negative status
// ends the run at once and is returned, without closing that file's windows here; filesBegun then
// tells how far the run came.
int RunBatchFrame(BatchFrame& frame) {
  bool asked = false;
  const int count = std::clamp(g_BatchFileCount, 0, kBatchFileCapacity);
  for (int i = 0; i < count; ++i) {
    if (frame.skip && frame.skip(i)) continue;
    // Skipped files leave this untouched: if the second of three is skipped, it goes from 1 to 3.
    frame.filesBegun = i + 1;
    g_BatchProgressIndex = i + 1;
    const bool sum = frame.operation == 1;
    g_BatchRecordStep = 0;
    g_ShowLoadingText = (i == 0 || (sum && i == 1)) ? 1 : 0;
    const bool showedLoading = g_ShowLoadingText == 1;
    // ROI mode covers just this load; StepToRecord switches it on again for later records.
    const int roiMode = std::exchange(g_BatchRoiMode, frame.operation == 4 ? 1 : g_BatchRoiMode);
    LoadBatchFile(g_BatchFiles[i], sum ? 2 : 1);
    g_BatchRoiMode = roiMode;
    if (showedLoading) ShowPlotStatusText(std::string(63, ' '));
    g_ShowLoadingText = 0;
    // This test precedes any use of g_RecordCount, which means nothing after a failed load.
    if (g_QuietLoad < 0) return kBatchReadError;
    // The question comes once a run, at the first file with several records, and No stops the
    // whole run. Yes also holds for later files: with files of 1, 3 and 1 records, work receives
    // (0,0), then (1,1), (1,2), (1,3), then (2,1).
    if (g_RecordCount > 1 && !asked) {
      asked = true;
      if (!AskRecordByRecord(frame.operation)) return kBatchUserStopped;
      frame.recordByRecord = true;
    }
    if (frame.afterLoad) {
      const int status = frame.afterLoad(i);
      if (status < 0) return status;
    }
    if (!frame.recordByRecord) {
      const int status = frame.work(i, 0);
      if (status < 0) return status;
    } else {
      // A count of 0 still gives one pass, for the record the load brought.
      const int records = std::max(g_RecordCount, 1);
      for (int r = 1; r <= records; ++r) {
        g_BatchRecordStep = r;
        // The load brought record 1 already.
        if (r > 1 && !StepToRecord(frame.operation, r)) return kBatchReadError;
        const int status = frame.work(i, r);
        if (status < 0) return status;
      }
    }
    CloseBatchWindows();
  }
  return kBatchDone;
}

void RunBatchOperation() {
  g_BatchPending = 0;
  g_BatchRecordStep = 0;
  g_BatchFileCount = std::clamp(g_BatchFileCount, 0, kBatchFileCapacity);
  if (g_BatchFileCount < 1) return;
  g_BatchSortByName = 1;
  SortBatchFilesByName();
  // Every sum draws the same split of single counts, so a run repeats.
  std::srand(1);

  // Undo steps are taken before the load below replaces the display, and not while another
  // operation is busy.
  if (g_Busy == 0) {
    if (g_IdentResults.count > 0 || g_IdentResultsShown == 1) RecordUndoStep(kUndoIdentification);
    RecordUndoStep(kUndoLoadFile);
  }
  const std::vector<BatchLabel> labels = SaveBatchLabels();
  g_ShowLoadingText = 1;
  // ROIs must survive the loads up to the end of the dialog; both this function's failure path and
  // the line after the dialog clear the flag.
  g_KeepRoisOnLoad = 1;
  LoadBatchFile(g_BatchFiles[0], 1);
  // A failed first load ends the run before the dialog, so g_BatchHasRun stays as it was.
  if (g_QuietLoad < 0) {
    g_QuietLoad = 0;
    BatchWarning(platform::FormatPrintf("Error reading file: %s\n\nBatch Mode Aborted.", g_BatchFiles[0].c_str()),
                 " Batch Mode Error ");
    ShowPlotStatusText(" Batch Mode Aborted");
    g_Busy = 0;
    g_ShowLoadingText = 0;
    g_KeepRoisOnLoad = 0;
    return;
  }
  g_ShowLoadingText = 0;
  PutBatchLabels(labels);
  ShowPlotStatusText(std::string(14, ' '));
  RedrawPlot();
  // The cap keeps the channels within g_BatchSumCounts.
  g_PrimaryChannelCount = std::min(g_PrimaryChannelCount, kBatchSumChannelLimit);
  g_BatchSumChannels = g_PrimaryChannelCount;
  PrepareAppendDefaults();
  g_Busy = 0;
  g_QuietLoad = 0;
  if (g_BatchHasRun == 0) g_BatchSumModeSetting = 1;
  g_BatchSumMode = g_BatchSumModeSetting;

  // Both copies start equal: one is the calibration the sum may re-bin into, the other keeps the
  // first file's.
  for (int k = 0; k < 5; ++k) g_BatchSumCalibration[k] = g_BatchFirstCalibration[k] = g_PrimaryCalibration.coeffs[k];
  g_BatchFirstPairs = g_FileCalibration.pairs;
  g_BatchSumDate = Controls().ControlText(kDateBoxId);
  g_BatchSumTime = Controls().ControlText(kTimeBoxId);
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  g_BatchSumDescription.assign(g_RecordDescriptions[slot], strnlen(g_RecordDescriptions[slot], kRecordDescriptionSize));

  UpdateDialogCentre();
  g_PopupCentreX = g_DialogCentreX + 20;
  g_PopupCentreY = g_DialogCentreY;
  // Cleared first, so a dialog that chooses nothing leaves 0 and the switch below returns without
  // marking a run as ended.
  g_BatchOperation = 0;
  g_BatchDialogActive = 1;
  Upcall(WritersUpcallTable().runBatchDialog, "RunBatchDialog");
  g_BatchDialogActive = 0;
  g_KeepRoisOnLoad = 0;
  g_BatchProgressIndex = 0;

  switch (g_BatchOperation) {
    case 1:
      RunBatchSum();
      break;
    case 2:
      RunBatchAppend();
      break;
    case 3:
      RunBatchConvert();
      break;
    case 4:
      RunBatchExtract();
      break;
    default:
      return;
  }
  EndBatchOperation();
}
