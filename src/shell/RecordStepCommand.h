// The main window's record step, top-down: ">" (1003), "<" (1006), a number typed into the record
// box (1007) with Enter (shell/EnterKeyCommand.h), and the count-rate chart asking the main window
// to show its sample.  The loader reads the record and puts it on the screen (load/RecordNavigation.h, load/EnterKey.h) and
// returns what it leaves to the windows above it; the reactions follow here: the marker line goes
// off when double binning ended, and the open count-rate chart moves to the record's sample, its
// read-outs following, repainted at once after ">".
#pragma once

#include "load/RecordFollowUp.h"

// ">": the record after the current one, wrapping to 1 after the last.  The chart's step of the
// main window (ChartsUpcalls::showMainWindowRecord) is this command.
void OnNextRecord();
// "<": the record before, wrapping to the last before the first.
void OnPreviousRecord();

// The reactions to a record step the loader made (the slot LoadUpcalls::followRecordStep, for the
// open-file completion and the batch engine, which step from below).
void ReactToRecordStep(const RecordStepOutcome& step);
