// Reads arbitrary bytes line by line.  Every call must consume at least one byte, stay inside the
// buffer and its limit, and the reading must end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the two limits the lines are read with, in turn.
  const int limits[2] = {1 + data[0] * 235, 1 + data[1] % 64};
  const std::string path = WriteReaderFuzzInput(data + 2, size - 2, ".txt");
  platform::File file;
  if (path.empty() || !file.Open(path, "rb")) return 0;
  const int64_t length = static_cast<int64_t>(size - 2);

  static std::vector<char> buffer(kTextLineLimit + 2);
  int64_t previous = 0;
  for (size_t call = 0;; ++call) {
    const int limit = limits[call % 2];
    buffer[static_cast<size_t>(limit) + 1] = 'G';  // a guard just past the caller's room
    const int got = text_fgets(buffer.data(), limit, file);
    if (buffer[static_cast<size_t>(limit) + 1] != 'G') __builtin_trap();
    if (strnlen(buffer.data(), static_cast<size_t>(limit) + 1) > static_cast<size_t>(limit)) __builtin_trap();
    if (got == 0) {
      if (buffer[0] != '\0') __builtin_trap();
      break;
    }
    const int64_t here = file.Tell();
    if (here <= previous || here > length) __builtin_trap();  // each line moves on, never past the end
    previous = here;
  }
  return 0;
}
