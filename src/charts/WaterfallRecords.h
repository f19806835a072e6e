// Records of the loaded file for the waterfall and its export, delivered in the read-result
// store like every other record read.
#pragma once

#include <functional>
#include <vector>

struct QSR_Record_Data;

namespace waterfall {

// Copies a record of the reader kit (channels, counts, times) into the read-result store; the
// displayed spectrum is not touched.  0 when the record holds no channels, else 1.
int KitRecordToReadResult(const QSR_Record_Data& record);

// Record n of a file the reader kit loaded, read into the read-result store; 0 when the kit
// cannot deliver it.
int ReadKitRecord(int record);

// One row of the table that finds the source of a record: when `holds` is true for the loaded
// file, `read` puts record n into the read-result store and returns 0 for a failure.
struct RecordSourceRow {
  int number = 0;  // the row's place in the order the rows are tested
  std::function<bool()> holds;
  std::function<int(int record)> read;
};

// The table in the order its rows are tested: each built reader's `waterfall` row (its entry,
// load/ReaderEntry.h), then the multi-record module and the reader kit.
const std::vector<RecordSourceRow>& RecordSourceRows();
// Replaces the table (tests); returns the previous one.
std::vector<RecordSourceRow> ReplaceRecordSourceRows(std::vector<RecordSourceRow> rows);

// Record `record` (from 1) of the loaded file into the read-result store.  Every row that holds
// reads in turn, so when two hold the later one decides; a failed read ends the call with 0.
// A live time below 0.031 s is replaced after the read.  1 when a record was read.  Closes an
// open sum-peak tool first, since it shows the read-result store it would change.
int ReadWaterfallRecord(int record);

}  // namespace waterfall
