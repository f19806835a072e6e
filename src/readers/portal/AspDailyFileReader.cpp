// The ASP daily file: detection, the open that turns the file into records and series, the record
// read (the selected detectors summed on detector 1's energy scale) and the chart's reload over
// its energy windows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReaderTextHelpers.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/portal/AspDailyFile.h"
#include "readers/portal/PortalDailyLog.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace asp {

namespace {

// One listed value: its characters other than spaces, at most the first 99 of them, as a number.
double ListValue(std::string_view field) {
  constexpr size_t kLongestValue = 99;
  // Most values are short and have no space in them: read in place.
  if (field.size() <= kLongestValue && field.find(' ') == std::string_view::npos) return platform::Atof(field);
  // Spaces inside a value are dropped, not treated as an end: "1 234" is read as 1234.
  std::string value;
  for (const char c : field) {
    if (c != ' ' && value.size() < kLongestValue) value += c;
  }
  return platform::Atof(value);
}

}  // namespace

std::vector<double> ListValues(std::string_view line, size_t from, size_t last) {
  std::vector<double> values;
  // `stop` is one past the last index looked at, and never beyond the line, so a `last` larger
  // than the line is allowed.
  const size_t stop = last < line.size() ? last + 1 : line.size();
  size_t start = from, i = from;
  for (; i < stop; ++i) {
    if (line[i] != ',') continue;
    values.push_back(ListValue(line.substr(start, i - start)));
    start = i + 1;
  }
  // The tail counts only if the loop reached the end of the line. From index 0, "5,7," gives 5, 7,
  // 0, while "5,78" with `last` 2 gives just 5, because 78 is cut. A `from` at or past the end
  // gives a single 0.
  if (i >= line.size()) values.push_back(start < line.size() ? ListValue(line.substr(start)) : 0.0);
  return values;
}

std::string DateText(std::string_view date) {
  // Only the length is checked; year, month and day are then taken by position, so a leading blank
  // would leave the date unconverted.
  if (date.size() != 10) return std::string(date);
  const int month = std::atoi(std::string(date.substr(5, 2)).c_str());
  std::string text(date.substr(8, 2));
  if (const char* name = platform::EnglishMonthAbbreviation(month)) text += std::string("-") + name + "-";
  return text + std::string(date.substr(0, 4));
}

std::string TimeText(std::string_view time) {
  // The search starts at index 1, so a leading Z does not count. Whatever follows the Z is
  // dropped.
  const size_t z = time.find('Z', 1);
  if (z == std::string_view::npos) return std::string(time);
  return std::string(time.substr(0, z)) + " Z";
}

}  // namespace asp

