/*
 * Turns the loader's calls to code above it into calls through one shared table, each wrapper
 * handing Upcall a slot and the name ForEachSlot gives that slot.
 */
#include "load/LoadUpcalls.h"

#include "load/LoadSpectrumFile.h"

LoadUpcalls& LoadUpcallTable() {
  // Built on the first call, so code running during static initialisation can already fill or read
  // it.
  static LoadUpcalls table;
  return table;
}

namespace {
LoadUpcalls& Up() { return LoadUpcallTable(); }
}  // namespace

void OnClearDisplay() { Upcall(Up().clearDisplay, "OnClearDisplay"); }
void OpenFileFromLoader() { Upcall(Up().openFile, "OpenRequestedFile"); }

void LoadSecondSpectrum() { Upcall(Up().loadSecondSpectrum, "LoadSecondSpectrum"); }
void LoadLibrarySpectrum() { Upcall(Up().loadLibrarySpectrum, "LoadLibrarySpectrum"); }

void CloseCountRateChart(bool keepSelection) { Upcall(Up().closeCountRateChart, "CloseCountRateChart", keepSelection); }
ChartRectInMain CountRateChartRectInMain() { return Upcall(Up().countRateChartRectInMain, "CountRateChartRectInMain"); }
void RunSampleSumDialog() { Upcall(Up().runSampleSumDialog, "RunSampleSumDialog"); }

void FollowRecordStep(const RecordStepOutcome& step) {
  // A step that left nothing skips the slot, which then need not be filled.
  if (step.Any()) Upcall(Up().followRecordStep, "FollowRecordStep", step);
}

void CloseDetectorViews() { Upcall(Up().closeDetectorViews, "CloseDetectorViews"); }

void RunBatchRunner() { Upcall(Up().runBatch, "RunBatchOperation"); }
