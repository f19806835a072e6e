/*
 * Passes a percentage to the global progress dialog when one exists, else nothing.
 */
#include "load/ReaderProgress.h"

#include "app/CProgressBarDlg.h"

bool ReaderProgressWindowShown() { return g_ProgressDialog != nullptr; }

void SetReaderProgress(int percent) {
  if (g_ProgressDialog != nullptr) g_ProgressDialog->SetProgress(percent);
}
