// Feeds arbitrary bytes as a library file to its reader: every block stays within the second
// spectrum's limits (channels, pairs, table and labels), whatever the ranges and counts declare.
#include <cstddef>
#include <cstdint>
#include <string>

#include "second/LibrarySpectrumFile.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".spe");
  if (path.empty()) return 0;
  LibrarySpectrumData parsed;
  int error = 0;
  if (ParseLibrarySpectrumFile(path, parsed, error) != LibraryParse::Read) return 0;
  if (parsed.channelCount < 0 || parsed.channelCount > 32901 || parsed.counts.size() > 32901 ||
      parsed.pairs.size() > 99 || parsed.energies.size() > 32998 || parsed.labels.size() > 500) {
    __builtin_trap();
  }
  for (const SecondPeakLabel& label : parsed.labels) {
    if (label.position < 0.0 || label.text.size() > 100) __builtin_trap();
  }
  return 0;
}
