// The portal daily log: detection, the scan that turns the log into records and series, and the
// record read.  Lines are cut at 256 characters; positions are where a record's line (the "TSA"
// line in that dialect) starts.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "readers/portal/PortalDailyLog.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace dailylog {

// Both separators count, so a path that mixes them is still cut at the last one of either kind.
std::string_view NamePart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace {

// Index of the last '-' of a name that ends in YYYY-MM-DD and an extension; npos otherwise.
size_t DateDash(std::string_view name) {
  const size_t z = name.rfind('-');
  // The bounds come before the character tests below, which look at z - 7, z - 3 and z + 3. For
  // 2012-05-17.log z is 7, the smallest value accepted: the '2' is at 0, the first dash at 4 and
  // the dot at 10.
  if (z == std::string_view::npos || z <= 6 || z + 3 >= name.size()) return std::string_view::npos;
  if (name[z - 7] != '2' || name[z - 3] != '-' || name[z + 3] != '.') return std::string_view::npos;
  return z;
}

}  // namespace

std::string DateFromPath(std::string_view path) {
  static constexpr const char* kMonths[] = {"-Jan-", "-Feb-", "-Mar-", "-Apr-", "-May-", "-Jun-",
                                            "-Jul-", "-Aug-", "-Sep-", "-Oct-", "-Nov-", "-Dec-"};
  const std::string_view name = NamePart(path);
  const size_t z = DateDash(name);
  if (z == std::string_view::npos) return "";
  // For 2012-05-17 the dashes are at 4 and 7 and the month is 5, so the pieces are joined in
  // reverse as 17, -May- and 2012.
  const std::string_view date = name.substr(z - 7, 10);
  const size_t m1 = date.find('-');
  const size_t m2 = m1 == std::string_view::npos ? m1 : date.find('-', m1 + 1);
  if (m1 == std::string_view::npos || m1 == 0 || m2 == std::string_view::npos) return "";
  const long month = std::atol(std::string(date.substr(m1 + 1, 2)).c_str());
  std::string text(date.substr(m2 + 1, 2));
  if (month >= 1 && month <= 12) text += kMonths[month - 1];
  text += date.substr(0, m1);
  return text;
}

std::string LocationFromPath(std::string_view path) {
  const std::string_view name = NamePart(path);
  if (DateDash(name) == std::string_view::npos) return "";
  const size_t u1 = name.find('_');
  if (u1 == std::string_view::npos || u1 == 0) return "";
  const size_t u2 = name.find('_', u1 + 1);
  if (u2 == std::string_view::npos) return "";
  // A longer first part is cut to its last two characters: Site12_North_2012-05-17.log has u1 at
  // 6, so from is 4 and the result is 12_North.
  const size_t from = u1 >= 2 ? u1 - 2 : 0;
  return std::string(name.substr(from, u2 - from));
}

}  // namespace dailylog

