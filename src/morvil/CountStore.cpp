#include "morvil/CountStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "platform/Numbers.h"

namespace morvil {

namespace {

const std::string& LimitMessage() {
  static const std::string text =
      "The spectrum has more than the " + std::to_string(kMaxChannels) + " channels that can be converted";
  return text;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ChannelLimitError::ChannelLimitError() : MorvilError(LimitMessage()) {}

void StoreCount(TSpectrum& s, int64_t channel, double count) {
  if (!PutCount(s, channel, count)) throw ChannelLimitError();
}

bool FitsRecord(TSpectrum& s, int64_t channels) {
  if (channels <= kMaxChannels) return true;
  FailRead(s, LimitMessage());
  return false;
}

void RefuseRecord(const std::string& why) {
  RefuseRead();
  throw MorvilError(why);
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\r' && c != '\n';
  });
}

double RecordValue(std::string_view token) {
  double value = 0.0;
  // Past the bound, NaN and the infinities are refused here too, with their own message.
  if (HoldsControlCharacter(token) || !TryCountOrTerm(token, value)) RefuseRecord("'" + TrimText(token) + "' is not a count");
  return value;
}

double RecordValue(double stored) {
  // A float cannot hold the bound itself: its nearest float (just past it) is what a writer stores
  // for a count at the bound, and reads back.
  static const double largest = static_cast<float>(platform::kLargestFileValue);
  if (!std::isfinite(stored) || std::fabs(stored) > largest)
    RefuseRecord("A count stored as " + FloatToStr(stored) + " is not a count");
  return stored;
}

void RefuseUnreadRecord(const TSpectrum& s) {
  if (!s.ReadOk && s.RecordCount > 0 && s.RecordNumber >= 1 && s.RecordNumber <= s.RecordCount) RefuseRead();
}

void ClampRecordNumber(TSpectrum& s) {
  if (s.RecordNumber > s.RecordCount) s.RecordNumber = s.RecordCount;
  if (s.RecordNumber < 1) s.RecordNumber = 1;
}

std::vector<std::string> SplitTokens(std::string_view line) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsSeparator(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !IsSeparator(line[at])) ++at;
    if (at > start) tokens.emplace_back(line.substr(start, at - start));
  }
  return tokens;
}

int FindLineWith(const std::vector<std::string>& lines, std::string_view key, int from) {
  for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < lines.size(); ++i) {
    if (lines[i].find(key) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  if (!WriteOwnFile(path, bytes)) throw MorvilError("Cannot write file " + path);
}

NumberCursor::NumberCursor(const std::vector<std::string>& lines, int firstLine)
    : lines_(lines), line_(firstLine < 0 ? 0 : static_cast<size_t>(firstLine)) {}

bool NumberCursor::NextToken(std::string& token) {
  while (line_ < lines_.size()) {
    const std::string& text = lines_[line_];
    while (column_ < text.size() && IsSeparator(text[column_])) ++column_;
    if (column_ < text.size()) {
      const size_t start = column_;
      while (column_ < text.size() && !IsSeparator(text[column_])) ++column_;
      token = text.substr(start, column_ - start);
      return true;
    }
    ++line_;
    column_ = 0;
  }
  return false;
}

NumberCursor::Result NumberCursor::Next(double& value) {
  std::string token;
  if (!NextToken(token)) return kEnd;
  return TryCountOrTerm(token, value) ? kNumber : kNotNumber;
}

double NumberCursor::NextRecordValue() {
  while (line_ < lines_.size()) {
    const std::string& text = lines_[line_];
    size_t at = column_;
    while (at < text.size() && IsSeparator(text[at])) ++at;
    if (at < text.size()) break;
    // A whole line without a token: a count line emptied.
    if (column_ == 0) RefuseRecord("A blank line between the counts of a record");
    ++line_;
    column_ = 0;
  }
  std::string token;
  if (!NextToken(token)) RefuseRecord("The record ends before its last count");
  return RecordValue(token);
}

void NumberCursor::RefuseTokensBefore(size_t endLine) {
  std::string token;
  if (line_ < endLine && NextToken(token) && line_ < endLine) RefuseRecord("The record holds more counts than it announces");
}

int NumberCursor::NoteLinesBefore(size_t endLine) {
  const size_t countLine = line_;
  size_t noted = lines_.size();
  int notes = 0;
  std::string token;
  double value = 0.0;
  while (line_ < endLine && NextToken(token) && line_ < endLine) {
    if (line_ == countLine || TryCountOrTerm(token, value)) RefuseRecord("The record holds more counts than it announces");
    if (line_ != noted) ++notes;
    noted = line_;
  }
  return notes;
}

void EndRecordCounts(TSpectrum& s, NumberCursor& cursor, size_t endLine, bool lastRecord) {
  if (lastRecord) {
    NoteAfterLastRecord(s, cursor.NoteLinesBefore(endLine));
  } else {
    cursor.RefuseTokensBefore(endLine);
  }
}

void NoteAfterLastRecord(TSpectrum& s, int64_t lines) {
  if (lines <= 0) return;
  AddWarning(s, "The file holds " + (lines == 1 ? std::string("a line") : std::to_string(lines) + " lines") +
                    " of text after the last record, which " + (lines == 1 ? "was" : "were") + " left out.");
}

void NumberCursor::SkipRestOfLine() {
  if (line_ < lines_.size()) ++line_;
  column_ = 0;
}

int64_t StoreNumbers(TSpectrum& s, NumberCursor& cursor, int64_t first, bool othersFail) {
  int64_t channel = first;
  double value = 0.0;
  for (;;) {
    const NumberCursor::Result r = cursor.Next(value);
    if (r == NumberCursor::kEnd) break;
    if (r == NumberCursor::kNotNumber) {
      if (othersFail) throw MorvilError("A count is not a number");
      continue;
    }
    StoreCount(s, channel++, value);
  }
  return channel - 1;
}

}  // namespace morvil
