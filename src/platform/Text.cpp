/*
 * Works on strings as raw bytes, with int positions and ASCII-only case folding, and converts
 * between Windows-1252 and UTF-8. The substring functions all go through one clamping helper, and
 * the searches turn npos into -1. The in-place trims and case changes return their argument, so
 * they chain, and the copying forms run them on a local copy. The converters go through code
 * points, one character at a time. The escaping functions at the end scan bytes and build a new
 * string.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Caps the size at INT32_MAX so that it fits the int positions used here; the substring helpers
// see nothing beyond that.
int Length(std::string_view s) { return static_cast<int>(std::min<size_t>(s.size(), INT32_MAX)); }

// The substring [first, first + count) after CString's clamps.
std::string Clamped(std::string_view s, int64_t first, int64_t count) {
  // The arithmetic is 64-bit so that sums and differences of int arguments cannot overflow.
  int64_t length = Length(s);
  first = std::clamp<int64_t>(first, 0, length);
  // Needs the already clamped first: for "abc" with first 2 and count 5, length - first leaves 1
  // and the result is "c". A negative first does not shorten count, so -2 with 3 gives "abc".
  count = std::clamp<int64_t>(count, 0, length - first);
  return std::string(s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int PositionOf(size_t pos) { return pos == std::string_view::npos ? -1 : static_cast<int>(pos); }

// Windows-1252 bytes 0x80-0x9F as Unicode.
constexpr char32_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Taking an unsigned byte keeps the table index within 0 to 31; byte 0x80 gives 0x20AC, and bytes
// outside 0x80-0x9F are their own code.
char32_t Cp1252ToCode(unsigned char byte) { return (byte >= 0x80 && byte < 0xA0) ? kHighTable[byte - 0x80] : byte; }

// The 1252 byte of a code point, or '?' when 1252 has none.
char CodeToCp1252(char32_t code) {
  // Codes 0x80-0x9F are left to the table search, which finds only the undefined ones that map to
  // themselves: 0x81 comes back as 0x81, while code 0x80 becomes '?'.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighTable[i] == code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Three bytes are enough because the codes come from Cp1252ToCode, whose largest value is 0x2122.
// For example 0x20AC is written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes one UTF-8 character at text[i]; returns its length, or 0 when the bytes there are
// not valid UTF-8 (overlong, surrogate, beyond U+10FFFF, truncated, stray continuation).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& code) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // The size test must precede the loop below, which reads the following bytes without checking
  // again.
  if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
  if (length == 1) {
    code = lead;
    return 1;
  }
  // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
  // and 0x07 for four.
  code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes. C0 80 decodes to 0, below
  // 0x80, and is refused as overlong.
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string Mid(std::string_view s, int first) { return Clamped(s, first, INT32_MAX); }
std::string Mid(std::string_view s, int first, int count) { return Clamped(s, first, count); }
std::string Left(std::string_view s, int count) { return Clamped(s, 0, count); }
std::string Right(std::string_view s, int count) {
  // Clamped before the start is derived from it: Right("abc", 5) gets n = 3 and starts at 0, and a
  // negative count gives n = 0 at the end.
  int64_t n = std::clamp<int64_t>(count, 0, Length(s));
  return Clamped(s, Length(s) - n, n);
}

int Find(std::string_view s, std::string_view sub, int start) {
  // A start equal to the length passes, so an empty sub can be found at the very end; the
  // character form below refuses it.
  if (start < 0 || start > Length(s)) return -1;
  return PositionOf(s.find(sub, static_cast<size_t>(start)));
}

int Find(std::string_view s, char ch, int start) {
  if (start < 0 || start >= Length(s)) return -1;
  return PositionOf(s.find(ch, static_cast<size_t>(start)));
}

int ReverseFind(std::string_view s, char ch) { return PositionOf(s.rfind(ch)); }

int FindOneOf(std::string_view s, std::string_view chars) { return PositionOf(s.find_first_of(chars)); }

int FindNoCase(std::string_view s, std::string_view sub, int start) {
  if (start < 0 || start > Length(s)) return -1;
  auto equal = [](char a, char b) { return Lower(a) == Lower(b); };
  auto it = std::search(s.begin() + start, s.end(), sub.begin(), sub.end(), equal);
  // std::search returns s.end() both for no match and for an empty sub at the end, so sub.empty()
  // tells them apart: an empty sub in "abc" from 3 gives 3, not -1.
  return it == s.end() && !sub.empty() ? -1 : static_cast<int>(it - s.begin());
}

bool StartsWith(std::string_view s, std::string_view part) { return s.starts_with(part); }

bool StartsWithNoCase(std::string_view s, std::string_view part) {
  return s.size() >= part.size() && EqualsNoCase(s.substr(0, part.size()), part);
}

bool StartsWithNoCase(const char* s, std::string_view part) {
  for (size_t i = 0; i < part.size(); ++i) {
    // The NUL test comes first and ends the loop, so nothing after the terminator is read when s
    // is shorter than part.
    if (s[i] == '\0' || Upper(s[i]) != Upper(part[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view part) {
  return s.size() >= part.size() && EqualsNoCase(s.substr(s.size() - part.size()), part);
}

// The length test first: the readers test every tag against many names longer than the tag.
bool Contains(std::string_view s, std::string_view part) {
  return part.size() <= s.size() && s.find(part) != std::string_view::npos;
}

bool ContainsNoCase(std::string_view s, std::string_view part) {
  auto equal = [](char a, char b) { return Lower(a) == Lower(b); };
  // With both texts empty the search returns s.end(), which would look like a miss without the
  // part.empty() test.
  return std::search(s.begin(), s.end(), part.begin(), part.end(), equal) != s.end() || part.empty();
}

std::string& TrimLeft(std::string& s) { return TrimLeft(s, kWhitespace); }
std::string& TrimLeft(std::string& s, char ch) { return TrimLeft(s, std::string_view(&ch, 1)); }
std::string& TrimLeft(std::string& s, std::string_view chars) {
  // When every character is in the set the search gives npos; min turns that into the size and the
  // whole text is erased.
  s.erase(0, std::min(s.find_first_not_of(chars), s.size()));
  return s;
}

std::string& TrimRight(std::string& s) { return TrimRight(s, kWhitespace); }
std::string& TrimRight(std::string& s, char ch) { return TrimRight(s, std::string_view(&ch, 1)); }
std::string& TrimRight(std::string& s, std::string_view chars) {
  size_t last = s.find_last_not_of(chars);
  // npos means nothing is worth keeping, so erasing starts at 0.
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

// Trimming the right end first leaves fewer bytes to move when the left end is erased.
std::string& Trim(std::string& s) { return TrimLeft(TrimRight(s)); }
std::string& Trim(std::string& s, char ch) { return TrimLeft(TrimRight(s, ch), ch); }
std::string& Trim(std::string& s, std::string_view chars) { return TrimLeft(TrimRight(s, chars), chars); }

std::string& MakeUpper(std::string& s) {
  std::transform(s.begin(), s.end(), s.begin(), Upper);
  return s;
}

std::string& MakeLower(std::string& s) {
  std::transform(s.begin(), s.end(), s.begin(), Lower);
  return s;
}

std::string Trimmed(std::string_view s) {
  std::string copy(s);
  return Trim(copy);
}

std::string ToUpper(std::string_view s) {
  std::string copy(s);
  return MakeUpper(copy);
}

std::string ToLower(std::string_view s) {
  std::string copy(s);
  return MakeLower(copy);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Letters fold to lower case before the subtraction, so '_' (95) sorts before 'A' (compared as
    // 97). The unsigned cast puts bytes from 0x80 up after ASCII even where char is signed.
    int ca = static_cast<unsigned char>(Lower(a[i]));
    int cb = static_cast<unsigned char>(Lower(b[i]));
    if (ca != cb) return ca - cb;
  }
  // When one text is a prefix of the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

int Replace(std::string& s, std::string_view from, std::string_view to) {
  // An empty from would match again at every step and the loop would never end.
  if (from.empty()) return 0;
  int count = 0;
  // Resumes after the inserted text, so a to that contains from is not replaced again: "a" to "aa"
  // in "aba" gives "aabaa" and a count of 2.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
    s.replace(pos, from.size(), to);
    ++count;
  }
  return count;
}

int Replace(std::string& s, char from, char to) {
  // Counted before the replacement, which removes the characters being counted.
  int count = static_cast<int>(std::count(s.begin(), s.end(), from));
  std::replace(s.begin(), s.end(), from, to);
  return count;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp1252ToCode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    size_t length = DecodeUtf8(text, i, code);
    out += length == 0 ? '?' : CodeToCp1252(code);
    i += length == 0 ? 1 : length;
  }
  return out;
}

std::string PercentEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 as an index into kHex; a space becomes %20 and
  // byte 0xE9 becomes %E9.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ShownLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string shown;
  shown.reserve(line.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t k = 0; k < line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[k]);
    // Past the end this is 0, which matches none of the multi-byte tests below, so a cut-off
    // sequence is copied as it stands.
    const auto next = k + 1 < line.size() ? static_cast<unsigned char>(line[k + 1]) : 0u;
    const auto third = k + 2 < line.size() ? static_cast<unsigned char>(line[k + 2]) : 0u;
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      // Line breaks were handled above, so they get their short forms here rather than \x0A or
      // \x0D; an escape byte becomes \x1B.
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0xF];
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      shown += "\\u00";
      shown += kHex[next >> 4];
      shown += kHex[next & 0xF];
      ++k;
    } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {  // U+2028, U+2029
      shown += third == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips two bytes here and the third through the loop's own ++k.
      k += 2;
    } else {
      // Other multi-byte characters pass through byte by byte and stay whole.
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace platform
