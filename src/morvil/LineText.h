// What the line-oriented and tag-searching readers of the conversion library share: a text file
// as lines, key searches on them, the work folder's scratch files, record-number limits and the
// bounded filling of counts from a list of unknown length.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvil/Spectrum.h"

namespace morvil {

// A text file split into lines (LF, CR LF or CR ends).  Searches are case-sensitive and give a
// 0-based line index, -1 when nothing matches.
class LineText {
 public:
  explicit LineText(const std::string& path);  // MorvilError when the file cannot be read
  explicit LineText(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // The lines of the input file at `path`, split once for every record a job reads.
  static std::shared_ptr<const LineText> Kept(const std::string& path);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // The first line at or after `from` (and before `before` when it is not -1) holding `key`.
  int Find(std::string_view key, int from = 0, int before = -1) const;
  int CountHolding(std::string_view key) const;
  // The n-th (1-based) line holding `key`.
  int FindNth(std::string_view key, int n) const;
  // Every line holding `key`, in order; looked for once per key.
  const std::vector<int>& LinesHolding(std::string_view key) const;
  // The rest of the first line holding `key` after the key's first occurrence, trimmed.
  bool ValueAfter(std::string_view key, std::string& value, int from = 0, int before = -1) const;

 private:
  std::vector<std::string> lines_;
  mutable std::map<std::string, std::vector<int>, std::less<>> holding_;
};

// The input file and where each of its lines holding a key starts (a byte offset), found once for
// every record a job reads: a reader of a file of many records splits only the record it reads
// into lines, and never holds the whole file as lines.
struct KeyedLines {
  std::shared_ptr<const std::string> bytes;
  std::vector<size_t> starts;
  // The lines of bytes [from, to).
  LineText Between(size_t from, size_t to) const;
  // Where the line before the one starting at `at` starts (`at` itself for the first line).
  size_t LineBefore(size_t at) const;
  // Where the line starting at `at` ends, its line end not included.
  size_t LineEnd(size_t at) const;
  // Where the line after the one starting at `at` starts (the file's size after the last line):
  // a reader going on line by line from there reads the lines SplitLines makes.
  size_t NextLine(size_t at) const;
  // The line starting at `at`, its line end not included.
  std::string Line(size_t at) const { return bytes->substr(at, LineEnd(at) - at); }
};
// `maker` names what is kept (one name for each key).
std::shared_ptr<const KeyedLines> KeptKeyedLines(const std::string& path, const char* maker, std::string_view key);

// Whether every line of `text` from `from` on is blank (true past the last line).
bool OnlyBlankLinesFrom(const LineText& text, int from);

// The text after the first occurrence of `key` in `line`, trimmed; "" when absent.
std::string AfterKey(const std::string& line, std::string_view key);
// The text up to the first blank (the whole text when there is none).
std::string FirstToken(std::string_view text);
// The blank- and tab-separated tokens of a text.
std::vector<std::string> SplitBlanks(std::string_view text);

// The number a text holds (blanks around it allowed) into `field`, with `flag` set; false, with
// nothing changed, when the text holds none.
bool TakeNumber(std::string_view text, double& field, int& flag);

// A file in the job's work folder, overwritten by each reader that uses it.
std::string ScratchPath(const char* name);
// Writes the lines, CR LF ended; MorvilError when it cannot.
void WriteScratch(const std::string& path, const std::vector<std::string>& lines);

// A record number above a positive record count becomes the count.
void LimitRecordNumber(TSpectrum& s);

// Counts from a list the file does not bound: channel 1 onward, never past the record.  A count
// past its last channel marks the list too long: `Refuse` then fails the read with a message.
class CountFiller {
 public:
  explicit CountFiller(TSpectrum& s) : s_(s) {}
  // False once the record is full (the count is not stored).
  bool Add(double count);
  int Count() const { return count_; }
  bool Full() const { return count_ >= kMaxChannels; }
  bool TooLong() const { return tooLong_; }
  // Fails the read when the list was too long; returns whether it did.
  bool Refuse() const;

 private:
  TSpectrum& s_;
  int count_ = 0;
  bool tooLong_ = false;
};

// Adds a calibration point; a point past the record's last one is dropped, with one warning.
void AddCalibrationPoint(TSpectrum& s, double channel, double energy, bool& dropped);

}  // namespace morvil
