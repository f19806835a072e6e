// The column text readers.  Type_2 takes .ASC, .TXT and .CSV files of up to two header lines and
// numeric rows, either rows of 5 to 10 counts (one spectrum) or columns, each column a record,
// led perhaps by a column of channel numbers or energies.  Type_1 takes the two-column
// "Energy, Data" layout, whose first column becomes the channel-energy table.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/text/TextSpectra.h"

namespace {

constexpr size_t kProbeBytes = 2550;
constexpr int kLongLine = 2550;
constexpr int kRowWiseSteps = 32800;
constexpr int kRowWiseValues = 32801;
constexpr int kColumnValues = 32901;
constexpr int kRowEnergyLimit = 32900;
constexpr int kFewBinIcdType = 11;

// A header line holds a letter or a sign such as '<', '=' or '?': any byte above ';' but the
// exponent letters.
bool HasHeaderCharacter(std::string_view line) {
  for (const char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c > ';' && c != 'E' && c != 'e') return true;
  }
  return false;
}

std::string UpperCased(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// Blanks, TABs and commas in any mix, runs counting as one, become single commas.
std::string CommaFields(std::string line) {
  TrimSpaces(line);
  std::string out;
  for (const char c : line) {
    const bool separator = c == ' ' || c == '\t' || c == ',';
    if (!separator) {
      out += c;
    } else if (out.empty() || out.back() != ',') {
      out += ',';
    }
  }
  return out;
}

// Field `index` (from 0) of a comma-field line; empty past its end.
std::string_view CommaField(std::string_view line, int index) {
  size_t start = 0;
  for (int k = 0; k < index; ++k) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
  return line.substr(start, line.find(',', start) - start);
}

// The blank-separated fields of `line` (runs of blanks as one), at most 15 counted.
int BlankFieldCount(std::string_view line) {
  int fields = 0;
  bool inField = false;
  for (const char c : line) {
    if (c == ' ') {
      inField = false;
    } else if (!inField && fields < 15) {
      inField = true;
      ++fields;
    }
  }
  return fields;
}

bool IsRowWise(int fields) { return fields >= 5 && fields <= 10; }

bool HasType1Header(const std::string& upper) {
  const bool named = platform::Contains(upper, "ENERGY, DATA") || platform::Contains(upper, "ENERGY, COUNT") ||
                     platform::Contains(upper, "CHANNEL, DATA");
  const size_t comma = upper.find(',');
  return named && comma < 12 && upper.find(',', comma + 1) == std::string::npos;
}

// ---- Type_2 ----

bool Type2Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "ASC") && !PathNameEndsWith(path, "TXT") && !PathNameEndsWith(path, "CSV")) return false;
  int lineFeeds = 0;
  for (const char ch : frame.ReadAt(0, kProbeBytes)) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!(c <= 0x0D || (c >= 0x20 && c <= 0x7D))) return false;
    lineFeeds += c == '\n';
  }
  if (lineFeeds < 3) return false;
  // No pause before the lines are read again: a closed file is let go at once here, and the
  // pause cost every text-column open (and every file of a batch) 50 ms.
  if (!frame.SeekTo(0)) return false;
  std::string line;
  for (int n = 1; n <= 10 && NextTextLine(frame.File(), 256, line); ++n) {
    const std::string upper = UpperCased(line);
    if (platform::Contains(upper, "LIVE") || platform::Contains(upper, "TEMP") || platform::Contains(upper, "CLOCK")) {
      return false;
    }
    if (HasType1Header(upper)) return false;
    if (n >= 3 && HasHeaderCharacter(upper)) return false;
  }
  return true;
}