namespace {

using namespace dailylog;

constexpr int kLineLimit = 256;
constexpr int kDetectors = 4;
constexpr double kSampleSeconds = 0.2;

// Position of the k-th comma (k from 1) at or after index 1; npos when the line has fewer.
size_t NthComma(std::string_view line, int k) {
  // Each search starts one past the previous hit, so two commas in a row count as two.
  size_t at = 0;
  for (int i = 0; i < k; ++i) {
    at = line.find(',', at + 1);
    if (at == std::string_view::npos) return at;
  }
  return at;
}

// The number after the comma at `comma`, as atof reads it (a field that is no number gives 0).
double NumberAfter(std::string_view line, size_t comma) {
  // The caller must have found the comma: npos + 1 wraps to 0 and would read the line's first
  // field. The last field has no closing comma and runs to the end of the line.
  const size_t end = line.find(',', comma + 1);
  const std::string field(line.substr(comma + 1, end == std::string_view::npos ? std::string_view::npos : end - comma - 1));
  return std::atof(field.c_str());
}

// Turns the two-letter code of an event line into a kind: 1 to 3 are background (plain, high,
// low), 4 and 5 are occupancy samples (no alarm, alarm). The number is stored with the record, and
// the scan and the record text both split background from samples at 4. GX gives 0.
int KindOf(std::string_view line, char first) {
  if (line.size() < 2 || line[0] != first) return 0;
  switch (line[1]) {
    case 'B': return 1;
    case 'H': return 2;
    case 'L': return 3;
    case 'S': return 4;
    case 'A': return 5;
    default: return 0;
  }
}

bool CommaAt(std::string_view line, size_t i) { return i < line.size() && line[i] == ','; }

// Votes on up to ten counted lines; GPS lines and lines starting with S are passed over uncounted.
// A line without a comma at index 2 or 3 ends the sampling but does not reject the file: the votes
// so far still decide, and six for a dialect are enough.
int Detect(ReaderFrame& frame) {
  BufferedLineSource lines(frame.File());
  std::array<char, 1001> buffer{};
  int counted = 0, events = 0, tsa = 0;
  while (counted < 10) {
    if (lines.ReadLine(buffer.data(), kLineLimit) == 0) break;
    const std::string_view line(buffer.data());
    if (!CommaAt(line, 2) && !CommaAt(line, 3)) break;
    if (CommaAt(line, 3)) {
      if (line.starts_with("GPS")) continue;
      if (line.starts_with("TSA")) ++tsa;
    }
    if (line[0] == 'S') continue;
    ++counted;
    // These commas mean fields of six characters after a two-letter code, as in
    // GB,000120,000118,000125,000119.
    if ((line[0] == 'N' || line[0] == 'G') && CommaAt(line, 9) && CommaAt(line, 16) && CommaAt(line, 23)) ++events;
  }
  if (events > 5) {
    g_ReadDevicePath = kPlainDevice;
    return 1;
  }
  if (tsa > 5) {
    g_ReadDevicePath = kTsaDevice;
    return 1;
  }
  return 0;
}

// One gamma sample kept until its occupancy's neutron values are known.
struct HeldSample {
  // Counts per second: the logged count divided by kSampleSeconds.
  double rates[kDetectors];
  int64_t position;
  int kind;
};

// Turns lines, fed in file order, into numbered records. A gamma background line makes a record
// with the neutron background read last. Gamma samples that come ahead of an occupancy's first
// neutron line wait in held_; that neutron line opens the occupancy and turns them into records,
// and later samples become records at once. A background line or a GX line closes the occupancy
// and drops samples still waiting. Position stays in force until the next GPS line, speed until
// the next SP or GX line.
class Scan {
 public:
  explicit Scan(bool tsa) : tsa_(tsa) {}

  // False once the record capacity ended the scan.
  bool Line(std::string_view line, int64_t position) {
    if (tsa_) {
      if (line.starts_with("GPS")) {
        TakePosition(line);
        return true;
      }
      if (!line.starts_with("TSA")) return true;
      const size_t fifth = NthComma(line, 5);
      if (fifth == std::string_view::npos) return true;
      // Past the fifth comma the rest reads like a plain line, so the code below serves both
      // dialects.
      line.remove_prefix(fifth + 1);
    }
    const int gamma = KindOf(line, 'G');
    const int neutron = KindOf(line, 'N');
    if (line.starts_with("SG2")) {
      for (int k = 1; k <= kDetectors; ++k) {
        // Characters 4 to 7 are switches for detectors 1 to 4: SG2,1101 turns off gamma and
        // neutron detector 3. The scan never turns one back on, so a single 0 holds for the whole
        // log.
        if (3u + k < line.size() && line[3 + k] == '0') g_GammaDetectorOn[k] = g_NeutronDetectorOn[k] = 0;
      }
    }
    if (line.starts_with("GX")) EndOccupancy(line);
    if (line.starts_with("SP")) {
      const size_t c3 = NthComma(line, 3), c4 = NthComma(line, 4);
      // The speed is taken when a fourth comma closes its field. Records pick it up when they are
      // made, so it also reaches samples still held.
      if (c4 != std::string_view::npos) speed_ = NumberAfter(line, c3);
    }
    if (gamma >= 1 && gamma <= 3) return Background(line, position, gamma);
    if (neutron >= 1 && neutron <= 3) {
      CloseOccupancy();
      // A neutron background line makes no record of its own; its values and kind go into the
      // gamma background records that follow.
      if (ReadValues(line, backgroundNeutrons_)) backgroundKind_ = neutron;
    }
    if (gamma >= 4) return Sample(line, position, gamma);
    if (neutron >= 4) return OpenOccupancy(line, neutron);
    return true;
  }

