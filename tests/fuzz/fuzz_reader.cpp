// One reader over arbitrary bytes, the way its callers use it: the loader's detection, READER_INFO
// where the reader has it, the record scan and the first, second and last records read and
// installed; where the reader answers them, the first record read for a chart sum, and the same
// bytes opened and read as a second spectrum.
//
// Compiled once per reader by vantorel_reader_fuzz (cmake/Vantorel.cmake), which defines:
//   VANTOREL_FUZZ_READER     the SpectrumReader member, e.g. ReadIaeaSpeFile
//   VANTOREL_FUZZ_EXTENSION  the input file's extension, e.g. ".spe"
//   VANTOREL_FUZZ_INFO, VANTOREL_FUZZ_SUM, VANTOREL_FUZZ_SECOND, VANTOREL_FUZZ_CHART,
//   VANTOREL_FUZZ_WATERFALL  1 for the optional modes it answers; VANTOREL_FUZZ_OWN_RECORD and
//                            VANTOREL_FUZZ_OWN_POSITIONS 1 for a reader that installs its records
//                            or stores its positions itself; VANTOREL_FUZZ_DUMP 1 asks for the
//                            list-mode diagnostics file
// Only the reader kit is included, never the reader's own header, so a reader may move between
// folders without touching its fuzz target.
//
// With VANTOREL_FUZZ_KIT_READER (a built-in kit reader's name, e.g. ChnReader) it fuzzes that
// reader's load and record entries instead: the first input byte picks the scratch file's
// extension, the rest is the file; load, records 1 to 3, then free.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/ReaderMemberCall.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "support/ReaderFuzzDriver.h"

#ifdef VANTOREL_FUZZ_KIT_READER
#include "readers/plugin/BuiltInReaders.h"

#define VANTOREL_KIT_ENTRY_(reader, entry) reader##entry
#define VANTOREL_KIT_ENTRY(reader, entry) VANTOREL_KIT_ENTRY_(reader, entry)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".sscx", ".chn", ".spc", ".p7b", ".an1", ".txt", ".csv", ".dat"};
  const std::string path = WriteReaderFuzzInput(data + 1, size - 1, kExtensions[data[0] % 8]);
  KitIo io;
  if (path.empty() || !io.file.Open(path, "rb")) return 0;
  io.size = static_cast<uint32_t>(size - 1);
  io.name = GetFileNamePart(path);
  Reader_IO_Table table = TableOver(io);
  Reader_File_Data file;
  if (VANTOREL_KIT_ENTRY(VANTOREL_FUZZ_KIT_READER, _Load_File)(&file, &table, 8) >= 0) {
    Reader_Record_Data record;
    for (int number = 1; number <= 3; ++number) {
      VANTOREL_KIT_ENTRY(VANTOREL_FUZZ_KIT_READER, _Get_Record)(&file, &table, &record, number, 1, 1, 1);
    }
    Free_Record_Data(&record);
  }
  Free_File_Data(&file);
  return 0;
}

#else

#ifndef VANTOREL_FUZZ_READER
#error "VANTOREL_FUZZ_READER names the SpectrumReader member to fuzz"
#endif
#ifndef VANTOREL_FUZZ_EXTENSION
#define VANTOREL_FUZZ_EXTENSION ".dat"
#endif
#ifndef VANTOREL_FUZZ_INFO
#define VANTOREL_FUZZ_INFO 0
#endif
#ifndef VANTOREL_FUZZ_SUM
#define VANTOREL_FUZZ_SUM 0
#endif
#ifndef VANTOREL_FUZZ_SECOND
#define VANTOREL_FUZZ_SECOND 0
#endif
#ifndef VANTOREL_FUZZ_CHART
#define VANTOREL_FUZZ_CHART 0
#endif
// DUMP: the list-mode diagnostics file is asked for (written beside the input, in the scratch folder).
#ifndef VANTOREL_FUZZ_DUMP
#define VANTOREL_FUZZ_DUMP 0
#endif
// 1 for a reader whose second-spectrum records are read with READER_READ.
#ifndef VANTOREL_FUZZ_SECOND_BY_READ
#define VANTOREL_FUZZ_SECOND_BY_READ 0
#endif
#ifndef VANTOREL_FUZZ_WATERFALL
#define VANTOREL_FUZZ_WATERFALL 0
#endif
// OWN_RECORD: the reads install record slot 1 themselves (the driver accepts no read result);
// OWN_POSITIONS: the open writes the record positions itself.
#ifndef VANTOREL_FUZZ_OWN_RECORD
#define VANTOREL_FUZZ_OWN_RECORD 0
#endif
#ifndef VANTOREL_FUZZ_OWN_POSITIONS
#define VANTOREL_FUZZ_OWN_POSITIONS 0
#endif