// The open judges the shape on line 3 and, for columns, whether the first column is an index:
// channel numbers (consecutive integers) or energies rising by a near-constant step, judged
// over lines 43 to 63.
int Type2Open(ReaderFrame& frame) {
  g_TextColumnEnergyIndex = 1;
  bool index = true;
  std::string line;
  for (int n = 1; n <= 3; ++n) NextTextLine(frame.File(), kLongLine, line);
  const double third = platform::Atof(line);
  if (IsRowWise(BlankFieldCount(std::string_view(line).substr(0, 256)))) {
    g_ScanRecordPositions.Set(1, 0);
    return 1;
  }
  for (int n = 4; n <= 43; ++n) {
    if (!NextTextLine(frame.File(), kLongLine, line)) return 0;
  }
  double previous = platform::Atof(line);
  const double step = (previous - third) / 40;
  for (int n = 44; n <= 63; ++n) {
    if (!NextTextLine(frame.File(), kLongLine, line) || line.empty()) return 0;
    const double v = platform::Atof(line);
    const double miss = std::fabs(previous + step - v);
    const bool offStep = v != 0 ? miss / std::fabs(v) > 1.02 : miss != 0;
    if (v <= previous || offStep) g_TextColumnEnergyIndex = 0;
    if (v != previous + 1) index = false;
    previous = v;
  }
  if (index) {
    g_TextColumnEnergyIndex = 0;
  } else if (g_TextColumnEnergyIndex != 0) {
    index = true;
  }
  const std::string fields = CommaFields(line);
  int count = fields.empty() ? 0 : 1;
  for (const char c : fields) count += c == ',';
  const int records = index && count > 1 ? count - 1 : count;
  for (int r = 1; r <= records; ++r) g_ScanRecordPositions.Set(r, index ? r + 1 : r);
  return records;
}

// Every blank-separated number of every line, in order.
int ReadRowWise(ReaderFrame& frame, std::string line) {
  int values = 0;
  int steps = 0;
  do {
    const std::vector<std::string_view> tokens = [&] {
      std::vector<std::string_view> out;
      std::string_view rest = line;
      while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const size_t end = rest.find(' ');
        out.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
      }
      return out;
    }();
    for (const std::string_view token : tokens) {
      if (values >= kRowWiseValues || ++steps > kRowWiseSteps) return values;
      SetReadChannel(values++, platform::Atof(token));
    }
    if (++steps > kRowWiseSteps) break;
  } while (NextTextLine(frame.File(), 1000, line));
  return values;
}

// The time check: the first two values carry one decimal after their point (300.0), no later
// value has a point after its first character.
bool FitsTimeCheck(int channel, std::string_view text) {
  const size_t point = text.find('.');
  if (channel <= 1) return point != std::string_view::npos && point + 2 == text.size();
  return point == std::string_view::npos || point == 0;
}

// The first column of a column file, when it numbers the rows (channel numbers, or energies in
// steps of one): a row lost from the file, or one out of its place, breaks the run by one and
// moves every count after it a channel.  Only whole numbers are judged, and a break is named only
// where the column otherwise runs by one (an energy column in uneven steps is no such run).
class RowNumberRun {
 public:
  void Take(int row, std::string_view first) {
    if (first.empty() || first.size() > 12 || first.find_first_not_of("0123456789") != std::string_view::npos) {
      hasLast_ = false;
      return;
    }
    const long long value = std::stoll(std::string(first));
    if (hasLast_) {
      if (value == last_ + 1) {
        ++steps_;
      } else if (breaks_++ == 0) {
        breakRow_ = row, breakFrom_ = last_, breakTo_ = value;
      }
    }
    last_ = value;
    hasLast_ = true;
  }
  void NoteBreak() const {
    if (breaks_ == 0 || steps_ < 10 * breaks_) return;
    NoteReadDamage(platform::FormatPrintf(
        "Row %d of the file numbers %lld after %lld where the rows run by one: a row may be lost or out of place.",
        breakRow_, breakTo_, breakFrom_));
  }

 private:
  // A plain flag and value: GCC's flow check warns of an optional's value as maybe unset here.
  bool hasLast_ = false;
  long long last_ = 0;
  long long steps_ = 0, breaks_ = 0;
  int breakRow_ = 0;
  long long breakFrom_ = 0, breakTo_ = 0;
};

