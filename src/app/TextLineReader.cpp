#include "app/TextLineReader.h"

#include <cstddef>
#include <cstring>

#include "app/ProcessExit.h"
#include "platform/HostServices.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr int kSkipBlock = 1000;
constexpr int kMaxSkipBlocks = 100;

// The whole line is read at once and the file put back just past its end, instead of reading
// byte by byte; the buffer bounds the longest line a caller may ask for.
char g_lineBuffer[kTextLineLimit + 8];

bool IsLineEnd(char c) { return c == kCR || c == kLF; }

// Bytes of the line end that starts with `first`, given the two bytes after it (0 past the end
// of the file): CR CR LF is 3, CR LF and LF CR are 2, anything else 1.
int LineEndLength(char first, char next1, char next2) {
  if (first == kCR) {
    if (next1 == kCR && next2 == kLF) return 3;
    return next1 == kLF ? 2 : 1;
  }
  return next1 == kCR ? 2 : 1;
}

// The line end found at index i of block[0..n) (read from file position `blockStart`): puts the
// file just past it.  The look-ahead bytes that the block does not hold are read from the file.
void SkipLineEnd(platform::File& file, const char* block, int n, int i, int64_t blockStart) {
  char next[2] = {0, 0};
  int have = 0;
  for (int k = i + 1; k < n && have < 2; ++k) next[have++] = block[k];
  if (have < 2) {
    file.Seek(blockStart + n);
    file.Read(next + have, static_cast<size_t>(2 - have));  // a byte past the end stays 0
  }
  file.Seek(blockStart + i + LineEndLength(block[i], next[0], next[1]));
}

}  // namespace

int text_fgets(char* buffer, int limit, platform::File& file) {
  if (limit > kTextLineLimit) {
    platform::Host().MessageBox("Out of bounds in \"text_fgets\" function", "Outside Array", platform::MB_OK);
    EndProcess(0);
    if (buffer != nullptr) buffer[0] = '\0';
    return 0;
  }
  if (limit < 0) limit = 0;

  int64_t start = file.Tell();
  g_LastLineStart = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(start) & 0xFFFFFFFFu));
  int n = static_cast<int>(file.Read(g_lineBuffer, static_cast<size_t>(limit)));
  if (n <= 0) {
    buffer[0] = '\0';
    return 0;
  }

  for (int i = 0; i < n; ++i) {
    if (IsLineEnd(g_lineBuffer[i])) {
      std::memcpy(buffer, g_lineBuffer, static_cast<size_t>(i));
      buffer[i] = '\0';
      SkipLineEnd(file, g_lineBuffer, n, i, start);
      return 1;
    }
  }

  // No line end among the bytes read: the caller gets them, and the rest of the line is skipped.
  std::memcpy(buffer, g_lineBuffer, static_cast<size_t>(n));
  buffer[n] = '\0';
  char block[kSkipBlock];
  for (int b = 0; b < kMaxSkipBlocks; ++b) {
    int64_t blockStart = file.Tell();
    int got = static_cast<int>(file.Read(block, sizeof block));
    if (got <= 0) break;
    for (int i = 0; i < got; ++i) {
      if (IsLineEnd(block[i])) {
        SkipLineEnd(file, block, got, i, blockStart);
        return 1;
      }
    }
  }
  return 1;
}
