// The two common shapes of a reader's call: a reader of one or more records, and a reader of a
// detector system's time series.  Each runs the reader kit's frame and hands each mode to the
// reader's step for it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "load/SpectrumReader.h"

// The calls of a reader of one or more records that answers detect, the opens and the reads
// (primary and second spectrum alike) and nothing else.
struct RecordReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, int64_t position);
};
int RunRecordReader(const std::string& path, int mode, int64_t position, const RecordReaderSteps& steps);

// The calls of a reader of a detector system's time series: the detect, the opens, the reads
// (READER_READ_FOR_SUM among them) and the chart's window rates, each mode only where `modes`
// names it.
struct SeriesRequest {
  const std::string& path;
  int record = 0;
  int64_t position = 0;
};
struct SeriesReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, const SeriesRequest& request);
  int (*chart)(ReaderFrame& frame, const SeriesRequest& request);
};
int RunSeriesReader(int mode, const SeriesRequest& request, std::initializer_list<int> modes,
                    const SeriesReaderSteps& steps);
