// The IAEA SPE reader: text files of "$KEY:" lines, each followed by its value lines.  A record
// runs to a "$ENDRECORD:" line or to the end of the file; the next record starts on the line
// after it.  Lines that are no known key, and keys this reader does not know, are passed over.
//
// Every line is read by the rules of text_fgets, from a buffered line source, at the limit its
// key allows, so a longer line is cut and the rest of it skipped.  Numbers use the C library's conversions through the locale-free
// platform helpers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "readers/spe/IaeaSpeReader.h"
#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/WriterStores.h"

namespace {

constexpr int kLineLimit = 1000;
constexpr int kValueLimit = 100;
constexpr int kDescriptionLimit = 255;
constexpr int kRangeLimit = 40;
constexpr int kScanDataLimit = 16;
constexpr int kDescriptionLines = 5;
constexpr int kDetectLines = 50;
constexpr int kCoefficientCount = 5;
constexpr double kTimePresent = 0.03;
constexpr const char* kLibraryMark = "Vantorel Library File:";
constexpr const char* kLibraryRemark = "Vantorel Library File: ";

using platform::Contains;
using platform::StartsWith;

// One line buffer, big enough for the longest limit any key uses.
struct LineBuffer {
  char text[kLineLimit + 1] = {};
  std::string_view View() const { return std::string_view(text); }
  bool Read(BufferedLineSource& lines, int limit) { return lines.ReadLine(text, limit) == 1; }
};

// A value line as the time and date keys take it: trimmed, tabs made blanks.
std::string PreparedValue(std::string_view line) {
  std::string value = platform::Trimmed(line);
  platform::Replace(value, '\t', ' ');
  return value;
}

// Whether the range line (blanks already for tabs) is one or more whole numbers, an optional
// sign before each, separated by blanks and nothing else.
bool RangeIsWholeNumbers(std::string_view range) {
  bool digit = false;
  for (size_t i = 0; i < range.size(); ++i) {
    const char c = range[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == ' ') {
      if (i > 0 && range[i - 1] != ' ' && !digit) return false;
      digit = false;
    } else if ((c == '-' || c == '+') && (i == 0 || range[i - 1] == ' ')) {
      continue;
    } else {
      return false;
    }
  }
  return digit;
}

// Detection's test of the line after "$DATA:": two numbers, ascending, the second above 0,
// separated by a blank or a tab after the first character.
bool IsRangeLine(char* line) {
  TrimSpaces(line);
  int gap = FindText(line, " ", 1);
  if (gap < 0) gap = FindText(line, "\t", 1);
  if (gap <= 0) return false;
  double values[5];
  return ParseNumbers(values, line, 5) == 2 && values[0] < values[1] && values[1] > 0.0;
}

int Detect(platform::File& file) {
  BufferedLineSource lines(file);
  LineBuffer line;
  if (!line.Read(lines, 10) || line.text[0] != '$') return 0;
  for (int n = 0; n < kDetectLines; ++n) {
    if (!line.Read(lines, 300)) return 0;
    if (!StartsWith(line.View(), "$DATA:")) continue;
    LineBuffer range;
    if (!range.Read(lines, kValueLimit)) return 0;
    if (IsRangeLine(range.text)) return 1;
  }
  return 0;
}

// The device-path words of an instrument line.  The instrument names replace the path, the
// crystal names are appended; the library header and the detector-information line name the
// LaBr3 crystal differently.
void AddDevicePathWords(const std::string& upper, bool detectorInformation) {
  for (const char* name : {"DETECTIVE", "IDENTIFINDER", "INTERCEPTOR"}) {
    if (Contains(upper, name)) g_ReadDevicePath = std::string(name) + "/";
  }
  const char* labr = detectorInformation ? "LABR3" : "LABR";
  for (const char* crystal : {labr, "NAI", "CZT", "HPGE"}) {
    if (Contains(upper, crystal)) g_ReadDevicePath += std::string(crystal) + "/";
  }
}

// The axis a position key fills (altitude and elevation both fill the elevation); -1 for any
// other line.
int PositionKeyAxis(std::string_view upper) {
  if (StartsWith(upper, "$LATITUDE:")) return kGpsLatitude;
  if (StartsWith(upper, "$LONGITUDE:")) return kGpsLongitude;
  if (StartsWith(upper, "$ALTITUDE:") || StartsWith(upper, "$ELEVATION:")) return kGpsElevation;
  return -1;
}

void ZeroGpsOfRecord(int record) {
  for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, record, 0.0);
}

