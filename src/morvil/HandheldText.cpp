#include "morvil/HandheldText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/LineText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

// The text after the first `separator` and `skip` more characters; "" when there is none.
std::string After(std::string_view text, std::string_view separator, size_t skip = 0) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return {};
  const size_t from = at + separator.size() + skip;
  return from < text.size() ? std::string(text.substr(from)) : std::string();
}

// The text before the first `separator` (all of it when there is none); `rest` is what follows.
std::string Before(std::string_view text, std::string_view separator, std::string* rest = nullptr) {
  const size_t at = text.find(separator);
  std::string head(at == std::string_view::npos ? text : text.substr(0, at));
  // `text` may view `*rest`: the tail is copied out before it is stored.
  if (rest) *rest = at == std::string_view::npos ? std::string() : std::string(text.substr(at + separator.size()));
  return head;
}

bool ToNumber(std::string_view text, double& value) { return TryStrToFloat(TrimText(text), value); }

// A count or calibration term: NaN, an infinity or a magnitude past the bound refuses the record.
bool CountOrTerm(std::string_view text, double& value) { return TryCountOrTerm(TrimText(text), value); }

// Offset, gain and quadratic term as the first three blank-separated numbers of a line.
bool LeadingCoefficients(TSpectrum& s, const std::string& line) {
  const std::vector<std::string> tokens = SplitBlanks(line);
  double c[3] = {0.0, 0.0, 0.0};
  if (tokens.size() < 3) return false;
  for (int k = 0; k < 3; ++k) {
    if (!CountOrTerm(tokens[static_cast<size_t>(k)], c[k])) return false;
  }
  for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = c[k];
  return true;
}

// Lines `first` to `last` (inclusive, clipped to the text), kept in memory: a file of many
// records is not written out again for each.
LineText LinesOf(const LineText& text, int first, int last) {
  std::vector<std::string> lines;
  for (int i = std::max(first, 0); i <= last && i < text.Count(); ++i) lines.push_back(text[i]);
  return LineText(std::move(lines));
}

// The line after `from` up to and including the next line holding `key` (the end when none).
int ThroughNext(const LineText& text, std::string_view key, int from) {
  const int next = text.Find(key, from + 1);
  return next < 0 ? text.Count() - 1 : next;
}

void PalmCztHeader(TSpectrum& s, const std::string& line) {
  std::string rest = After(line, "=");
  const std::string year = Before(rest, "/", &rest);
  const std::string month = Before(rest, "/", &rest);
  const std::string day = Before(rest, " ", &rest);
  const std::string time = Before(rest, " ", &rest);
  s.DateTimeText = month + "/" + day + "/" + year + " " + time;
  int live = 0;
  if (!TryStrToInt(FirstToken(TrimText(After(rest, "="))), live)) throw MorvilError("No live time");
  s.LiveTime = live;
  s.LiveTimeRead = 1;
}

// A Polaris time: "Run Time [sec]= 12" gives the number after '=', "= Runtime" the first number
// after "//".
bool PolarisTime(const std::string& line, double& value) {
  if (line.find("= Runtime") != std::string::npos || line.find("= LiveTime") != std::string::npos)
    return ToNumber(FirstToken(TrimText(After(line, "//"))), value);
  return ToNumber(After(line, "="), value);
}

int FindAny(const LineText& text, std::initializer_list<const char*> keys, int from, int before) {
  int best = -1;
  for (const char* key : keys) {
    const int line = text.Find(key, from, before);
    if (line >= 0 && (best < 0 || line < best)) best = line;
  }
  return best;
}

void PolarisTimeFields(TSpectrum& s, const LineText& text, int begin, std::initializer_list<const char*> keys,
                       std::initializer_list<const char*> alternateKeys, double& value, int& read) {
  int line = FindAny(text, keys, 0, begin);
  if (line >= 0 && s.RecordNumber == 2) line = FindAny(text, alternateKeys, line, begin);
  double number = 0.0;
  if (line >= 0 && PolarisTime(text[line], number)) {
    value = number;
    read = 1;
  }
}

