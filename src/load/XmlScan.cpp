#include "load/XmlScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"

void MarkXmlWindowUsedUp() { g_XmlWindow.index = g_XmlWindow.count; }

namespace {

bool UsedUp() { return g_XmlWindow.index >= g_XmlWindow.count; }

// Loads the window from the file's position; false when no byte came (the end of the file).
bool Refill(platform::File& file) {
  XmlScanWindow& w = g_XmlWindow;
  w.start = std::max<int64_t>(file.Tell(), 0);
  w.count = static_cast<int>(file.Read(w.bytes, kXmlWindowSize));
  w.index = -1;
  return w.count > 0;
}

// The reload at the start of a scan.  At the very start of the file it passes over a byte-order
// mark (the bytes above 127 among the first three) and, when asked, a leading 0 byte.
bool RefillForScan(platform::File& file, bool skipLeadingZero) {
  if (!Refill(file)) return false;
  XmlScanWindow& w = g_XmlWindow;
  if (w.start == 0) {
    int skip = (skipLeadingZero && w.bytes[0] == 0) ? 1 : 0;
    for (int i = 0; i < 3 && i < w.count; ++i) {
      if (static_cast<unsigned char>(w.bytes[i]) > 127) ++skip;
    }
    w.index = skip - 1;
  }
  return true;
}

// The next byte of the file, reloading the window when it is used up; false at the end.  A window
// that came up short held the end of the file: the scans set the file position back into it, and
// reloading from there would hand out its bytes a second time.  At the end the file is left after
// its last byte, with the window used up.
bool NextByte(platform::File& file, unsigned char& byte) {
  XmlScanWindow& w = g_XmlWindow;
  if (++w.index >= w.count) {
    if (w.count < kXmlWindowSize || !Refill(file)) {
      w.index = w.count;
      file.Seek(w.start + w.count);
      return false;
    }
    w.index = 0;
  }
  byte = static_cast<unsigned char>(w.bytes[w.index]);
  return true;
}

// The first non-zero byte after the one examined last, without consuming anything: from the
// window, and beyond it from the file.  0 at the end of the file.
unsigned char PeekNextNonZero(platform::File& file) {
  const XmlScanWindow& w = g_XmlWindow;
  for (int i = w.index + 1; i < w.count; ++i) {
    if (w.bytes[i] != 0) return static_cast<unsigned char>(w.bytes[i]);
  }
  if (w.count < kXmlWindowSize) return 0;  // the window holds the end of the file
  const int64_t here = file.Tell();
  unsigned char ahead[8] = {};
  const size_t n = file.Read(ahead, sizeof ahead);
  file.Seek(here);
  for (size_t i = 0; i < n; ++i) {
    if (ahead[i] != 0) return ahead[i];
  }
  return 0;
}

// What a byte means to the text scan, looked up once per byte.
enum class TextByte : unsigned char { Plain, TagStart, Zero, Suspicious };
struct TextByteTable {
  TextByte kind[256];
  constexpr TextByteTable() : kind() {
    for (int c = 1; c < 9; ++c) kind[c] = TextByte::Suspicious;
    kind[static_cast<unsigned char>('?')] = TextByte::Suspicious;
    kind[static_cast<unsigned char>('<')] = TextByte::TagStart;
    kind[0] = TextByte::Zero;
  }
};
constexpr TextByteTable kTextBytes;

// Whether none of the n bytes is one the table marks other than "<" (0 .. 8 and "?"), eight at a
// time: a byte below 9 borrows into its top bit when 9 is taken from it, and "?" becomes 0 when
// XORed with itself.  The test answers exactly whether any such byte is there.
bool RunIsPlain(const unsigned char* p, int n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x;
    std::memcpy(&x, p + k, 8);
    const uint64_t q = x ^ (kOnes * '?');
    if ((((x - kOnes * 9) & ~x) | ((q - kOnes) & ~q)) & kHighs) return false;
  }
  for (; k < n; ++k) {
    if (p[k] < 9 || p[k] == '?') return false;
  }
  return true;
}

bool IsPrintable(unsigned char c) { return c >= '!' && c <= '~'; }

// Appends to a result that keeps its first capacity - 1 characters and overwrites its last place
// with each later one.
void Append(int& length, int capacity, unsigned char c) {
  if (length < capacity) {
    g_XmlText[length++] = static_cast<char>(c);
  } else {
    g_XmlText[capacity - 1] = static_cast<char>(c);
  }
}

}  // namespace

std::string SpectrumReader::ReadXmlText(platform::File& file) {
  const int length = ScanXmlText(file);
  if (length < 0) return kXmlEndOfFile;
  return std::string(g_XmlText, static_cast<size_t>(length));
}