namespace {

using namespace asp;

constexpr int kDetectLineLimit = 100;
constexpr int kLineLimit = 60000;
// The last index a line of kLineLimit characters can have, so lists read with it are bounded by
// the line alone.
constexpr size_t kLastListIndex = 59999;
constexpr size_t kLastNeutronIndex = 199;
constexpr size_t kFixedFieldsWithin = 30;
constexpr int kMostNeutronDetectors = 39;
constexpr int kMostIdentifications = 10;
constexpr double kFarEnergy = 100000.0;
// The energy range spread over an SPM-T spectrum: 1024 channels give a gain of 3072 / 1024 = 3 keV
// per channel.
constexpr double kFullScaleKeV = 3072.0;

using LineBuffer = std::vector<char>;

bool CommaAt(std::string_view line, size_t i) { return i < line.size() && line[i] == ','; }
bool Code(std::string_view line, std::string_view code) { return line.size() >= 2 && line.substr(0, 2) == code; }

// The comma that closes field k (k from 1; field 1 begins at index 3); npos when there is none.
size_t FieldEnd(std::string_view line, int k) {
  // Starts on the comma behind the two-letter code, so callers should have a line with a comma at
  // index 2. In "GS,Aa1,12,5,7" field 1 closes at 6 and field 2 at 9.
  size_t at = 2;
  for (int i = 0; i < k; ++i) {
    at = line.find(',', at + 1);
    if (at == std::string_view::npos) return at;
  }
  return at;
}
// Field k as written; empty when no comma opens it.
std::string_view Field(std::string_view line, int k) {
  const size_t open = k == 1 ? 2 : FieldEnd(line, k - 1);
  if (open == std::string_view::npos || open >= line.size()) return {};
  // The last field needs no closing comma and then runs to the end of the line. Callers that
  // insist on a closed field test FieldEnd or FixedFieldEnd first.
  const size_t end = line.find(',', open + 1);
  return line.substr(open + 1, (end == std::string_view::npos ? line.size() : end) - open - 1);
}
// A fixed field's closing comma, which must lie within the line's first 30 characters.
size_t FixedFieldEnd(std::string_view line, int k) {
  // Because the comma must come before index 30, field 1 can have at most 26 characters. Callers
  // skip the list of a line that fails this.
  const size_t end = FieldEnd(line, k);
  return end != std::string_view::npos && end < kFixedFieldsWithin ? end : std::string_view::npos;
}

std::string Trim(std::string_view text) { return platform::Trimmed(text); }

// The identification of an ID line: field 1 trimmed, or the 17 characters from index 3 when no
// comma closes it.
std::string Identification(std::string_view line) {
  if (FieldEnd(line, 1) == std::string_view::npos) return Trim(platform::Mid(line, 3, 17));
  return Trim(Field(line, 1));
}
void NoteIdentification(std::vector<std::string>& list, std::string text) {
  // Keeps the first ten distinct texts in order of arrival; repeats and later ones are dropped.
  // "NONE" is stored like a name and takes a place, so the users of the list filter it out.
  if (static_cast<int>(list.size()) < kMostIdentifications && std::find(list.begin(), list.end(), text) == list.end()) {
    list.push_back(std::move(text));
  }
}

// The sample number of a GS or NS line: field 2 as an integer, -1 without the two commas.
int SampleNumber(std::string_view line) {
  // The open's sample counter is never below -1, so a result of -1 cannot start a sample in
  // StartSample.
  if (FieldEnd(line, 2) == std::string_view::npos) return -1;
  return std::atoi(Trim(Field(line, 2)).c_str());
}

// Detector number (from 1) of a name among those the open recorded; 0 when it is not there.
int FindDetector(std::string_view name) {
  // The count is clamped before it bounds the table index. Names are compared exactly, blanks
  // included, so the open and the read must cut them from the line in the same way.
  const int count = std::clamp(g_GammaDetectorCount, 0, kAspDetectors);
  for (int k = 0; k < count; ++k) {
    if (g_AspState.gammaNames[k] == name) return k + 1;
  }
  return 0;
}
// The detector of a name, added when new; 0 when the table is full.  `added` tells which.
int DetectorOf(std::string_view name, bool& added) {
  added = false;
  if (const int d = FindDetector(name)) return d;
  // Numbers follow the order of first appearance, whether in an S2, GB or GS line. The name table
  // counts from 0 and the detector tables from 1, hence k and k + 1.
  const int k = std::clamp(g_GammaDetectorCount, 0, kAspDetectors);
  if (k >= kAspDetectors) return 0;
  g_AspState.gammaNames[k] = std::string(name);
  if (k + 1 < kDetectorTableElements) g_GammaDetectorOn[k + 1] = 1;  // the tables hold detectors 1 to 50
  g_GammaDetectorCount = k + 1;
  added = true;
  return k + 1;
}

double Sum(const std::vector<double>& values) {
  double sum = 0.0;
  for (const double v : values) sum += v;
  return sum;
}

// ---- Detection ----------------------------------------------------------------------------------------

int Detect(ReaderFrame& frame) {
  BufferedLineSource lines(frame.File());
  LineBuffer buffer(kDetectLineLimit + 2);
  // The first line is read and not judged. The loop tests the up to 100 lines after it.
  lines.ReadLine(buffer.data(), kDetectLineLimit);
  int known = 0, spectra = 0;
  static constexpr std::string_view kKnown[] = {"RE", "EX", "GX", "AB", "ID", "NS", "NB", "NA", "BX", "S1", "S2"};
  for (int k = 0; k < 100; ++k) {
    // At the end of the file the buffer is emptied, since it could still hold the line before; the
    // empty line then fails the comma test and the answer is 0.
    if (lines.ReadLine(buffer.data(), kDetectLineLimit) == 0) buffer[0] = '\0';
    const std::string_view line(buffer.data());
    if (!CommaAt(line, 2)) return 0;
    // From the seventh tested line on, at least two lines with a listed code must already have
    // been met. Unlisted codes are tolerated but do not count.
    if (k > 5 && known + spectra < 2) return 0;
    const std::string_view code = line.substr(0, 2);
    if (std::find(std::begin(kKnown), std::end(kKnown), code) != std::end(kKnown)) {
      ++known;
    } else if (code == "GB" || code == "GS" || code == "GA") {
      if (!CommaAt(line, 6)) return 0;
      // The sixth gamma line decides for this format. Each one must have a comma at index 6, which
      // means a detector name of three characters.
      if (++spectra > 5) return 1;
    }
  }
  return 0;
}

// ---- The open -------------------------------------------------------------------------------------------

class OpenScan {
 public:
  // One pass over the file: Line() gets the lines in file order and Finish() runs once after the
  // last. A background record is open from its first GB or NB line to BX, and a sample record from
  // its first GS or NS line to the next sample or GX. Counts and durations are stored apart, and
  // Finish() divides them.
  explicit OpenScan(ReaderFrame& frame) : frame_(frame) {}

