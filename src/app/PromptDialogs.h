// The five small prompt dialogs as their callers see them.  A caller fills the input globals of
// a dialog, runs it with RunPromptDialog and reads its output globals afterwards.  The dialogs
// themselves are Qt windows (app/ui); the main window installs the runner that shows them.
// Without a runner (tests of the callers, window-less runs) nothing is shown and the dialog's
// outputs stay as they were: a test installs a runner that plays the user's part.
#pragma once

#include <functional>
#include <string>

#include "platform/HostServices.h"
#include "stores/AppStores.h"

enum class PromptDialog {
  SpecialMessage,   // CSpecialMessageDlg: a question with up to five buttons
  DataSet,          // CTwoDetWarnDlg: which data set, run or gain of a file to show
  NoCalibration,    // CWarning1Dlg: the file has no calibration
  CalibrationLock,  // CCalibLockWarnDlg: keep a changed calibration?
  AddSpectra,       // CAddSpectraDlg: the factor for adding the second spectrum to the primary
};

// Shows the dialog modally; the result is IDOK or IDCANCEL (platform::IDOK ...), IDCANCEL when no
// runner is installed.
int RunPromptDialog(PromptDialog dialog);
using PromptRunner = std::function<int(PromptDialog)>;
// Installs the runner; returns the previous one.
PromptRunner SetPromptRunner(PromptRunner runner);

// ---- CSpecialMessageDlg -------------------------------------------------------------------------

// ---- CTwoDetWarnDlg -------------------------------------------------------------------------------

// ---- CWarning1Dlg ---------------------------------------------------------------------------------

// ---- CCalibLockWarnDlg ------------------------------------------------------------------------------

// ---- CAddSpectraDlg -------------------------------------------------------------------------------