namespace {

int Call(int mode, int record, int64_t position, const std::string& path, const std::string& device) {
  return CallReaderMember(&SpectrumReader::VANTOREL_FUZZ_READER, mode, record, position, path, device);
}

// The record read for a chart sum, on what the loader's run left.
void ReadForSum() {
  if (g_RecordCount > 0) Call(READER_READ_FOR_SUM, 1, g_RecordPositions.Get(1), g_CurrentFilePath, g_FileDevicePath);
}

// The waterfall rows of the first and the last record.
void ReadForWaterfall() {
  for (int record : std::set<int>{1, g_RecordCount}) {
    if (record > 0) Call(READER_READ_FOR_WATERFALL, record, g_RecordPositions.Get(record), g_CurrentFilePath, g_FileDevicePath);
  }
}

// The chart's window rates of the first and the last record, with windows reaching past both
// ends of any spectrum and the normalisation window in use.
void ReadForChart() {
  if (g_RecordCount <= 0) return;
  for (int record : std::set<int>{1, g_RecordCount}) {
    g_ChartSumChannelLow = -7, g_ChartSumChannelEnd = 1 << 30;
    g_ChartNormChannelLow = -1, g_ChartNormChannelEnd = 40000;
    g_ChartEnergyWindows.applied = 1, g_ChartEnergyWindows.norm_mode = 2;
    Call(READER_READ_FOR_CHART, record, g_RecordPositions.Get(record), g_CurrentFilePath, g_FileDevicePath);
  }
}

// The bytes as a second spectrum: its own detection, device path, open and reads.
void ReadAsSecondSpectrum(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, VANTOREL_FUZZ_EXTENSION);
  if (path.empty() || Call(READER_DETECT, 0, 0, path, "") != 1) return;
  if (VANTOREL_FUZZ_INFO) Call(READER_INFO, 0, 0, path, "");
  const std::string device = VANTOREL_FUZZ_INFO ? g_ReadDevicePath : "";
  const int count = Call(READER_OPEN_SECOND, 0, 0, path, device);
  if (count <= 0) return;
  for (int record : std::set<int>{1, count}) {
    Call(VANTOREL_FUZZ_SECOND_BY_READ ? READER_READ : READER_READ_SECOND, record, g_ScanRecordPositions.Get(record), path,
         device);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReaderOptions options;
  options.extension = VANTOREL_FUZZ_EXTENSION;
  options.hasInfo = VANTOREL_FUZZ_INFO;
  options.installsReadResult = !VANTOREL_FUZZ_OWN_RECORD;
  options.positionsFromScan = !VANTOREL_FUZZ_OWN_POSITIONS;
  g_ListModeDumpRequested = VANTOREL_FUZZ_DUMP;
  FuzzReader(data, size, &SpectrumReader::VANTOREL_FUZZ_READER, options);
  if (VANTOREL_FUZZ_SUM) ReadForSum();
  if (VANTOREL_FUZZ_CHART) ReadForChart();
  if (VANTOREL_FUZZ_WATERFALL) ReadForWaterfall();
  if (VANTOREL_FUZZ_SECOND || VANTOREL_FUZZ_SECOND_BY_READ) ReadAsSecondSpectrum(data, size);
  return 0;
}

#endif  // VANTOREL_FUZZ_KIT_READER
