// The bare-number text readers: Type_5 (many numbers a line), Type_6 with the Toolkit TKA form
// (one number a line, the first two the times in a .TKA file) and Type_3 (one line of
// blank-separated numbers in a .ASC or .TXT file).  None has a header, so none gives a
// calibration, and each file is one spectrum read from its start.
#include <algorithm>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "readers/text/TextSpectra.h"

namespace {

constexpr size_t kProbeBytes = 2550;
constexpr size_t kNumberTextBytes = 200000;
constexpr int kNumberListLimit = 33000;
constexpr int kType3ValueLimit = 32900;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsSign(unsigned char c) { return c == '+' || c == '-'; }

// The one scan behind the Type_5 and Type_6 probes.  Type_5 wants ten numbers in all and at
// least two on the first line, and lets single commas separate them; Type_6 wants at most one
// number a line and no comma at all.  Both insist that an exponent carries its sign or a digit
// ("1e-3", "1e308"), and one exponent a number, so a date or a word that happens to start with a
// digit does not pass for a number.
enum class NumberLayout { ManyPerLine, OnePerLine };

bool NumberBytesClaimed(std::string_view bytes, NumberLayout layout) {
  const bool perLine = layout == NumberLayout::OnePerLine;
  if (bytes.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  double ignored = 0.0;
  if (!IsDigit(first) && !IsSign(first) && NonFiniteWordAt(bytes, 0, ignored) == 0) return false;
  int numbers = 0;
  bool afterComma = false, atTokenStart = true, exponentOpen = false, exponentSeen = false;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    double ignored = 0.0;
    // "nan" or "inf" in a number's place is a number the load then refuses, not another layout.
    if (const size_t word = atTokenStart ? NonFiniteWordAt(bytes, at, ignored) : 0; word > 0) {
      ++numbers;
      atTokenStart = false;
      afterComma = false;
      at += word - 1;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (exponentOpen) return false;
      if (perLine ? numbers >= 2 : numbers <= 1) return false;
      if (perLine) numbers = 0;
      afterComma = false;
      atTokenStart = true;
    } else if (c == ' ' || c == '\t') {
      if (exponentOpen) return false;
      afterComma = false;
      atTokenStart = true;
    } else if (c == ',') {
      if (perLine || exponentOpen || afterComma) return false;
      afterComma = true;
      atTokenStart = true;
    } else if (atTokenStart) {
      if (IsDigit(c)) {
        ++numbers;
        atTokenStart = false;
      } else if (!IsSign(c)) {
        return false;
      }
      afterComma = false;
      exponentOpen = false;
      exponentSeen = false;
    } else if (c == 'e' || c == 'E') {
      if (exponentSeen) return false;
      exponentOpen = true;
      exponentSeen = true;
    } else if (IsSign(c)) {
      if (!exponentOpen) return false;
      exponentOpen = false;
    } else if (IsDigit(c)) {
      exponentOpen = false;
    } else if (c != '.') {
      return false;
    }
  }
  return perLine || numbers >= 10;
}

// The number text of a Type_5 or Type_6 file ends at its first byte that no number, separator
// or line end uses (a "nan" or "inf" word counts as a number).
bool InNumberText(unsigned char c) {
  return (c >= '\t' && c <= '\r') || c == ' ' || IsDigit(c) || IsSign(c) || c == ',' || c == '.' || c == '/' ||
         c == 'e' || c == 'E';
}

// Parses the number text from `start` into the read counts; returns the channel count.
int ReadNumberText(ReaderFrame& frame, int64_t start) {
  std::string text = frame.ReadAt(start, kNumberTextBytes);
  size_t end = 0;
  double ignored = 0.0;
  while (end < text.size()) {
    if (const size_t word = NonFiniteWordAt(text, end, ignored); word > 0) {
      end += word;
    } else if (InNumberText(static_cast<unsigned char>(text[end]))) {
      ++end;
    } else {
      break;
    }
  }
  text.erase(end);
  return SetReadChannelCount(ParseNumberList(g_ReadCounts + 1, kNumberListLimit, text, 0));
}

bool IsTkaName(const std::string& path) { return PathNameEndsWith(path, ".TKA"); }

// ---- Type_5 ----

bool Type5Claimed(const std::string&, ReaderFrame& frame) {
  std::string_view bytes;
  const std::string probe = frame.ReadAt(0, kProbeBytes);
  bytes = probe;
  if (bytes.substr(0, 3) == kByteOrderMark) bytes.remove_prefix(3);
  return NumberBytesClaimed(bytes, NumberLayout::ManyPerLine);
}

int Type5Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  SetReadChannelCount(0);
  const int64_t start = frame.ReadAt(0, 3) == kByteOrderMark ? 3 : 0;
  return ReadNumberText(frame, start) > 0 ? request.record : 0;
}