// READER_OPEN: the start of every record, its position keys, the instrument line and the device
// path.  Data lines are passed over with short reads.
int ScanRecords(ReaderFrame& frame) {
  BufferedLineSource lines(frame.File());
  int record = 1;
  g_ScanRecordPositions.Set(0, 0);
  g_ScanRecordPositions.Set(1, 0);
  ZeroGpsOfRecord(1);
  CopyBounded(g_ReadInstrumentInfo, "SPE Formatted File");
  int limit = kLineLimit;
  int linesRead = 0;

  LineBuffer line;
  bool pending = false;  // the line in `line` was read ahead and is handled next
  while (true) {
    if (!pending) {
      if (!line.Read(lines, limit)) break;
      ++linesRead;
    }
    pending = false;
    const std::string_view text = line.View();

    if (linesRead <= 4 && platform::EqualsNoCase(platform::Left(text, 22), kLibraryMark)) {
      CopyBounded(g_ReadInstrumentInfo, text);
      AddDevicePathWords(platform::ToUpper(text), false);
      continue;
    }
    if (text.empty() || text[0] != '$') continue;

    const std::string upper = platform::ToUpper(text);
    const int axis = PositionKeyAxis(upper);
    if (axis >= 0) {
      LineBuffer value;
      if (value.Read(lines, kLineLimit)) {
        g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), record, platform::Atof(value.View()));
      }
      continue;
    }
    if (StartsWith(upper, "$GPS:")) {
      for (int k = 0; k < 3; ++k) {
        if (!line.Read(lines, kLineLimit)) break;
        ++linesRead;
        const std::string_view value = line.View();
        const std::string_view number = value.size() > 5 ? value.substr(5) : std::string_view();
        if (StartsWith(value, "Lon= ")) g_TimeSeries.SetGps(kGpsLongitude, record, platform::Atof(number));
        else if (StartsWith(value, "Lat= ")) g_TimeSeries.SetGps(kGpsLatitude, record, platform::Atof(number));
        else if (StartsWith(value, "Alt= ")) g_TimeSeries.SetGps(kGpsElevation, record, platform::Atof(number));
        else {
          pending = true;
          break;
        }
      }
      continue;
    }
    if (StartsWith(upper, "$DATA:")) {
      limit = kScanDataLimit;
      continue;
    }
    limit = kLineLimit;
    if (StartsWith(upper, "$DET_INFORMATION:")) {
      LineBuffer value;
      if (value.Read(lines, kLineLimit)) {
        CopyBounded(g_ReadInstrumentInfo, value.View());
        AddDevicePathWords(platform::ToUpper(value.View()), true);
      }
    }
    if (text != "$ENDRECORD:") continue;

    const int64_t next = lines.Tell();
    if (!line.Read(lines, limit)) break;
    ++linesRead;
    if (line.text[0] != '$') break;
    record = std::min(record + 1, kSpeRecordLimit);
    g_ScanRecordPositions.Set(record, next);
    ZeroGpsOfRecord(record);
    frame.StepOpenProgress(lines.Tell());
    pending = true;
  }
  g_ScanRecordPositions.Set(1, 0);
  return record;
}

// READER_READ of one record, from the position the caller gives.
class RecordReader {
 public:
  RecordReader(platform::File& file, int record) : lines_(file), record_(record) {}

  bool Run() {
    while (true) {
      if (!pending_ && !line_.Read(lines_, kLineLimit)) return true;  // the end of the file ends the record
      pending_ = false;
      const std::string_view text = line_.View();
      if (StartsWith(text, "$ENDRECORD:")) return g_ReadChannelCount > 2;
      HandleKey(text);
    }
  }

  bool NeutronRate() const { return neutronRate_; }
  // The start's whole time text, zone and all (the start time keeps 14 characters of it).
  const std::string& Clock() const { return clock_; }

