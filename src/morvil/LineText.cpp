/*
 * Turns the bytes of a text spectrum into lines and finds keys, values and numbers in them.
 * LineText holds a whole file as lines and remembers which of them hold a key; KeyedLines keeps
 * the bytes and some line offsets, so that Between can cut out one record. CountFiller and
 * AddCalibrationPoint store what was read up to the record's limits. Refuse belongs after the last
 * Add, which only notes that the list was too long.
 */
#include "morvil/LineText.h"

#include <cstdio>

#include "morvil/BinaryFields.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

LineText::LineText(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw MorvilError("Cannot open file " + path);
  lines_ = SplitLines(bytes);
}

std::shared_ptr<const LineText> LineText::Kept(const std::string& path) {
  return KeptParse<LineText>(path, "lines", [](const std::shared_ptr<const std::string>& bytes) {
    return LineText(SplitLines(*bytes));
  });
}

std::shared_ptr<const KeyedLines> KeptKeyedLines(const std::string& path, const char* maker, std::string_view key) {
  return KeptParse<KeyedLines>(path, maker, [key](const std::shared_ptr<const std::string>& loaded) {
    KeyedLines made;
    // Set before the loop, because LineEnd and NextLine read through this pointer.
    made.bytes = loaded;
    const std::string_view bytes(*loaded);
    for (size_t at = 0; at < bytes.size(); at = made.NextLine(at)) {
      // The search stops at the line's end, so a line is listed once however often it holds the
      // key.
      if (bytes.substr(at, made.LineEnd(at) - at).find(key) != std::string_view::npos) made.starts.push_back(at);
    }
    return made;
  });
}

size_t KeyedLines::NextLine(size_t at) const {
  const std::string& b = *bytes;
  const size_t end = LineEnd(at);
  // A last line without a line end gives the size, which stops loops that run while the offset is
  // below it.
  if (end >= b.size()) return b.size();
  // CR LF ends a line as one, as SplitLines has it.
  return b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n' ? end + 2 : end + 1;
}

size_t KeyedLines::LineEnd(size_t at) const {
  const size_t end = bytes->find_first_of("\r\n", at);
  return end == std::string::npos ? bytes->size() : end;
}

size_t KeyedLines::LineBefore(size_t at) const {
  const std::string& b = *bytes;
  if (at == 0) return 0;
  size_t p = at;
  // Steps over the line end before `at` first, or the walk back would stop at once. In "ab\r\ncd"
  // with `at` 4, p goes to 2 and then to 0.
  if (b[p - 1] == '\n') {
    --p;
    if (p > 0 && b[p - 1] == '\r') --p;
  } else if (b[p - 1] == '\r') {
    --p;
  }
  while (p > 0 && b[p - 1] != '\n' && b[p - 1] != '\r') --p;
  return p;
}

LineText KeyedLines::Between(size_t from, size_t to) const {
  // A `to` past the file is cut to its size, and one below `from` gives length 0: with 10 bytes, 4
  // to 20 takes 6. `from` itself must not exceed the size, or substr throws.
  return LineText(SplitLines(bytes->substr(from, std::min(to, bytes->size()) - std::min(from, to))));
}

const std::vector<int>& LineText::LinesHolding(std::string_view key) const {
  const auto found = holding_.find(key);
  if (found != holding_.end()) return found->second;
  std::vector<int> lines;
  for (int i = 0; i < Count(); ++i) {
    if (lines_[static_cast<size_t>(i)].find(key) != std::string::npos) lines.push_back(i);
  }
  // A key found nowhere is kept too, as an empty list. Map nodes stay put, so references returned
  // earlier outlast later insertions.
  return holding_.emplace(std::string(key), std::move(lines)).first->second;
}

int LineText::Find(std::string_view key, int from, int before) const {
  // Only a negative `before` means no limit; 0 searches nothing.
  const int end = before < 0 ? Count() : std::min(before, Count());
  for (int i = std::max(from, 0); i < end; ++i) {
    if (lines_[static_cast<size_t>(i)].find(key) != std::string::npos) return i;
  }
  return -1;
}

int LineText::CountHolding(std::string_view key) const { return static_cast<int>(LinesHolding(key).size()); }

int LineText::FindNth(std::string_view key, int n) const {
  const std::vector<int>& lines = LinesHolding(key);
  if (n < 1) return -1;
  return static_cast<size_t>(n) <= lines.size() ? lines[static_cast<size_t>(n) - 1] : -1;
}

bool LineText::ValueAfter(std::string_view key, std::string& value, int from, int before) const {
  const int line = Find(key, from, before);
  if (line < 0) return false;
  // A key with nothing after it still counts as found, with an empty value.
  value = AfterKey(lines_[static_cast<size_t>(line)], key);
  return true;
}

bool OnlyBlankLinesFrom(const LineText& text, int from) {
  for (int line = from; line < text.Count(); ++line) {
    if (!TrimText(text[line]).empty()) return false;
  }
  return true;
}

std::string AfterKey(const std::string& line, std::string_view key) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return {};
  return TrimText(std::string_view(line).substr(at + key.size()));
}

std::string FirstToken(std::string_view text) {
  // Only a space ends the token, not a tab, and a leading space gives "".
  const size_t blank = text.find(' ');
  return std::string(blank == std::string_view::npos ? text : text.substr(0, blank));
}

std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    // Trailing blanks leave `at` equal to `start`, and no empty token is added.
    if (at > start) tokens.emplace_back(text.substr(start, at - start));
  }
  return tokens;
}

bool TakeNumber(std::string_view text, double& field, int& flag) {
  // Parsed into a local, so that a failed conversion cannot disturb `field`.
  double value = 0.0;
  if (!TryStrToFloat(TrimText(text), value)) return false;
  field = value;
  flag = 1;
  return true;
}

std::string ScratchPath(const char* name) { return g_WorkFolder + name; }

void WriteScratch(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  if (!WriteOwnFile(path, bytes)) throw MorvilError("Cannot write " + path);
}

void LimitRecordNumber(TSpectrum& s) {
  // With a count of 5, record 9 becomes 5; a count of 0 leaves the number alone.
  if (s.RecordCount > 0 && s.RecordNumber > s.RecordCount) s.RecordNumber = s.RecordCount;
}

bool CountFiller::Add(double count) {
  // Exactly kMaxChannels counts are accepted; the next one sets the mark, which stays set.
  if (Full()) {
    tooLong_ = true;
    return false;
  }
  PutCount(s_, ++count_, count);
  return true;
}

bool CountFiller::Refuse() const {
  if (!tooLong_) return false;
  FailRead(s_, "The spectrum has more than the " + std::to_string(kMaxChannels) + " channels that can be converted");
  return true;
}

void AddCalibrationPoint(TSpectrum& s, double channel, double energy, bool& dropped) {
  // `dropped` belongs to the caller and must start false and last for the whole read, or the
  // warning would repeat.
  if (PutCalibrationPoint(s, channel, energy)) return;
  if (!dropped) AddWarning(s, "Only the first " + std::to_string(kMaxCalibrationPoints) + " calibration points were read.");
  dropped = true;
}

}  // namespace morvil