  void Line(std::string_view line, int64_t start) {
    if (Code(line, "NB") && !neutronsCounted_) CountNeutronDetectors(line);
    if (Code(line, "S1") && g_ReadDevicePath.empty()) Identify(line);
    // Depends on an earlier S1 line having put "SPM-T" into the device path. ReadPairs sets
    // deviationsRead, so only the first such S2 line is used.
    if (Code(line, "S2") && g_ReadDevicePath.find("SPM-T") != std::string::npos && g_AspState.deviationsRead == 0) {
      ReadPairs(std::string(line));
    }
    // A record opened by a GB line keeps opened_ set until a line of another code comes, and
    // progress is reported then.
    if (Code(line, "GB")) return Background(line, start);  // not a progress line
    if (Code(line, "NB")) BackgroundNeutrons(line, start);
    if (Code(line, "BX") && backgroundOpen_) {
      backgroundOpen_ = false;
      // h_ is still 0 when a GB line opened the background and no NB line gave a duration; no
      // times are stored in that case.
      if (h_ > 0.0) StoreDurations();
    }
    if (Code(line, "ID")) NoteIdentification(identifications_, Identification(line));
    if (Code(line, "NS")) SampleNeutrons(line, start);
    if (Code(line, "GS")) SampleSpectrum(line, start);
    if (Code(line, "GX") && s_ >= 0) CloseOccupancy(line);
    if (opened_) {
      opened_ = false;
      frame_.StepOpenProgress(start);
    }
  }

  int Finish(const std::string& path) {
    if (n_ == 0) return 0;
    // w_ 1 means that the summary heading was written but every identification was "NONE"; each
    // listed one raises w_ further.
    if (w_ == 1) g_ReadAnalysisText += "NONE\r\n";
    for (int s = 1; s <= n_; ++s) {
      // Turns the stored counts into rates in place, so it must run exactly once and only after
      // all durations are stored.
      for (int d = 1; d <= kSeriesGamma; ++d) ToRate(SeriesKind::Gamma, d, s);
      for (int d = 1; d <= kSeriesNeutron; ++d) ToRate(SeriesKind::Neutron, d, s);
    }
    // Element 0 of the detector tables is not used for a detector, so one fewer name fits than
    // there are elements.
    const int tables = kDetectorTableElements - 1;
    for (int k = 0; k < std::clamp(g_GammaDetectorCount, 0, tables); ++k) g_GammaDetectorNames[k + 1] = g_AspState.gammaNames[k];
    for (int k = 0; k < std::clamp(g_NeutronDetectorCount, 0, tables); ++k) g_NeutronDetectorNames[k + 1] = g_AspState.neutronNames[k];
    g_TimeSeries.CopyFirstSampleToZero();
    g_TimeBinChartFlag = g_TimeBinChartCount = 0;
    g_MeasurementLocation = dailylog::LocationFromPath(path);
    // No GS line gives no channel count: the gain stays as it was.
    if (g_ReadDevicePath.find("SPM-T") != std::string::npos && m_ > 0) g_AspState.calibration[3] = kFullScaleKeV / m_;
    return n_;
  }

 private:
  void CountNeutronDetectors(std::string_view line) {
    neutronsCounted_ = true;
    int commas = 0;
    for (size_t i = 1; i < line.size() && commas < 40; ++i) commas += line[i] == ',' ? 1 : 0;
    // The comma behind the code and the one behind the duration precede the first value, so values
    // number one less than commas: "NB,300,1,2,3,4" has five commas and four detectors.
    const int count = std::clamp(commas - 1, 0, kMostNeutronDetectors);
    g_NeutronDetectorCount = count;
    static constexpr const char* k8[] = {"Aa1N", "Aa2N", "Ba1N", "Ba2N", "Ca1N", "Ca2N", "Da1N", "Da2N"};
    static constexpr const char* k16[] = {"Aa1N", "Aa2N", "Ab1N", "Ab2N", "Ba1N", "Ba2N", "Bb1N", "Bb2N",
                                          "Ca1N", "Ca2N", "Cb1N", "Cb2N", "Da1N", "Da2N", "Db1N", "Db2N"};
    static constexpr const char* k11[] = {"Aa1N", "Ab1N", "Ba1N", "Bb1N", "Ca1N", "Cb1N", "Da1N", "Db1N", "Ea1N", "Eb1N", "Ec1N"};
    // Only 8, 11 or 16 detectors have fixed names. For other counts the "Neut0", "Neut1" names set
    // by Open stay.
    const char* const* names = count == 8 ? k8 : count == 16 ? k16 : count == 11 ? k11 : nullptr;
    for (int k = 0; names != nullptr && k < count; ++k) g_AspState.neutronNames[k] = names[k];
    for (int k = 1; k <= count; ++k) g_NeutronDetectorOn[k] = 1;
  }

