#include "morvil/IdentiFinderSpc.h"

#include <algorithm>
#include <cmath>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/LineText.h"
#include "morvil/rtl/Rtl.h"
#include "platform/Numbers.h"

namespace morvil {

namespace {

constexpr int kKeyWidth = 14;
constexpr int kCountsPerLine = 8;
constexpr const char* kRecordStart = "<Record>";
constexpr const char* kRecordEnd = "</Record>";
constexpr const char* kLastKey = "SpectrumText :";
constexpr int kUnknownLength = -1;

constexpr const char* kOneByTwo = "The product code in the file header indicates a 1\" x 2\" sodium iodide crystal";
constexpr const char* kOnePointTwo =
    "The product code in the file header indicates a 1.2\" x 1.5\" sodium iodide crystal";
constexpr const char* kNoSize =
    "Crystal size and type were not indicated. Most likely size is 1.2\" x 1.5\" sodium iodide.";

enum class Instrument { Unknown, Interceptor, IdentiFinder };

bool IsInterceptorName(const std::string& upper) {
  return upper.size() == 16 && upper.compare(0, 3, "S20") == 0 && upper[9] == '_';
}

// The identiFINDER's product code, which follows the instrument word in the spectrum name, gives
// the crystal.
Instrument AnalyseSpectrumName(TSpectrum& s, const std::string& value) {
  const std::string upper = UpperCase(value);
  if (IsInterceptorName(upper)) return Instrument::Interceptor;
  int word = Pos("IDENT", upper);
  if (word == 0) word = Pos("FIELD", upper);
  if (word == 0) return Instrument::Unknown;
  const std::string fromWord = Copy(upper, word, static_cast<int>(s.InputFileName.size()));
  const std::string code = Copy(fromWord, 6, static_cast<int>(fromWord.size()));
  const std::string code2 = code.substr(0, std::min<size_t>(2, code.size()));
  const std::string code3 = code.substr(0, std::min<size_t>(3, code.size()));
  const std::string code4 = code.substr(0, std::min<size_t>(4, code.size()));
  s.InformationPresent = 1;
  if (code2 == "1F") {
    s.InformationText = kOneByTwo;
  } else if (code2 == "2F" || code2 == "3F" || code2 == "4F" || code4 == "2614" || code4 == "2613" ||
             code4 == "2729" || code4 == "2728" || code4 == "2039" || code3 == "696") {
    s.InformationText = kOnePointTwo;
  } else {
    s.InformationText = kNoSize;
  }
  return Instrument::IdentiFinder;
}

// "a=.. b=.. c=.." is quadratic, gain, offset; with "d=" the first term is the cubic one (the
// library's writer keeps it there).
void ReadCalibCoeff(TSpectrum& s, const std::string& value) {
  const bool four = value.find("d=") != std::string::npos;
  const char* letters = four ? "bcd" : "abc";
  double terms[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    const size_t at = value.find(std::string(1, letters[i]) + "=");
    if (at == std::string::npos) return;
    std::string text = value.substr(at + 2);
    text = i < 2 ? text.substr(0, text.find(' ')) : text.substr(0, 22);
    RefuseUnboundedNumber(text);
    if (!TryStrToFloat(TrimText(text), terms[i])) return;
    s.EnergyCoefficients[2 - i] = terms[i];
  }
  const size_t cubic = value.find("a=");
  double term = 0.0;
  if (four && cubic != std::string::npos) {
    const std::string text = value.substr(cubic + 2);
    RefuseUnboundedNumber(text.substr(0, text.find(' ')));
    if (TryStrToFloat(TrimText(text.substr(0, text.find(' '))), term)) s.EnergyCoefficients[3] = term;
  }
  s.CalibrationValid = terms[1] > 0.0;
}

void ReadHeaderLine(TSpectrum& s, const std::string& key, const std::string& value, Instrument& instrument,
                    int& announced) {
  double number = 0.0;
  if (key == "SpectrumName :") {
    s.Title = value;
    instrument = AnalyseSpectrumName(s, value);
  } else if (key == "Length       :") {
    int count = 0;
    announced = TryStrToInt(value, count) ? count : kUnknownLength;
  } else if (key == "Realtime     :") {
    if (TryStrToFloat(value, number)) {
      s.TrueTime = number;
      s.TrueTimeRead = 1;
    }
  } else if (key == "Livetime     :" || key == "Lifetime     :" || key == "Liveime      :") {
    if (TryStrToFloat(value, number)) {
      s.LiveTime = number;
      s.LiveTimeRead = 1;
    }
  } else if (key == "Comment      :") {
    s.Title = value;
  } else if (key == "Starttime    :") {
    // "dd.mm.yyyy hh:mm:ss" as month/day/two-digit year and the time.
    s.DateTimeText = Copy(value, 4, 2) + "/" + Copy(value, 1, 2) + "/" + Copy(value, 9, 11);
  } else if (key == "CalibCoeff   :") {
    ReadCalibCoeff(s, value);
  }
}

// The comma-separated counts up to "</Record>", "ROI" lines skipped, until `announced` values.  A
// piece that is not a count, a blank line between counts, or a record that ends before its
// announced length ends the record: the counts after such a place would each move down a channel,
// and a channel the file lacks would be read as 0.
bool ReadCounts(TSpectrum& s, const KeyedLines& file, size_t at, int announced, int& stored) {
  bool blank = false;
  for (; at < file.bytes->size(); at = file.NextLine(at)) {
    const std::string text = file.Line(at);
    if (text.find(kRecordEnd) != std::string::npos) break;
    if (text.find("ROI") != std::string::npos) continue;
    if (TrimText(text).empty()) {
      blank = true;
      continue;
    }
    if (blank) RefuseRecord("A blank line between the counts of record " + std::to_string(s.RecordNumber));
    size_t start = 0;
    while (start < text.size()) {
      const size_t comma = text.find(',', start);
      const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // A comma ends the line's last count.
      if (comma == std::string::npos && start > 0 && TrimText(piece).empty()) break;
      if (announced >= 0 && stored >= announced)
        RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds more than its " + std::to_string(announced) + " counts");
      if (!PutCountOrRefuse(s, stored + 1, RecordValue(piece))) return false;
      ++stored;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (announced >= 0 && stored < announced)
    RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds " + std::to_string(stored) + " of its " +
                 std::to_string(announced) + " counts");
  return true;
}

// How a file's "<Record>" ... "</Record>" sections pair up: the first record whose start or end
// line was lost, doubled or changed (0 when they all pair), and the lines of text after the last
// record's end.  From a damaged marker on, the records the file counts are no longer its own: a
// lost start folds its record into no section and numbers the next ones down, a doubled one makes
// two of one.
struct RecordMarkers {
  int firstBad = 0;
  int64_t linesAfter = 0;
};

RecordMarkers CheckRecordMarkers(const std::shared_ptr<const std::string>& bytes) {
  KeyedLines file;
  file.bytes = bytes;
  int record = 0;
  bool inside = false;
  int64_t outside = 0;  // lines of text outside every section since the last one ended
  for (size_t at = 0; at < bytes->size(); at = file.NextLine(at)) {
    const std::string line = file.Line(at);
    if (line.find(kRecordStart) != std::string::npos) {
      if (inside) return {record, 0};
      if (outside > 0) return {record + 1, 0};
      ++record;
      inside = true;
    } else if (line.find(kRecordEnd) != std::string::npos) {
      // An end without its start: this record's end doubled, or the next record's start lost
      // (after the last record, its lines are text after the records, named as such).
      if (!inside && outside == 0) return {std::max(record, 1), 0};
      if (!inside) ++outside;
      inside = false;
    } else if (!inside && !TrimText(line).empty()) {
      ++outside;
    }
  }
  // A file without sections is one record; one whose last section does not end was cut, which the
  // count of its counts tells.
  if (record == 0 || inside) return {};
  return {0, outside};
}

}  // namespace

void ReadIdentiFinderSpcText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    // The file is read line by line from its record's start, never held whole as lines.
    const std::shared_ptr<const KeyedLines> file = KeptKeyedLines(s.InputPath, "identiFINDER records", kRecordStart);
    const std::vector<size_t>& starts = file->starts;
    const int records = static_cast<int>(starts.size());
    s.RecordCount = std::max(records, 1);
    if (s.RecordCount < s.RecordNumber) s.RecordNumber = s.RecordCount;
    const std::shared_ptr<const RecordMarkers> markers =
        KeptParse<RecordMarkers>(s.InputPath, "identiFINDER record markers", CheckRecordMarkers);
    if (markers->firstBad > 0 && s.RecordNumber >= markers->firstBad)
      RefuseRecord("The \"<Record>\" or \"</Record>\" line of record " + std::to_string(markers->firstBad) +
                   " is lost, doubled or changed: the records from there on cannot be told apart");
    size_t at = 0;
    if (s.RecordCount > 1 && s.RecordNumber > 1) at = file->NextLine(starts[static_cast<size_t>(s.RecordNumber) - 1]);
    Instrument instrument = Instrument::Unknown;
    int announced = s.ChannelCount;
    for (; at < file->bytes->size(); at = file->NextLine(at)) {
      const std::string line = file->Line(at);
      const std::string key = line.substr(0, kKeyWidth);
      const std::string value = TrimText(line.size() > kKeyWidth ? line.substr(kKeyWidth) : "");
      ReadHeaderLine(s, key, value, instrument, announced);
      if (key == kLastKey) {
        at = file->NextLine(at);
        break;
      }
    }
    int stored = 0;
    if (!ReadCounts(s, *file, at, announced, stored)) return;
    s.ChannelCount = announced == kUnknownLength ? stored : announced;
    FinishSpectrumRead(s);
    if (s.RecordNumber == s.RecordCount) NoteAfterLastRecord(s, markers->linesAfter);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = instrument == Instrument::Interceptor    ? "Thermo Interceptor SPC (CZT)"
                       : instrument == Instrument::IdentiFinder ? "ICx Radiation SPC (identiFINDER)"
                                                                : "ICx Radiation SPC Unknown Instrument";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the identiFINDER SPC text file");
  }
  RefuseUnreadRecord(s);
}

