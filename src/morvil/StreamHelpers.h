// Shared parsing helpers of the conversion library's readers: byte and tag searches in a file held
// in memory, element texts, in-place and file-to-file clean-ups, and small string utilities.  The
// readers parse vendor files with these rather than with an XML or CSV library.  Offsets are
// 0-based byte offsets; texts compare byte for byte and case-sensitively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvil {

struct TSpectrum;

// The outcome of a search.  `at` is the match offset (without a match: one past the last offset
// tried), `after` the offset just after the compared bytes (for a tag: just after its '>').
struct StreamMatch {
  bool found = false;
  size_t at = 0;
  size_t after = 0;
  std::string attributes;  // FindXmlTag only: the text between the tag name and its '>'
};

// Searches `text` from `start`; a non-zero `limit` is the last offset tried.  A text that ends
// at the stream's last byte is found.
StreamMatch FindBytes(std::string_view stream, std::string_view text, size_t start, size_t limit = 0);
// Searches an opening tag: "<Spectrum>" and "<Spectrum" both search "<Spectrum", and a match
// counts only when a blank or '>' follows, so "<SpectrumData>" is not a match.
StreamMatch FindXmlTag(std::string_view stream, std::string_view tag, size_t start, size_t limit = 0);
// The trimmed text from `start` up to the next "</", line feeds as blanks and carriage returns
// dropped; empty when the stream ends first.
std::string ReadElementText(std::string_view stream, size_t start);
// The first 512-byte block from `start` whose first byte is `kind` and second 0x20.
bool ProbeCnfBlock(std::string_view stream, uint8_t kind, size_t start, size_t& offset);

// In-place clean-ups of a loaded file.
void StripXmlComments(std::string& stream);       // "<!--" .. "-->" removed; an unclosed one stays
void LineBreaksToBlanks(std::string& stream);     // CR LF, LF or CR -> blank
void TabsToBlanks(std::string& stream);
void CollapseBlanksAfterTags(std::string& stream);  // blanks right after a '>' dropped
// Every occurrence of `from` replaced by `to` (removed when `to` is empty), left to right; the
// replacement is never searched again.
void ReplaceInStream(std::string& stream, std::string_view from, std::string_view to);

// Whether a line is wholly numbers (commas, tabs and colons between them), as CleanNumericLines keeps.
bool IsNumericLine(const std::string& line);
// The lines holding text after a markup text's last tag.
int64_t LinesAfterLastTag(std::string_view text);

// File-to-file clean-ups; false when the source cannot be read or the destination written.
bool TabsCommasToBlanks(const std::string& source, const std::string& destination);
// Keeps only lines that are wholly numbers once ',', tab and ':' are blanks; each kept line is
// written trimmed with one blank appended.
bool CleanNumericLines(const std::string& source, const std::string& destination);
// Finds a leading channel-index column (a run of lines whose first numbers rise by one positive
// step) and removes it from the run's lines; every line is copied.  `firstLine` and `lastLine`
// (1-based) give the run, both 0 when none was accepted.  Returns false, writing nothing, when a
// line does not start with a number or the files fail: the caller reports its file-reading error.
bool StripIndexColumn(const std::string& source, const std::string& destination, int& firstLine, int& lastLine);

// String helpers.
std::string CloseTag(std::string_view openTag);  // '/' inserted after the first '<'
// Opening tag + value + the trimmed closing tag.
std::string XmlElement(std::string_view openTag, std::string_view value);
// The attribute text inserted, after a blank, before the tag's first '>'.
std::string AddXmlAttribute(std::string_view tag, std::string_view attribute);
// What follows the first `name="` up to the next '"'; empty when absent.
std::string GetXmlAttribute(std::string_view attributes, std::string_view name);
// Every occurrence of `from` replaced by `to`.  A `to` that holds `from` is safe: each original
// occurrence is replaced once.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
int HexDigitValue(char c);  // '0'-'9' -> 0-9, 'A'-'F' -> 10-15, anything else 16
bool NotBlank(std::string_view text);
// From the top of the text file, the first line holding `key`: the trimmed text after the key.
bool FindKeyValueInTextFile(const std::string& path, std::string_view key, std::string& value);
void RemoveFromSourceText(TSpectrum& s, std::string_view text);  // first occurrence only
// A title holding a ']' (not its last character, no '[' before it) is cut there: the text after
// it becomes the sample description.
void SplitTitle(TSpectrum& s);
// Channels 1..ChannelCount with each run of n zeroes written as the pair 0, n.
std::vector<float> PackCountedZeroes(const TSpectrum& s);

}  // namespace morvil