  int Records() const { return n_; }

 private:
  void TakePosition(std::string_view line) {
    const size_t q = line.rfind('"');
    if (q == std::string_view::npos || q == 0) return;
    const size_t c1 = line.find(',', q + 2);
    if (c1 == std::string_view::npos) return;
    const size_t c2 = line.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return;
    // q + 2 skips the last quote and the comma after it: a line ending in ",34.5,-117.2,0 gives
    // latitude 34.5 and longitude -117.2.
    latitude_ = std::atof(std::string(line.substr(q + 2, c1 - q - 2)).c_str());
    longitude_ = std::atof(std::string(line.substr(c1 + 1, c2 - c1 - 1)).c_str());
  }

  void CloseOccupancy() {
    held_.clear();
    occupancyOpen_ = false;
  }

  void EndOccupancy(std::string_view line) {
    speed_ = -1.0;
    CloseOccupancy();
    const size_t c1 = NthComma(line, 1), c2 = NthComma(line, 2);
    if (c2 == std::string_view::npos) return;
    // GX carries the number of the occupancy that ends, and samples are numbered one above the
    // last number known: after GX,17 the next ones get 18.
    lastOccupancy_ = static_cast<int>(std::atol(std::string(line.substr(c1 + 1, c2 - c1 - 1)).c_str()));
    const int background = static_cast<int>(std::atol(std::string(line.substr(c2 + 1)).c_str()));
    // The neutron background arrives at the end of the occupancy, so it is written back into
    // records already made, from the newest down to the nearest background record.
    for (int r = n_; r >= 1 && g_DailyLogGammaKind.Get(r) > 3; --r) g_RecordNeutronBackgroundMcps[r] = background;
  }

  // Reads the four values after the first four commas into `values`, each replacing the one in
  // force as it is read; false when a comma is missing.
  static bool ReadValues(std::string_view line, double* values, double scale = 1.0) {
    for (int k = 1; k <= kDetectors; ++k) {
      const size_t comma = NthComma(line, k);
      if (comma == std::string_view::npos) return false;
      // With a scale of 0.2 a count of 12 becomes a rate of 60 per second.
      values[k - 1] = NumberAfter(line, comma) / scale;
    }
    return true;
  }

  bool Full() {
    if (n_ < kRecordLimit) return false;
    g_ReadStatusCode = kReadTruncated;
    return true;
  }

  // Record n with the values in force; the gamma values and times are the caller's.
  void Fill(int64_t position, int gammaKind, const double* gammas, double gammaSeconds, const double* neutrons,
            int neutronKind, int occupancy, int occupied, const std::string& speedText) {
    // The caller has already counted the record, so n_ is its slot. Its neutron background starts
    // at 0 and is filled in by a later GX line.
    const int r = n_;
    g_ScanRecordPositions.Set(r, position);
    g_DailyLogGammaKind.Set(r, gammaKind);
    g_DailyLogNeutronKind.Set(r, neutronKind);
    g_DailyLogOccupancy.Set(r, occupancy);
    g_RecordNeutronBackgroundMcps[r] = 0;
    g_SampleOccupied[r] = occupied;
    g_TimeSeries.SetGps(kGpsLatitude, r, latitude_);
    g_TimeSeries.SetGps(kGpsLongitude, r, longitude_);
    g_TimeSeries.SetGps(kGpsElevation, r, 0.0);
    g_TimeSeries.SetSampleText(r, speedText);
    for (int k = 1; k <= kDetectors; ++k) {
      g_TimeSeries.SetValue(SeriesKind::Gamma, k, r, gammas[k - 1]);
      g_TimeSeries.SetTime(SeriesKind::Gamma, k, r, gammaSeconds);
      g_TimeSeries.SetValue(SeriesKind::Neutron, k, r, neutrons[k - 1]);
      g_TimeSeries.SetTime(SeriesKind::Neutron, k, r, 1.0);
    }
  }

