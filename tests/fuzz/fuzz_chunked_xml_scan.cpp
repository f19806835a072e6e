// Walks arbitrary bytes with the two chunked XML scanners called alternately, as the portal and
// SAM940 readers do.  A tag runs from "<" to ">" within its cap and ends right before the file
// position it leaves, a text stays within its cap and leaves the file at a "<", and the walk
// reaches the end of the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".xml");
  platform::File file;
  if (path.empty() || !file.Open(path, "rb")) return 0;
  const size_t callLimit = 4 * size + 16;
  for (size_t call = 0;; ++call) {
    if (call > callLimit) __builtin_trap();
    const bool tagCall = call % 2 == 0;
    const std::string got = tagCall ? portal::ReadXmlTagChunked(file) : portal::ReadXmlTextChunked(file);
    if (got == "#" && file.Eof()) break;
    const int64_t at = file.Tell();
    if (at < 0 || static_cast<size_t>(at) > size) __builtin_trap();
    if (tagCall) {
      if (got.size() < 2 || got.size() > portal::kChunkedScanLimit + 1) __builtin_trap();
      if (got.front() != '<' || got.back() != '>' || at == 0 || data[at - 1] != '>') __builtin_trap();
    } else {
      if (got.size() > portal::kChunkedScanLimit || static_cast<size_t>(at) >= size || data[at] != '<') __builtin_trap();
    }
  }
  return 0;
}
