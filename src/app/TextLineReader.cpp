#include "app/TextLineReader.h"

#include <algorithm>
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

// A limit above the line buffer is a programming error: the box, then the end of the program.
int RefuseLimit(char* buffer) {
  platform::Host().MessageBox("Out of bounds in \"text_fgets\" function", "Outside Array", platform::MB_OK);
  EndProcess(0);
  if (buffer != nullptr) buffer[0] = '\0';
  return 0;
}

// g_LastLineStart keeps the low 32 bits of the offset.
void NoteLineStart(int64_t start) {
  g_LastLineStart = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(start) & 0xFFFFFFFFu));
}

}  // namespace

int text_fgets(char* buffer, int limit, platform::File& file) {
  if (limit > kTextLineLimit) return RefuseLimit(buffer);
  if (limit < 0) limit = 0;

  int64_t start = file.Tell();
  NoteLineStart(start);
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

namespace {

// The buffer is filled this many bytes at a time (more when a line needs it).
constexpr size_t kSourceBlock = 64 * 1024;

// The first line end in text[from, to), or `to` when there is none.
size_t FindLineEnd(const char* text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (IsLineEnd(text[i])) return i;
  }
  return to;
}

}  // namespace

BufferedLineSource::BufferedLineSource(platform::File& file) : fileBytes_(std::in_place, file), file_(*fileBytes_) {
  position_ = std::max<int64_t>(file_.Tell(), 0);
  dataStart_ = position_;
}

BufferedLineSource::BufferedLineSource(LineBytes& bytes) : file_(bytes) {
  position_ = std::max<int64_t>(file_.Tell(), 0);
  dataStart_ = position_;
}

std::string_view BufferedLineSource::Peek(size_t wanted) {
  const size_t have = Available(wanted);
  if (have == 0) return {};
  return std::string_view(data_.get() + (position_ - dataStart_), have);
}

void BufferedLineSource::Skip(size_t count) { position_ += static_cast<int64_t>(count); }

BufferedLineSource::~BufferedLineSource() {
  // The file stands after the bytes read ahead; put it where the next line starts.
  if (dataStart_ + static_cast<int64_t>(dataLength_) != position_) file_.Seek(position_);
}

size_t BufferedLineSource::Available(size_t wanted) {
  const size_t offset = static_cast<size_t>(position_ - dataStart_);
  const size_t have = dataLength_ - offset;
  if (have >= wanted || fileEnded_) return std::min(have, wanted);
  // A source that has to refill goes on reading lines: room for several of the longest, so a
  // refill moves the few bytes left over instead of nearly the whole buffer for every line.
  const size_t least = std::max(wanted, kSourceBlock);
  const size_t size = dataCapacity_ == 0 ? least : std::max(least, 4 * wanted);
  if (dataCapacity_ < size) {
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    if (have > 0) std::memcpy(bigger.get(), data_.get() + offset, have);
    data_ = std::move(bigger);
    dataCapacity_ = size;
  } else {
    std::memmove(data_.get(), data_.get() + offset, have);
  }
  dataStart_ = position_;
  dataLength_ = have;
  while (dataLength_ < wanted && !fileEnded_) {
    const size_t room = dataCapacity_ - dataLength_;
    const size_t got = file_.Read(data_.get() + dataLength_, room);
    dataLength_ += got;
    if (got < room) fileEnded_ = true;
  }
  return std::min(dataLength_, wanted);
}

int BufferedLineSource::ReadLine(char* buffer, int limit) {
  if (limit > kTextLineLimit) return RefuseLimit(buffer);
  if (limit < 0) limit = 0;
  NoteLineStart(position_);

  // The line's bytes and the two after them, which decide how long a line end is.
  const size_t lineBytes = static_cast<size_t>(limit);
  size_t have = Available(lineBytes + 2);
  const size_t n = std::min(have, lineBytes);
  if (n == 0) {
    buffer[0] = '\0';
    return 0;
  }
  const char* text = data_.get() + (position_ - dataStart_);
  size_t end = FindLineEnd(text, 0, n);
  std::memcpy(buffer, text, end);
  buffer[end] = '\0';

  if (end == n) {
    // No line end among the bytes returned: the rest of the line is skipped, as far as
    // text_fgets looks for its end.
    const size_t skipTo = n + static_cast<size_t>(kMaxSkipBlocks) * kSkipBlock;
    have = Available(skipTo + 2);
    text = data_.get() + (position_ - dataStart_);
    end = FindLineEnd(text, n, std::min(have, skipTo));
    if (end == std::min(have, skipTo)) {
      position_ += static_cast<int64_t>(end);
      return 1;
    }
  }
  const char next1 = end + 1 < have ? text[end + 1] : 0;
  const char next2 = end + 2 < have ? text[end + 2] : 0;
  position_ += static_cast<int64_t>(end + static_cast<size_t>(LineEndLength(text[end], next1, next2)));
  return 1;
}