  bool Background(std::string_view line, int64_t position, int kind) {
    CloseOccupancy();
    if (Full()) return false;
    ++n_;
    double gammas[kDetectors] = {0, 0, 0, 0};
    const double noNeutrons[kDetectors] = {0, 0, 0, 0};
    const bool whole = ReadValues(line, gammas);
    // A line short of four values still becomes a record, with the gamma values read before the
    // gap and zero neutrons. The 2 marks background in g_SampleOccupied, where samples get 4 or 5.
    Fill(position, kind, gammas, 1.0, whole ? backgroundNeutrons_ : noNeutrons, backgroundKind_, 0, 2, "NA");
    return true;
  }

  void MakeSample(const HeldSample& s) {
    ++n_;
    char speed[64] = "NA";
    // A negative speed means none is known, so a logged speed of 0 is still shown, as 0.000.
    if (speed_ >= 0.0) std::snprintf(speed, sizeof speed, "%.3f  KPH", speed_);
    // An alarm of either sort is enough: gamma kind 4 with neutron kind 5 gives 5.
    const int occupied = (s.kind == 5 || occupancyKind_ == 5) ? 5 : 4;
    Fill(s.position, s.kind, s.rates, kSampleSeconds, occupancyNeutrons_, occupancyKind_, lastOccupancy_ + 1,
         occupied, speed);
  }

  bool Sample(std::string_view line, int64_t position, int kind) {
    HeldSample s{{0, 0, 0, 0}, position, kind};
    if (!ReadValues(line, s.rates, kSampleSeconds)) return true;
    if (!occupancyOpen_) {
      // The limit keeps a long run of gamma samples without a neutron line from growing the list
      // without end; the first thousand are kept.
      if (held_.size() < static_cast<size_t>(kHeldBackLimit)) {
        held_.push_back(s);
      } else {
        // The analyst hears of the samples left out through the truncation warning.
        g_ReadStatusCode = kReadTruncated;
      }
      return true;
    }
    if (Full()) return false;
    MakeSample(s);
    return true;
  }

  bool OpenOccupancy(std::string_view line, int kind) {
    occupancyOpen_ = true;
    if (!ReadValues(line, occupancyNeutrons_)) return true;
    occupancyKind_ = kind;
    // The neutron values and kind must be set before this loop, since MakeSample takes them from
    // the members. Held samples go out in the order they came.
    for (const HeldSample& s : held_) {
      if (n_ >= kRecordLimit) {
        g_ReadStatusCode = kReadTruncated;
        break;
      }
      MakeSample(s);
    }
    held_.clear();
    return true;
  }

