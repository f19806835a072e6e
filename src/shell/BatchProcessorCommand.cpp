#include "shell/BatchProcessorCommand.h"

#include "load/LoadSpectrumFile.h"
#include "plot/PlotEngine.h"
#include "shell/OpenFileCommand.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "writers/Batch.h"

void OnBatchProcessor() {
  g_BatchBinningChoice = 0;
  g_BatchSelectMode = 1;
  OpenRequestedFile();
  g_BatchSelectMode = 0;
  if (g_FileChosen == 0) return;
  if (g_BatchPending != 1) {
    g_BatchFileCount = 1;
    g_BatchPending = 1;
    g_BatchFiles[0] = g_CurrentFilePath;
  }
  RunBatchRunner();
  if (g_BatchCancelled == 1) RedrawPlot();
}

void StartBatchRun() {
  // The two-gain answer the run's quiet loads share is this run's: the next run asks again and
  // writes its outputs with its own answer.
  g_BatchGainChoice = 0;
  RunBatchOperation();
}
