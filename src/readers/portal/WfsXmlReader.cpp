#include <algorithm>
#include <cmath>
#include <new>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/portal/WfsXml.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr size_t kReadChunk = 10000;
constexpr size_t kLongestValue = 149;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kNeutronAlarmLevel = 100000.0;
constexpr double kCalibration[5] = {0.0, 0.0, 0.0, 3.0, 0.0};  // x^4, x^3, x^2, gain, offset
constexpr char kInstrumentText[] = "Detector Unknown. XML format.";
constexpr char kDescription[] = "No description provided.   ";

constexpr std::string_view kStartTime = "<StartTime>";
constexpr std::string_view kSampleRealTime = "<SampleRealTime>";
constexpr std::string_view kLiveTime = "SpectrumData LiveTime";
constexpr std::string_view kSpectrum = "<SpectrumMeasurement>";
constexpr std::string_view kNeutronDetector = "<DetectorMeasurement DetectorType=\"Neutron\"";
constexpr std::string_view kGrossCounts = "<GrossCounts>";

int64_t s_bufferLimit = int64_t{1} << 32;

void Say(const char* text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// The whole of g_CurrentFilePath, or false after the message the failure calls for.
bool ReadWholeFile(std::string& bytes) {
  platform::File file;
  if (!OpenForLoad(file, g_CurrentFilePath)) {
    ShowReaderSystemError(file.Error(), "Could Not Open File", g_CurrentFilePath);
    return false;
  }
  const int64_t length = std::max<int64_t>(file.Size(), 0);
  try {
    if (length > s_bufferLimit) throw std::bad_alloc();
    bytes.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    Say("Out of Memory Error!");
    return false;
  }
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t part = file.Read(bytes.data() + got, std::min(kReadChunk, bytes.size() - got));
    if (part == 0) break;
    got += part;
  }
  if (got != bytes.size()) {
    bytes.clear();
    Say("Error XML104:  Error reading in data!");
    return false;
  }
  return true;
}

// Where `what` first lies wholly within `text` from `from` on (npos: nowhere).
size_t Find(std::string_view text, std::string_view what, size_t from) {
  return from > text.size() ? std::string_view::npos : text.find(what, from);
}

// `count` characters from `at`, as far as the text goes.
std::string FieldAt(std::string_view text, size_t at, int count) {
  return platform::Left(text.substr(std::min(at, text.size())), count);
}

// The sample time after a match: four characters two after it (the number of "PT0.5S").
double SampleTimeAfter(std::string_view text, size_t match, std::string_view what) {
  return platform::Atof(FieldAt(text, match + what.size() + 2, 4));
}

int CountSpectra(std::string_view text, size_t from) {
  int count = 0;
  for (size_t at = Find(text, kSpectrum, from); at != std::string_view::npos; at = Find(text, kSpectrum, at + 1)) ++count;
  return count;
}

// Where the list of sample k's spectrum begins, counted from `from`; npos when there is no such sample.
size_t SpectrumList(std::string_view text, size_t from, int k) {
  if (k < 1) return std::string_view::npos;
  size_t at = Find(text, kSpectrum, from);
  for (int n = 2; n <= k && at != std::string_view::npos; ++n) at = Find(text, kSpectrum, at + 1);
  if (at == std::string_view::npos) return at;
  return at + kSpectrum.size();
}

void SetUpDetectors() {
  g_GammaDetectorCount = g_NeutronDetectorCount = 1;
  g_GammaDetectorNames[1] = "Gamma #1";
  g_NeutronDetectorNames[1] = "Neutron #1";
}

std::vector<double> SampleSpectrum(std::string_view text, size_t list) {
  if (list == std::string_view::npos) return {};
  std::vector<double> counts = wfs::SpectrumValues(text, list, wfs::kChannelLimit);
  if (g_GammaSumFlags[1] == 0) std::fill(counts.begin(), counts.end(), 0.0);
  return counts;
}

// "hh:mm:s.ssZ", or with " AM"/" PM" for a start time without a zone.
std::string TimeOfDay(double t, bool utc) {
  // A file's start time and sample length can be anything: whole days are taken off in one step
  // (subtracting them one by one would never end for a huge value), and a time that is not a
  // number, or lies before midnight, is read within the day.
  if (!std::isfinite(t)) t = 0.0;
  if (t > kSecondsPerDay) {
    t = std::fmod(t, kSecondsPerDay);
    if (t == 0.0) t = kSecondsPerDay;
  } else if (t < 0.0) {
    t = std::fmod(t, kSecondsPerDay) + kSecondsPerDay;
  }
  const long h = static_cast<long>(t / 3600.0);
  const long m = static_cast<long>((t - 3600.0 * static_cast<double>(h)) / 60.0);
  const double s = t - 3600.0 * static_cast<double>(h) - 60.0 * static_cast<double>(m);
  if (utc) return platform::FormatPrintf("%02ld:%02ld:%02.2fZ", h, m, s);
  if (h < 13) return platform::FormatPrintf("%02ld:%02ld:%02.2f AM", h, m, s);
  return platform::FormatPrintf("%02ld:%02ld:%02.2f PM", h - 12, m, s);
}

}  // namespace

double WfsPieceValue(std::string_view piece) { return platform::Atof(piece.substr(0, kLongestValue)); }

int64_t wfs::SetBufferLimit(int64_t bytes) {
  const int64_t previous = s_bufferLimit;
  s_bufferLimit = bytes;
  return previous;
}