void PolarisDate(TSpectrum& s, const std::string& line) {
  std::string rest = After(After(line, "data saved", 1), ",", 1);
  const std::string month = MonthNameToNumber(rest.substr(0, std::min<size_t>(3, rest.size())));
  rest = After(rest, " ");
  const std::string day = rest.substr(0, std::min<size_t>(2, rest.size()));
  rest = After(rest, ",", 1);
  const std::string year = rest.substr(0, std::min<size_t>(4, rest.size()));
  rest = After(rest, ",", 1);
  s.DateTimeText = month + "/" + day + "/" + year + " " + rest;
}

void BertholdHeader(TSpectrum& s, const std::string& line) {
  std::string rest = After(TrimText(line), " ");
  rest = TrimText(rest);
  const std::string day = Before(rest, ".", &rest);
  const std::string month = Before(rest, ".", &rest);
  const std::string year = Before(rest, " ", &rest);
  const std::string hour = Before(rest, ":", &rest);
  const std::string minute = Before(rest, ":", &rest);
  const std::string second = rest.substr(0, std::min<size_t>(2, rest.size()));
  s.DateTimeText = month + "/" + day + "/" + year + " " + hour + ":" + minute + ":" + second;
  s.DateTimeRead = 1;
}

// A TK value: after the key and one more character, leading blanks skipped, the first token.
bool TkValue(const LineText& text, const char* key, double& value) {
  const int line = text.Find(key);
  return line >= 0 && ToNumber(FirstToken(TrimText(After(text[line], key, 1))), value);
}

// "month/day time" from the TK-3 header; "" when none of its forms is there.
std::string Tk3MonthDay(const LineText& text) {
  for (int i = 0; i < text.Count(); ++i) {
    const std::string& line = text[i];
    if (line.find('/') == std::string::npos || line.find(':') == std::string::npos) continue;
    std::string rest = line.find("RUN = ") != std::string::npos ? After(line, "RUN = ", 1) : line;
    return TrimText(After(TrimText(rest), " "));
  }
  for (int i = 0; i < text.Count(); ++i) {
    const std::string& line = text[i];
    if (line.find('-') == std::string::npos || line.find(':') == std::string::npos) continue;
    const std::string rest = TrimText(After(TrimText(line), " "));
    const std::string month = MonthNameToNumber(Copy(rest, 4, 3));
    return month + "/" + Copy(rest, 1, 2) + " " + TrimText(After(rest, " "));
  }
  return {};
}

// The value of a "KEY =" line: the line without its first 10 characters.
bool Tk3Value(const LineText& text, const char* key, double& value, int& read) {
  const int line = text.Find(key);
  return line >= 0 && TakeNumber(Copy(text[line], 11, static_cast<int>(text[line].size())), value, read);
}

// 512 lines of index, energy and count after `head` into channels 1 to 512; false at a line that
// does not hold them and nothing else, or whose index does not follow the one before (a line lost or
// added).
bool ReadTk3Table(TSpectrum& s, const LineText& text, int head) {
  double first = 0.0;
  for (int k = 1; k <= 512; ++k) {
    const int line = head + k;
    if (line >= text.Count()) return false;
    const std::vector<std::string> tokens = SplitBlanks(text[line]);
    double index = 0.0, energy = 0.0, count = 0.0;
    if (tokens.size() != 3 || !TryStrToFloat(tokens[0], index) || !TryStrToFloat(tokens[1], energy) ||
        HoldsControlCharacter(tokens[2]) || !CountOrTerm(tokens[2], count))
      return false;
    if (k == 1) first = index;
    if (index != first + k - 1) return false;
    PutCount(s, k, count);
  }
  // After the table and any blank lines comes one of the layout's capitalised words (RESULTS, RUN)
  // or the record's end; a number there is a line added inside the table, and anything else the
  // rest of the last count, broken off by a line end.
  std::vector<std::string> after;
  for (int line = head + 513; line < text.Count() && after.empty(); ++line) after = SplitBlanks(text[line]);
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  return after.empty() || (after[0].size() >= 2 && capital(after[0][0]) && capital(after[0][1]));
}

}  // namespace

