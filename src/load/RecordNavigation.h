// Stepping through the records of the loaded file: the ">" button (1003), the "<" button (1006)
// and a number typed into the record box (1007).  The three steps choose the record, fetch it
// again from the file through the reader that loaded it (the reader-choice table below), put it
// into its display slot and run the record-change follow-up (load/RecordFollowUp.h), whose
// outcome they return: what the windows above the loader still have to do, which the shell's
// record-step command (shell/RecordStepCommand.h) does.  Summed spectra that the count-rate chart
// appended as records beyond the file's own are shown from their slots without a read.
//
// Every other part of the program shows record n of the loaded file by setting g_CurrentRecord
// to n - 1 and stepping to the next record (with its step flags raised around the call).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "load/QSR_Records.h"
#include "load/ReaderEntry.h"
#include "load/RecordFollowUp.h"
#include "load/SpectrumReader.h"
#include "load/SpectrumRecord.h"
#include "stores/LoadStores.h"

// ---- The three steps ------------------------------------------------------------------------------
// Each returns what the windows above still have to do (nothing when no record was shown).  A
// record that cannot be read (the file removed, unreadable or cut short since it was opened, a
// reader refusing it, a read of fewer than 2 channels) leaves the record shown, its slot and the
// record box as they were, and one message names the file and the record.

// ">": the record after g_CurrentRecord, wrapping to 1 after the last.
RecordStepOutcome ReadNextRecord();
// "<": the record before, wrapping to the last before the first.
RecordStepOutcome ReadPreviousRecord();
// A number typed into the record box: `oldNumber` is the record the box showed, `newNumber` the
// one typed (clamped to 1 .. the total with a beep).
RecordStepOutcome ReadTypedRecord(int oldNumber, int newNumber);

// "%ld  of  %ld" as the record box shows it.
std::string FormatRecordBox(int current, int total);

// The caption of record slot `slot`, drawn as the plot's status line when the record is shown.
// Slot 1's caption is the one the record installers write (g_RecordCaption); the captions of the
// slots the chart appended are the information texts after it.  Slots outside the tables share
// one scratch text.
std::string& RecordSlotCaption(int slot);

// ---- The reader-choice table --------------------------------------------------------------------------

// One row: when `holds` is true for the loaded file, `read` fetches record n into the read result
// (non-zero on success).  `after` holds what follows a successful read (AfterRecordRead of
// load/ReaderEntry.h), run in this order:
//   kNoNeutronCounts    slot 1's neutron count becomes -1 (no neutron data)
//   kRemarkDescription  the read remark becomes slot 1's description (999 characters at most)
//   kAcceptRead         AcceptReadResult moves the read result into slot 1
//   kAnalysisCaption    slot 1's caption becomes the read analysis text
//   kNuclidesCaption    (next-record path only) slot 1's caption becomes the reported nuclides
//   kReadDevicePath     the read device path becomes the file's; "GR135/CZT/" captions the record
//                       " Detector: CZT "
// `keep`: on the next-record path a read of exactly 2 channels (a record without a spectrum) keeps
// the former channel count, with zero counts.
// `source`: where `read` finds the record.  Before a row reading the loaded file (g_CurrentFilePath)
// is asked, the step checks that the file still opens, holds bytes and, for FileAtKeptStart (a
// reader whose open keeps byte offsets), reaches past the record's start that its open kept
// (g_RecordPositions); a file removed,
// unreadable or cut short since it was opened is a failed read.
enum class RecordSource { Own, File, FileAtKeptStart };
struct RecordReaderRow {
  int number = 0;  // the row's place in the order in which the rows are tested
  std::function<bool()> holds;
  std::function<int(int record)> read;
  unsigned after = kNothingAfterRead;
  bool keep = false;
  bool resultTested = true;         // false: the source reports its own errors
  bool captionOnTypedPath = true;   // false: K is left out on the typed path
  RecordSource source = RecordSource::Own;
};

// The table, in the order its rows are tested (by row number; the multi-record module and the
// plug-in kit are asked after it, in the code).  It is derived from the built readers'
// entries: a reader's row is the `navigation` field of its entry (load/ReaderEntry.h), found by
// its loaded-by flag and read through its binding.
const std::vector<RecordReaderRow>& RecordReaderRows();
// Replaces the table (tests); returns the previous one.
std::vector<RecordReaderRow> ReplaceRecordReaderRows(std::vector<RecordReaderRow> rows);

// ---- The module and the plug-in kit ------------------------------------------------------------------

// Asks the multi-record module (the moduleRequest slot of load/LoadUpcalls.h) for record `record`
// of the primary file in `request` (reset first); returns the module's answer (negative: failure).
int AskModuleForRecord(SpectrumRecord& request, int record);