 private:
  // Reads a value line into `value`; false at the end of the file.
  bool Value(LineBuffer& value, int limit) { return value.Read(lines_, limit); }
  // Reads the next line into the key buffer; a line that begins with "$" is then handled as a
  // key line.  False at the end of the file or at such a key line.
  bool ValueOrKey(int limit) {
    const int64_t start = lines_.Tell();
    if (!line_.Read(lines_, limit)) return false;
    lineBytes_ = lines_.Tell() - start;
    if (line_.text[0] == '$') {
      pending_ = true;
      return false;
    }
    return true;
  }

  void HandleKey(std::string_view text) {
    if (StartsWith(text, "$SPEC_ID")) {
      descriptionSeen_ = true;
      ReadDescription();
    } else if (StartsWith(text, "$SPEC_REM") && !descriptionSeen_) {
      ReadDescription();
    } else if (StartsWith(text, "$MEAS_TIM:")) {
      ReadTimes();
    } else if (StartsWith(text, "$DATE_MEA:")) {
      ReadDate();
    } else if (Contains(text, "$DATA:")) {
      ReadData();
    } else if (Contains(text, "$ENER_FIT:")) {
      ReadCoefficients(g_ReadCalibCoeffs, false);
    } else if (Contains(text, "$MCA_CAL:")) {
      ReadCoefficients(g_ReadCalibCoeffs, true);
    } else if (Contains(text, "$SHAPE_CAL:")) {
      ReadCoefficients(g_ReadShapeCoeffs, true);
    } else if (Contains(text, "$NON_LINEAR_DEVIATIONS:")) {
      ReadDeviationPairs();
    } else if (Contains(text, "$MULTI_COEFFICIENTS:")) {
      ReadChannelEnergies();
    } else if (Contains(text, "$BOUNDARY_ENERGIES:")) {
      ReadChannelEnergies();
      g_ReadBoundaryEnergies = 1;
    } else if (Contains(text, "$ICD_TYPE:")) {
      LineBuffer value;
      if (Value(value, kValueLimit)) g_ReadIcdType = platform::Atol(value.View());
    } else if (Contains(text, "$MGP_AVERAGE:")) {
      ReadAverageNeutrons();
    } else if (Contains(text, "$NEUTRONS:")) {
      LineBuffer value;
      if (!Value(value, kValueLimit)) return;
      g_ReadNeutronCounts = platform::Atof(value.View());
      if (!Contains(platform::ToUpper(value.View()), "TOTAL")) neutronRate_ = true;
    } else if (Contains(text, "$NEUTRONS_LIVETIME:")) {
      LineBuffer value;
      if (Value(value, kValueLimit)) g_ReadNeutronTime = platform::Atof(value.View());
    } else if (Contains(text, "$FLIR_NEUTRON_SWMM:")) {
      LineBuffer time, counts;
      if (!Value(time, 20)) return;
      g_ReadNeutronTime = platform::Atof(time.View());
      if (Value(counts, 20)) g_ReadNeutronCounts = platform::Atof(counts.View());
    } else if ((StartsWith(text, "$PEAKLABELS:") || StartsWith(text, "$PEAKTEXT:")) && g_BatchRoiMode != 1) {
      ReadPeakLabels(StartsWith(text, "$PEAKTEXT:"));
    } else if (StartsWith(text, "$MGP_SIA_IDENT_FINAL_RESULTS:")) {
      ReadReportedResults();
    }
  }

  // Up to five lines; an empty line or the fifth ends it and decides whether the record is a
  // library spectrum, a key line ends it and leaves that as it was.
  void ReadDescription() {
    g_ReadRemark.clear();
    for (int k = 0; k < kDescriptionLines; ++k) {
      if (!ValueOrKey(kDescriptionLimit)) return;
      const std::string value = platform::Trimmed(line_.View());
      if (value.empty()) break;
      g_ReadRemark += (k == 0 ? "" : "\r\n") + value;
    }
    libraryFile_ = StartsWith(g_ReadRemark, kLibraryRemark);
  }

