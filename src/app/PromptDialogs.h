// The five small prompt dialogs as their callers see them.  A caller fills the input globals of
// a dialog, runs it with RunPromptDialog and reads its output globals afterwards.  The dialogs
// themselves are Qt windows (app/ui); the main window installs the runner that shows them.
// Without a runner (tests of the callers, window-less runs) nothing is shown and the dialog's
// outputs stay as they were: a test installs a runner that plays the user's part.
#pragma once

#include <functional>
#include <string>

#include "platform/HostServices.h"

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

// In: the button set (1 Replace/Cancel, 2 Replace/Append/Cancel, 3 Yes/Cancel, 4 Yes/No
// Shielding/Cancel with a check box, 5 Significant Spectra/One Second Spectra/Both with a check
// box), caption, text, and the point the box is centred 100 pixels above (0,0: where it opens).
extern int g_SpecialMessageKind;
extern std::string g_SpecialMessageTitle;
extern std::string g_SpecialMessageText;
extern platform::Point g_SpecialMessagePos;
// In: the answer Enter gives.  Out: 0 closed or cancelled, else 1, 2 or 3 by the button.
extern int g_SpecialMessageAnswer;
// Out: 1 when the check box was ticked ("always use this answer").
extern int g_SpecialMessageRemember;

// ---- CTwoDetWarnDlg -------------------------------------------------------------------------------

// In: 0 two data types (buttons named by g_RpmModelText and g_IdentifierModelText), 1 a run of
// a multi-run file (1 .. g_RpmRunCount), 2 two gains, 6 two binnings.
extern int g_DataSetDialogMode;
extern int g_RpmRunCount;
extern std::string g_RpmModelText;
extern std::string g_IdentifierModelText;
// Out: 0 closed, 1 first, 2 second choice; the run chosen in mode 1; in modes 2 and 6 the choice
// to reuse for the session (0 none); the mode the dialog last ran in.
extern int g_DataSetChoice;
extern int g_SelectedRun;
extern int g_DataSetChoiceMemory;
extern int g_LastDataSetDialogMode;

// ---- CWarning1Dlg ---------------------------------------------------------------------------------

// In: the text under "WARNING: NO CALIBRATION FOUND IN FILE!".  Out: g_NoCalibrationWarning
// (app/Settings.h), 1 when the analyst asked not to be warned again.
extern std::string g_CalibrationWarningText;

// ---- CCalibLockWarnDlg ------------------------------------------------------------------------------

// Out: 1 keep the changed calibration, 0 not; 1 when the same answer is to be used for the rest
// of the session without asking.
extern int g_KeepCalibrationAnswer;
extern int g_NoCalibChangeQuestion;

// ---- CAddSpectraDlg -------------------------------------------------------------------------------

// In and out: the two check boxes "Clear Second Spectrum" and "Add Livetime and Clocktime".
extern int g_ClearSecondAfterAdd;
extern int g_AddTimesOnAdd;
// In: the two screen points the dialog centres itself between (the caller takes them from the
// main window's scroll bars).
extern platform::Point g_AddSpectraAnchors[2];
// Out: the factor (1 when refused) and 1 when a factor was accepted.
extern double g_AddFactor;
extern int g_AddConfirmed;
