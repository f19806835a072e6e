/*
 * Stores the warning text before deciding on the window, so a suppressed warning still leaves it.
 */
#include "load/ReaderCalibrationWarning.h"

#include "app/PromptDialogs.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"

void ShowReaderCalibrationWarning(const char* text) {
  g_CalibrationWarningText = text;
  if (g_QuietLoad == 0 && g_NoCalibrationWarning == 0) RunPromptDialog(PromptDialog::NoCalibration);
}
