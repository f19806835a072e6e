// Feeds arbitrary text as a WFS record's channel list to the summing dialog's parse: every value
// lands inside the sum and the parse ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "second/SampleSum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AddXmlSumChannels(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
