#include "writers/Batch.h"

#include <string>

#include "app/StandInCalls.h"
#include "load/LoadSpectrumFile.h"

int g_BatchCancelled = 0;

void RunBatchOperation() { ReportStandInCall("RunBatchOperation " + std::to_string(g_BatchFileCount)); }
