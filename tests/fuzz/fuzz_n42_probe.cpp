// Arbitrary bytes as an existing file that the N42 2011 writer probes before adding a measurement
// to it: the answer is a measurement count or -1, -2 or -3; the calibration entries stay within
// their table, and a closing tag found lies inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/ReaderFuzzDriver.h"
#include "writers/N42Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".n42");
  if (path.empty()) return 0;
  ResetAllStores();
  const int result = WriteN42v2012File({4, 0, path});
  if (result < -3 || result == -1) __builtin_trap();  // the file is there to open
  if (g_N42FileCalibrationCount < 0 || g_N42FileCalibrationCount > kN42FileCalibrationCapacity) __builtin_trap();
  for (int k = 0; k < g_N42FileCalibrationCount; ++k) {
    const int points = g_N42FileCalibrations[k].pointCount;
    if (points < 0 || points > kN42FilePointCapacity + 2) __builtin_trap();
  }
  if (result >= 0 && (g_N42CloseTagPosition < 0 || g_N42CloseTagPosition + 20 > static_cast<int64_t>(size))) {
    __builtin_trap();
  }
  return 0;
}
