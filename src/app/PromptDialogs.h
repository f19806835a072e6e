// The five small prompt dialogs as their callers see them.  A caller fills the input globals of
// a dialog, runs it with RunPromptDialog and reads its output globals afterwards.  The dialogs
// themselves are Qt windows (app/ui); the main window fills the slot that shows them
// (runPromptDialog, app/AppUpcalls.h).  A test of a caller fills it with a runner that plays the
// user's part; the tests' recorder answers IDCANCEL and leaves the dialog's outputs as they were.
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

// Shows the dialog modally; the result is IDOK or IDCANCEL (platform::IDOK ...).
int RunPromptDialog(PromptDialog dialog);

// ---- CSpecialMessageDlg -------------------------------------------------------------------------

// ---- CTwoDetWarnDlg -------------------------------------------------------------------------------

// ---- CWarning1Dlg ---------------------------------------------------------------------------------

// ---- CCalibLockWarnDlg ------------------------------------------------------------------------------

// ---- CAddSpectraDlg -------------------------------------------------------------------------------