  void Identify(std::string_view line) {
    const size_t end1 = FieldEnd(line, 1);
    // An empty first field leaves the device path empty, so the next S1 line gets a try. Once the
    // path has text, later S1 lines are ignored.
    if (end1 == std::string_view::npos || end1 <= 3) return;
    const std::string first = Trim(Field(line, 1));
    g_ReadDevicePath = "ASPDAILYLOG/" + first + "/";
    // Without a comma after the second field the path ends with the first one and no instrument
    // text is written.
    if (FieldEnd(line, 2) == std::string_view::npos) return;
    const std::string second = Trim(Field(line, 2));
    g_ReadDevicePath += second + "/";
    CopyBounded(g_ReadInstrumentInfo, "Spectroscopic Daily File:  " + first + ", " + second);
  }

  // The S2 tokens: a name (A, B, C or D first) starts a detector's row, the tokens after it are
  // (energy, deviation) pairs.  A row keeps its leading entry, at most 98 pairs and its closing
  // entry; a pair before any name, and the pairs of a name the table has no room for, are passed over.
  void ReadPairs(std::string line) {
    // The added comma closes the last token, so next() needs no special case for the end of the
    // line.
    line += ',';
    int row = -1;  // element of the current detector; -1 none
    size_t at = 3;
    auto next = [&](std::string& token) {
      const size_t end = line.find(',', at);
      if (end == std::string::npos) return false;
      token = line.substr(at, end - at);
      at = end + 1;
      return true;
    };
    std::string token, second;
    for (int step = 0; step < 1000 && next(token); ++step) {
      const char first = token.empty() ? '\0' : token[0];
      if (first == 'A' || first == 'B' || first == 'C' || first == 'D') {
        // The row before must get its closing entry before `row` moves on. A name that comes up
        // again starts its row afresh with count 0.
        CloseRow(row);
        bool added = false;
        row = DetectorOf(token, added) - 1;
        if (row >= 0) g_AspState.deviationCounts[row] = 0;
        continue;
      }
      if (!next(second)) break;
      if (row < 0) continue;
      const double energy = platform::Atof(token), deviation = platform::Atof(second);
      int& count = g_AspState.deviationCounts[row];
      // `count` refers to the element that Put updates, so after the leading entry it is 1 and the
      // same pair goes to entry 1. "S2,Aa1,100,1,600,2" gives (-100000, 1), (100, 1), (600, 2)
      // and, on closing, (100000, 2): four entries.
      if (count == 0) Put(row, 0, -kFarEnergy, deviation);
      // The last pair goes to entry 98 and the closing entry to 99, so a full row has 100 entries.
      if (count <= kPairsPerRow) Put(row, count, energy, deviation);
    }
    CloseRow(row);
    g_AspState.deviationsRead = 1;
  }
  static void Put(int row, int entry, double energy, double deviation) {
    g_AspState.deviationEnergies[row][entry] = energy;
    g_AspState.deviations[row][entry] = deviation;
    g_AspState.deviationCounts[row] = entry + 1;
  }
  static void CloseRow(int row) {
    if (row < 0) return;
    const int count = g_AspState.deviationCounts[row];
    if (count < 1) return;
    Put(row, count, kFarEnergy, g_AspState.deviations[row][count - 1]);
  }

  void OpenRecord(int64_t start, bool occupancy) {
    // At the limit n_ stays at 99999, and what follows is written to that last record.
    if (n_ < kRecordLimit) {
      ++n_;
    } else {
      NoteReadTruncated();
    }
    g_ScanRecordPositions.Set(n_, start);
    // 1 marks a sample for the time being; CloseOccupancy replaces it with the value for the alarm
    // colour.
    g_SampleOccupied[n_] = occupancy ? 1 : 0;
    for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, n_, 0.0);
    opened_ = true;
    backgroundOpen_ = !occupancy || backgroundOpen_;
  }
  void StoreDurations() {
    // Writes h_ to every detector of the current record, so it must run before OpenRecord raises
    // n_.
    for (int d = 1; d <= kSeriesGamma; ++d) g_TimeSeries.SetTime(SeriesKind::Gamma, d, n_, h_);
    for (int d = 1; d <= kSeriesNeutron; ++d) g_TimeSeries.SetTime(SeriesKind::Neutron, d, n_, h_);
  }
  void StoreNeutrons(const std::vector<double>& values) {
    for (size_t k = 0; k < values.size() && k < kSeriesNeutron; ++k) {
      g_TimeSeries.SetValue(SeriesKind::Neutron, static_cast<int>(k) + 1, n_, values[k]);
    }
  }

  void Background(std::string_view line, int64_t start) {
    const size_t end = FixedFieldEnd(line, 1);
    if (end == std::string_view::npos) return;
    bool added = false;
    const int d = DetectorOf(line.substr(3, end - 3), added);
    // Tested before the record is opened, so a line from an unlisted detector cannot start a
    // record by itself.
    if (d == 0) return;  // no room for a further name: its lines are passed over
    if (!backgroundOpen_) {
      OpenRecord(start, false);
      h_ = 0.0;
    }
    // Detectors above 33 keep their place in the name table but have no series.
    if (d <= kSeriesGamma) g_TimeSeries.SetValue(SeriesKind::Gamma, d, n_, Sum(ListValues(line, end + 1, kLastListIndex)));
  }

