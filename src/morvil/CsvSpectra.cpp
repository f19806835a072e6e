#include "morvil/CsvSpectra.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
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

// Where the fields of a long line start, found once for every record a job reads: a field runs
// from its start to the next separator, and the next field starts after the separators that follow
// it.  Only every kStride-th start is kept (the rows of a file of many records each hold as many
// fields as it has records), and a field is found from the kept start before it.
struct FieldStarts {
  static constexpr size_t kStride = 4;
  std::string_view line;
  std::vector<uint32_t> starts;  // fields 0, kStride, 2 kStride, ...; none when there is no such line
  bool blanksSeparate = false;   // commas and tabs separate fields, and blanks too when this is set
  bool cells = false;            // each comma or tab ends one cell: a run of them is not merged
  size_t count = 0;
  size_t Count() const { return count; }
  void Add(size_t start) {
    if (count++ % kStride == 0) starts.push_back(static_cast<uint32_t>(start));
  }
  bool Separates(char c) const { return c == ',' || c == '\t' || (blanksSeparate && c == ' '); }
  size_t FieldEnd(size_t at) const {
    while (at < line.size() && !Separates(line[at])) ++at;
    return at;
  }
  std::string Field(size_t k) const {
    size_t start = starts[k / kStride];
    for (size_t skip = k % kStride; skip > 0; --skip) {
      start = FieldEnd(start);
      if (cells) {
        if (start < line.size()) ++start;
      } else {
        while (start < line.size() && Separates(line[start])) ++start;
      }
    }
    return std::string(line.substr(start, FieldEnd(start) - start));
  }
};

// The fields CsvFields gives: a run of commas and tabs separates two fields.
FieldStarts CsvFieldStarts(std::string_view line) {
  FieldStarts f{line, {}, false};
  size_t start = 0;
  bool afterSeparator = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',' || line[i] == '\t') {
      if (!afterSeparator) f.Add(start);
      start = i + 1;
      afterSeparator = true;
    } else {
      afterSeparator = false;
    }
  }
  if (!afterSeparator || f.count == 0) f.Add(start);
  return f;
}

// The tokens SplitBlanks gives once commas are blanks.
FieldStarts BlankFieldStarts(std::string_view line) {
  FieldStarts f{line, {}, true};
  for (size_t at = 0; at < line.size();) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == ',')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != ',') ++at;
    if (at > start) f.Add(start);
  }
  return f;
}

// The cells of a row of counts: each comma or tab ends one, so an emptied cell is a cell (a run of
// separators read as one would give it the next record's count); a row without either is split
// at its blanks.  A cell is read trimmed.
FieldStarts CellStarts(std::string_view line) {
  if (line.find_first_of(",\t") == std::string_view::npos) return BlankFieldStarts(line);
  FieldStarts f{line, {}, false};
  f.cells = true;
  f.Add(0);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',' || line[i] == '\t') f.Add(i + 1);
  }
  return f;
}

// The count in cell `k` of a row of a file of `records` records after the channel's cell; a cell
// that is no count ends the record.  A row holding a cell more than that (empty ones at its end
// aside) holds a count split in two, one holding fewer a cell lost or two joined: which record's
// cells moved is not known, so the row ends every record.
double CellCount(const FieldStarts& row, size_t k, size_t records) {
  if (row.Count() < records + 1) RefuseRecord("A row of counts holds " + std::to_string(row.Count()) + " cells");
  for (size_t extra = records + 1; extra < row.Count(); ++extra) {
    const std::string cell = row.Field(extra);
    if (!TrimText(cell).empty() || HoldsControlCharacter(cell)) RefuseRecord("A row of counts holds " + std::to_string(row.Count()) + " cells");
  }
  return RecordValue(row.Field(k));
}

