// Arbitrary bytes as an existing file that the PCF writer is asked to add a spectrum to: it adds
// one only to a file whose first record names a width of at least one data record, never touches
// the old bytes, and leaves the file whole when it refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"
#include "writers/PcfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".pcf");
  if (path.empty()) return 0;
  ResetAllStores();
  g_ReadChannelCount = 100;
  for (int k = 1; k <= 100; ++k) g_ReadCounts[k] = k;
  g_ReadCalibCoeffs[3] = 3.0;
  const std::string old(reinterpret_cast<const char*>(data), size);
  const int result = WritePcfFile({0, 0, path});
  std::string now;
  if (!platform::ReadWholeFile(path, now)) __builtin_trap();
  if (result == 0) {
    if (now != old) __builtin_trap();
    return 0;
  }
  if (result != 1 && result != 11) __builtin_trap();
  const int records = size >= 2 ? data[0] | (data[1] << 8) : 0;
  if (size < 256 || records < 2 || now.compare(0, size, old) != 0 || now.size() % 256 != 0) __builtin_trap();
  return 0;
}
