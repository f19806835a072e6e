#include "morvil/TracsDat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvil/CountStore.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr size_t kSmallestFile = 512;
constexpr size_t kLastFirstLineByte = 80;

std::string Scratch(const char* name) { return g_WorkFolder + name; }

// No channel index comes near this; the index search works in whole numbers and cannot take
// first numbers far beyond it.
constexpr double kLargestIndex = 1e15;

bool HoldsHugeFirstNumber(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::vector<std::string> t = SplitTokens(line);
    double value = 0.0;
    if (!t.empty() && TryStrToFloat(t[0], value) && !(std::fabs(value) < kLargestIndex)) return true;
  }
  return false;
}

// The numeric lines of the input, without an index column; false when the copies fail.
bool PrepareNumbers(const TSpectrum& s, std::vector<std::string>& lines, int& indexStart) {
  indexStart = 0;
  int indexEnd = 0;
  if (!CleanNumericLines(s.InputPath, Scratch("Scratch1.txt"))) return false;
  lines = ReadTextLines(Scratch("Scratch1.txt"));
  // A line starting with such a number is no index line: the lines are taken as they are.
  if (HoldsHugeFirstNumber(lines)) {
    WriteTextLines(Scratch("Scratch2.txt"), lines);
    return true;
  }
  if (!StripIndexColumn(Scratch("Scratch1.txt"), Scratch("Scratch2.txt"), indexStart, indexEnd)) return false;
  lines = ReadTextLines(Scratch("Scratch2.txt"));
  return true;
}

// A line's fields, commas and tabs read as blanks.
std::vector<std::string> TableFields(std::string line) {
  std::replace_if(line.begin(), line.end(), [](char c) { return c == ',' || c == '\t'; }, ' ');
  return SplitTokens(line);
}

// The channel-value table the library writes (channel-tab and CSV): every line is a channel's
// number, a tab or comma, and its count, from channel 1.  False when the text does not start so.
// Otherwise a line that is not the next channel's number and one count (a count split in two, a
// word, a line lost or doubled) is damage and refuses the file: reading around it would move the
// later counts, or read channel numbers as counts.
bool ReadChannelValueTable(TSpectrum& s, const std::vector<std::string>& lines) {
  size_t first = 0;
  while (first < lines.size() && TrimText(lines[first]).empty()) ++first;
  if (first == lines.size()) return false;
  if (lines[first].rfind("1\t", 0) != 0 && lines[first].rfind("1,", 0) != 0) {
    // The table from a later channel on (its first lines lost): read as counts from channel 1, every
    // count would sit that many channels low.
    const auto channelOf = [&lines](size_t i) -> int64_t {
      if (lines[i].find_first_of("\t,") == std::string::npos) return -1;
      const std::vector<std::string> fields = TableFields(lines[i]);
      if (fields.size() != 2 || fields[0].size() > 9 || fields[0].find_first_not_of("0123456789") != std::string::npos)
        return -1;
      return std::stoll(fields[0]);
    };
    const int64_t channel = channelOf(first);
    if (channel > 1 && first + 1 < lines.size() && channelOf(first + 1) == channel + 1)
      RefuseRecord("The channel table starts at channel " + std::to_string(channel) + ": the channels before it are missing");
    return false;
  }
  int64_t channel = 0;
  bool blank = false;
  for (size_t i = first; i < lines.size(); ++i) {
    if (TrimText(lines[i]).empty()) {
      blank = true;
      continue;
    }
    if (blank) RefuseRecord("A blank line between the counts");
    const std::vector<std::string> fields = TableFields(lines[i]);
    if (fields.size() != 2 || fields[0] != std::to_string(channel + 1))
      RefuseRecord("Line " + std::to_string(i + 1) + " is not channel " + std::to_string(channel + 1) + "'s number and count");
    StoreCount(s, ++channel, RecordValue(fields[1]));
  }
  s.ChannelCount = static_cast<int32_t>(channel);
  return true;
}

