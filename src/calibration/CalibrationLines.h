// The calibration-line list the line picker offers: the first data library's lines, less those the
// analyst removed, plus those the analyst added (g_Lib1CalibLines), sorted by energy; and the two
// files in the data folder that carry the analyst's changes across runs.
//
//   CalibrationListAdd.dat   one added line per record:  ADD: <name>, <%.8e energy>, <%.5e yield>, <note>
//   CalibrationListSub.dat   one removed library line per record:  SUB: <source>, <%.5f energy>
//
// Both are text with CR LF line ends (CR, LF or CR LF read), lines of up to 100 characters.
// Records that do not follow these layouts are skipped when read.
#pragma once

#include <string>

// At start-up, once the library's lines are in: marks the library lines that CalibrationListSub.dat
// names as removed (kind '-'), each record the first not yet removed line with exactly that energy
// whose source begins with the record's name.  At most 2100 lines are read; a missing file is
// silent.
void ApplyCalibrationListSub();

// At start-up, after ApplyCalibrationListSub: appends the lines of CalibrationListAdd.dat as user
// lines (kind '@', with their notes).  At most 1000 lines are read.  Names are cut to 10
// characters and notes to 11; a record whose energy is not a finite value above 0 and below
// 100000 keV is skipped.  At 2500 lines or 500 user lines the "User calibration memory exceeded!"
// warning is shown and reading stops.
void ApplyCalibrationListAdd();

// Rebuilds g_Lib1CalibLines.byEnergy: every line by rising energy, equal energies in reverse table
// order, each energy that equals the previous line's raised by 1e-6 keV (so a 0 keV line shows as
// 1e-6 keV), with the label of its kind letter or, for a user line, its note.
void Setup_Calibration_Lib();

// " Add New Energy": checks the four texts as typed (trimmed here).  A name that is empty, longer
// than 10 characters or holds a comma, an energy that is not a finite number above 0 and below
// 100000 keV, or a yield that is not finite, shows its message (caption "WARNING") and gives
// false: the dialog stays open.
// Otherwise g_NewCalibrationLine takes the line (yield 0 when empty, note cut to 11 characters).
bool AcceptNewCalibrationLine(const std::string& name, const std::string& energy, const std::string& yield,
                              const std::string& note);

// Appends g_NewCalibrationLine to CalibrationListAdd.dat and to the list (kind '@'), rebuilds the
// sorted list and says so.  The energy and yield kept are those read back from the written texts.
// Refused with a message when the list is full or the file cannot be written.  True when added.
bool AddUserCalibrationLine();

// Asks, then removes the line shown at `sortedIndex` of g_Lib1CalibLines.byEnergy: a user line by
// rewriting CalibrationListAdd.dat without its records, a library line by appending a "SUB: "
// record (one retry after 400 ms).  A library line: the first library line with the same source
// and energy that is not removed yet becomes kind '-' (the one the record hides at the next
// start).  A user line: it and every user line identical to it (the rewrite drops all their
// records) become kind '-', never a library line it repeats.  False when cancelled, when the
// index names no line, or after the message when the file could not be read completely or not be
// written (the file and the list then stay as they were; an add file that cannot be read is never
// rewritten).
bool RemoveCalibrationLine(int sortedIndex);

// "Restore Calibration Data" confirmed: with g_RestoreDeletedCalibLines, deletes
// CalibrationListSub.dat and gives the library lines back their kinds as read; with
// g_DeleteUserCalibLines, deletes CalibrationListAdd.dat and drops every user line.  A file that
// exists but cannot be deleted is reported and its part of the list stays as it is.  Then
// rebuilds the sorted list.
void RestoreCalibrationList();
