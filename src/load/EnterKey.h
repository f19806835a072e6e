// The loader's half of the main window's Enter key (and of leaving its two record boxes): the texts
// the program last showed in the record box (1007), the second spectrum's record box (1211), the
// zero offset (1010) and the gain (1011), against which Enter finds what the analyst changed, and
// the read of a typed record number.  The rest of the key, the second file's record, a typed
// offset or gain and the marker line's energy handed to the energy-search or calibration page, is
// the shell's command (shell/EnterKeyCommand.h).
#pragma once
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

// The four edits' texts, as the program showed them or as they now stand.
struct EnterKeyTexts {
  std::string record, secondRecord, offset, gain;
};
struct EnterKeyEdits {
  EnterKeyTexts before, now;
};
// What the analyst changed since the program last wrote the edits (a typed offset or gain compared
// with its text when the edit took the focus); the texts now standing become the program's.
EnterKeyEdits TakeEnterKeyEdits();
// A changed record box: the typed record read and shown (clamped with a beep; the number shown
// again when it names the record shown).  Returns what the step leaves to the windows.
RecordStepOutcome ReadTypedRecordNumber(const EnterKeyEdits& edits);

// The leading integer of a record box text ("3  of  10" gives 3; no number gives 0).
int LeadingInteger(std::string_view text);