// The counts after a TRACS DAT text's first line, from channel 1: type 2 holds them on a line of
// comma-separated fields, type 1 (any other) one a line after its channel number (from 0, in
// order).  A field that is no count, an emptied one, a line out of its channel's place or a blank
// line among them is damage and ends the record: the numeric-line preparation dropped such a line,
// or left a line's channel number as its count, and moved the later counts.
int64_t ReadTracsCounts(TSpectrum& s, const std::vector<std::string>& lines) {
  size_t last = lines.size();
  while (last > 1 && TrimText(lines[last - 1]).empty()) --last;
  if (last <= 1) return 0;
  const bool commas = lines[1].find(',') != std::string::npos;
  int64_t channel = 0;
  for (size_t i = 1; i < last; ++i) {
    std::vector<std::string> fields;
    if (commas) {
      for (size_t from = 0;;) {
        const size_t comma = lines[i].find(',', from);
        fields.push_back(lines[i].substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      // A comma ending the line ends its last count.
      if (fields.size() > 1 && TrimText(fields.back()).empty()) fields.pop_back();
    } else {
      fields = SplitTokens(lines[i]);
    }
    if (!commas) {
      if (fields.size() != 2 || fields[0] != std::to_string(channel))
        RefuseRecord("Line " + std::to_string(i + 1) + " is not channel " + std::to_string(channel) + "'s number and count");
      StoreCount(s, ++channel, RecordValue(fields[1]));
      continue;
    }
    if (fields.empty()) RefuseRecord("A blank line between the counts");
    for (const std::string& field : fields) StoreCount(s, ++channel, RecordValue(field));
  }
  return channel;
}

}  // namespace

bool PrecheckDatFile(const std::string& stream) {
  if (stream.size() < kSmallestFile) return false;
  std::string line;
  int separators = 0;
  for (size_t at = 0; at < stream.size() && at <= kLastFirstLineByte; ++at) {
    const char c = stream[at];
    line += c == '\t' ? ' ' : c;
    if (c == '\t' || c == ' ') ++separators;
    if (c == '\n') break;
  }
  if (separators != 3) return false;
  try {
    WriteTextLines(Scratch("Scratch1.txt"), {TrimText(line)});
  } catch (const MorvilError&) {
    return false;
  }
  const std::vector<std::string> t = SplitTokens(line);
  double x[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (k >= static_cast<int>(t.size()) || !TryStrToFloat(t[k], x[k])) return false;
  }
  return x[0] > 0 && x[1] >= 0 && x[2] > 0 && x[3] >= 0;
}

void ReadTracsDat(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "TRACS DAT";
  try {
    const std::vector<std::string> lines = ReadTextLines(s.InputPath);
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>() : SplitTokens(lines[0]);
    double head[4] = {};
    for (size_t k = 0; k < 4; ++k) {
      if (k >= first.size() || !TryStrToFloat(first[k], head[k])) return;
    }
    // The file's one time is the clock time of the run.
    s.TrueTime = head[0];
    for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = head[k + 1];
    s.ChannelCount = static_cast<int32_t>(ReadTracsCounts(s, lines));
    s.CalibrationValid = 1;
    s.TrueTimeRead = 1;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s) && CheckCalibration(s) && CheckTrueTime(s);
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

void ReadPrecheckedTracsDat(TSpectrum& s) {
  std::string bytes;
  if (ReadWholeFile(s.InputPath, bytes) && PrecheckDatFile(bytes)) ReadTracsDat(s);
}

void ReadUnknownText(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "Unknown text format";
  try {
    std::vector<std::string> lines;
    int indexStart = 0;
    const std::vector<std::string> text = ReadTextLines(s.InputPath);
    if (!ReadChannelValueTable(s, text)) {
      if (!PrepareNumbers(s, lines, indexStart)) return;
      // The counts are the numeric lines from the index column's first on (all of them without
      // one).  Lines of words among them make them a layout's fields (a header's times and range,
      // a key's values), which read in a row from channel 1 would be taken in with its counts.
      const size_t firstCounted = indexStart > 1 ? static_cast<size_t>(indexStart) - 1 : 0;
      size_t numeric = 0;
      bool words = false;
      for (const std::string& line : text) {
        if (TrimText(line).empty()) continue;
        if (!IsNumericLine(line)) {
          words = words || numeric > firstCounted;
          continue;
        }
        if (words) RefuseRecord("Lines of words stand among the lines of numbers: the text is of a layout not known here");
        ++numeric;
      }
      // Numeric lines before the index column are a header of numbers, not counts.
      NumberCursor cursor(lines, indexStart > 1 ? indexStart - 1 : 0);
      s.ChannelCount = static_cast<int32_t>(StoreNumbers(s, cursor, 1));
    }
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

}  // namespace morvil