void ReadPalmCztText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const LineText& text = *kept;
    s.RecordCount = text.CountHolding("Run Number");
    LimitRecordNumber(s);
    const int start = text.FindNth("STRT", s.RecordNumber);
    if (start < 0 || start + 1 >= text.Count()) return;
    PalmCztHeader(s, text[start]);
    int from = start + 1;
    const int parameters = text.Find("CHANNEL PARAMETERS", from);
    if (parameters >= 0) {
      from = parameters + 1;
      if (LeadingCoefficients(s, TrimText(text[parameters]))) s.CalibrationValid = s.EnergyCoefficients[1] > 0.0;
    }
    const int spectrum = text.Find("Spectrum", from);
    bool endedAtEnd = false;
    int n = 0;
    if (spectrum >= 0) {
      int line = spectrum + 1;
      for (; line < text.Count() && n < kMaxChannels; ++line) {
        double count = 0.0;
        if (HoldsControlCharacter(text[line]) || !CountOrTerm(text[line], count)) break;
        PutCount(s, ++n, count);
      }
      endedAtEnd = line >= text.Count();
    }
    s.ChannelCount = n;
    FinishSpectrumRead(s);
    s.ReadOk = s.RecordCount > 0 && s.LiveTimeRead && endedAtEnd && s.ChannelCount == 512;
    s.ParentFileType = "QRDL Palm Pilot";
  } catch (const std::exception&) {
    FailRead(s, "Error reading Palm CZT Spectrometer format");
  }
  // A record whose counts are damaged (a line that is none, another number than 512) is this
  // file's bad record: a reader taking any text gave the file's numbers as the spectrum.
  RefuseUnreadRecord(s);
}

void ReadPolarisText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const LineText& text = *kept;
    const int begin = text.Find("BEGIN");
    const bool twoSpectra = text.Find("Alternate", 0, begin) >= 0;
    if (twoSpectra) s.RecordCount = 2;
    const int saved = text.Find("data saved", 0, begin);
    if (saved < 0 && begin < 0) return;
    if (saved >= 0) PolarisDate(s, text[saved]);
    LimitRecordNumber(s);
    const int condition = text.Find("Condition =", 0, begin);
    if (condition >= 0) s.Title = text[condition].substr(text[condition].find("Condition ="));
    const int operatorLine = text.Find("Operator =", 0, begin);
    if (operatorLine >= 0) {
      if (!s.Title.empty()) s.Title += "; ";
      s.Title += text[operatorLine].substr(text[operatorLine].find("Operator ="));
    }
    PolarisTimeFields(s, text, begin, {"Run Time [sec]=", "Run Time [s]", "= Runtime"},
                      {"Alternate Run Time [sec]=", "Alternate Run Time [s]"}, s.TrueTime, s.TrueTimeRead);
    PolarisTimeFields(s, text, begin, {"Live Time [sec]=", "Live Time [s]=", "= LiveTime"},
                      {"Alternate Live Time [sec]=", "Alternate Live Time [s]"}, s.LiveTime, s.LiveTimeRead);
    std::vector<double> values;
    if (begin >= 0) {
      for (int line = begin + 1; line < text.Count() && values.size() < static_cast<size_t>(kMaxChannels); ++line) {
        if (text[line].find("END") != std::string::npos) break;
        // One count a line: a line that holds none would move the later counts (and the second
        // spectrum's start) down a channel.
        values.push_back(RecordValue(text[line]));
      }
    }
    int n = static_cast<int>(values.size());
    int first = 0;
    if (twoSpectra) {
      n /= 2;
      if (s.RecordNumber == 2) first = n;
    }
    for (int k = 1; k <= n; ++k) PutCount(s, k, values[static_cast<size_t>(first + k - 1)]);
    s.ChannelCount = n;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "Livermore XIA Polaris";
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

