// The batch engine as its callers see it.  The batch engine fills RunBatchOperation; until then
// no batch runs.
#pragma once
#include "stores/WriterStores.h"

// Shows the batch dialog and runs the chosen operation over the first g_BatchFileCount entries of
// g_BatchFiles (load/LoadSpectrumFile.h).
void RunBatchOperation();