  bool tsa_;
  // Number of records made so far, and so also the number of the newest one.
  int n_ = 0;
  bool occupancyOpen_ = false;
  double speed_ = -1.0;
  double latitude_ = 0.0, longitude_ = 0.0;
  int lastOccupancy_ = 0;
  double backgroundNeutrons_[kDetectors] = {0, 0, 0, 0};
  int backgroundKind_ = 0;
  double occupancyNeutrons_[kDetectors] = {0, 0, 0, 0};
  int occupancyKind_ = 0;
  std::vector<HeldSample> held_;
};

int Open(ReaderFrame& frame, const std::string& path, const std::string& device) {
  ResetReadResult();
  // The reset empties the device path; the loader takes it again after the open.
  if (device == kPlainDevice || device == kTsaDevice) g_ReadDevicePath = device;
  const bool tsa = device == kTsaDevice;
  if (device == kPlainDevice) std::snprintf(g_ReadInstrumentInfo, kInstrumentInfoSize, "%s", " RPM Daily Log File.");
  if (tsa) std::snprintf(g_ReadInstrumentInfo, kInstrumentInfoSize, "%s", " TSA Daily Log File.");
  // The tables and detector switches are reset before the scan, because the scan fills the tables
  // and may turn switches off.
  ClearRecordTables();
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_TimeBinChartFlag = g_TimeBinChartCount = 0;
  for (int d = 0; d <= 50; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  g_GammaDetectorCount = g_NeutronDetectorCount = kDetectors;
  for (int k = 1; k <= kDetectors; ++k) g_GammaDetectorOn[k] = g_NeutronDetectorOn[k] = 1;
  g_MeasurementLocation.clear();

  Scan scan(tsa);
  BufferedLineSource lines(frame.File());
  std::array<char, 1001> buffer{};
  int lineCount = 0, mark = 0;
  while (true) {
    // Taken before the read, so that it marks the start of the line; Read seeks here again for the
    // date and time.
    const int64_t start = lines.Tell();
    if (lines.ReadLine(buffer.data(), kLineLimit) == 0 || buffer[0] == '\0') break;
    ++lineCount;
    if (!scan.Line(std::string_view(buffer.data()), start)) break;
    if (lineCount - mark > 1000) {
      mark = lineCount;
      frame.StepOpenProgress(lines.Tell());
    }
  }
  const int n = scan.Records();
  if (n == 0) return 0;

  for (int k = 1; k <= kDetectors; ++k) {
    g_GammaDetectorNames[k] = "Gam Det#" + std::to_string(k);
    g_NeutronDetectorNames[k] = "Neut Det#" + std::to_string(k);
  }
  for (int d = 0; d <= 50; ++d) {
    // Set after the scan, so that detectors switched off by an SG2 line start outside both the
    // sums and the chart.
    g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d] == 1 ? 1 : 0;
    g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d] == 1 ? 1 : 0;
  }
  g_TimeSeries.CopyFirstSampleToZero();
  g_MeasurementLocation = LocationFromPath(path);
  for (int d = 0; d < 10; ++d) g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
  g_BackgroundSampleIndex = g_BackgroundLabelCountdown = 0;
  g_TimeBinChartFlag = g_TimeBinChartCount = 0;
  return n;
}

std::string WithoutQuotes(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '"') out += c;
  }
  return out;
}

// Text between the commas at `a` and `b`.
std::string_view Between(std::string_view line, size_t a, size_t b) { return line.substr(a + 1, b - a - 1); }

void TakeDateAndTime(std::string_view line, const std::string& path, const std::string& device) {
  if (device == kPlainDevice) {
    const std::string date = DateFromPath(path);
    if (!date.empty()) g_ReadStartDate = date;
    // A plain line has its code and four values first, so the time follows the fifth comma. The
    // line holds no date that is used here; it comes from the file name.
    const size_t fifth = NthComma(line, 5);
    if (fifth != std::string_view::npos) {
      const size_t end = line.find(',', fifth + 1);
      g_ReadStartTime = std::string(end == std::string_view::npos ? line.substr(fifth + 1) : Between(line, fifth, end));
    }
  } else if (device == kTsaDevice) {
    // Date and time stand right after the TSA mark, which is why record positions point at this
    // line's start and not at the event inside it.
    const size_t c1 = line.find(','), c2 = NthComma(line, 2), c3 = NthComma(line, 3);
    if (c1 != std::string_view::npos && c1 > 0 && c2 != std::string_view::npos) g_ReadStartDate = WithoutQuotes(Between(line, c1, c2));
    if (c2 != std::string_view::npos && c3 != std::string_view::npos) g_ReadStartTime = WithoutQuotes(Between(line, c2, c3));
  }
}

