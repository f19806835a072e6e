// The built-in kit readers' load and record entries over arbitrary bytes, one reader per run
// (tests/fuzz/FuzzEntry.h; the table fuzz_kit_readers.inc holds a VANTOREL_KIT_FUZZ_ENTRY(name,
// reader) line per reader): the first input byte picks the scratch file's extension, the rest is
// the file; load, records 1 to 3, then free.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEntry.h"
#include "readers/plugin/BuiltInReaders.h"
#include "support/ReaderFuzzDriver.h"

namespace {

struct KitFuzzEntry {
  const char* name;
  decltype(&ChnReader_Load_File) load;
  decltype(&ChnReader_Get_Record) record;
};

const KitFuzzEntry kEntries[] = {
#define VANTOREL_KIT_FUZZ_ENTRY(name, reader) {#name, reader##_Load_File, reader##_Get_Record},
#include "fuzz_kit_readers.inc"
#undef VANTOREL_KIT_FUZZ_ENTRY
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ChosenFuzzEntry(kEntries);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const KitFuzzEntry& entry = ChosenFuzzEntry(kEntries);
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".sscx", ".chn", ".spc", ".p7b", ".an1", ".txt", ".csv", ".dat"};
  const std::string path = WriteReaderFuzzInput(data + 1, size - 1, kExtensions[data[0] % 8]);
  KitIo io;
  if (path.empty() || !io.file.Open(path, "rb")) return 0;
  io.size = static_cast<uint32_t>(size - 1);
  io.name = GetFileNamePart(path);
  Reader_IO_Table table = TableOver(io);
  Reader_File_Data file;
  if (entry.load(&file, &table, 8) >= 0) {
    Reader_Record_Data record;
    for (int number = 1; number <= 3; ++number) entry.record(&file, &table, &record, number, 1, 1, 1);
    Free_Record_Data(&record);
  }
  Free_File_Data(&file);
  return 0;
}
