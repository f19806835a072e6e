// Pieces the text and binary readers of the smaller formats share: a count store that refuses a
// spectrum longer than the record instead of writing past it, the lines of a text file, and a
// cursor over the blank-separated numbers of those lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvil/Spectrum.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

// Raised when a file asks for a channel past the record's last one.
class ChannelLimitError : public MorvilError {
 public:
  ChannelLimitError();
};

// Writes `count` to `channel` (1-based); a channel the record does not hold raises
// ChannelLimitError, so no file picks where a count lands.
void StoreCount(TSpectrum& s, int64_t channel, double count);
// Refuses the read with the limit's message when the announced channel count will not fit.
bool FitsRecord(TSpectrum& s, int64_t channels);

// Ends the record being read: the read is refused (no other reader of the dispatch gives the file
// as this record) and MorvilError is raised with `why`.
[[noreturn]] void RefuseRecord(const std::string& why);
// The count or calibration term a token inside a record holds.  Anything else there ends the
// record with RefuseRecord: a word, a number with letters after it, an empty cell, NaN, an
// infinity or a magnitude past the bound.  Skipping such a token would move every later count
// of the record down a channel; reading it as 0 would invent a count.
double RecordValue(std::string_view token);
// A control character other than a tab or line end (a NUL, say): no blank around a count, though
// the trim takes it for one.
bool HoldsControlCharacter(std::string_view text);
// The same for a value a binary record stores as a float: NaN, an infinity or a magnitude past the
// bound's float ends the record.
double RecordValue(double stored);

// After a reader that found the file's records and the one asked for: a record it could not read
// is a bad record of that file, and the read is refused (another reader taking the file would give
// some other spectrum, often the whole file's, as this record).
void RefuseUnreadRecord(const TSpectrum& s);

// RecordNumber brought into 1..RecordCount (1 when there is no record).
void ClampRecordNumber(TSpectrum& s);

// Blanks, tabs, carriage returns and line feeds separate the tokens.
std::vector<std::string> SplitTokens(std::string_view line);
// The first line at or after `from` that holds `key`; -1 when none.
int FindLineWith(const std::vector<std::string>& lines, std::string_view key, int from = 0);
// Writes the lines with CR LF ends; MorvilError when the file cannot be written.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// The tokens of lines[first..] in reading order, across line ends.
class NumberCursor {
 public:
  enum Result { kEnd, kNumber, kNotNumber };
  NumberCursor(const std::vector<std::string>& lines, int firstLine);
  bool NextToken(std::string& token);
  // The next token as a number; a token that is not one is consumed all the same.
  Result Next(double& value);
  // The line of the last token read is left; the next token comes from the line after it.
  void SkipRestOfLine();
  // The next token as RecordValue reads it; the record also ends at the end of the lines and at a
  // blank line crossed on the way (a count line emptied).
  double NextRecordValue();
  // After a record's last announced count: a token left before line `endLine` (the next record's
  // first line) is a count too many, and ends the record.
  void RefuseTokensBefore(size_t endLine);
  // After the last record's last announced count: a token left on that count's line, or a number
  // on a later line before `endLine`, is a count too many and ends the record; lines of other text
  // are a note after the file's records.  How many lines hold such a note.
  int NoteLinesBefore(size_t endLine);
  // The line of the last token read.
  size_t Line() const { return line_; }

 private:
  const std::vector<std::string>& lines_;
  size_t line_;
  size_t column_ = 0;
};

// After a record's counts up to line `endLine`: in the file's last record lines of text after them
// are a note, named in the record's warning (NoteAfterLastRecord); in any other record, or where
// a number is left, the record ends (RefuseTokensBefore).
void EndRecordCounts(TSpectrum& s, NumberCursor& cursor, size_t endLine, bool lastRecord);
// Names `lines` lines of text after the file's last record, which the record leaves out.
void NoteAfterLastRecord(TSpectrum& s, int64_t lines);

// Every further number of the cursor into channels `first`, `first` + 1, ...; a token that is not
// a number is skipped, or raises MorvilError when `othersFail` is set.  Returns the last channel
// written (first - 1 when none).
int64_t StoreNumbers(TSpectrum& s, NumberCursor& cursor, int64_t first, bool othersFail = false);

}  // namespace morvil
