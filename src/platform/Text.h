// CString-style text helpers over std::string, which holds bytes as read (Windows-1252
// where the file is).  Positions and counts are int, as in CString, and clamp to the text
// instead of throwing: a negative or too large position or count is moved to the nearest
// valid value, exactly as CString::Mid, Left and Right do.
//
// Case rules are ASCII only (the "C" locale of the original): bytes 0x80-0xFF never change
// case and compare as themselves.  Unlike CString, a text may hold NUL bytes; they are
// ordinary characters here.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Up to `count` characters from position `first` (to the end without a count).  first < 0
// counts as 0, count < 0 as 0; a range reaching past the end stops at the end.
std::string Mid(std::string_view s, int first);
std::string Mid(std::string_view s, int first, int count);
// The first / last `count` characters; count < 0 gives "", count > length the whole text.
std::string Left(std::string_view s, int count);
std::string Right(std::string_view s, int count);

// Position of the first `sub` or `ch` at or after `start`; -1 when absent or when start is
// out of range (start < 0, start > length for a text, start >= length for a character),
// as CString::Find.  An empty `sub` is found at `start`.
int Find(std::string_view s, std::string_view sub, int start = 0);
int Find(std::string_view s, char ch, int start = 0);
// Position of the last `ch`; -1 when absent.
int ReverseFind(std::string_view s, char ch);
// Position of the first character that is one of `chars`; -1 when none.
int FindOneOf(std::string_view s, std::string_view chars);
// Find ignoring ASCII case.
int FindNoCase(std::string_view s, std::string_view sub, int start = 0);

// Whether `s` begins with / holds `part`; an empty `part` is always there.  The NoCase forms
// fold ASCII letters only, on both sides.
bool StartsWith(std::string_view s, std::string_view part);
bool StartsWithNoCase(std::string_view s, std::string_view part);
// The same for a NUL-terminated line, which it reads only as far as `part` (line loops test
// thousands of lines against a few keys).
bool StartsWithNoCase(const char* s, std::string_view part);
bool Contains(std::string_view s, std::string_view part);
bool ContainsNoCase(std::string_view s, std::string_view part);
// Whether `s` ends with `part`, folding ASCII letters only.
bool EndsWithNoCase(std::string_view s, std::string_view part);

// In place, as the CString members; each returns `s`.  Without a set they remove
// whitespace (space, tab, CR, LF, VT, FF); with a character or a set, those characters.
std::string& TrimLeft(std::string& s);
std::string& TrimLeft(std::string& s, char ch);
std::string& TrimLeft(std::string& s, std::string_view chars);
std::string& TrimRight(std::string& s);
std::string& TrimRight(std::string& s, char ch);
std::string& TrimRight(std::string& s, std::string_view chars);
std::string& Trim(std::string& s);
std::string& Trim(std::string& s, char ch);
std::string& Trim(std::string& s, std::string_view chars);
std::string& MakeUpper(std::string& s);
std::string& MakeLower(std::string& s);

// Copies, for expressions.
[[nodiscard]] std::string Trimmed(std::string_view s);
[[nodiscard]] std::string ToUpper(std::string_view s);
[[nodiscard]] std::string ToLower(std::string_view s);

// Compares ignoring ASCII case, byte values as unsigned (stricmp in the C locale):
// negative, 0 or positive.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Replaces every non-overlapping `from`, left to right; returns how many.  An empty `from`
// replaces nothing.
int Replace(std::string& s, std::string_view from, std::string_view to);
int Replace(std::string& s, char from, char to);

// Windows-1252 <-> UTF-8, with the full table including 0x80-0x9F.  The five bytes 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081, U+008D, ... and back, so
// every byte string survives a round trip.  Characters 1252 cannot hold become '?'; so does
// each byte of invalid UTF-8 (overlong forms, surrogates, truncated sequences, ...).
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

// Text for a web address: every byte but letters, digits and "-._~" becomes %XX.
std::string PercentEncode(std::string_view text);

// `line` as the Messages pane shows it: one line, whatever the text holds.  A line end at its end
// goes; every other control character (a line break, a carriage return, an escape) and the Unicode
// line and paragraph separators and C1 controls, which a text view also breaks or acts on, are
// written as a backslash and its escape (n, r, x1B, u2028), so a file name or a file's text cannot
// put a line of its own among the program's.  A tab stays.
std::string ShownLine(std::string_view line);

}  // namespace platform
