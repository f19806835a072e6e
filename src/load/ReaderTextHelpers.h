// Small text routines that the text-format readers and the load front end share.  Their edge
// behaviour is part of their contract: readers rely on exactly what they keep and drop.
//
// Characters are compared as signed bytes, so every byte above 127 counts as a value below 0.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

// The reader kit's line reader (text_fgets), date split (SplitDateString) and number helpers
// (FitLine, FitPolynomial, IsoDurationToSeconds) are the program's own, below the loader; readers
// reach them through this header.
#include "app/DateText.h"
#include "app/NumericHelpers.h"
#include "app/TextLineReader.h"
// WaitTicks: a probe that re-opens a file after a pause.
#include "app/ShellHelpers.h"
#include "platform/Numbers.h"

// The bound on a count or calibration term (platform/Numbers.h): the load refuses a record beyond it.
using platform::IsReadableFileValue;
using platform::kLargestFileValue;

// Removes from both ends every byte of value 0 to 32 or 127 to 255 (control characters, blanks,
// DEL and every byte above 127); what remains moves to the start.  `text` is NUL-terminated.
void TrimSpaces(char* text);
void TrimSpaces(std::string& text);

// Position of the first match of `pattern` in `text` at or after `start`, compared with case;
// -1 when there is none, when either text is empty or when start is negative.
int FindText(std::string_view text, std::string_view pattern, int start);

// Splits `text` into numbers and converts each with the C library's text-to-double rule.  A
// character belongs to a number when its value lies above 42 ('*') and below 102 ('f') and it is
// not a comma; any other character ends the number.  At most `maximum` values are stored; the
// result is how many.  "A004 12.5 3.0E2" gives 0, 12.5 and 300; "1.5f2" gives 1.5 and 2.  A word
// "nan", "inf" or "infinity" (any case, after an optional sign, with no letter or digit on either
// side) is one number, NaN or +-infinity, so that a count or term spelled so is refused, never read
// as 0 or skipped.
int ParseNumbers(double* values, std::string_view text, int maximum);

// A byte no writer of a text layout puts between or inside numbers: a control character other
// than the blanks and line ends, DEL, or a byte from 0x80.  Found among numbers, it is damage.
inline bool IsStrayByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || b >= 0x7f;
}

// Whether `token` is one number and nothing else: an optional sign, digits with an optional
// decimal point (at least one digit), an optional exponent with digits, or one of the words
// ParseNumbers reads as NaN or infinity.  "12", "-1.5e-3", ".5" and "nan" are; "", "1x", "x0",
// "1e" and "6\x0155e-03" are not.
bool IsNumberToken(std::string_view token);
// The first token of `text` that is no number: tokens are the runs between blanks (space, tab,
// CR, LF) and commas.  ParseNumbers reads such a token as separators and the numbers inside it
// ("1x" as 1, "x0" as 0): a reader that wants every token a number names this one.  "" when every
// token is a number.
std::string_view FirstNonNumberToken(std::string_view text);
// `token` as a message shows it: at most 20 characters, each byte outside the printable ASCII range
// as "\xHH".
std::string ShownToken(std::string_view token);

// A count that a layout writes as a whole number, `whole` as the reader's whole-number rule read
// `text` ("12.7" gives 12), unless the text read as a number is not finite or lies beyond
// kLargestFileValue ("nan", "1e308"): then that value, which the load refuses.
double WholeCountOrUnreadable(std::string_view text, double whole);

// The length of such a word at `at` (with its sign), its value in `value`; 0 when there is none.
size_t NonFiniteWordAt(std::string_view text, size_t at, double& value);
// `text` with each such word as "0": what a layout test that admits only digits and signs looks at,
// so that a file spelling a count "nan" is claimed and refused rather than left to another reader.
std::string NonFiniteWordsAsZero(std::string_view text);

// The text after the last '.' of `name` (a dot in a folder name counts too); empty when there is
// no dot, when the dot is the last character, or when `name` is 255 characters or longer.
std::string GetFileExtension(std::string_view name);

// Fills `values` (room for `count`) from the numbers of `text` by the rule of ParseNumbers; at
// most `count` numbers are parsed.  Without `countedZeroes` the parsed values are copied as they
// are.  With it they are a counted-zeroes list: every entry starts at 0, a value above 0 is stored
// at the next position (so is a value that is not finite), and a finite value of 0 or below is a
// marker whose following value is a run of zero channels to skip.  A run that is not a positive finite number skips nothing, and a run never
// reaches past the end of `values`.  The result is the number of channel positions filled.
int ParseNumberList(double* values, int count, std::string_view text, int countedZeroes);

// Field `field` (1-based; below 2 means the first) of a comma-separated `line`, copied into
// `destination` (room for `size` bytes, at most size - 1 characters).  The copy stops at a comma,
// at a byte below the blank or above '}', or at the end of the line; blanks inside stay.  Returns
// the characters copied, or -1 with an empty destination when the line has no such field (also
// when the comma that would start it is the line's last character).
int GetCsvField(char* destination, std::string_view line, int field, int size);

// The file-name part of `path`: the text after its last '/' or '\'.  Empty when the path has no
// separator at all, or when it is 1000 characters or longer.
std::string GetFileNamePart(std::string_view path);

// 0 when the first `count` characters of `a` and `b` agree with ASCII case ignored (a text that
// ends earlier must end at the same place in the other), -1 otherwise.
int CompareNoCase(std::string_view a, std::string_view b, int count);

// Turns a to z into A to Z in place; every other byte stays.
void ToUpperAscii(char* text);

// A position such as "106 30 36 W" or "35°52'48\" N" as decimal degrees: degrees, minutes and
// seconds separated by blanks or by any character below '-' or above 127, then the hemisphere.
// S and W give a negative value.
double ParseLatLong(std::string_view text);

// The name test of the binary and text readers: `path` with its trailing white space removed and
// upper-cased ends with `ending` (given in upper case, such as ".PCC").
bool PathNameEndsWith(std::string_view path, std::string_view ending);
