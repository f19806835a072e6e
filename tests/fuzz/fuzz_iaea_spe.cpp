// The IAEA SPE reader over arbitrary bytes, the way the loader calls it: detection, the record
// scan, and the first, second and last records read and installed.
#include <cstddef>
#include <cstdint>

#include "load/ReaderFuzzDriver.h"
#include "load/SpectrumReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReaderOptions options;
  options.extension = ".spe";
  options.hasInfo = false;
  return FuzzReader(data, size, &SpectrumReader::ReadIaeaSpeFile, options);
}