  // "live real": the live time before the first blank, the real time from the ten characters
  // after it.  Without a blank the line is the real time alone.
  void ReadTimes() {
    LineBuffer value;
    if (!Value(value, kValueLimit)) return;
    const std::string times = PreparedValue(value.View());
    const int blank = platform::Find(times, ' ');
    if (blank < 0) {
      g_ReadLiveTime = 0.0;
      g_ReadRealTime = platform::Atof(times);
    } else {
      // The whole number: its first 10 characters would drop the fraction of a time of a
      // million seconds and more ("1000000.00100").
      g_ReadLiveTime = platform::Atof(platform::Left(times, blank));
      g_ReadRealTime = platform::Atof(platform::Mid(times, blank + 1));
    }
  }

  // "date time".  Dates written with dashes or dots are read day first unless the month was a
  // name, the day could not be a month or the year comes first; the date becomes "6-May-2015".
  void ReadDate() {
    LineBuffer value;
    if (!Value(value, kValueLimit)) return;
    const std::string prepared = PreparedValue(value.View());
    const int blank = platform::Find(prepared, ' ');
    const std::string date = blank < 0 ? prepared : platform::Left(prepared, blank);
    g_ReadStartDate = date;
    if (blank >= 0) g_ReadStartTime = platform::Mid(prepared, blank + 1, 14);
    clock_ = blank >= 0 ? platform::Mid(prepared, blank + 1) : std::string();

    DateParts parts;
    SplitDateString(date, parts);
    // A year-first date ("2015-06-05") was read in its own order already.
    const bool dashesOrDots = platform::Find(date, '-', 1) >= 0 || platform::Find(date, '.', 1) >= 0;
    const bool yearFirst = platform::FindOneOf(date, "-./") == 4;
    if (dashesOrDots && !yearFirst && parts.monthByName == 0 && parts.dayFirst == 0 && parts.day < 13) {
      std::swap(parts.day, parts.month);
    }
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* month = (parts.month >= 1 && parts.month <= 12) ? kMonths[parts.month - 1] : kMonths[0];
    g_ReadStartDate = parts.year >= 100 ? platform::FormatPrintf("%d-%s-%d", parts.day, month, parts.year)
                                        : platform::FormatPrintf(parts.year < 70 ? "%d-%s-20%02d" : "%d-%s-19%02d",
                                                                 parts.day, month, parts.year);
  }

  // "$DATA:": a range line "first last" and one count per line, or (without a blank in the
  // range line) a single column of counts from channel 0.
  void ReadData() {
    if (!ValueOrKey(kRangeLimit)) return;
    const std::string range = PreparedValue(line_.View());
    if (!RangeIsWholeNumbers(range)) {
      // "0 100\x01" would read as 0..100 and leave every later count line unread without a word.
      NoteReadDamage(platform::FormatPrintf("Record %d: the range line \"%s\" is not whole numbers; the counts read "
                                            "may not be all the record holds.", record_, range.c_str()));
    }
    const int blank = platform::Find(range, ' ');
    int first = platform::Atol(range);
    int last = 0;
    if (blank >= 0) {
      last = platform::Atol(platform::Mid(range, blank + 1));
      if (libraryFile_ && first == 1) {
        first = 0;
        last -= 1;
      }
      last = std::min(last, kSpeChannelLimit);
      ReadRange(first, last);
    } else {
      ReadColumn();
      first = 0;
      last = g_ReadChannelCount - 1;
    }
    if (first >= last || g_ReadChannelCount < 2) {
      for (int c = 0; c < 3; ++c) SetReadChannel(c, 0.0);
      SetReadChannelCount(2);
    }
  }

  // A range outside 0 <= first <= last reads nothing: the counts array has no room before
  // channel 0, and a first channel beyond the last would clear far past the record.  Channels
  // below the first one are zero and count, so that every value read is shown.
  //
  // Fewer counts than the range names are damage the file shows: counts that run to the end of
  // the file were cut off, and counts that stop at the next key line lost a line (every count after
  // a lost line is shown a channel early, which no count line itself can tell).  Both are named;
  // the counts read stay as read.
  void ReadRange(int first, int last) {
    SetReadChannelCount(0);
    if (first < 0 || first > last) return;
    for (int c = 0; c <= first; ++c) SetReadChannel(c, 0.0);
    int values = 0;
    for (int c = first; c <= last; ++c) {
      if (!ValueOrKey(kValueLimit)) break;
      SetReadChannel(c, CountOfLine(c));
      ++values;
    }
    SetReadChannelCount(values > 0 ? first + values : 0);
    const int named = last - first + 1;
    if (values >= named) return;
    if (!pending_) {
      NoteReadDamage(platform::FormatPrintf("The file ends early: %d of its %d channels are missing.", named - values, named));
    } else if (values == 0) {
      NoteReadDamage(platform::FormatPrintf("Record %d holds no counts where its range names %d.", record_, named));
    } else {
      NoteReadDamage(platform::FormatPrintf(
          "Record %d holds %d counts where its range names %d: a count line may be lost, each count after it "
          "shown a channel early.",
          record_, values, named));
    }
  }

