/*
 * Trims, splits and converts the text of spectrum files, and tests file names. NonFiniteWordAt is
 * the single place that recognises "nan" and "inf"; ParseNumbers, IsNumberToken and
 * NonFiniteWordsAsZero call it, so they agree on what such a word is. ParseNumberList builds on
 * ParseNumbers, and FirstNonNumberToken on IsNumberToken. Nothing is kept between calls, and bad
 * input shows in the result: an empty text, 0 or -1.
 */
#include "load/ReaderTextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

// Control characters, blanks, DEL and every byte above 127: the values 0 to 32 and 127 to 255.
bool IsTrimmed(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 32 || u >= 127;
}

// Compared as a signed byte, as the readers' C code did: bytes above 127 are below 0.
bool IsNumberCharacter(char c) {
  // The range runs from '+' to 'e', so signs, points, slashes, colons, capitals and the letters a
  // to e all belong to a number; this is what keeps "3.0E2" in one piece.
  const signed char s = static_cast<signed char>(c);
  return s > 42 && s < 102 && c != ',';
}

// Setting bit 0x20 folds capitals onto small letters, so one range test serves both: 'Q' (0x51)
// becomes 'q' (0x71).
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Names and paths longer than these limits give an empty result; they are not cut to fit.
constexpr size_t kLongestExtensionName = 254;
constexpr size_t kLongestNamedPath = 999;
// A part of a position text is cut after this many characters.
constexpr size_t kLatLongPartLength = 11;

}  // namespace

void TrimSpaces(char* text) {
  if (text == nullptr) return;
  size_t end = std::strlen(text);
  size_t first = 0;
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  // Source and destination overlap, hence memmove. The text never grows, so the terminator lands
  // inside the caller's buffer even when everything was trimmed and both ends met.
  std::memmove(text, text + first, end - first);
  text[end - first] = '\0';
}

void TrimSpaces(std::string& text) {
  size_t end = text.size();
  size_t first = 0;
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  text = text.substr(first, end - first);
}