  void BackgroundNeutrons(std::string_view line, int64_t start) {
    if (!backgroundOpen_) OpenRecord(start, false);
    const size_t end = FixedFieldEnd(line, 1);
    if (end == std::string_view::npos) return;
    // An NB line gives its duration in seconds, whereas an NS line gives tenths.
    h_ = static_cast<float>(platform::Atof(Field(line, 1)));
    StoreNeutrons(ListValues(line, end + 1, kLastListIndex));
  }

  // A sample number above the open sample's starts the next sample.
  void StartSample(int sample, int64_t start) {
    // Lines with the same or a lower number stay in the open record, so the GS and NS lines of one
    // sample share a record whichever comes first.
    if (sample <= s_) return;
    // Stores the previous sample's h_ under the old n_, which is why it precedes OpenRecord.
    if (s_ >= 0) StoreDurations();
    s_ = sample;
    OpenRecord(start, true);
    h_ = 1.0;
  }

  void SampleNeutrons(std::string_view line, int64_t start) {
    // Must come before h_ is changed, as it still stores the previous sample's duration. After
    // that a field of "10" gives 1 second, and 0 is replaced by 1 second.
    StartSample(SampleNumber(line), start);
    const double tenths = platform::Atof(Field(line, 1));
    h_ = static_cast<float>(tenths / 10.0);
    if (h_ == 0.0) h_ = 1.0;
    const size_t end = FixedFieldEnd(line, 2);
    if (end != std::string_view::npos && n_ > 0) StoreNeutrons(ListValues(line, end + 1, kLastListIndex));
  }

  void SampleSpectrum(std::string_view line, int64_t start) {
    const int sample = SampleNumber(line);
    // Remembers the latest sample number for CloseOccupancy, which uses it to count back over the
    // occupancy's records.
    if (FieldEnd(line, 2) != std::string_view::npos) c_ = sample;
    const size_t nameEnd = FixedFieldEnd(line, 1);
    if (nameEnd == std::string_view::npos) return;
    bool added = false;
    const int d = DetectorOf(line.substr(3, nameEnd - 3), added);
    if (d == 0) return;
    if (added) h_ = 1.0;
    StartSample(sample, start);
    const size_t end = FixedFieldEnd(line, 2);
    if (end == std::string_view::npos || n_ == 0) return;
    const std::vector<double> values = ListValues(line, end + 1, kLastListIndex);
    m_ = std::max(m_, static_cast<int>(values.size()));
    if (d <= kSeriesGamma) {
      g_TimeSeries.SetValue(SeriesKind::Gamma, d, n_, Sum(values));
      // A provisional second; StoreDurations overwrites it when the next sample starts or the GX
      // line comes.
      g_TimeSeries.SetTime(SeriesKind::Gamma, d, n_, 1.0);
    }
  }

  void CloseOccupancy(std::string_view line) {
    StoreDurations();
    // Lets the next occupancy begin again with sample number 0.
    s_ = -1;
    const std::string colour(Field(line, 1));
    const std::string upper = platform::ToUpper(colour);
    const int state = upper == "GREEN" ? 2 : upper == "YELLOW" ? 3 : upper == "RED" ? 4 : 1;
    // The occupancy's samples, counted back from the last one; never before record 1.
    for (int r = std::max(n_ - std::max(c_, 0), 1); r <= n_; ++r) g_SampleOccupied[r] = state;
    c_ = 0;
    const std::string occupancy(Field(line, 2));
    if (identifications_.empty()) return;
    if (w_ == 0) {
      g_ReadAnalysisText = "File Summary:\r\n";
      w_ = 1;
    }
    for (const std::string& id : identifications_) {
      if (id == "NONE") continue;
      g_ReadAnalysisText += platform::FormatPrintf("ID:  %s  ( Occupancy = %s,  Alarm = %s )\r\n", id.c_str(),
                                                   occupancy.c_str(), colour.c_str());
      ++w_;
    }
    identifications_.clear();
  }

  static void ToRate(SeriesKind kind, int d, int s) {
    // Counts over seconds: 500 counts in 2 seconds become 250. A duration of 0 or less gives a
    // rate of 0, which avoids the division.
    const float t = static_cast<float>(g_TimeSeries.Time(kind, d, s));
    const float v = static_cast<float>(g_TimeSeries.Value(kind, d, s));
    g_TimeSeries.SetValue(kind, d, s, t <= 0.0f ? 0.0 : static_cast<double>(v / t));
  }

  ReaderFrame& frame_;
  int n_ = 0;
  bool backgroundOpen_ = false;
  bool neutronsCounted_ = false;
  bool opened_ = false;
  // Number of the open sample, -1 outside an occupancy.
  int s_ = -1;
  // Duration in seconds of the open record, written to the series by StoreDurations.
  double h_ = 0.0;
  int c_ = 0;
  // The longest GS list so far; it sets the SPM-T gain in Finish().
  int m_ = 0;
  int w_ = 0;
  std::vector<std::string> identifications_;
};

