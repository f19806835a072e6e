#include "morvil/CsvSpectra.h"

#include <algorithm>
#include <vector>

#include "morvil/Messages.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool afterSeparator = false;
  for (char c : line) {
    if (c == ',' || c == '\t') {
      if (!afterSeparator) fields.push_back(field);
      field.clear();
      afterSeparator = true;
    } else {
      field += c;
      afterSeparator = false;
    }
  }
  if (!afterSeparator || fields.empty()) fields.push_back(field);
  return fields;
}

std::string Without(std::string text, char c) {
  std::erase(text, c);
  return text;
}

// RadSMART: field `record` of a line whose fields are separated by single commas.
std::string RadSmartField(const std::string& line, int record) {
  std::string rest = Without(line, '"');
  for (int k = 0; k < record; ++k) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) return {};
    rest.erase(0, comma + 1);
  }
  return rest.substr(0, rest.find(','));
}

std::string Line(const LineText& text, int index) { return index < text.Count() ? text[index] : std::string(); }

// The first line holding `label` with its first occurrence removed, then leading commas; "" and
// false when no line holds it.
bool NanoSpecValue(const LineText& text, std::string_view label, std::string& value) {
  const int line = text.Find(label);
  if (line < 0) return false;
  std::string rest = text[line];
  rest.erase(rest.find(label), label.size());
  const size_t first = rest.find_first_not_of(',');
  value = TrimText(first == std::string::npos ? std::string() : rest.substr(first));
  return true;
}

}  // namespace

std::string FindCsvField(std::string_view label, int field, const LineText& text) {
  const int line = text.Find(label);
  if (line < 0) return kCsvStringNotFound;
  const std::vector<std::string> fields = CsvFields(text[line]);
  if (field < 0 || static_cast<size_t>(field) >= fields.size()) return {};
  return TrimText(fields[static_cast<size_t>(field)]);
}

int CountCsvRecords(const LineText& text) {
  if (text.Count() < 30) return 0;
  return static_cast<int>(CsvFields(text[29]).size()) - 1;
}

void ReadRadSmartCsv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    const std::string tenth = Line(text, 9);
    s.RecordCount = static_cast<int32_t>(std::count(tenth.begin(), tenth.end(), ','));
    LimitRecordNumber(s);
    if (UpperCase(Line(text, 0)).find("RADSMART") == std::string::npos || s.RecordCount <= 0) return;
    if (s.RecordNumber < 1) return;
    std::string start = RadSmartField(Line(text, 2), s.RecordNumber);
    start = start.substr(std::min(start.size(), start.find(' ') + 1));
    if (start.size() >= 15) {
      s.DateTimeText = MonthNameToNumber(Copy(start, 1, 3)) + "/" + Copy(start, 5, 2) + "/" +
                       start.substr(start.size() - 2) + " " + Copy(start, 8, 8);
    }
    TakeNumber(RadSmartField(Line(text, 4), s.RecordNumber), s.TrueTime, s.TrueTimeRead);

    std::vector<std::string> lines = text.Lines();
    for (std::string& line : lines) std::replace(line.begin(), line.end(), ',', ' ');
    const std::string scratch = ScratchPath("Scratch1.txt");
    WriteScratch(scratch, lines);
    const LineText blanks(scratch);
    for (int k = 1; k <= 1024; ++k) {
      const std::vector<std::string> numbers = SplitBlanks(Line(blanks, 8 + k));
      if (numbers.size() <= static_cast<size_t>(s.RecordNumber)) throw MorvilError("Short data row");
      PutCount(s, k, StrToFloat(numbers[static_cast<size_t>(s.RecordNumber)]));
    }
    s.Counts[1024] = 0.0f;
    s.ChannelCount = 1024;
    s.EnergyCoefficients[0] = -37.56;
    s.EnergyCoefficients[1] = 2.936;
    s.EnergyCoefficients[2] = 0.0;
    s.CalibrationValid = 1;
    FinishSpectrumRead(s);
    s.ReadOk = s.RecordCount > 0;
    s.ParentFileType = "SAIC RadSmart CSV";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the SAIC RadSmart spectrum");
  }
}

