// Runs one fuzz input through a format reader the way the loader runs a file: the bytes become a
// file in a private scratch folder, the load is quiet (no progress window, a scripted host that
// answers every question with its default and records every box), and the reader is asked
// READER_DETECT; when it claims the file READER_INFO (where it has one) and READER_OPEN; then
// READER_READ of record 1, record 2 and the last record at their stored positions, each read
// installed with AcceptReadResult.  The loader's stores are reset before every input, so one
// input cannot leave state for the next.
//
// A reader's fuzz target is one call:
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     return FuzzReader(data, size, &SpectrumReader::ReadSomething);
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "load/SpectrumReader.h"

struct FuzzReaderOptions {
  std::string extension = ".dat";  // for readers that look at the file's extension
  bool hasInfo = true;             // the reader has READER_INFO
  bool installsReadResult = true;  // its reads leave the record in the read result
  // false: the reader writes g_RecordPositions itself during the open, and the driver leaves them.
  bool positionsFromScan = true;
};

// One reader call: (mode, record, position) -> the reader's result.  The path is the input file.
using FuzzReaderCall = std::function<int(int mode, int record, int64_t position, const std::string& path)>;

int RunReaderOnInput(const uint8_t* data, size_t size, const FuzzReaderCall& call,
                     const FuzzReaderOptions& options = {});
int FuzzReader(const uint8_t* data, size_t size, FullFormReader reader,
               const FuzzReaderOptions& options = {});
int FuzzReader(const uint8_t* data, size_t size, ShortFormReader reader,
               const FuzzReaderOptions& options = {});
int FuzzReader(const uint8_t* data, size_t size, TextBufferFormReader reader,
               const FuzzReaderOptions& options = {});

// Writes the input into the process's private scratch folder (made once, 0700, removed at exit)
// as "input" + extension; returns the path, or "" when it cannot be written.  The first call also
// makes WaitTicks return at once for the rest of the fuzz run.
std::string WriteReaderFuzzInput(const uint8_t* data, size_t size, const std::string& extension);

// The loader's stores as before any file: read result, record positions and counts, series, XML
// window, installer memories, peak labels and ROIs, the detector sum switches all on.
void ResetLoaderStores();