int Open(ReaderFrame& frame, const std::string& path) {
  ResetReadResult();
  g_MeasurementLocation.clear();
  // The scan tests these stores while it fills them (device path, deviationsRead, detector
  // counts), so they have to be cleared before the first line.
  g_AspState = AspReaderState{};
  for (int k = 0; k <= kMostNeutronDetectors; ++k) g_AspState.neutronNames[k] = platform::FormatPrintf("Neut%ld", static_cast<long>(k));
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_TimeBinChartFlag = g_TimeBinChartCount = 0;
  for (int e = 0; e < kDetectorTableElements; ++e) {
    g_GammaDetectorOn[e] = g_NeutronDetectorOn[e] = 0;
    g_GammaBkgRate[e] = g_NeutronBkgRate[e] = 0.0;
    g_GammaDetectorNames[e].clear();
    g_NeutronDetectorNames[e].clear();
  }
  OpenScan scan(frame);
  BufferedLineSource lines(frame.File());
  LineBuffer buffer(kLineLimit + 2);
  for (;;) {
    // Taken before the line is read, so a record's position is the start of its first line, where
    // the record read begins.
    const int64_t start = lines.Tell();
    if (lines.ReadLine(buffer.data(), kLineLimit) == 0) break;
    const std::string_view line(buffer.data());
    if (CommaAt(line, 2)) scan.Line(line, start);
  }
  return scan.Finish(path);
}

// ---- Record read and chart reload ------------------------------------------------------------------------

class RecordRead {
 public:
  // Reads one record from its first line to its BX or GX line. It relies on the detector names,
  // pairs and calibration that the open left in g_AspState, so the same file must have been opened
  // before.
  RecordRead(SpectrumReader& reader, int mode, int record) : reader_(reader), mode_(mode), record_(record) {}

  void Run(BufferedLineSource& lines) {
    RebinStage& stage = g_RebinStage;
    // Every channel a spectrum can fill, so no record shows channels of the one read before it.
    std::fill(stage.sum_counts, stage.sum_counts + kRebinChannelCapacity, 0.0);
    LineBuffer buffer(kLineLimit + 2);
    while (lines.ReadLine(buffer.data(), kLineLimit) != 0) {
      // The end of the file stops the loop as well, and Finish() then hands over whatever was
      // summed.
      if (Line(std::string_view(buffer.data()))) break;
    }
    Finish();
  }

 private:
  bool Chart() const { return mode_ == READER_READ_FOR_CHART; }

  // True when the line ends the record.
  bool Line(std::string_view line) {
    if (line.size() < 2) return false;
    if (Code(line, "ID")) {
      NoteIdentification(identifications_, Identification(line));
      return false;
    }
    const char first = line[0], second = line[1];
    if (second == 'S' && (first == 'G' || first == 'N')) {
      const int sample = std::atoi(Trim(Field(line, 2)).c_str());
      // The first sample line fixes which sample is read. For a record at sample 3, the lines of
      // samples 4 and 5 are skipped, but reading goes on to GX, because that line and the ID lines
      // before it supply the remark, occupancy number and time.
      if (u_ == -1 && sample >= 0) u_ = sample;
      if (sample != u_) return false;
      if (first == 'G') Spectrum(line, 2, true);
      if (first == 'N' && !Chart()) Neutrons(line, 2, platform::Atof(Field(line, 1)) / 10.0);
      return false;
    }
    if (second == 'B') {
      if (first == 'G') Spectrum(line, 1, false);
      if (first == 'N' && !Chart()) Neutrons(line, 1, platform::Atof(Field(line, 1)));
      return false;
    }
    if (Code(line, "BX")) return EndBackground(line);
    if (Code(line, "GX")) return EndOccupancy(line);
    return false;
  }

