/*
 * Gives RunBatchOperation a body that reports the call and g_BatchFileCount, and loads nothing; a
 * program links either this or the engine's own definition.
 */
#include "writers/Batch.h"

#include <string>

#include "app/StandInCalls.h"
#include "load/LoadSpectrumFile.h"

void RunBatchOperation() { ReportStandInCall("RunBatchOperation " + std::to_string(g_BatchFileCount)); }