int ScanXmlText(platform::File& file) {
  XmlScanWindow& w = g_XmlWindow;
  if (UsedUp() || file.Tell() == 0) {
    if (!RefillForScan(file, true)) return -1;
  }
  // Long texts (channel lists) are the bulk of a file: work through the window in place instead
  // of byte by byte through NextByte, with the same reloads and the same result.
  int length = 0;
  char* const out = g_XmlText;
  for (;;) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(w.bytes);
    const int count = w.count;
    int i = w.index + 1;
    unsigned corrupt = 0;
    // The run up to the next "<" (or the window's end) is copied whole when it holds no byte
    // that needs a look; otherwise the loop below takes it byte by byte.
    {
      const void* hit = std::memchr(bytes + i, '<', static_cast<size_t>(count - i));
      const int end = hit != nullptr ? static_cast<int>(static_cast<const unsigned char*>(hit) - bytes) : count;
      if (RunIsPlain(bytes + i, end - i) && length + (end - i) <= kXmlTextCapacity) {
        std::memcpy(out + length, bytes + i, static_cast<size_t>(end - i));
        length += end - i;
        i = end;
      }
    }
    for (; i < count; ++i) {
      const unsigned char c = bytes[i];
      const TextByte kind = kTextBytes.kind[c];
      if (kind != TextByte::Plain) {
        if (kind == TextByte::TagStart) break;
        if (kind == TextByte::Zero) continue;
        ++corrupt;
      }
      if (length < kXmlTextCapacity) {
        out[length++] = static_cast<char>(c);
      } else {
        out[kXmlTextCapacity - 1] = static_cast<char>(c);
      }
    }
    g_CorruptCharCount += corrupt;
    if (i < count) {
      w.index = i - 1;  // the next scan sees the "<" again
      break;
    }
    // The window is used up: reload it, as NextByte does.
    w.index = count - 1;
    if (w.count < kXmlWindowSize || !Refill(file)) {
      w.index = w.count;
      file.Seek(w.start + w.count);
      return -1;  // a text without its "<" is dropped
    }
  }
  // In the last part of the file, leave the file at the byte before the "<".  Never at 0: the next
  // scan would take the file for just opened and read it again from the start.
  if (w.count < kXmlWindowSize && w.start + w.index > 0) file.Seek(w.start + w.index);
  return length;
}

std::string SpectrumReader::ReadXmlTag(platform::File& file) {
  XmlScanWindow& w = g_XmlWindow;
  if (UsedUp() || file.Tell() == 0) {
    if (!RefillForScan(file, false)) return kXmlEndOfFile;
  }
  unsigned char c = 0;
  // Pass over the text before the tag a window at a time.
  for (;;) {
    const int from = w.index + 1;
    if (from < w.count) {
      const void* hit = std::memchr(w.bytes + from, '<', static_cast<size_t>(w.count - from));
      if (hit != nullptr) {
        w.index = static_cast<int>(static_cast<const char*>(hit) - w.bytes);
        break;
      }
      w.index = w.count - 1;
    }
    if (!NextByte(file, c)) return kXmlEndOfFile;
    if (c == '<') break;
  }
  g_XmlTagStart = w.start + w.index;

  int length = 0;
  Append(length, kXmlTagCapacity, '<');
  int64_t appended = 0;
  unsigned char previous = '<';
  do {
    if (!NextByte(file, c)) return kXmlEndOfFile;  // the file ends inside the tag
    if (c == 0) continue;
    // A control byte or "?" is a sign of damage unless it sits in "<?xml" or "?>": its
    // neighbours (zero bytes passed over) tell.
    if (c < 9 || c == '?') {
      const unsigned char next = PeekNextNonZero(file);
      if (!IsPrintable(previous) && next != '>' && next != 'x') ++g_CorruptCharCount;
    }
    Append(length, kXmlTagCapacity, c);
    ++appended;
    previous = c;
  } while (c != '>');

  if (w.count < kXmlWindowSize) file.Seek(g_XmlTagStart + appended);
  return std::string(g_XmlText, static_cast<size_t>(length));
}

int SpectrumReader::DetectXmlDeclaration(platform::File& file) {
  unsigned char head[20];
  const int n = static_cast<int>(file.Read(head, sizeof head));
  auto at = [&](int i) { return i < n ? static_cast<int>(head[i]) : -1; };  // past the end never matches

  int i = -1;
  for (int k = 0; k < 5; ++k) {
    if (at(k) == '<') {
      i = k;
      break;
    }
  }
  if (i < 0) return 0;
  for (char expected : {'?', 'x', 'm', 'l', ' ', 'v'}) {
    ++i;
    if (at(i) == 0) ++i;  // the high byte of a 16-bit character
    if (at(i) != expected) return 0;
  }
  return i <= 10 ? 1 : 2;
}
