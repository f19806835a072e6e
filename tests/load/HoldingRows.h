// The record-step rows that hold for the loaded file, in the order they are tested: which reader
// ">" and "<" would ask.
#pragma once

#include <vector>

#include "load/RecordNavigation.h"

inline std::vector<int> HoldingRecordRows() {
  std::vector<int> rows;
  for (const RecordReaderRow& row : RecordReaderRows())
    if (row.holds && row.holds()) rows.push_back(row.number);
  return rows;
}
