// The batch engine: several files chosen together are ordered, the first is loaded, the batch
// dialog asks what to do with them, and the chosen operation (sum, append, convert, extract ROI
// data) runs over every file, record by record where the user asks for it.
#pragma once

#include <functional>

#include "stores/WriterStores.h"

// Runs the batch over the first g_BatchFileCount entries of g_BatchFiles (load/LoadSpectrumFile.h).
void RunBatchOperation();

// What fits every ROI of a record for the ROI extraction: FitAllRois of the peaks library below,
// unless a test or benchmark scripts the fit.  Not an up-call: the engine's own default.  Returns
// the previous one.
using BatchRoiFitter = std::function<void()>;
BatchRoiFitter SetBatchRoiFitter(BatchRoiFitter fitter);
