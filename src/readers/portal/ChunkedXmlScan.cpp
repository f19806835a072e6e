#include "readers/portal/ChunkedXmlScan.h"

#include <cstdio>

namespace portal {

namespace {

void Keep(std::string& out, int c) {
  if (out.size() < kChunkedScanLimit) out.push_back(static_cast<char>(c));
}

}  // namespace

// Both scanners take one byte at a time from the stream's own buffer: the file then stands exactly
// behind the last byte taken, and the text scanner gives its '<' back, without a seek.
std::string ReadXmlTagChunked(platform::File& file) {
  std::FILE* stream = file.Handle();
  if (stream == nullptr) return "#";
  std::string out;
  for (;;) {
    const int c = getc_unlocked(stream);
    if (c == EOF) return "#";
    if (c == '<') {
      out.assign(1, '<');
    } else if (!out.empty()) {
      if (c == '>') {
        out.push_back('>');
        return out;
      }
      if (c >= 0x20) Keep(out, c);
    }
  }
}

std::string ReadXmlTextChunked(platform::File& file) {
  std::FILE* stream = file.Handle();
  if (stream == nullptr) return "#";
  std::string out;
  for (;;) {
    const int c = getc_unlocked(stream);
    if (c == EOF) return "#";
    if (c == '<') {
      std::ungetc(c, stream);
      return out;
    }
    if (c >= 0x20 && c <= 0x7F) Keep(out, c);
  }
}

}  // namespace portal
