// The batch ROI extraction: the same ROIs fitted in every record of every file, all rows gathered
// into one results table, which the ROI results window then lists file by file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/ShellHelpers.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadUpcalls.h"
#include "peaks/RoiCommands.h"
#include "peaks/RoiFit.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "writers/BatchFrame.h"
#include "writers/BatchPages.h"

namespace {

// An empty function means that no fitter was set, and the extraction then calls FitAllRois. The
// local static is built at first use, so a fitter can be set at any time.
BatchRoiFitter& Fitter() {
  static BatchRoiFitter fitter;
  return fitter;
}

constexpr int kBatchRowLimit = kRoiResultRowCapacity;

void Abort() {
  ShowPlotStatusText("  Extract ROI Data Aborted  ");
  PostMessageLine("INFO> Extract ROI Data Aborted");
  g_KeepRoisOnLoad = 0;
}

// Reads the ROIv file chosen on the page; false when it gave no ROI (the run then ends).
bool ReadRoiFile(std::vector<BatchLabel>& labels) {
  g_PeakLabelCount = 0;
  // Cleared before the read, so a 0 afterwards means that no file was loaded; that case ends
  // without a warning, while a loaded file without ROIs gets one.
  g_RoiFileLoadStatus = 0;
  std::snprintf(g_CurrentFilePath, kFilePathSize, "%s", g_ReportPaths[1].c_str());
  const int mode = std::exchange(g_BatchRoiMode, 1);
  OnLoadRoiSettings();
  g_BatchRoiMode = mode;
  if (g_RoiFileLoadStatus == 0) return false;
  if (g_RoiCount == 0) {
    BatchWarning("Problem reading ROIv file.\nExtract ROI data operation aborted.", " Extract ROI Error");
    return false;
  }
  // The file's labels replace the caller's only on success.
  labels = SaveBatchLabels();
  return true;
}

}  // namespace

BatchRoiFitter SetBatchRoiFitter(BatchRoiFitter fitter) { return std::exchange(Fitter(), std::move(fitter)); }

int RunBatchExtract() {
  // Taken before OnClearDisplay, while the displayed labels and their calibration are still in
  // place.
  std::vector<BatchLabel> labels = SaveBatchLabels();
  g_Busy = 1;
  g_KeepRoisOnLoad = 1;
  OnClearDisplay();
  if (g_BatchRoiFromDisplay == 0 && !ReadRoiFile(labels)) {
    Abort();
    return kBatchUserStopped;
  }
  int next = 0;
  bool full = false;
  BatchFrame frame;
  frame.operation = 4;
  frame.afterLoad = [&](int) {
    // The labels go back after each load, because each file may have another calibration.
    g_PeakLabelCount = 0;
    PutBatchLabels(labels);
    return kBatchDone;
  };
  frame.work = [&](int file, int record) {
    g_BatchProgressIndex = file + 1;
    // The fit writes its rows from here on, behind those of earlier records. With next at 12 and a
    // row count of 15 afterwards, rows 12 to 14 get this source name and next becomes 15.
    g_RoiResultStartRow = next;
    if (Fitter()) {
      Fitter()();
    } else {
      FitAllRois();
    }
    g_RoiResultStartRow = 0;
    // The lower bound keeps next from moving back when a fit adds no rows.
    const int reached = std::clamp(g_RoiResultRowCount, next, kRoiResultRowCapacity);
    const std::string name = NamePart(CurrentFileName());
    const std::string source = frame.recordByRecord ? platform::FormatPrintf("%s (%ld)", name.c_str(), static_cast<long>(record)) : name;
    for (int row = next; row < reached; ++row) g_RoiResultTable[row].fileName = source;
    next = reached;
    // A full table stops the frame with a negative status, but `full` makes the code below treat
    // it as a finished run, so the rows gathered so far are still shown. The windows are closed
    // here because the frame returns before closing them.
    if (next >= kBatchRowLimit) {
      full = true;
      CloseBatchWindows();
      BatchWarning("Maximum number of peaks found (10000).\nROI data results will be truncated.", " Extract ROI Error");
      return kBatchUserStopped;
    }
    return kBatchDone;
  };
  const int status = RunBatchFrame(frame);
  if (status != kBatchDone && !full) {
    if (status == kBatchReadError) {
      BatchWarning("Error reading file: " + CurrentFileName() + "   \n\nExtract ROI data aborted.", " Extract ROI Data Error");
    }
    Abort();
    return status;
  }
  g_BatchProgressIndex = 0;
  // The results window opens with the start row at the end of the gathered rows; the row goes back
  // to 0 afterwards, so a later fit starts at the top.
  g_RoiResultStartRow = next;
  if (g_RoiResultsOpen == 1) Upcall(PeaksUpcallTable().closeRoiResults, "CloseRoiResults");
  Upcall(PeaksUpcallTable().openRoiResults, "OpenRoiResults");
  g_RoiResultStartRow = 0;
  g_KeepRoisOnLoad = 0;
  RedrawPlot();
  return kBatchDone;
}