// A straight line through rows 100 and 200 of the energy column, when the column is sane.
void FitRowEnergies(const std::vector<double>& energies) {
  double gain = (energies[200] - energies[100]) / 100;
  double offset = energies[100] - 100 * gain;
  if (std::fabs(offset) > 50) offset = 0;
  if (gain < 0.01 || gain > 100) gain = offset = 0;
  g_ReadCalibCoeffs[3] = gain;
  g_ReadCalibCoeffs[4] = offset;
}

int ReadColumn(ReaderFrame& frame, const ShortReaderRequest& request) {
  const int column = static_cast<int>(request.position);
  if (!frame.SeekTo(0)) return 0;
  bool energyHeader = false;
  bool timesFit = true;
  bool firstRow = true;
  int channel = 0;
  std::vector<double> energies;
  // A record is read from every row of the file, so stepping through the records of a large file
  // reads it once per record: the rows come from a buffer, not a system call each.
  BufferedLineSource rows(frame.File());
  std::vector<char> buffer(kLongLine + 1);
  std::string line;
  RowNumberRun rowNumbers;
  for (int n = 1; channel < kColumnValues; ++n) {
    const int64_t rowStart = rows.Tell();
    if (rows.ReadLine(buffer.data(), kLongLine) == 0) break;
    line.assign(buffer.data());
    // A NUL ends the text the row shows: bytes of the row ran past it (a short line cut at the
    // limit is no such row).
    const bool hiddenBytes = static_cast<int64_t>(line.size()) < kLongLine - 2 &&
                             rows.Tell() - rowStart > static_cast<int64_t>(line.size()) + 2;
    const bool header = firstRow && HasHeaderCharacter(line);
    // A NUL, or a control or high byte in a row of numbers (the line's trimming would drop one at
    // its end), is damage: the row's count is not taken.
    if (hiddenBytes || (!header && std::any_of(line.begin(), line.end(), IsStrayByte))) {
      NoteReadDamage(platform::FormatPrintf("Row %d of the file holds a %s: the row is damaged.", n,
                                            hiddenBytes ? "NUL byte" : "stray byte"));
      SetReadChannel(channel++, std::nan(""));
      firstRow = false;
      continue;
    }
    if (header) {
      std::string upper = UpperCased(line);
      TrimSpaces(upper);
      if (n == 1 && platform::StartsWith(upper, "ENERGY")) energyHeader = true;
      continue;
    }
    const std::string fields = CommaFields(line);
    const std::string_view first = CommaField(fields, 0);
    if (firstRow && column != request.record) {
      SetReadChannel(0, 0.0);
      if (first == "1") channel = 1;
    }
    firstRow = false;
    if ((energyHeader || g_TextColumnEnergyIndex != 0) && !first.empty() &&
        static_cast<int>(energies.size()) < kRowEnergyLimit) {
      energies.push_back(platform::Atof(first));
      if (energies.size() == 201 && energies[200] > energies[100]) FitRowEnergies(energies);
    }
    const std::string_view value = CommaField(fields, column - 1);
    if (!FitsTimeCheck(channel, value)) timesFit = false;
    if (column != request.record) rowNumbers.Take(n, first);
    // A row with text whose count is no number (cut short, a letter in it) holds no count: read
    // as 0 it would pass for one.  A blank row reads as before.
    if (!fields.empty() && !IsNumberToken(value)) {
      NoteReadDamage(platform::FormatPrintf("Row %d of the file holds no count in column %d: \"%s\".", n, column,
                                            ShownToken(platform::Trimmed(line)).c_str()));
      SetReadChannel(channel++, std::nan(""));
      continue;
    }
    SetReadChannel(channel++, platform::Atof(value));
  }
  if (channel == 0) return 0;
  rowNumbers.NoteBreak();
  int channels = SetReadChannelCount(channel);
  if (energyHeader) {
    g_ReadCalibCoeffs[2] = 0;
    g_ReadCalibCoeffs[3] = 1;
    g_ReadCalibCoeffs[4] = 0;
    const int entries = std::min<int>(channels, static_cast<int>(energies.size()));
    for (int k = 0; k < entries; ++k) g_ReadChannelEnergies[k] = static_cast<float>(energies[k]);
    g_ReadChannelEnergyCount = entries;
    g_ReadBoundaryEnergies = 0;
  }
  if (timesFit && channels >= 2) {
    g_ReadLiveTime = g_ReadCounts[1];
    g_ReadRealTime = g_ReadCounts[2];
    g_ReadCounts[1] = g_ReadCounts[2] = 0;
  }
  channels = SetReadChannelCount(TrimToPowerOfTwo(channels));
  StampModificationTime(request.path);
  return request.record;
}