// In a layout whose rows carry their channel number in their first cell, row i (from 0) is the
// channel after the first row's by i: the first row that is not (doubled, lost or moved), which is
// every record's damage and ends the record; rows.size() when every row is in its place, or the
// first row's first cell is no number.  Looked for once a file.
size_t MisplacedRow(const std::vector<FieldStarts>& rows) {
  double first = 0.0, channel = 0.0;
  if (rows.empty() || rows[0].Count() == 0 || !TryCountOrTerm(TrimText(rows[0].Field(0)), first)) return rows.size();
  for (size_t index = 1; index < rows.size(); ++index) {
    if (rows[index].Count() == 0 || !TryCountOrTerm(TrimText(rows[index].Field(0)), channel) ||
        channel != first + static_cast<double>(index))
      return index;
  }
  return rows.size();
}

void RefuseMisplacedRow(size_t misplaced, size_t index) {
  if (index == misplaced) RefuseRecord("Row " + std::to_string(index + 1) + " of the counts is out of its channel's place");
}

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

// The lines of `bytes` where they lie, as SplitLines finds them; the first `most` of them.
std::vector<std::string_view> LineViews(const std::string& bytes, size_t most) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size() && lines.size() < most; ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(std::string_view(bytes).substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size() && lines.size() < most) lines.push_back(std::string_view(bytes).substr(start));
  return lines;
}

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

// What every record of a RadSMART file reads from: its first lines, where they lie in the input
// (which a job keeps), the fields of its start and real-time lines, and where the numbers of its
// count lines start.
namespace {
constexpr size_t kRadSmartLines = 9 + 1024;
struct RadSmartFile {
  std::shared_ptr<const std::string> bytes;
  std::vector<std::string_view> lines;  // the header and the count rows
  std::vector<std::string> starts, reals;
  std::vector<FieldStarts> rows;  // the lines of channels 1 to 1024
  size_t misplaced = 0;           // MisplacedRow of `rows`
};
std::string Line(const RadSmartFile& file, size_t index) {
  return index < file.lines.size() ? std::string(file.lines[index]) : std::string();
}
bool IsRadSmart(const RadSmartFile& file) { return UpperCase(Line(file, 0)).find("RADSMART") != std::string::npos; }
}  // namespace

