// Every reader of the loader over arbitrary bytes, one reader per run (tests/fuzz/FuzzEntry.h),
// the way its callers use it: the loader's detection, READER_INFO where the reader has it, the
// record scan and the first, second and last records read and installed; where the reader answers
// them, the first record read for a chart sum, and the same bytes opened and read as a second
// spectrum.
//
// The table fuzz_readers.inc holds one VANTOREL_READER_FUZZ_ENTRY(name, member, extension, modes)
// line per reader (vantorel_reader_fuzz, cmake/Vantorel.cmake): the SpectrumReader member, the
// input file's extension, and the kFuzz* modes below it answers.  Only the reader kit is included,
// never a reader's own header, so a reader may move between folders without touching this file.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzEntry.h"
#include "fuzz/ReaderMemberCall.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// The optional modes a reader answers.  DUMP asks for the list-mode diagnostics file (written
// beside the input, in the scratch folder); SECOND_BY_READ reads the second spectrum's records
// with READER_READ; OWN_RECORD: the reads install record slot 1 themselves (the driver accepts no
// read result); OWN_POSITIONS: the open writes the record positions itself.
enum : unsigned {
  kFuzzINFO = 1u << 0,
  kFuzzSUM = 1u << 1,
  kFuzzSECOND = 1u << 2,
  kFuzzSECOND_BY_READ = 1u << 3,
  kFuzzCHART = 1u << 4,
  kFuzzDUMP = 1u << 5,
  kFuzzWATERFALL = 1u << 6,
  kFuzzOWN_RECORD = 1u << 7,
  kFuzzOWN_POSITIONS = 1u << 8,
};

using ReaderCall = int (*)(int mode, int record, int64_t position, const std::string& path, const std::string& device);
using ReaderFuzz = int (*)(const uint8_t* data, size_t size, const FuzzReaderOptions& options);

struct ReaderFuzzEntry {
  const char* name;
  ReaderCall call;
  ReaderFuzz fuzz;
  const char* extension;
  unsigned modes;
};

const ReaderFuzzEntry kEntries[] = {
#define VANTOREL_READER_FUZZ_ENTRY(name, member, extension, modes)                                          \
  {#name,                                                                                                   \
   [](int mode, int record, int64_t position, const std::string& path, const std::string& device) {        \
     return CallReaderMember(&SpectrumReader::member, mode, record, position, path, device);                \
   },                                                                                                       \
   [](const uint8_t* data, size_t size, const FuzzReaderOptions& options) {                                 \
     return FuzzReader(data, size, &SpectrumReader::member, options);                                       \
   },                                                                                                       \
   extension, modes},
#include "fuzz_readers.inc"
#undef VANTOREL_READER_FUZZ_ENTRY
};

const ReaderFuzzEntry& Chosen() { return ChosenFuzzEntry(kEntries); }
bool Answers(unsigned mode) { return (Chosen().modes & mode) != 0; }

int Call(int mode, int record, int64_t position, const std::string& path, const std::string& device) {
  return Chosen().call(mode, record, position, path, device);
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
  const std::string path = WriteReaderFuzzInput(data, size, Chosen().extension);
  if (path.empty() || Call(READER_DETECT, 0, 0, path, "") != 1) return;
  if (Answers(kFuzzINFO)) Call(READER_INFO, 0, 0, path, "");
  const std::string device = Answers(kFuzzINFO) ? g_ReadDevicePath : "";
  const int count = Call(READER_OPEN_SECOND, 0, 0, path, device);
  if (count <= 0) return;
  for (int record : std::set<int>{1, count}) {
    Call(Answers(kFuzzSECOND_BY_READ) ? READER_READ : READER_READ_SECOND, record, g_ScanRecordPositions.Get(record), path,
         device);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Chosen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each input is a file of its own: what the last one's readers found damaged is forgotten.
  ClearReadDamageNotes();
  FuzzReaderOptions options;
  options.extension = Chosen().extension;
  options.hasInfo = Answers(kFuzzINFO);
  options.installsReadResult = !Answers(kFuzzOWN_RECORD);
  options.positionsFromScan = !Answers(kFuzzOWN_POSITIONS);
  g_ListModeDumpRequested = Answers(kFuzzDUMP);
  Chosen().fuzz(data, size, options);
  if (Answers(kFuzzSUM)) ReadForSum();
  if (Answers(kFuzzCHART)) ReadForChart();
  if (Answers(kFuzzWATERFALL)) ReadForWaterfall();
  if (Answers(kFuzzSECOND) || Answers(kFuzzSECOND_BY_READ)) ReadAsSecondSpectrum(data, size);
  return 0;
}

