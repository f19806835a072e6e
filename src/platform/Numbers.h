// Locale-independent number parsing and formatting.
//
// Parsing never depends on LC_NUMERIC: Atof/Atol/Atoi64 are hand scanners over
// std::from_chars.  FormatPrintf uses the C library's vsnprintf; that is correct because
// LC_NUMERIC stays "C" for the whole run (the program sets it after Qt starts and never
// changes it), so the decimal point is always '.'.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// C atof semantics: skips leading blanks (space, tab, CR, LF, VT, FF), then reads the longest
// valid prefix: an optional sign, digits with an optional decimal point (at least one
// digit), and an exponent only when it has digits ("1e" reads as 1).  "inf", "infinity" and
// "nan" (any case, after an optional sign) read as strtod reads them.  Hexadecimal is not
// read ("0x10" is 0).  Returns 0 when there is no number; +-HUGE_VAL on overflow and 0 on
// underflow, as strtod.
double Atof(std::string_view text);

// C atol semantics with Windows' 32-bit long: blanks, an optional sign, decimal digits.
// Returns 0 when there is no number.  A value out of the 32-bit range saturates at
// INT32_MIN or INT32_MAX instead of overflowing (the result strtol would give).
int32_t Atol(std::string_view text);
inline int32_t Atoi(std::string_view text) { return Atol(text); }
// The largest magnitude a count or an energy calibration term of a file may have, for the program's
// readers and the conversion library's alike.  No instrument counts 1e30 in a channel or calibrates
// with such a term; a file beyond it holds a spelled-out overflow ("1e308") whose energies and sums
// overflow a few steps later.  A record with such a value is refused as one holding "nan" or "inf".
inline constexpr double kLargestFileValue = 1e30;
inline bool IsReadableFileValue(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestFileValue; }

// The same for 64 bits (_atoi64), saturating at the int64_t range.
int64_t Atoi64(std::string_view text);

// CString::Format stand-in: printf formatting into a string of any length.
std::string FormatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatPrintfV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// printf's %.*e (or %.*E when upper) with at least three exponent digits, as the Windows
// runtime prints them: FormatExponent(1234.5, 6, true) == "1.234500E+003".  A negative
// precision means 6.  Infinity and NaN come out as the C library prints them ("inf", "nan").
std::string FormatExponent(double value, int precision, bool upper);

}  // namespace platform
