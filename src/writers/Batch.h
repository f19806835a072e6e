// The batch engine: several files chosen together are ordered, the first is loaded, the batch
// dialog asks what to do with them, and the chosen operation (sum, append, convert, extract ROI
// data) runs over every file, record by record where the user asks for it.
#pragma once

#include <functional>

#include "stores/WriterStores.h"

// Runs the batch over the first g_BatchFileCount entries of g_BatchFiles (load/LoadSpectrumFile.h).
void RunBatchOperation();

// Shows the batch dialog modally; it leaves the operation in g_BatchOperation and its options in
// the writer stores.  The main window installs the Qt dialog; tests and benchmarks install one that
// plays the user's part.  Without one no operation is chosen.  Returns the previous one.
using BatchDialogRunner = std::function<void()>;
BatchDialogRunner SetBatchDialogRunner(BatchDialogRunner runner);

// What the engine needs from libraries above it; the shell installs them (InstallUpcalls).
// Without `subtractSecond` a background subtraction stops the convert with the background error.
struct BatchServices {
  void (*subtractSecond)(double gammaFactor, double neutronFactor) = nullptr;
};
BatchServices SetBatchServices(BatchServices services);

// What fits every ROI of a record for the ROI extraction (FitAllRois unless replaced; tests and
// benchmarks script it).  Returns the previous one.
using BatchRoiFitter = std::function<void()>;
BatchRoiFitter SetBatchRoiFitter(BatchRoiFitter fitter);