void ReadBertholdText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const KeyedLines> headers = KeptKeyedLines(s.InputPath, "Berthold headers", "#");
    s.RecordCount = static_cast<int32_t>(headers->starts.size());
    LimitRecordNumber(s);
    if (s.RecordNumber < 1 || s.RecordNumber > s.RecordCount) return;
    // The record's own lines, from its header to the next record's: a line the record lacks is
    // never taken from the next record.
    const size_t record = static_cast<size_t>(s.RecordNumber);
    const LineText text = headers->Between(headers->starts[record - 1],
                                           record < headers->starts.size() ? headers->starts[record] : std::string::npos);
    const int header = 0, next = -1;
    BertholdHeader(s, text[header]);
    int from = header + 1;
    double fullScale = 0.0;
    const int energy = text.Find("Energy", from, next);
    if (energy >= 0) {
      const size_t colon = text[energy].find(':');
      if (colon != std::string::npos && ToNumber(Copy(text[energy], static_cast<int>(colon) + 3, 4), fullScale)) {
        s.EnergyCoefficients[0] = 0.0;
        s.EnergyCoefficients[1] = fullScale;
        s.EnergyCoefficients[2] = 0.0;
        s.CalibrationValid = fullScale > 0.0;
      }
      from = energy + 1;
    }
    const int times = text.Find("Real Time", from, next);
    if (times >= 0) {
      std::string rest = After(text[times], ":");
      TakeNumber(FirstToken(TrimText(rest)), s.TrueTime, s.TrueTimeRead);
      TakeNumber(FirstToken(TrimText(After(rest, ":"))), s.LiveTime, s.LiveTimeRead);
      from = times + 1;
    }
    // Every line from here to the record's end is a count line: the count is the text before its
    // first comma, a whole number, and what follows the comma is no count.  A line without a comma
    // (a blank one between counts, a count split over two lines too) is a bad record, as skipping
    // it would move every later count down a channel.  Blank lines after the last count end the
    // record.
    // In the last record, lines without a comma after its last count line are a note after the
    // file's records.
    const bool last = record == headers->starts.size();
    const auto noteFrom = [&text](int first) {
      int notes = 0;
      for (int line = first; line < text.Count(); ++line) {
        if (text[line].find(',') != std::string::npos) return -1;
        notes += TrimText(text[line]).empty() ? 0 : 1;
      }
      return notes;
    };
    int n = 0;
    bool blank = false;
    for (int line = from; line < text.Count() && n < kMaxChannels - 1; ++line) {
      if (TrimText(text[line]).empty()) {
        blank = true;
        continue;
      }
      const std::string& countLine = text[line];
      if (last && n > 0 && countLine.find(',') == std::string::npos) {
        const int notes = noteFrom(line);
        if (notes > 0) {
          NoteAfterLastRecord(s, notes);
          break;
        }
      }
      if (blank) RefuseRecord("A blank line between the counts of record " + std::to_string(s.RecordNumber));
      if (countLine.find(',') == std::string::npos)
        RefuseRecord("A line of record " + std::to_string(s.RecordNumber) + " holds no count and comma");
      const double count = RecordValue(Before(countLine, ","));
      if (!IsWholeCount(count))
        RefuseRecord("A count of record " + std::to_string(s.RecordNumber) + " is not a whole number");
      PutCount(s, ++n, count);
    }
    s.ChannelCount = n;
    if (s.CalibrationValid && n > 0) {
      s.EnergyCoefficients[1] = fullScale / n;
    } else {
      s.CalibrationValid = 0;
    }
    FinishSpectrumRead(s);
    s.ReadOk = s.LiveTimeRead && s.TrueTimeRead && s.DateTimeRead && s.CalibrationValid && CheckChannelCount(s);
    s.ParentFileType = "Berthold LB-125";
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
  RefuseUnreadRecord(s);
}

// The line that starts each record of a TK-2 file, and the counts of a record.
constexpr const char* kTk2RecordKey = "RUN NUMBER";
constexpr int kTk2Channels = 256;