  // A GB (`lastFixed` 1) or GS (2) line's spectrum into the sum, on detector 1's scale.
  void Spectrum(std::string_view line, int lastFixed, bool sample) {
    const size_t nameEnd = FixedFieldEnd(line, 1);
    const size_t end = FixedFieldEnd(line, lastFixed);
    if (nameEnd == std::string_view::npos || end == std::string_view::npos) return;
    const int d = FindDetector(line.substr(3, nameEnd - 3));
    if (d == 0) return;
    const bool selected = g_GammaSumFlags[d] != 0;
    // The chart needs a rate for each detector, so in chart mode sample spectra are used even when
    // the detector is not selected for the sum.
    if (!selected && !(Chart() && sample)) return;
    std::vector<double> values = ListValues(line, end + 1, kLastListIndex);
    // Leaves 100 channels free at the end of the stage, which the fill below sets to 0 along with
    // the rest.
    const int v = std::min(static_cast<int>(values.size()), kRebinChannelCapacity - 100);
    g_ReadChannelCount = std::max(g_ReadChannelCount, v);
    RebinStage& stage = g_RebinStage;
    const int channels = std::clamp(g_ReadChannelCount, 0, kRebinChannelCapacity - 100);
    // Clears what the previous detector left, so a shorter spectrum is not followed by another
    // one's counts.
    std::fill(stage.source_counts, stage.source_counts + channels + 100, 0.0);
    std::copy(values.begin(), values.begin() + v, stage.source_counts);
    stage.source_channels = stage.sum_channels = channels;
    // Source and sum share the same coefficients; the difference between two detectors' scales
    // lies only in the pairs that SetPairs installs.
    std::copy(g_AspState.calibration, g_AspState.calibration + 5, stage.source_coeffs);
    std::copy(g_AspState.calibration, g_AspState.calibration + 5, stage.sum_coeffs);
    stage.source_form = stage.sum_form = 3;
    SetPairs(d);
    // In chart mode the sum is emptied for each line, so Rates sees this detector alone.
    if (Chart()) std::fill(stage.sum_counts, stage.sum_counts + v + 1, 0.0);
    reader_.AddRebinnedSpectrum();
    if (Chart() && d <= kSeriesGamma) Rates(d);
  }

  static void SetPairs(int d) {
    RebinStage& stage = g_RebinStage;
    stage.sum_deviation_count = stage.source_deviation_count = 0;
    stage.sum_deviations_on = stage.source_deviations_on = 0;
    if (g_AspState.deviationsRead != 1) return;
    // Row 0, detector 1, is the scale of the sum; row d - 1 belongs to the spectrum being added.
    // For detector 1 both are the same pairs.
    const int first = std::clamp(g_AspState.deviationCounts[0], 0, kAspRowEntries);
    std::copy(g_AspState.deviationEnergies[0], g_AspState.deviationEnergies[0] + first, stage.sum_deviation_energies);
    std::copy(g_AspState.deviations[0], g_AspState.deviations[0] + first, stage.sum_deviations);
    stage.sum_deviation_count = first;
    stage.sum_deviations_on = 1;
    int own = g_AspState.deviationCounts[d - 1];
    // A count outside the row's range is treated as no pairs, which switches the source's
    // correction off.
    if (own < 0 || own > kAspRowEntries) own = 0;
    std::copy(g_AspState.deviationEnergies[d - 1], g_AspState.deviationEnergies[d - 1] + own, stage.source_deviation_energies);
    std::copy(g_AspState.deviations[d - 1], g_AspState.deviations[d - 1] + own, stage.source_deviations);
    stage.source_deviation_count = own;
    stage.source_deviations_on = own != 0 ? 1 : 0;
  }

