#include "platform/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/Text.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first character after the leading blanks.
size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Reads an optional sign at text[i]; true when it is '-'.
bool ReadSign(std::string_view text, size_t& i) {
  if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
  return text[i++] == '-';
}

// "inf", "infinity" and "nan" (any case); false when the text starts with none of them.
bool ReadSpecial(std::string_view text, double& value) {
  if (StartsWithNoCase(text, "inf")) {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (StartsWithNoCase(text, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return false;
}

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Length of the longest valid unsigned decimal number at the start of `text`; 0 when none.
size_t NumberLength(std::string_view text) {
  size_t i = SkipDigits(text, 0);
  size_t digits = i;
  if (i < text.size() && text[i] == '.') {
    size_t end = SkipDigits(text, i + 1);
    digits += end - (i + 1);
    i = end;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) i = SkipDigits(text, j);
  }
  return i;
}

// Whole numbers of up to 15 digits, not followed by a fraction or exponent, are what spectra
// are mostly made of; they are exact in a double, so summing their digits gives what from_chars
// would.  False, with `value` untouched, for anything else.
bool ReadPlainInteger(std::string_view text, double& value) {
  constexpr size_t kMostExactDigits = 15;
  size_t i = 0;
  uint64_t whole = 0;
  for (; i < text.size() && i <= kMostExactDigits && IsDigit(text[i]); ++i) whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
  if (i == 0 || i > kMostExactDigits) return false;
  if (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E')) return false;
  value = static_cast<double>(whole);
  return true;
}

// A valid number that from_chars found out of range: HUGE_VAL when its leading digit is at
// a positive power of ten, else 0 (underflow).
double OutOfRangeValue(std::string_view number) {
  int64_t lead = 0;  // power of ten of the leading nonzero digit, plus one
  size_t i = 0;
  while (i < number.size() && number[i] == '0') ++i;
  size_t intEnd = SkipDigits(number, i);
  if (intEnd > i) {
    lead = static_cast<int64_t>(intEnd - i);
  } else if (intEnd < number.size() && number[intEnd] == '.') {
    size_t j = intEnd + 1;
    while (j < number.size() && number[j] == '0') ++j;
    lead = -static_cast<int64_t>(j - intEnd - 1);
  }
  size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    size_t j = e + 1;
    bool negative = ReadSign(number, j);
    int64_t exponent = 0;
    for (; j < number.size(); ++j) exponent = std::min<int64_t>(exponent * 10 + (number[j] - '0'), 1000000000);
    lead += negative ? -exponent : exponent;
  }
  return lead > 0 ? HUGE_VAL : 0.0;
}

// Reads blanks, a sign and decimal digits, saturating at [low, high].
int64_t ReadInteger(std::string_view text, int64_t low, int64_t high) {
  size_t i = SkipBlanks(text);
  bool negative = ReadSign(text, i);
  // The largest magnitude allowed, computed without overflowing int64_t.
  uint64_t limit = negative ? static_cast<uint64_t>(-(low + 1)) + 1 : static_cast<uint64_t>(high);
  uint64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    unsigned digit = static_cast<unsigned>(text[i] - '0');
    value = (value > (limit - digit) / 10) ? limit : value * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(value);
  return value == 0 ? 0 : -static_cast<int64_t>(value - 1) - 1;
}

}  // namespace

double Atof(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = ReadSign(text, i);
  std::string_view rest = text.substr(i);
  double value = 0.0;
  if (ReadPlainInteger(rest, value)) return negative ? -value : value;
  if (!ReadSpecial(rest, value)) {
    std::string_view number = rest.substr(0, NumberLength(rest));
    if (number.empty()) return 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) value = OutOfRangeValue(number);
  }
  return negative ? -value : value;
}

int32_t Atol(std::string_view text) {
  return static_cast<int32_t>(
      ReadInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t Atoi64(std::string_view text) {
  return ReadInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::string FormatPrintfV(const char* format, va_list args) {
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return std::string();
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
  std::vector<char> big(static_cast<size_t>(needed) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), static_cast<size_t>(needed));
}

std::string FormatPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatPrintfV(format, args);
  va_end(args);
  return text;
}

std::string FormatExponent(double value, int precision, bool upper) {
  if (precision < 0) precision = 6;
  std::string text = upper ? FormatPrintf("%.*E", precision, value) : FormatPrintf("%.*e", precision, value);
  size_t e = text.find_last_of("eE");
  if (e == std::string::npos || e + 2 > text.size()) return text;  // inf, nan
  size_t digitsStart = e + 2;  // after the exponent's sign
  size_t digits = text.size() - digitsStart;
  if (digits < 3) text.insert(digitsStart, 3 - digits, '0');
  return text;
}

}  // namespace platform