// The tokens of the count line of the record whose first line is `first`: the first line longer
// than 256 characters, after "DD." and the character after it.  In a record holding "DD.", the
// first line holding it is the count line: a shorter one is a count line broken by a line end
// (the longer rest read as the whole line, its first count cut), and the record has none.
std::vector<std::string> Tk2CountTokens(const LineText& whole, int first) {
  const LineText text = LinesOf(whole, first, ThroughNext(whole, kTk2RecordKey, first));
  const int marked = text.Find("DD.");
  if (marked >= 0) return text[marked].size() > 256 ? SplitBlanks(After(text[marked], "DD.", 1)) : std::vector<std::string>();
  for (int i = 0; i < text.Count(); ++i) {
    if (text[i].size() > 256) return SplitBlanks(text[i]);
  }
  return {};
}

namespace {

// Where a file's records stop being its own: the first record holding a second count line (the
// next record's "RUN NUMBER" line lost: its counts would go unread and the records after it be
// numbered down) or none before the next record, or a count line before any "RUN NUMBER" line (0
// when none); and the lines of text after the last record's count line.
struct FileRecords {
  int firstBad = 0;
  int64_t linesAfter = 0;
};

FileRecords CheckTk2Records(const LineText& whole) {
  int record = 0, countLines = 0;
  int64_t after = 0;
  for (int i = 0; i < whole.Count(); ++i) {
    const std::string& line = whole[i];
    if (line.find(kTk2RecordKey) != std::string::npos) {
      // A record without a count line before the next: its "RUN NUMBER" line doubled.
      if (record > 0 && countLines == 0) return {record, 0};
      ++record;
      countLines = 0;
      after = 0;
    } else if (line.find("DD.") != std::string::npos || line.size() > 256) {
      if (record == 0 || ++countLines > 1) return {std::max(record, 1), 0};
    } else if (countLines > 0 && !TrimText(line).empty()) {
      ++after;
    }
  }
  return {0, after};
}

}  // namespace

void ReadTk2Text(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    // A file without a record is not split into lines: one of short lines would take many times its size.
    if (LoadSharedInput(s.InputPath)->find(kTk2RecordKey) == std::string::npos) {
      s.RecordCount = 0;
      return;
    }
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const LineText& whole = *kept;
    s.RecordCount = whole.CountHolding(kTk2RecordKey);
    LimitRecordNumber(s);
    if (s.RecordCount == 0) return;
    const std::shared_ptr<const FileRecords> records = KeptParse<FileRecords>(
        s.InputPath, "TK-2 records", [&whole](const std::shared_ptr<const std::string>&) { return CheckTk2Records(whole); });
    if (records->firstBad > 0 && s.RecordNumber >= records->firstBad)
      RefuseRecord("Record " + std::to_string(records->firstBad) +
                   " holds two count lines: a \"RUN NUMBER\" line is lost, and the records from there on cannot be told apart");
    const int first = whole.FindNth(kTk2RecordKey, s.RecordNumber);
    if (first < 0) return;
    const LineText text = LinesOf(whole, first, ThroughNext(whole, kTk2RecordKey, first));
    const int collect = text.Find("COLLECT TIME");
    if (collect >= 0) TakeNumber(Copy(text[collect], 13, static_cast<int>(text[collect].size())), s.LiveTime, s.LiveTimeRead);
    double offset = 0.0, gain = 0.0, curvature = 0.0;
    if (TkValue(text, "Offset", offset)) s.EnergyCoefficients[0] = offset;
    if (TkValue(text, "Slope", gain)) {
      s.EnergyCoefficients[1] = gain;
      s.CalibrationValid = gain > 0.0;
    }
    // The file gives the quadratic term as its reciprocal.
    if (TkValue(text, "Curvature", curvature)) {
      if (curvature == 0.0) return;
      s.EnergyCoefficients[2] = 1.0 / curvature;
    }
    // The line holds the record's 256 counts (a file's lines may hold more, the same number in
    // every record): a token that is not one, a count missing, or a line holding another number of
    // them than the file's other records ends the record (the counts after it would each move a
    // channel).  Numbers past the 256th are not the record's: they are named, not dropped unseen.
    const std::vector<std::string> tokens = Tk2CountTokens(whole, first);
    if (s.RecordCount > 1) {
      const size_t other = Tk2CountTokens(whole, whole.FindNth(kTk2RecordKey, s.RecordNumber == 1 ? 2 : 1)).size();
      if (tokens.size() != other)
        RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds " + std::to_string(tokens.size()) +
                     " numbers on its count line, another record " + std::to_string(other));
    }
    int n = 0;
    for (size_t k = 0; k < tokens.size() && n < kTk2Channels; ++k) PutCount(s, ++n, RecordValue(tokens[k]));
    if (n < kTk2Channels) RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds " + std::to_string(n) + " counts");
    if (tokens.size() > static_cast<size_t>(kTk2Channels))
      AddWarning(s, "The count line holds " + std::to_string(tokens.size()) + " numbers: its first " +
                        std::to_string(kTk2Channels) + " were read, the rest left out (a TK-2 record holds " +
                        std::to_string(kTk2Channels) + " channels).");
    s.Counts[256] = 0.0f;
    s.ChannelCount = n;
    FinishSpectrumRead(s);
    s.ReadOk = s.RecordCount > 0 && s.LiveTimeRead && CheckChannelCount(s);
    if (s.RecordNumber == s.RecordCount) NoteAfterLastRecord(s, records->linesAfter);
    s.ParentFileType = "QRDL TK-2";
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
  RefuseUnreadRecord(s);
}

