/*
 * Finds what was typed into the two record boxes and the offset and gain edits by comparing the
 * controls with the texts last noted for them. NoteProgramText moves that baseline, and so does
 * TakeEnterKeyEdits, which should therefore run once per Enter. Its result goes to
 * ReadTypedRecordNumber, which would see no change in the record box if the edits were taken a
 * second time.
 */
#include "load/EnterKey.h"

#include "app/AppUpcalls.h"
#include "app/MainWindowControls.h"
#include "load/RecordFollowUp.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "platform/Numbers.h"
#include "platform/Random.h"

namespace {

EnterKeyTexts& ProgramTexts() {
  static EnterKeyTexts texts;
  return texts;
}

std::string* ProgramTextOf(int id) {
  EnterKeyTexts& t = ProgramTexts();
  switch (id) {
    case kRecordBoxId:
      return &t.record;
    case kSecondRecordBoxId:
      return &t.secondRecord;
    case kOffsetEditId:
      return &t.offset;
    case kGainEditId:
      return &t.gain;
    default:
      return nullptr;
  }
}

EnterKeyTexts ControlTexts() {
  MainWindowControls& c = Controls();
  return EnterKeyTexts{c.ControlText(kRecordBoxId), c.ControlText(kSecondRecordBoxId), c.ControlText(kOffsetEditId),
                   c.ControlText(kGainEditId)};
}

}  // namespace

void NoteProgramText(int controlId, const std::string& text) {
  if (std::string* member = ProgramTextOf(controlId)) *member = text;
}

std::string ProgramText(int controlId) {
  const std::string* member = ProgramTextOf(controlId);
  return member != nullptr ? *member : std::string();
}

void ForgetProgramTexts() { ProgramTexts() = EnterKeyTexts{}; }

int LeadingInteger(std::string_view text) { return platform::Atol(text); }

EnterKeyEdits TakeEnterKeyEdits() {
  platform::WinSrand(1);
  EnterKeyEdits edits;
  edits.before = ProgramTexts();
  if (g_OffsetFocusTextSaved == 1) edits.before.offset = g_OffsetFocusText;
  if (g_GainFocusTextSaved == 1) edits.before.gain = g_GainFocusText;
  edits.now = ControlTexts();
  ProgramTexts() = edits.now;
  return edits;
}

RecordStepOutcome ReadTypedRecordNumber(const EnterKeyEdits& edits) {
  RecordStepOutcome step;
  // Without a changed text or a loaded spectrum the step keeps its defaults, and the saved peak
  // count below is left alone.
  if (edits.now.record == edits.before.record || g_SpectrumLoaded != 1) return step;
  g_CalibPageSavedPeakCount = -1;
  const int oldNumber = LeadingInteger(edits.before.record);
  const int newNumber = LeadingInteger(edits.now.record);
  // Retyping "3  of  10" as "3" changes the text but not the number, so the box is only formatted
  // again and no record is read.
  if (oldNumber == newNumber) {
    Controls().SetControlText(kRecordBoxId, FormatRecordBox(newNumber, g_ShownRecordCount));
  } else {
    step = ReadTypedRecord(oldNumber, newNumber);
  }
  EnableRoiResultsUpdateOnce();
  return step;
}