// Gamma 5 with neutron 4 in occupancy 18 gives "Occupancy = 18:   Gamma Alarm"; background kinds 2
// and 3 give "High Gamma  +  Low Neutron". The plus sign needs both kinds above 1.
std::string RecordText(int gamma, int neutron, int occupancy) {
  if (gamma >= 4) {
    char text[64];
    std::snprintf(text, sizeof text, "  Occupancy = %d:", occupancy);
    std::string out = text;
    if (neutron == 4) out += gamma == 4 ? "   No Alarm" : "   Gamma Alarm";
    if (neutron == 5) out += gamma == 4 ? "   Neutron Alarm" : "   Gamma and Neutron Alarm";
    return out;
  }
  std::string out = "  Background: ";
  if (gamma == 2) out += "  High Gamma";
  if (gamma == 3) out += "  Low Gamma";
  if (gamma > 1 && neutron > 1) out += "  +";
  if (neutron == 2) out += "  High Neutron";
  if (neutron == 3) out += "  Low Neutron";
  return out;
}

double DetectorSum(SeriesKind kind, const int* inSum, int r) {
  double sum = 0.0;
  for (int k = 1; k <= kDetectors; ++k) {
    // Rate times time gives the counts back: 60 per second over 0.2 seconds adds 12.
    if (inSum[k] == 1) sum += g_TimeSeries.Time(kind, k, r) * g_TimeSeries.Value(kind, k, r);
  }
  return sum;
}

// Takes the counts from the series that Open filled and goes to the file for the date and time
// alone, so request.record and request.position must belong to the same record of the log opened
// last.
int Read(ReaderFrame& frame, const ReaderRequest& request) {
  ResetReadResult();
  SetReadChannelCount(1024);
  for (int c = 1; c <= 1024; ++c) g_ReadCounts[c] = 0.0;
  std::array<char, 1001> buffer{};
  // If the seek fails, the zeroed buffer acts as an empty line and the start time keeps its reset
  // value.
  if (frame.SeekTo(request.position)) text_fgets(buffer.data(), kLineLimit, frame.File());
  TakeDateAndTime(std::string_view(buffer.data()), request.path, request.device_path);

  const int r = request.record;
  g_ReadGammaGrossCounts = DetectorSum(SeriesKind::Gamma, g_GammaSumFlags, r);
  g_ReadNeutronCounts = DetectorSum(SeriesKind::Neutron, g_NeutronSumFlags, r);
  g_ReadNeutronTime = 1.0;
  g_ReadCalibCoeffs[4] = 0.0;
  g_ReadCalibCoeffs[3] = 3.0;
  g_ReadCalibCoeffs[2] = 0.0;
  g_ReadLiveTime = g_TimeSeries.Time(SeriesKind::Gamma, 1, r);

  const double latitude = g_TimeSeries.Gps(kGpsLatitude, r), longitude = g_TimeSeries.Gps(kGpsLongitude, r);
  // Records made before any GPS line carry zero for both, so that pair is shown as no position.
  if (latitude != 0.0 || longitude != 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, "GPS Data\r\n   Latitude:   %.6f\r\nLongitude: %.6f", latitude, longitude);
    g_ReadGpsText = text;
  } else {
    g_ReadGpsText = "GPS:  Not Available";
  }
  const int gamma = g_DailyLogGammaKind.Get(r);
  if (gamma >= 4) g_ReadOccupancy = g_DailyLogOccupancy.Get(r);
  g_ReadAnalysisText = RecordText(gamma, g_DailyLogNeutronKind.Get(r), g_DailyLogOccupancy.Get(r));
  g_ReadRemark = g_ReadAnalysisText;
  return 1;
}

}  // namespace

// The dialect is not remembered between calls: detection leaves it in g_ReadDevicePath, and the
// caller must pass it back as device_path to the open and to each read.
int SpectrumReader::ReadPortalDailyLog(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return Detect(frame);
      case READER_OPEN: return Open(frame, request.path, request.device_path);
      default: return Read(frame, request);
    }
  });
}