namespace {

// Whether the 512 lines after the table head at `head` each hold three fields (blanks, tabs and
// commas between them), the first of them numbers in order: a whole table of counts.
bool WholeTk3Table(const KeyedLines& file, size_t head) {
  double first = 0.0;
  size_t at = file.NextLine(head);
  for (int k = 1; k <= 512; ++k, at = file.NextLine(at)) {
    if (at >= file.bytes->size()) return false;
    std::string line = file.Line(at);
    for (char& c : line) {
      if (c == '\t' || c == ',') c = ' ';
    }
    const std::vector<std::string> tokens = SplitBlanks(line);
    double index = 0.0;
    if (tokens.size() != 3 || !TryStrToFloat(tokens[0], index)) return false;
    if (k == 1) first = index;
    if (index != first + k - 1) return false;
  }
  return true;
}

// The first record holding two whole tables of counts (the next record's "TEMPERATURE" line lost
// or changed: its counts would go unread and the records after it be numbered down) or none before
// the next record, or a table before the first marker; 0 when none.
FileRecords CheckTk3Records(const std::shared_ptr<const std::string>& bytes) {
  KeyedLines file;
  file.bytes = bytes;
  int record = 0, tables = 0;
  bool headed = false;
  for (size_t at = 0; at < bytes->size(); at = file.NextLine(at)) {
    const std::string line = file.Line(at);
    if (line.find("TEMPERATURE") != std::string::npos) {
      // A record without a table head before the next: its "TEMPERATURE" line doubled.
      if (record > 0 && !headed) return {record, 0};
      ++record;
      tables = 0;
      headed = false;
    } else if (line.find("INDEX ENERGY COUNTS") != std::string::npos) {
      headed = true;
      if (WholeTk3Table(file, at) && (record == 0 || ++tables > 1)) return {std::max(record, 1), 0};
    }
  }
  return {};
}

}  // namespace

std::string AssumeTk3Year(const std::string& monthDayTime, double now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(now, year, month, day, hour, minute, second, ms);
  const size_t blank = std::min(monthDayTime.find(' '), monthDayTime.size());
  auto withYear = [&](int y) {
    std::string text = monthDayTime;
    text.insert(blank, "/" + std::to_string(y));
    return text;
  };
  const std::string thisYear = withYear(year);
  double date = 0.0;
  if (TryStrToDateTime(thisYear, date) && now >= date) return thisYear;
  return withYear(year - 1);
}