void ReadIcs4000Csv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    const bool correction = text.Find("CZTCorrection:") >= 0;
    int line = text.Find("Date:");
    if (line >= 0) {
      const std::string date = TrimText(text[line].substr(text[line].find(':') + 1));
      const size_t blank = date.find(' ');
      const std::string time = blank == std::string::npos ? std::string() : date.substr(blank + 1, 8);
      s.DateTimeText = MonthNameToNumber(Copy(date, 3, 3)) + "/" + Copy(date, 1, 2) + "/" + Copy(date, 6, 4) + " " + time;
    }
    auto seconds = [&text](const char* key, double& value, int& read) {
      const int at = text.Find(key);
      if (at < 0) return;
      int converted = 0;
      if (TakeNumber(Without(text[at].substr(text[at].find(':') + 1), ','), value, converted)) read = value > 1.0;
    };
    seconds("Live time:", s.LiveTime, s.LiveTimeRead);
    seconds("Real time:", s.TrueTime, s.TrueTimeRead);
    line = text.Find("Comment:");
    if (line >= 0) s.Title = Copy(text[line], 9, static_cast<int>(text[line].size()));
    const int rate = text.Find("Rate:");
    CountFiller counts(s);
    for (int i = rate < 0 ? text.Count() : rate + 1; i < text.Count(); ++i) {
      const size_t comma = text[i].find(',');
      double count = 0.0;
      if (comma == std::string::npos || !TryStrToFloat(TrimText(Without(text[i].substr(comma + 1), ',')), count)) continue;
      if (!counts.Add(count)) break;
    }
    if (counts.Refuse()) return;
    for (int k = counts.Count() + 1; k <= 512; ++k) PutCount(s, k, 0.0);
    s.ChannelCount = std::max(counts.Count(), 512);
    FinishSpectrumRead(s);
    s.ReadOk = correction && CheckChannelCount(s);
    s.ParentFileType = "ICS 4000 CSV";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the ICS4000 spectrum");
  }
}

void ReadNanoSpecCsv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    if (text.Find("Comments,") < 0) return;
    std::string value;
    if (NanoSpecValue(text, "Collection Date", value)) s.DateTimeText = value;
    if (NanoSpecValue(text, "Collection Time", value)) s.DateTimeText += " " + value;
    if (NanoSpecValue(text, "Live Time", value)) TakeNumber(value, s.LiveTime, s.LiveTimeRead);
    if (NanoSpecValue(text, "Real Time", value)) TakeNumber(value, s.TrueTime, s.TrueTimeRead);
    if (NanoSpecValue(text, "Comments", value)) s.Title = value;
    const int head = text.Find("Channel");
    CountFiller counts(s);
    for (int i = head < 0 ? text.Count() : head + 1; i < text.Count(); ++i) {
      const size_t comma = text[i].find(',');
      double count = 0.0;
      if (comma == std::string::npos || !TryStrToFloat(TrimText(text[i].substr(comma + 1)), count)) count = 0.0;
      if (!counts.Add(count)) break;
    }
    if (counts.Refuse()) return;
    s.ChannelCount = counts.Count();
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "NanoSpec CSV";
  } catch (const std::exception&) {
    FailRead(s, "Error reading a NanoSpec CSV spectrum");
  }
}

void ReadYugoCsv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    bool detector = false;
    for (int i = 0; i < text.Count() && !detector; ++i) {
      detector = text[i].find("Detector Name:") != std::string::npos || text[i].find("Detector ID:") != std::string::npos;
    }
    if (!detector) return;
    s.RecordCount = CountCsvRecords(text);
    if (s.RecordNumber < 1) s.RecordNumber = 1;
    LimitRecordNumber(s);
    const int r = s.RecordNumber;
    s.DateTimeText = FindCsvField("Start Date:", r, text) + " " + FindCsvField("Start Time:", r, text);
    TakeNumber(FirstToken(FindCsvField("Live Time:", r, text)), s.LiveTime, s.LiveTimeRead);
    TakeNumber(FirstToken(FindCsvField("Real Time:", r, text)), s.TrueTime, s.TrueTimeRead);
    const std::string comments = FindCsvField("Comments:", 1, text);
    if (comments != kCsvStringNotFound) s.Title = comments;
    int gain = 0;
    const bool gainRead = TryStrToInt(FindCsvField("Conversion Gain:", 1, text), gain);

    const int head = text.Find("Channel");
    CountFiller counts(s);
    for (int i = head < 0 ? text.Count() : head + 1; i < text.Count(); ++i) {
      const std::vector<std::string> fields = CsvFields(text[i]);
      double count = 0.0;
      if (static_cast<size_t>(r) >= fields.size() || !TryStrToFloat(TrimText(fields[static_cast<size_t>(r)]), count)) continue;
      if (!counts.Add(count)) break;
    }
    if (counts.Refuse()) return;
    if (gainRead && counts.Count() != gain)
      ShowMessage("Warning: Conversion gain was " + std::to_string(gain) + " but only " + std::to_string(counts.Count()) +
                  " were read");
    s.ChannelCount = counts.Count();
    FinishSpectrumRead(s);
    s.ReadOk = s.TrueTimeRead && CheckChannelCount(s);
    s.ParentFileType = "Yugo CSV";
  } catch (const std::exception&) {
    FailRead(s, "Error reading a Yugo or Cadillac CSV spectrum");
  }
}

}  // namespace morvil