  void ReadColumn() {
    SetReadChannel(0, CountOfLine(0));
    int count = 1;
    while (count < kSpeChannelLimit) {
      if (!ValueOrKey(kValueLimit)) break;
      if (platform::Trimmed(line_.View()).empty() && !HoldsHiddenBytes()) break;
      SetReadChannel(count, CountOfLine(count));
      ++count;
    }
    SetReadChannelCount(count);
  }

  // Whether the line just read held a NUL, which ends the text the reader sees: its bytes ran
  // past the text and its line end.  A line cut at the reader's limit is not taken for one.
  bool HoldsHiddenBytes() const {
    const auto shown = static_cast<int64_t>(std::strlen(line_.text));
    return shown < kValueLimit - 2 && lineBytes_ > shown + 2;
  }

  // The count of the value line just read: its first number.  A line whose first word is no
  // number ("x", "1x", a NUL) holds no count: it is named, and the channel is not a number, which
  // the load refuses rather than show a count the file does not hold.
  double CountOfLine(int channel) {
    const std::string_view text = line_.View();
    const std::string_view rest = text.substr(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    const std::string_view word = rest.substr(0, std::min(rest.find_first_of(" \t\r\n,"), rest.size()));
    if (HoldsHiddenBytes()) {
      NoteReadDamage(platform::FormatPrintf("Record %d: the line of channel %d holds a NUL byte, not a count.", record_, channel));
      return std::nan("");
    }
    if (!IsNumberToken(word)) {
      NoteReadDamage(platform::FormatPrintf("Record %d: the line of channel %d holds no count: \"%s\".", record_, channel,
                                            ShownToken(platform::Trimmed(text)).c_str()));
      return std::nan("");
    }
    return platform::Atof(word);
  }

  // Up to five numbers: offset, gain, x^2, x^3, x^4, into an array kept highest power first.
  // The "$MCA_CAL:" and "$SHAPE_CAL:" forms have a line with the number of terms first.
  void ReadCoefficients(double* coeffs, bool countLineFirst) {
    LineBuffer value;
    if (countLineFirst && !Value(value, kValueLimit)) return;
    if (!Value(value, kValueLimit)) return;
    double numbers[kCoefficientCount];
    const int n = ParseNumbers(numbers, value.View(), kCoefficientCount);
    for (int k = 0; k < n; ++k) coeffs[kCoefficientCount - 1 - k] = numbers[k];
  }

  void ReadDeviationPairs() {
    LineBuffer value;
    if (!Value(value, kValueLimit)) return;
    g_ReadDeviationPairsOn = 1;
    const int count = std::clamp(platform::Atol(value.View()), 0, kSpeDeviationPairLimit);
    g_ReadDeviationPairCount = count;
    for (int k = 0; k < count; ++k) {
      if (!Value(value, kValueLimit)) {
        g_ReadDeviationPairCount = k;
        return;
      }
      const std::string_view pair = value.View();
      const int blank = platform::Find(pair, ' ');
      g_ReadDeviationEnergies[k] = platform::Atof(pair);
      g_ReadDeviations[k] = blank < 0 ? 0.0 : platform::Atof(pair.substr(static_cast<size_t>(blank)));
    }
  }

  // One energy per channel, and one more extrapolated behind the last.
  void ReadChannelEnergies() {
    LineBuffer value;
    if (!Value(value, kValueLimit)) return;
    const int count = std::clamp(platform::Atol(value.View()), 0, kSpeChannelEnergyLimit);
    int n = 0;
    while (n < count && Value(value, kValueLimit)) {
      g_ReadChannelEnergies[n++] = static_cast<float>(platform::Atof(value.View()));
    }
    g_ReadChannelEnergyCount = n;
    if (n >= 2) g_ReadChannelEnergies[n] = 2.0f * g_ReadChannelEnergies[n - 1] - g_ReadChannelEnergies[n - 2];
  }

  // An average neutron rate over the record's time: the real time when there is one, else the
  // live time, else one second.
  void ReadAverageNeutrons() {
    LineBuffer first, second;
    if (!Value(first, kValueLimit) || !Value(second, kValueLimit)) return;
    g_ReadNeutronTime = 1.0;
    if (g_ReadLiveTime > kTimePresent) g_ReadNeutronTime = g_ReadLiveTime;
    if (g_ReadRealTime > kTimePresent) g_ReadNeutronTime = g_ReadRealTime;
    g_ReadNeutronCounts = platform::Atof(second.View()) * g_ReadNeutronTime;
  }

  // Lines `position,"text"`: a channel for "$PEAKLABELS:", an energy for "$PEAKTEXT:".
  void ReadPeakLabels(bool byEnergy) {
    g_ReadPeakLabelsByEnergy = byEnergy ? 1 : 0;
    int k = 0;
    while (k < kSpePeakLabelLimit && ValueOrKey(kValueLimit)) {
      const std::string_view label = line_.View();
      const int comma = platform::Find(label, ',');
      const int quote1 = platform::Find(label, '"');
      const int quote2 = quote1 < 0 ? -1 : platform::Find(label, '"', quote1 + 1);
      if (comma < 0 || quote2 < 0) break;
      const double position = platform::Atof(label.substr(0, static_cast<size_t>(comma)));
      if (position > 0.0) {
        g_ReadPeakLabelChannels[k] = position;
        g_ReadPeakLabelTexts[k] = platform::Trimmed(platform::Mid(label, quote1 + 1, quote2 - quote1 - 1));
      } else {
        g_ReadPeakLabelChannels[k] = 0.0;
        g_ReadPeakLabelTexts[k].clear();
      }
      ++k;
    }
    g_ReadPeakLabelCount = k;
  }

  // The nuclides an instrument reported, joined into one line.
  void ReadReportedResults() {
    LineBuffer value;
    if (!Value(value, kValueLimit)) return;
    const int count = platform::Atol(value.View());
    for (int k = 0; k < count; ++k) {
      if (!Value(value, kValueLimit)) return;
      std::string result = platform::Trimmed(value.View());
      platform::Replace(result, '\t', ' ');
      g_ReadAnalysisText += (k == 0 ? std::string(" Reported in File:  ") : std::string(",  ")) + result;
    }
  }

  BufferedLineSource lines_;
  const int record_;
  LineBuffer line_;
  int64_t lineBytes_ = 0;  // the bytes of the value line in line_, its line end included
  bool pending_ = false;  // line_ holds a key line read ahead, handled next
  bool descriptionSeen_ = false;
  bool neutronRate_ = false;
  bool libraryFile_ = false;
  std::string clock_;
};

int ReadRecord(ReaderFrame& frame, int64_t position, int record) {
  if (!frame.SeekTo(position)) return 0;
  ResetReadResult();
  g_ReadPeakLabelsByEnergy = 0;
  RecordReader reader(frame.File(), record);
  if (!reader.Run()) return 0;
  // The primary read keeps the zone whole for the writers (the start time may cut it).
  if (frame.Mode() == READER_READ) KeepStartZone(reader.Clock());
  if (reader.NeutronRate()) {
    // The file gave counts per second: they become counts over the record's time.
    if (g_ReadNeutronTime < kTimePresent) {
      g_ReadNeutronTime = 1.0;
      if (g_ReadLiveTime > kTimePresent) g_ReadNeutronTime = g_ReadLiveTime;
      if (g_ReadRealTime > kTimePresent) g_ReadNeutronTime = g_ReadRealTime;
    }
    g_ReadNeutronCounts *= g_ReadNeutronTime;
  }
  return record;
}

}  // namespace

int SpectrumReader::ReadIaeaSpeFile(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ},
                       [&request](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return Detect(frame.File());
                           case READER_OPEN:
                             return ScanRecords(frame);
                           default:
                             return ReadRecord(frame, request.position, request.record);
                         }
                       });
}
