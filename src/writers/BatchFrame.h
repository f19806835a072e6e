// The batch engine's inside, shared by its operations (writers/Batch*.cpp): the per-file frame,
// which loads each file quietly, asks once whether multi-record files go record by record, steps
// the records and closes the chart and layout windows after each file; and the end of a run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "writers/Batch.h"

// What stopped an operation.  The negative values are the error statuses the messages name.
enum BatchStatus : int {
  kBatchDone = 0,
  kBatchReadError = -1,
  kBatchAspFile = -2,
  kBatchMultipleRecords = -3,
  kBatchStatusMinus4 = -4,  // append: a 51st calibration; convert: an output over an input
  kBatchWriteError = -5,
  kBatchBackgroundError = -10,
  kBatchLiveTimeMissing = -11,
  kBatchRebinMismatch = -12,   // the sum in re-bin mode met a different channel count
  kBatchEnergyTable = -13,     // a record calibrated by a per-channel energy table
  kBatchPcfOtherPairs = -14,   // a PCF append met a record whose deviation pairs are not the file's
  kBatchUserStopped = -100,    // Cancel or No at a question: only the abort lines follow
  kBatchQuestionCancelled = -101,  // the convert's replace question: its own lines are shown
};

struct BatchFrame {
  int operation = 0;  // g_BatchOperation's values
  // Asked before file i is loaded: true skips it (the append's own output).
  std::function<bool(int file)> skip;
  // After file i is loaded, before its records: a status below 0 stops the run.
  std::function<int(int file)> afterLoad;
  // Record `record` of file i is in hand (0 when files are not stepped record by record).
  std::function<int(int file, int record)> work;
  // Out: the files begun, and whether multi-record files went record by record.
  int filesBegun = 0;
  bool recordByRecord = false;
};

// Runs the frame over every batch file; returns kBatchDone or what stopped it.
int RunBatchFrame(BatchFrame& frame);

// Peak labels kept by energy, so that they stand on the same lines under another calibration.
struct BatchLabel {
  std::string text;
  double energy = 0.0;
};
std::vector<BatchLabel> SaveBatchLabels();
// Puts them back at their energies' channels and lays them out again.
void PutBatchLabels(const std::vector<BatchLabel>& labels);

// Closes the detector layout and count-rate chart windows when open.
void CloseBatchWindows();

// The flags every operation clears at its end; marks that a run has ended.
void EndBatchOperation();

// Asks the user with the question box (buttons: 1 Replace/Cancel, 2 Replace/Append/Cancel,
// 3 Yes/Cancel), the first button preset; returns the answer (0 cancelled, else the button).
int AskBatchQuestion(int buttons, const std::string& caption, const std::string& text);

// Shows a warning box of the engine.
void BatchWarning(const std::string& text, const std::string& caption);

// The per-channel energy table text of a record that cannot be batch-processed ("" when the
// record has none): its boundary or exact-energy form.
std::string EnergyTableRefusal(const std::string& fileName);

// The refusal of a file of several records that could not be read through: the sum's text has a
// blank line before its last line.  A read error in such a file is reported with it.
std::string MultipleSpectraRefusal(const std::string& fileName, bool blankLine);

// The file name part of g_CurrentFileName.
std::string CurrentFileName();

int RunBatchSum();
int RunBatchAppend();
int RunBatchConvert();
int RunBatchExtract();

// The append's default output name and folder from the first file (at the start of a run).
void PrepareAppendDefaults();

