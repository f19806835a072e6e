// The batch engine as its callers see it.  The batch engine fills RunBatchOperation; until then
// no batch runs.
#pragma once

// 1 when the batch dialog was left by its Cancel button; the caller then redraws the plot that
// the dialog covered.
extern int g_BatchCancelled;

// Shows the batch dialog and runs the chosen operation over the first g_BatchFileCount entries of
// g_BatchFiles (load/LoadSpectrumFile.h).
void RunBatchOperation();
