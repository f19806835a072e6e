#include "readers/portal/ChunkedXmlScan.h"

#include <cstdint>

namespace portal {

namespace {

// Read-ahead of one call; the file is put back to the exact end of the token before the return.
constexpr size_t kChunk = 256;

void Keep(std::string& out, char c) {
  if (out.size() < kChunkedScanLimit) out.push_back(c);
}

}  // namespace

std::string ReadXmlTagChunked(platform::File& file) {
  std::string out;
  char chunk[kChunk];
  for (;;) {
    const int64_t start = file.Tell();
    const size_t n = file.Read(chunk, sizeof chunk);
    if (n == 0 || start < 0) return "#";
    for (size_t i = 0; i < n; ++i) {
      const unsigned char b = static_cast<unsigned char>(chunk[i]);
      if (b == '<') {
        out.assign(1, '<');
      } else if (!out.empty()) {
        if (b == '>') {
          out.push_back('>');
          file.Seek(start + static_cast<int64_t>(i) + 1);
          return out;
        }
        if (b >= 0x20) Keep(out, static_cast<char>(b));
      }
    }
  }
}

std::string ReadXmlTextChunked(platform::File& file) {
  std::string out;
  char chunk[kChunk];
  for (;;) {
    const int64_t start = file.Tell();
    const size_t n = file.Read(chunk, sizeof chunk);
    if (n == 0 || start < 0) return "#";
    for (size_t i = 0; i < n; ++i) {
      const unsigned char b = static_cast<unsigned char>(chunk[i]);
      if (b == '<') {
        file.Seek(start + static_cast<int64_t>(i));
        return out;
      }
      if (b >= 0x20 && b <= 0x7F) Keep(out, static_cast<char>(b));
    }
  }
}

}  // namespace portal
