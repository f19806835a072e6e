// Feeds arbitrary bytes as a converted record's SPE file to the summing dialog's parse: channels
// outside the sum are never written and the times never become NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "second/SampleSum.h"
#include "stores/SecondStores.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".spe");
  if (path.empty()) return 0;
  g_SampleSumLiveTime = g_SampleSumRealTime = 0.0;
  AddConvertedSumFile(path);
  if (std::isnan(g_SampleSumLiveTime) || std::isnan(g_SampleSumRealTime)) __builtin_trap();
  return 0;
}
