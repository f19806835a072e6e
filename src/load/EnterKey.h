// The main window's Enter key (and leaving its two record boxes): it compares the record box
// (1007), the second spectrum's record box (1211), the zero offset (1010) and the gain (1011)
// with what the program last showed in them and acts on what the analyst changed: another
// record, another record of the second file, a typed offset or gain.  When no calibration value
// changed, Enter hands the marker line's energy to the energy-search page or adds it as a user
// line on the calibration page.
#pragma once
#include "calibration/CalibrationCheck.h"  // kKeepCalibrationCheckId
#include "load/RecordFollowUp.h"
#include "stores/LoadStores.h"

#include <string>
#include <string_view>

inline constexpr int kSecondRecordBoxId = 1211;

// What the program last wrote into one of the four edits (the main window's member texts): the
// main window reports every text it is given for a control, and Enter compares against these.
void NoteProgramText(int controlId, const std::string& text);
std::string ProgramText(int controlId);
// Forgets the four texts (tests, and a fresh window).
void ForgetProgramTexts();

// The Enter key's work below the windows (CVantorelDlg::OnOK runs it through the shell's
// OnEnterKey, shell/RecordStepCommand.h, which does what the returned record step leaves to the
// windows).  It never closes the window.
RecordStepOutcome ApplyEnterKey();
// Leaving the record box or the second spectrum's record box: Enter, then the focus goes to the
// plot's key edit (the shell's OnRecordNumberKillFocus runs it).
RecordStepOutcome ApplyRecordNumberKillFocus();

// The leading integer of a record box text ("3  of  10" gives 3; no number gives 0).
int LeadingInteger(std::string_view text);
