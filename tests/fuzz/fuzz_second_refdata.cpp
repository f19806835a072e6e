// Feeds arbitrary bytes as the conversion library's SPE output to the second spectrum's parse:
// every value lands inside the store's capacity, the channel count stays within it, and channel 0
// holds a value only when the record starts there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "second/SecondConversion.h"
#include "stores/SecondStores.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".spe");
  if (path.empty()) return 0;
  SecondRefData parsed;
  if (ParseSecondRefData(path, parsed) != RefDataParse::Parsed) return 0;
  if (parsed.counts.size() != static_cast<size_t>(kSecondCountsCapacity) || parsed.channelCount < 2 ||
      parsed.channelCount >= kSecondCountsCapacity || (parsed.first > 0 && parsed.counts[0] != 0.0) ||
      (parsed.loaded && parsed.first < 0)) {
    __builtin_trap();
  }
  return 0;
}
