// Feeds arbitrary text to the helpers that read numbers and durations out of files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/NumericHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  volatile double sink = IsoDurationToSeconds(text);
  sink = platform::Atof(text);
  sink = platform::Atol(text);
  const std::string utf8 = platform::Cp1252ToUtf8(text);
  const std::string back = platform::Utf8ToCp1252(utf8);
  if (back != text) __builtin_trap();  // every Windows-1252 text survives the round trip
  (void)sink;
  return 0;
}