int FindText(std::string_view text, std::string_view pattern, int start) {
  if (text.empty() || pattern.empty() || start < 0) return -1;
  const size_t at = text.find(pattern, static_cast<size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

size_t NonFiniteWordAt(std::string_view text, size_t at, double& value) {
  // A letter or digit just before rules the word out, so the "inf" inside "xinf" is not taken.
  if (at >= text.size() || (at > 0 && IsAsciiAlnum(text[at - 1]))) return 0;
  size_t i = at;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  const std::string_view rest = text.substr(i);
  size_t word = 0;
  // The long spelling has to be tried first: "infinity" also starts with "inf", and the letter
  // after those three would then make the test below reject it.
  if (platform::StartsWithNoCase(rest, "infinity")) {
    word = 8;
  } else if (platform::StartsWithNoCase(rest, "inf") || platform::StartsWithNoCase(rest, "nan")) {
    word = 3;
  }
  if (word == 0 || (i + word < text.size() && IsAsciiAlnum(text[i + word]))) return 0;
  const bool infinite = (rest[0] | 0x20) == 'i';
  // `value` is written only once a word is certain; on a return of 0 the caller's number is
  // untouched. The sign is applied to infinity but not to NaN.
  value = infinite ? (negative ? -HUGE_VAL : HUGE_VAL) : std::nan("");
  // The length includes the sign: "-inf" at 0 has i = 1 and word = 3, which gives 4.
  return i + word - at;
}

double WholeCountOrUnreadable(std::string_view text, double whole) {
  const double value = platform::Atof(text);
  return IsReadableFileValue(value) ? whole : value;
}

std::string NonFiniteWordsAsZero(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  double ignored = 0.0;
  for (size_t i = 0; i < text.size();) {
    if (const size_t word = NonFiniteWordAt(text, i, ignored); word > 0) {
      // A whole word shrinks to one character, so positions in the result do not match those in
      // `text`.
      out += '0';
      i += word;
    } else {
      out += text[i++];
    }
  }
  return out;
}

int ParseNumbers(double* values, std::string_view text, int maximum) {
  int count = 0;
  size_t i = 0;
  while (i < text.size() && count < maximum) {
    // This test must come before the character test. '-' is itself a number character, so "-inf"
    // would otherwise yield a number for the lone sign and then a positive infinity. The loop
    // condition keeps values[count] within `maximum`.
    if (const size_t word = NonFiniteWordAt(text, i, values[count]); word > 0) {
      ++count;
      i += word;
      continue;
    }
    if (!IsNumberCharacter(text[i])) {
      ++i;
      continue;
    }
    const size_t first = i;
    while (i < text.size() && IsNumberCharacter(text[i])) ++i;
    // The whole run counts as one number, whatever it holds: "12-5" is a single run and converts
    // to 12.
    values[count++] = platform::Atof(text.substr(first, i - first));
  }
  return count;
}

bool IsNumberToken(std::string_view token) {
  double ignored = 0.0;
  // The check for an empty token is needed because NonFiniteWordAt returns 0 there, which would
  // equal the token's size and pass as a match.
  if (!token.empty() && NonFiniteWordAt(token, 0, ignored) == token.size()) return true;
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  // Moves the shared index `i` over a run of digits and returns the run's length; mantissa and
  // exponent both use it to insist on at least one digit.
  const auto digits = [&token, &i] {
    const size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - start;
  };
  size_t mantissa = digits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // The digits before and after the point are added together, so "5." and ".5" pass while "." and
  // "+" do not.
  if (mantissa == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == token.size();
}

std::string_view FirstNonNumberToken(std::string_view text) {
  constexpr std::string_view kSeparators = " \t\r\n,";
  size_t i = 0;
  while (i < text.size()) {
    i = text.find_first_not_of(kSeparators, i);
    if (i == std::string_view::npos) break;
    // The last token has no separator after it; min turns npos into the end of the text. The token
    // returned is a view into `text` and lives no longer than it.
    const size_t end = std::min(text.find_first_of(kSeparators, i), text.size());
    const std::string_view token = text.substr(i, end - i);
    if (!IsNumberToken(token)) return token;
    i = end;
  }
  return {};
}

std::string ShownToken(std::string_view token) {
  constexpr size_t kShownLength = 20;
  std::string shown;
  for (size_t k = 0; k < token.size() && k < kShownLength; ++k) {
    // Taken as unsigned so that a byte above 127 prints as two hex digits, without sign extension.
    const auto byte = static_cast<unsigned char>(token[k]);
    if (byte >= 32 && byte < 127) {
      shown += static_cast<char>(byte);
    } else {
      shown += platform::FormatPrintf("\\x%02X", byte);
    }
  }
  // The limit counts bytes of the token, not of the result: twenty escaped bytes and the dots make
  // 83 characters.
  if (token.size() > kShownLength) shown += "...";
  return shown;
}

std::string GetFileExtension(std::string_view name) {
  if (name.size() > kLongestExtensionName) return {};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= name.size()) return {};
  return std::string(name.substr(dot + 1));
}

int ParseNumberList(double* values, int count, std::string_view text, int countedZeroes) {
  if (values == nullptr || count <= 0) return 0;
  std::unique_ptr<double[]> parsed(new (std::nothrow) double[static_cast<size_t>(count) + 2]);
  if (!parsed) return 0;
  const int held = ParseNumbers(parsed.get(), text, count);
  // In this plain form the entries of `values` from `held` on keep what they had before.
  if (countedZeroes == 0) {
    std::copy(parsed.get(), parsed.get() + held, values);
    return held;
  }
  // Clearing everything first lets a run of zeroes be stored by merely moving `position`. With
  // room for 8, "5 0 3 7" puts 5 at 0, skips positions 1 to 3, puts 7 at 4 and returns 5.
  std::fill(values, values + count, 0.0);
  int position = 0;
  int i = 0;
  while (i < held && position < count) {
    const double value = parsed[i++];
    // A count that is not a number is kept, so that the load refuses the record.
    if (value > 0 || !std::isfinite(value)) {
      values[position++] = value;
      continue;
    }
    if (i >= held) break;
    const double run = parsed[i++];
    // Only a positive finite run moves on, and never past the room that is left.
    if (!(run > 0) || !std::isfinite(run)) continue;
    // The limit is applied while the run is still a double, since a huge run would not fit an int.
    // The fraction is dropped: a run of 2.9 skips 2.
    position += static_cast<int>(std::min(run, static_cast<double>(count - position)));
  }
  return std::min(count, position);
}

int GetCsvField(char* destination, std::string_view line, int field, int size) {
  if (destination == nullptr || size < 1) return -1;
  destination[0] = '\0';
  size_t start = 0;
  // Each pass steps over one comma: for field 3 of "a,b,c" `start` goes from 0 to 2 to 4. Quotes
  // have no special meaning, so a comma inside them separates too.
  for (int comma = 1; comma < field; ++comma) {
    const size_t at = line.find(',', start);
    if (at == std::string_view::npos || at + 1 >= line.size()) return -1;
    start = at + 1;
  }
  int copied = 0;
  for (size_t i = start; i < line.size() && copied < size - 1; ++i) {
    const signed char c = static_cast<signed char>(line[i]);
    if (c == ',' || c < ' ' || c > '}') break;
    destination[copied++] = line[i];
  }
  destination[copied] = '\0';
  // An empty field between two commas returns 0, which tells it apart from the -1 of a missing
  // one.
  return copied;
}

std::string GetFileNamePart(std::string_view path) {
  if (path.size() > kLongestNamedPath) return {};
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) return {};
  return std::string(path.substr(separator + 1));
}

int CompareNoCase(std::string_view a, std::string_view b, int count) {
  if (count <= 0) return 0;
  const size_t n = static_cast<size_t>(count);
  // Both texts are clipped to their own length first, so a `count` beyond either end is harmless.
  return platform::EqualsNoCase(a.substr(0, std::min(n, a.size())), b.substr(0, std::min(n, b.size()))) ? 0 : -1;
}

void ToUpperAscii(char* text) {
  if (text == nullptr) return;
  std::string upper(text);
  platform::MakeUpper(upper);
  // Upper-casing keeps the length, so the copy fits exactly and the old terminator stays in place.
  std::memcpy(text, upper.data(), upper.size());
}

double ParseLatLong(std::string_view text) {
  std::string cleaned(text);
  TrimSpaces(cleaned);
  for (char& c : cleaned) {
    // The signed comparison also blanks each byte of a degree sign, whether it is encoded in one
    // byte or two.
    if (static_cast<signed char>(c) < '-') c = ' ';
  }
  std::string parts[4];
  size_t i = 0;
  for (std::string& part : parts) {
    while (i < cleaned.size() && cleaned[i] == ' ') ++i;
    while (i < cleaned.size() && cleaned[i] != ' ' && part.size() < kLatLongPartLength) part += cleaned[i++];
  }
  // "106 30 36 W" gives 106 + 0.5 + 0.01 = 106.51, negated below to -106.51.
  double degrees = platform::Atof(parts[0]) + platform::Atof(parts[1]) / 60.0 + platform::Atof(parts[2]) / 3600.0;
  // The hemisphere is looked for only in the fourth part, so all three numbers must stand before
  // it.
  if (platform::StartsWith(parts[3], "S") || platform::StartsWith(parts[3], "W")) degrees = -degrees;
  return degrees;
}

bool PathNameEndsWith(std::string_view path, std::string_view ending) {
  std::string name(path);
  platform::TrimRight(name);
  platform::MakeUpper(name);
  // The length is compared first because the unsigned subtraction would wrap for a name shorter
  // than `ending`.
  return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}