std::vector<std::string> CommaFields(const std::string& line) {
  const std::string text = Without(line, '"');
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t comma = text.find(',', at);
    fields.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

void ReadRadSmartCsv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    // The fields are looked for once, and only in a RadSMART file.
    const std::shared_ptr<const RadSmartFile> file =
        KeptParse<RadSmartFile>(s.InputPath, "RadSMART fields", [](const std::shared_ptr<const std::string>& loaded) {
          RadSmartFile made;
          made.bytes = loaded;
          made.lines = LineViews(*loaded, kRadSmartLines);
          if (!IsRadSmart(made)) return made;
          made.starts = CommaFields(Line(made, 2));
          made.reals = CommaFields(Line(made, 4));
          for (size_t k = 1; k <= 1024 && 8 + k < made.lines.size(); ++k)
            made.rows.push_back(CellStarts(made.lines[8 + k]));
          made.misplaced = MisplacedRow(made.rows);
          return made;
        });
    const std::string tenth = Line(*file, 9);
    s.RecordCount = static_cast<int32_t>(std::count(tenth.begin(), tenth.end(), ','));
    LimitRecordNumber(s);
    if (!IsRadSmart(*file)) return;
    // A RadSMART file whose first row is not where its header puts it (a header line added or lost)
    // is a damaged one of this layout: another reader would take all its columns for one spectrum.
    if (s.RecordCount <= 0) RefuseRecord("The tenth line of the RadSMART file is not its first row of counts");
    if (s.RecordNumber < 1) return;
    const size_t r = static_cast<size_t>(s.RecordNumber);
    std::string start = r < file->starts.size() ? file->starts[r] : std::string();
    start = start.substr(std::min(start.size(), start.find(' ') + 1));
    if (start.size() >= 15) {
      s.DateTimeText = MonthNameToNumber(Copy(start, 1, 3)) + "/" + Copy(start, 5, 2) + "/" +
                       start.substr(start.size() - 2) + " " + Copy(start, 8, 8);
    }
    TakeNumber(r < file->reals.size() ? file->reals[r] : std::string(), s.TrueTime, s.TrueTimeRead);

    for (int k = 1; k <= 1024; ++k) {
      const size_t row = static_cast<size_t>(k - 1);
      if (row >= file->rows.size()) RefuseRecord("The file ends before channel " + std::to_string(k));
      RefuseMisplacedRow(file->misplaced, row);
      PutCount(s, k, CellCount(file->rows[row], r, static_cast<size_t>(s.RecordCount)));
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
  RefuseUnreadRecord(s);
}

namespace {

// The rows "channel,count" after `head` (blank lines after the last aside), from the first row's
// channel on: each row's channel runs on by one from the row before and its rest is one count as
// `count` reads it.  A row of another form (a count split, emptied or lost, a row doubled) ends the
// record: passed over or read as 0, it moved or invented counts.
template <class Count>
void ReadChannelRows(const LineText& text, int head, CountFiller& counts, Count count) {
  int next = 0;
  for (int i = head < 0 ? text.Count() : head + 1; i < text.Count(); ++i) {
    if (OnlyBlankLinesFrom(text, i)) break;
    const std::string& row = text[i];
    const size_t comma = row.find(',');
    int channel = 0;
    // A NUL beside a number is no blank around it, though the trim takes it for one.
    if (comma == std::string::npos || HoldsControlCharacter(row) || !TryStrToInt(TrimText(row.substr(0, comma)), channel) ||
        (counts.Count() > 0 && channel != next))
      RefuseRecord("Row " + std::to_string(i + 1) + " is not the next channel and its count");
    next = channel + 1;
    if (!counts.Add(count(TrimText(row.substr(comma + 1))))) break;
  }
}

// A count written with thousands separators ("1,234"): the digits without them; other text as it is.
std::string WithoutThousandsCommas(const std::string& text) {
  const size_t first = text.find(',');
  if (first == std::string::npos) return text;
  const size_t digits = text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0);
  if (digits != first || first == (text[0] == '-' ? 1u : 0u) || first - (text[0] == '-' ? 1 : 0) > 3) return text;
  std::string plain = text.substr(0, first);
  size_t at = first;
  while (at < text.size() && text[at] == ',') {
    if (at + 4 > text.size() || text.find_first_not_of("0123456789", at + 1) < at + 4) return text;
    plain += text.substr(at + 1, 3);
    at += 4;
  }
  return at == text.size() || text[at] == '.' ? plain + text.substr(at) : text;
}

}  // namespace