// ---- Type_6 and TKA ----

bool Type6Claimed(const std::string&, ReaderFrame& frame) {
  return NumberBytesClaimed(frame.ReadAt(0, kProbeBytes), NumberLayout::OnePerLine);
}

int Type6Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  SetReadChannelCount(0);
  if (ReadNumberText(frame, 0) < 2) return 0;
  // A TKA file opens with the live and the real time; the two lines keep their channels, at 0.
  if (IsTkaName(request.path) && g_ReadCounts[1] > 0 && g_ReadCounts[1] <= g_ReadCounts[2]) {
    g_ReadLiveTime = g_ReadCounts[1];
    g_ReadRealTime = g_ReadCounts[2];
    g_ReadCounts[1] = 0;
    g_ReadCounts[2] = 0;
  }
  return request.record;
}

// ---- Type_3 ----

bool Type3Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "ASC") && !PathNameEndsWith(path, "TXT")) return false;
  int spaces = 0, lineFeeds = 0;
  const std::string probe = frame.ReadAt(0, kProbeBytes);
  for (size_t at = 0; at < probe.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(probe[at]);
    double ignored = 0.0;
    if (const size_t word = NonFiniteWordAt(probe, at, ignored); word > 0) {
      at += word - 1;
      continue;
    }
    if (!(c <= 0x0D || (c >= 0x20 && c <= 0x3B) || c == 'E' || c == 'e')) return false;
    spaces += c == ' ';
    lineFeeds += c == '\n';
  }
  return spaces >= 10 && lineFeeds <= 2;
}

// Only the blank separates Type_3 values; a line end inside a token belongs to it.  The file is
// read block by block, and a token keeps only as many characters as a number can use.
int Type3Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  constexpr size_t kBlock = 65536;
  constexpr size_t kTokenKeep = 64;
  ResetReadResult();
  SetReadChannelCount(0);
  int values = 0;
  std::string token;
  bool inToken = false;
  const auto store = [&] {
    if (inToken && values < kType3ValueLimit) SetReadChannel(values++, platform::Atof(token));
    token.clear();
    inToken = false;
  };
  for (int64_t at = 0; values < kType3ValueLimit; at += kBlock) {
    const std::string block = frame.ReadAt(at, kBlock);
    for (const char c : block) {
      if (c == ' ') {
        store();
      } else {
        inToken = true;
        if (token.size() < kTokenKeep) token += c;
      }
    }
    if (block.size() < kBlock) break;
  }
  store();
  if (values == 0) return 0;
  SetReadChannelCount(TrimToPowerOfTwo(values));
  StampModificationTime(request.path);
  return request.record;
}

const char* Type5Caption(const std::string&) { return "Text Data File: Type_5"; }
const char* Type6Caption(const std::string& path) {
  return IsTkaName(path) ? "Canberra (Toolkit) TKA File" : "Text Data File: Type_6";
}
const char* Type3Caption(const std::string&) { return "Text Data File: Type_3"; }

}  // namespace

int SpectrumReader::ReadTextType5(ShortReaderRequest request) {
  return RunTextReader(request, {Type5Claimed, Type5Caption, nullptr, Type5Read});
}

int SpectrumReader::ReadCanberraTka(ShortReaderRequest request) {
  return RunTextReader(request, {Type6Claimed, Type6Caption, nullptr, Type6Read});
}

int SpectrumReader::ReadTextType3(ShortReaderRequest request) {
  return RunTextReader(request, {Type3Claimed, Type3Caption, nullptr, Type3Read});
}