void ReadTk3Text(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    s.WarningText =
        "Warning: TK3 header provides only the month and day of collection, so the year has been assumed. Edit if need "
        "be. ";
    s.WarningPresent = 1;
    // A record is the line before its marker through the next record's marker line; only the
    // record read is split into lines, with tabs and commas read as blanks.
    const std::shared_ptr<const KeyedLines> markers = KeptKeyedLines(s.InputPath, "TK-3 markers", "TEMPERATURE");
    s.RecordCount = static_cast<int32_t>(markers->starts.size());
    LimitRecordNumber(s);
    if (s.RecordCount == 0 || s.RecordNumber < 1) return;
    const std::shared_ptr<const FileRecords> records = KeptParse<FileRecords>(s.InputPath, "TK-3 records", CheckTk3Records);
    if (records->firstBad > 0 && s.RecordNumber >= records->firstBad)
      RefuseRecord("Record " + std::to_string(records->firstBad) +
                   " holds two tables of counts: a \"TEMPERATURE\" line is lost or changed, and the records from there on "
                   "cannot be told apart");
    const size_t n = static_cast<size_t>(s.RecordNumber);
    const size_t from = markers->LineBefore(markers->starts[n - 1]);
    const size_t to = n < markers->starts.size() ? markers->LineEnd(markers->starts[n]) : std::string::npos;
    std::string record = markers->bytes->substr(from, std::min(to, markers->bytes->size()) - from);
    for (char& c : record) {
      if (c == '\t' || c == ',') c = ' ';
    }
    const LineText text(SplitLines(record));

    const std::string monthDay = Tk3MonthDay(text);
    if (!monthDay.empty()) s.DateTimeText = AssumeTk3Year(monthDay, NowDateTime());

    double value = 0.0, dead = 0.0;
    Tk3Value(text, "LIVETIME =", s.LiveTime, s.LiveTimeRead);
    Tk3Value(text, "REALTIME =", s.TrueTime, s.TrueTimeRead);
    int deadRead = 0;
    if (Tk3Value(text, "DEADTIME =", dead, deadRead)) {
      dead = std::fabs(dead);
      if (s.TrueTimeRead && !s.LiveTimeRead) {
        s.LiveTime = s.TrueTime - dead;
        s.LiveTimeRead = 1;
      } else if (s.LiveTimeRead && !s.TrueTimeRead) {
        s.TrueTime = s.LiveTime + dead;
        s.TrueTimeRead = 1;
      }
    }

    const int parameters = text.Find("CHANNEL PARAMETERS");
    if (parameters >= 0) {
      s.CalibrationValid = LeadingCoefficients(s, TrimText(text[parameters]));
    } else {
      if (TkValue(text, "OFFSET", value)) s.EnergyCoefficients[0] = value;
      if (TkValue(text, "SLOPE", value)) {
        s.EnergyCoefficients[1] = value;
        s.CalibrationValid = 1;
      }
      if (TkValue(text, "CURVATURE", value)) s.EnergyCoefficients[2] = value;
    }

    // A table with a line that does not hold its three numbers is no spectrum (the second table,
    // when there is one, is read instead): the channels after the line would read as 0.
    const int table = text.Find("INDEX ENERGY COUNTS");
    bool tableRead = table >= 0 && ReadTk3Table(s, text, table);
    if (table >= 0 && !tableRead) {
      const int next = text.Find("INDEX ENERGY COUNTS", table + 1);
      std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
      tableRead = next >= 0 && ReadTk3Table(s, text, next);
    }
    // A record without its table of counts is a bad record of the file, not a file of another kind.
    if (!tableRead) RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds no table of 512 counts");
    s.ChannelCount = 512;
    FinishSpectrumRead(s);
    s.ReadOk = s.RecordCount > 0;
    s.ParentFileType = "QRDL TK-3";
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

}  // namespace morvil
