// The library's readers over arbitrary bytes, one per run (tests/fuzz/FuzzEntry.h): the table
// fuzz_morvil_readers.inc holds a MORVIL_FUZZ_ENTRY(name, reader, extension) line per reader.
#include "FuzzEntry.h"
#include "MorvilFuzzDriver.h"

// Any reader of the library: each has this signature, whatever header declares it.
namespace morvil {
#define MORVIL_FUZZ_ENTRY(name, reader, extension) void reader(TSpectrum&);
#include "fuzz_morvil_readers.inc"
#undef MORVIL_FUZZ_ENTRY
}  // namespace morvil

namespace {

struct MorvilFuzzEntry {
  const char* name;
  void (*reader)(morvil::TSpectrum&);
  const char* extension;
};

const MorvilFuzzEntry kEntries[] = {
#define MORVIL_FUZZ_ENTRY(name, reader, extension) {#name, morvil::reader, extension},
#include "fuzz_morvil_readers.inc"
#undef MORVIL_FUZZ_ENTRY
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ChosenFuzzEntry(kEntries);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MorvilFuzzEntry& entry = ChosenFuzzEntry(kEntries);
  FuzzMorvilReader(entry.reader, data, size, entry.extension);
  return 0;
}