int Type2Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  std::string line;
  NextTextLine(frame.File(), 1000, line);
  if (IsRowWise(BlankFieldCount(line))) return SetReadChannelCount(ReadRowWise(frame, line)) > 0 ? 1 : 0;
  return ReadColumn(frame, request);
}

// ---- Type_1 ----

bool Type1Claimed(const std::string&, ReaderFrame& frame) {
  std::string line;
  NextTextLine(frame.File(), 100, line);
  line.resize(std::min<size_t>(line.size(), 99));
  int at = -1;
  for (const char* header : {"Energy, Data", "Channel, Data", "Energy, Count"}) {
    at = FindText(line, header, 0);
    if (at >= 0) break;
  }
  if (at < 0 || at > 5) return false;
  const size_t comma = line.find(',');
  if (line.find(',', comma + 1) != std::string::npos) return false;
  NextTextLine(frame.File(), 100, line);
  return std::count(line.begin(), line.end(), ',') == 1;
}

int Type1Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  SetReadChannelCount(0);
  std::string line;
  NextTextLine(frame.File(), 255, line);
  std::vector<float> energies;
  int channels = 0;
  while (channels < kColumnValues && NextTextLine(frame.File(), 255, line)) {
    TrimSpaces(line);
    if (line.empty()) break;
    size_t separator = line.find(',');
    const bool comma = separator != std::string::npos && separator > 0;
    if (!comma) separator = line.find(' ');
    if (separator == std::string::npos || separator == 0) break;
    energies.push_back(static_cast<float>(platform::Atof(std::string_view(line).substr(0, separator))));
    std::string count = line.substr(separator + 1, 30);
    TrimSpaces(count);
    if (count.empty() && comma) {
      g_ReadIcdType = kFewBinIcdType;
      break;
    }
    SetReadChannel(channels++, platform::Atof(count));
  }
  if (channels == 0) return 0;
  SetReadChannelCount(channels);
  g_ReadCalibCoeffs[2] = 0;
  // The energies are the calibration: one the file spells "nan" or beyond the bound makes a
  // calibration the load refuses.
  g_ReadCalibCoeffs[3] = std::all_of(energies.begin(), energies.end(), [](float e) { return IsReadableFileValue(e); })
                             ? 1.0
                             : std::nan("");
  g_ReadCalibCoeffs[4] = 0;
  const int entries = std::min<int>(static_cast<int>(energies.size()), kReadChannelEnergyCapacity);
  std::copy(energies.begin(), energies.begin() + entries, g_ReadChannelEnergies);
  g_ReadChannelEnergyCount = entries;
  g_ReadBoundaryEnergies = g_ReadIcdType == kFewBinIcdType ? 1 : 0;
  StampModificationTime(request.path);
  return request.record;
}

const char* Type2Caption(const std::string&) { return "Text Data File: Type_2"; }
const char* Type1Caption(const std::string&) { return "Text Data File: Type_1"; }

}  // namespace

int SpectrumReader::ReadTextType2(ShortReaderRequest request) {
  return RunTextReader(request, {Type2Claimed, Type2Caption, Type2Open, Type2Read});
}

int SpectrumReader::ReadTextType1(ShortReaderRequest request) {
  return RunTextReader(request, {Type1Claimed, Type1Caption, nullptr, Type1Read});
}