void ReadIcs4000Csv(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const LineText& text = *kept;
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
    // Without the line that heads the counts there is nothing to read them from: the file is damaged
    // or cut before them, and 512 channels of 0 would be a spectrum the file does not hold.
    if (correction && rate < 0) RefuseRecord("The ICS 4000 file has no \"Rate:\" line before its counts");
    CountFiller counts(s);
    ReadChannelRows(text, rate, counts, [](const std::string& count) { return RecordValue(WithoutThousandsCommas(count)); });
    if (counts.Refuse()) return;
    if (correction && counts.Count() == 0) RefuseRecord("The ICS 4000 file holds no counts after its \"Rate:\" line");
    if (counts.Count() < 512)
      AddWarning(s, "The file ends early, or holds fewer than the 512 channels of its layout: it holds " +
                        std::to_string(counts.Count()) + ", and channels " + std::to_string(counts.Count() + 1) +
                        " to 512 were set to 0.");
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
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const LineText& text = *kept;
    if (text.Find("Comments,") < 0) return;
    std::string value;
    if (NanoSpecValue(text, "Collection Date", value)) s.DateTimeText = value;
    if (NanoSpecValue(text, "Collection Time", value)) s.DateTimeText += " " + value;
    if (NanoSpecValue(text, "Live Time", value)) TakeNumber(value, s.LiveTime, s.LiveTimeRead);
    if (NanoSpecValue(text, "Real Time", value)) TakeNumber(value, s.TrueTime, s.TrueTimeRead);
    if (NanoSpecValue(text, "Comments", value)) s.Title = value;
    const int head = text.Find("Channel");
    CountFiller counts(s);
    // "n/a", the export's mark of a channel without a reading, still reads as 0.
    ReadChannelRows(text, head, counts, [](const std::string& count) { return count == "n/a" ? 0.0 : RecordValue(count); });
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
    // What every record reads from, found once: the fields of the labelled lines and of the count
    // lines, where they lie in the input, which a job keeps; the file's lines go once it is read.
    static constexpr const char* kLabels[] = {"Start Date:", "Start Time:", "Live Time:", "Real Time:"};
    struct YugoFile {
      bool detector = false;
      std::shared_ptr<const std::string> bytes;  // the input the fields lie in
      int records = 0;
      std::vector<FieldStarts> labelled;  // no starts when no line holds the label
      std::vector<FieldStarts> rows;
      size_t misplaced = 0;  // MisplacedRow of `rows`
      std::string comments, gain;
    };
    const std::string& path = s.InputPath;
    const std::shared_ptr<const YugoFile> file =
        KeptParse<YugoFile>(path, "Yugo fields", [&path](const std::shared_ptr<const std::string>& loaded) {
          YugoFile made;
          const std::shared_ptr<const LineText> kept = LineText::Kept(path);
          const LineText& text = *kept;
          for (int i = 0; i < text.Count() && !made.detector; ++i) {
            made.detector =
                text[i].find("Detector Name:") != std::string::npos || text[i].find("Detector ID:") != std::string::npos;
          }
          if (!made.detector) return made;
          made.bytes = loaded;
          const std::vector<std::string_view> lines = LineViews(*loaded, SIZE_MAX);
          const int head = text.Find("Channel");
          // The records are the head line's columns when it names them: a count row (the 30th line
          // gives the count otherwise) may be damaged, and a record asked for named as another.
          const size_t named = head < 0 ? 0 : CsvFields(text[head]).size();
          made.records = named > 1 ? static_cast<int>(named) - 1 : CountCsvRecords(text);
          for (const char* label : kLabels) {
            const int line = text.Find(label);
            made.labelled.push_back(line < 0 ? FieldStarts{} : CsvFieldStarts(lines[static_cast<size_t>(line)]));
          }
          // Blank lines after the last row end the table.
          int last = text.Count() - 1;
          while (last > head && TrimText(text[last]).empty()) --last;
          for (int i = head < 0 ? text.Count() : head + 1; i <= last; ++i)
            made.rows.push_back(CellStarts(lines[static_cast<size_t>(i)]));
          made.misplaced = MisplacedRow(made.rows);
          made.comments = FindCsvField("Comments:", 1, text);
          made.gain = FindCsvField("Conversion Gain:", 1, text);
          return made;
        });
    if (!file->detector) return;
    s.RecordCount = file->records;
    if (s.RecordNumber < 1) s.RecordNumber = 1;
    LimitRecordNumber(s);
    const int r = s.RecordNumber;
    auto field = [&](int label) {
      const FieldStarts& f = file->labelled[static_cast<size_t>(label)];
      if (f.starts.empty()) return std::string(kCsvStringNotFound);
      return static_cast<size_t>(r) < f.Count() ? TrimText(f.Field(static_cast<size_t>(r))) : std::string();
    };
    s.DateTimeText = field(0) + " " + field(1);
    TakeNumber(FirstToken(field(2)), s.LiveTime, s.LiveTimeRead);
    TakeNumber(FirstToken(field(3)), s.TrueTime, s.TrueTimeRead);
    if (file->comments != kCsvStringNotFound) s.Title = file->comments;
    int gain = 0;
    const bool gainRead = TryStrToInt(file->gain, gain);

    CountFiller counts(s);
    for (size_t row = 0; row < file->rows.size(); ++row) {
      RefuseMisplacedRow(file->misplaced, row);
      if (!counts.Add(CellCount(file->rows[row], static_cast<size_t>(r), static_cast<size_t>(file->records)))) break;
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
  RefuseUnreadRecord(s);
}

}  // namespace morvil