void WriteIdentiFinderSpc(TSpectrum& s) {
  std::string out;
  auto line = [&out](const char* key, const std::string& value) {
    out += key;
    if (!value.empty()) out += " " + OneLine(value);
    out += "\r\n";
  };
  auto coefficient = [](double v) { return platform::FormatExponent(v, 9, true); };
  const int n = std::clamp(s.ChannelCount, 0, kMaxChannels);
  line("SpectrumName :", TrimText(s.InputFileName));
  line("XUnit        :", "keV");
  line("YUnit        :", "");
  line("Length       :", std::to_string(n));
  line("SubSpcNum    :", "0");
  line("StartSubSpc  :", "0");
  line("StopSubSpc   :", "0");
  line("Comment      :", TrimText(s.Title));
  line("Realtime     :", FormatFixed(s.TrueTime, 3));
  line("Livetime     :", FormatFixed(s.LiveTime, 3));
  line("Deadtime     :", FormatFixed(std::max(s.TrueTime - s.LiveTime, 0.0), 2));
  // An undated spectrum has no start or stop to write.
  const bool dated = s.DateTimeRead != 0;
  line("Starttime    :", dated ? FormatDateTime("dd.mm.yyyy hh:nn:ss", s.AcquisitionDateTime) : std::string());
  line("Stoptime     :",
       dated ? FormatDateTime("dd.mm.yyyy hh:nn:ss", s.AcquisitionDateTime + s.TrueTime / 86400.0) : std::string());
  for (const char* key : {"CalibPoint1  :", "CalibPoint2  :", "CalibPoint3  :", "CalibPoint4  :"})
    line(key, "0.0000 0.0000");
  const std::array<double, 6> c = WrittenCalibration(s);
  line("CalibCoeff   :", "a=" + coefficient(c[3]) + " b=" + coefficient(c[2]) + " c=" + coefficient(c[1]) +
                          " d=" + coefficient(c[0]));
  line(kLastKey, "0");
  for (int k = 1; k <= n; ++k) {
    const double whole = std::nearbyint(s.Counts[k]);
    out += CountValueText(whole == 0.0 ? 0.0 : whole);  // no "-0" for a small negative count
    out += k % kCountsPerLine == 0 ? "\r\n" : ",";
  }
  out += "\r\n";
  SaveFileReplacing(s.OutputPath, out, WriterSource(s));
}

}  // namespace morvil