bool wfs::ListValue(std::string_view text, size_t at, int index, double& out) {
  size_t i = std::min(at, text.size());
  for (int n = 1;; ++n) {
    size_t end = text.find_first_of(" <", i);
    if (end == std::string_view::npos) end = text.size();
    if (n == index) {
      // The last piece of the file counts only when something ends it.
      if (end == text.size() && i == text.size()) return false;
      out = WfsPieceValue(text.substr(i, end - i));
      return true;
    }
    if (end >= text.size()) return false;
    i = end + 1;
  }
}

std::vector<double> wfs::SpectrumValues(std::string_view text, size_t at, int limit) {
  std::vector<double> values;
  size_t i = std::min(at, text.size());
  for (;;) {
    size_t end = text.find_first_of(" <", i);
    const bool last = end == std::string_view::npos || text[end] == '<';
    if (end == std::string_view::npos) end = text.size();
    if (static_cast<int>(values.size()) < limit) values.push_back(WfsPieceValue(text.substr(i, end - i)));
    if (last) return values;
    i = end + 1;
  }
}

int ReadWfsXml(const std::string&, int record) {
  std::string bytes;
  if (!ReadWholeFile(bytes)) return 1;
  const std::string_view text(bytes);

  std::string date, time;
  double sampleTime = wfs::kNoSampleTime;
  bool timed = false, utc = false;
  double startSeconds = 0.0;
  g_NeutronAlarmLevel = kNeutronAlarmLevel;
  SetUpDetectors();

  size_t anchor = 0;
  if (const size_t at = Find(text, kStartTime, 0); at != std::string_view::npos) {
    const size_t after = at + kStartTime.size();
    date = FieldAt(text, after, 10);
    time = FieldAt(text, after + 11, 13);
    utc = time.find('Z') != std::string::npos;
    startSeconds = 3600.0 * platform::Atof(platform::Left(time, 2)) + 60.0 * platform::Atof(platform::Mid(time, 3, 2)) +
                   platform::Atof(platform::Mid(time, 6, 5));
    anchor = at;
  }
  if (const size_t at = Find(text, kSampleRealTime, anchor); at != std::string_view::npos) {
    sampleTime = SampleTimeAfter(text, at, kSampleRealTime);
    timed = true;
    anchor = at;
  }
  if (const size_t at = Find(text, kLiveTime, anchor); at != std::string_view::npos) {
    sampleTime = SampleTimeAfter(text, at, kLiveTime);
    timed = true;
  }
  // Samples are counted from here, at the open and in every read, so a file that writes its
  // spectra before its neutron measurement finds them in both.
  const size_t samplesFrom = anchor;
  if (record == 0) g_RecordCount = CountSpectra(text, samplesFrom);
  if (g_RecordCount <= 0) return 1;
  const int k = record == 0 ? g_RecordCount : record;
  time = TimeOfDay(static_cast<double>(k) * sampleTime + startSeconds, utc);

  // No neutron value: counts -1 (no neutron data), whatever an earlier file or sample showed.
  double neutronCounts = -1.0, neutronTime = 0.0;
  if (const size_t at = Find(text, kNeutronDetector, anchor); at != std::string_view::npos) {
    const size_t gross = Find(text, kGrossCounts, at);
    double v = 0.0;
    if (gross != std::string_view::npos && wfs::ListValue(text, gross + kGrossCounts.size(), k, v)) {
      if (sampleTime > wfs::kNoSampleTime) neutronTime = sampleTime;
      neutronCounts = neutronTime > 0.0 ? v * neutronTime : v;
      if (g_NeutronSumFlags[1] == 0) neutronCounts = neutronTime = 0.0;
    }
  }

  const std::vector<double> counts = SampleSpectrum(text, SpectrumList(text, samplesFrom, k));
  SummedRecordInstall install;
  install.counts = counts.data();
  install.channels = static_cast<int>(counts.size());
  install.calibration = kCalibration;
  install.liveTime = install.realTime = sampleTime;
  install.date = date;
  install.time = time;
  install.description = kDescription;
  install.hasNeutrons = neutronCounts >= 0.0;
  install.neutronCounts = neutronCounts;
  install.neutronTime = neutronTime;
  install.neutronAlarmLevel = kNeutronAlarmLevel;
  InstallSummedRecord(install);
  if (neutronCounts < 0.0) g_RecordNeutronCounts[1] = -1.0;
  g_FileLiveTimeRead = g_FileRealTimeRead = timed ? 1 : 0;
  CopyBounded(g_FileInstrumentInfo, kInstrumentText);
  g_WfsSampleTime = sampleTime;
  return 0;
}

int ReadWfsXmlForWaterfall(const std::string&, int record) {
  std::string bytes;
  if (!ReadWholeFile(bytes)) return 0;
  const std::string_view text(bytes);
  SetUpDetectors();
  if (const size_t at = Find(text, kLiveTime, 0); at != std::string_view::npos) {
    g_ReadLiveTime = g_ReadRealTime = SampleTimeAfter(text, at, kLiveTime);
  }
  if (record == 0) g_RecordCount = CountSpectra(text, 0);
  if (g_RecordCount <= 0) return 0;
  const int k = record == 0 ? g_RecordCount : record;
  const std::vector<double> counts = SampleSpectrum(text, SpectrumList(text, 0, k));
  const int kept = SetReadChannelCount(static_cast<int>(counts.size()));
  for (int c = 0; c < kept; ++c) SetReadChannel(c, counts[static_cast<size_t>(c)]);
  return 1;
}