  void Rates(int d) {
    RebinStage& stage = g_RebinStage;
    // The duration comes from the series the open stored. The window rate then replaces the
    // detector's earlier value for this record.
    const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, d, record_);
    g_TimeSeries.SetValue(SeriesKind::Gamma, d, record_,
                          static_cast<float>(WindowRate(stage.sum_counts, stage.sum_channels, g_ChartSumChannelLow,
                                                        g_ChartSumChannelEnd, 0, stage.sum_channels, seconds)));
    if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
      g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, record_,
                            static_cast<float>(WindowRate(stage.sum_counts, stage.sum_channels, g_ChartNormChannelLow,
                                                          g_ChartNormChannelEnd, 0, stage.sum_channels, seconds)));
    }
  }

  void Neutrons(std::string_view line, int lastFixed, double duration) {
    h_ = static_cast<float>(duration);
    const size_t end = FixedFieldEnd(line, lastFixed);
    // From here on 0 means that a neutron line was met. The -1 set by Read stays only when the
    // record has none, or in chart mode.
    g_ReadNeutronCounts = 0.0;
    if (end == std::string_view::npos) return;
    const std::vector<double> values = ListValues(line, end + 1, kLastNeutronIndex);
    for (size_t k = 0; k < values.size() && k + 1 < static_cast<size_t>(kSumFlagElements); ++k) {
      // Value k belongs to detector k + 1, and only detectors whose flag is 1 are added.
      if (g_NeutronSumFlags[k + 1] == 1) g_ReadNeutronCounts += values[k];
    }
  }

  bool EndBackground(std::string_view line) {
    // The duration becomes the live time, so a background with none gets 0.02 seconds in place of
    // 0.
    if (h_ <= 0.0) h_ = 0.02;
    g_ReadNeutronTime = g_ReadLiveTime = h_;
    // A bare "BX" line carries no stamp.
    const std::string_view stamp = line.size() > 3 ? line.substr(3) : std::string_view();
    // "BX,2012-05-17T12:34:56Z" gives "17-May-2012" and "12:34:56 Z". Without a T the whole stamp
    // goes to the date and the time stays empty.
    const size_t t = stamp.find('T');
    g_ReadStartDate = DateText(stamp.substr(0, t));
    g_ReadStartTime = TimeText(t == std::string_view::npos ? std::string_view() : stamp.substr(t + 1));
    g_ReadRemark = "Background";
    return true;
  }

  bool EndOccupancy(std::string_view line) {
    if (h_ < 0.03) h_ = 1.0;
    g_ReadNeutronTime = g_ReadLiveTime = h_;
    const std::string colour(Field(line, 1)), occupancy(Field(line, 2));
    g_ReadOccupancy = std::atoi(occupancy.c_str());
    g_ReadRemark = platform::FormatPrintf("Occupancy Number = %s  (%s)", occupancy.c_str(), colour.c_str());
    // Any colour other than exactly "White" counts as an alarm, and so does any identification
    // other than "NONE" below.
    if (colour != "White") alarm_ = true;
    bool first = true;
    for (const std::string& id : identifications_) {
      if (id.empty() || id == "NONE") continue;
      alarm_ = true;
      // The first identification replaces the remark and the others are appended, as in "Reported
      // in this occupancy (12):  Cs-137, Co-60".
      g_ReadRemark = first ? platform::FormatPrintf("Reported in this occupancy (%s):  %s", occupancy.c_str(), id.c_str())
                           : g_ReadRemark + platform::FormatPrintf(", %s", id.c_str());
      first = false;
    }
    // The search for the T starts behind field 2, so a letter T in the colour cannot be taken for
    // it. The record ends here even if no complete time stamp is found.
    const size_t from = FieldEnd(line, 2);
    const size_t t = from == std::string_view::npos ? from : line.find('T', from);
    if (t == std::string_view::npos) return true;
    const size_t comma = line.find(',', t);
    if (comma == std::string_view::npos) return true;
    std::string date(line.substr(from + 1, t - from - 1));
    // DateText converts only texts of exactly ten characters, so a blank after the comma has to go
    // first.
    platform::TrimLeft(date);
    g_ReadStartDate = DateText(date);
    g_ReadStartTime = TimeText(line.substr(t + 1, comma - t - 1));
    return true;
  }

  void Finish() {
    const RebinStage& stage = g_RebinStage;
    const int channels = SetReadChannelCount(std::clamp(g_ReadChannelCount, 0, kRebinChannelCapacity));
    for (int c = 0; c < channels; ++c) SetReadChannel(c, stage.sum_counts[c]);
    for (int e = channels + 1; e <= channels + 2 && e < kReadCountsElements; ++e) g_ReadCounts[e] = 0.0;
    // A chart reload wants the rates and counts only; calibration, pairs and analysis text are
    // left alone.
    if (Chart()) return;
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    if (spmT_ && channels > 0) g_ReadCalibCoeffs[3] = kFullScaleKeV / channels;
    if (g_AspState.deviationsRead == 1) {
      // The sum is on detector 1's scale, so its row is the one handed over, limited by the
      // smaller of the two tables.
      const int count = std::clamp(g_AspState.deviationCounts[0], 0, std::min(kAspRowEntries, kReadDeviationPairCapacity));
      g_ReadDeviationPairsOn = 1;
      g_ReadDeviationPairCount = count;
      std::copy(g_AspState.deviationEnergies[0], g_AspState.deviationEnergies[0] + count, g_ReadDeviationEnergies);
      std::copy(g_AspState.deviations[0], g_AspState.deviations[0] + count, g_ReadDeviations);
    }
    // Comes after counts, calibration and pairs are in place, since it hands over the read result
    // as it stands.
    if (mode_ == READER_READ_FOR_SUM) HandOverReadToSumSlot();
    if (mode_ == READER_READ && alarm_) g_ReadAnalysisText = "  " + g_ReadRemark;
  }

 public:
  // Set by Read before Run; it decides whether Finish() writes a gain.
  bool spmT_ = false;

 private:
  SpectrumReader& reader_;
  const int mode_;
  const int record_;
  double h_ = 1.0;
  bool alarm_ = false;
  // Sample number of the record being read, -1 until its first GS or NS line.
  int u_ = -1;
  std::vector<std::string> identifications_;
};

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  ResetReadResult();
  g_SumSlotRealTime = g_SumSlotLiveTime = 0.0;
  g_ReadNeutronTime = 0.0;
  g_ReadNeutronCounts = -1.0;
  g_ReadLiveTimeReplaced = 0;
  RecordRead read(reader, request.mode, request.record);
  // Taken from the device path of the request, not from the one the open stored.
  read.spmT_ = request.device_path.find("SPM-T") != std::string::npos;
  if (!frame.SeekTo(request.position)) return 1;
  BufferedLineSource lines(frame.File());
  read.Run(lines);
  return 1;
}

}  // namespace

// Detect and open have their own functions; the three read modes share Read, which tells them
// apart by request.mode.
int SpectrumReader::ReadAspDailyFile(ReaderRequest request) {
  g_CorruptCharCount = 0;
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return Detect(frame);
                           case READER_OPEN: return Open(frame, request.path);
                           default: return Read(*this, frame, request);
                         }
                       });
}
