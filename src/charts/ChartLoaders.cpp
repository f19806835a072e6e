/*
 * Fills the count-rate chart's shared series, sample times, positions and detector tables from the
 * file being charted, or takes over what a reader has put there. LoadChartSeries clears the
 * caller's flags, picks a path by g_SystemType and hands the loader either the whole file as bytes
 * or a callback that fetches one record at a time. Samples count from 1, and a completed load ends
 * in FinishChartLoad, which fills sample 0 from sample 1. ReloadTimeSeries comes after such a
 * load: it relies on the sample count left behind and rewrites gamma values only, from stored
 * counts or from spectrum sums.
 */
#include "charts/ChartLoaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/CProgressBarDlg.h"
#include "app/ShellHelpers.h"
#include "calibration/EnergyConversion.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kZeroedSamples = 100000;  // samples 0 .. this of the series a loader rewrites

void ShowChartMessage(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// Both ends are included, so sample 0 is cleared as well. A loader calls this first, so that
// samples its file has no value for read as 0 and not as the values of the file charted before.
void ZeroSeries(SeriesKind kind, int detector) {
  for (int s = 0; s <= kZeroedSamples; ++s) g_TimeSeries.SetValue(kind, detector, s, 0.0);
}

void SetDetectorTime(SeriesKind kind, int detector, int sample, double seconds) {
  g_TimeSeries.SetTime(kind, detector, sample, seconds);
}

// The loaders' progress window: made when none is open, closed however the load ends.
class LoadProgress {
 public:
  // A window that is already open is reused and takes the new caption if one is given. The
  // destructor closes that one too, so the code that opened it must not count on it after the
  // load.
  explicit LoadProgress(const char* caption = nullptr) {
    if (g_ProgressDialog == nullptr) g_ProgressDialog = new CProgressBarDlg();
    if (caption != nullptr) g_ProgressDialog->SetCaption(caption);
  }
  ~LoadProgress() { CloseProgressWindow(); }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;
  // Steps the bar to `done` of `total` in whole percent.
  void Step(int64_t done, int64_t total) const {
    // The product is formed in 64 bits, so byte positions in a large file do not overflow it. The
    // division cuts down: 3 of 8 gives 37.
    if (g_ProgressDialog != nullptr && total > 0) g_ProgressDialog->SetProgress(static_cast<int>(done * 100 / total));
  }
};

// ---- WFS text scanning ----------------------------------------------------------------------------

// Where `tag` starts at or after `from`, or npos.
size_t FindTag(std::string_view text, std::string_view tag, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  return text.find(tag, from);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls `take` for each number from `pos` on, separated by blanks and ended by '<' (or the end of
// the text); returns where the scan stopped.
template <typename Fn>
size_t ScanNumbers(std::string_view text, size_t pos, Fn take) {
  // From "12 7" followed by '<' the callback gets 12, then 7, and the position of the '<' is
  // returned, so the caller can search on from there. A number also ends at '<' without a blank
  // between. At the end of the text the result is the text's size, which FindTag answers with
  // npos.
  for (;;) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] == '<') return pos;
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '<') ++pos;
    take(platform::Atof(text.substr(start, pos - start)));
  }
}

constexpr std::string_view kCoordinatesTag = "<gml:coordinates>";
constexpr std::string_view kNeutronBlockTag = "<DetectorMeasurement DetectorType=\"Neutron\"";
constexpr std::string_view kGrossCountsTag = "<GrossCounts>";
constexpr std::string_view kBackgroundTag = "<BackgroundCounts>";
constexpr std::string_view kThresholdTag = "<Threshold>";
constexpr std::string_view kSpectrumTag = "<SpectrumMeasurement>";

void ResetDetectorTable(int* table, int first, int last, int value) {
  for (int d = first; d <= last; ++d) table[d] = value;
}

// One gamma and one neutron detector, of which only gamma 1 is known to be there.
void PrepareWfsSeries() {
  // Detectors 1 and 2 of both kinds are zeroed although only one of each is counted, which removes
  // what an earlier file left there. Neutron 1 stays off until LoadWfsSeries finds its block.
  g_GammaDetectorCount = g_NeutronDetectorCount = 1;
  ResetDetectorTable(g_GammaDetectorOn, 1, 4, 0);
  ResetDetectorTable(g_NeutronDetectorOn, 1, 4, 0);
  g_GammaDetectorOn[1] = 1;
  for (int d = 1; d <= 2; ++d) {
    ZeroSeries(SeriesKind::Gamma, d);
    ZeroSeries(SeriesKind::Neutron, d);
  }
}

}  // namespace

// ---- Common finish ----------------------------------------------------------------------------------

void FinishChartLoad(bool shortSeriesToo) {
  // Must run after the samples are stored, since the steps below copy from sample 1. The time of
  // sample 0 becomes 1 whatever the loader wrote there.
  g_ChartSampleX.Set(0, 0.0);
  g_ChartSampleTimes.Set(0, 1.0);
  if (shortSeriesToo) {
    g_TimeSeries.CopyFirstSampleToZero();
    return;
  }
  // This branch covers just the first kLongSeriesDetectors detectors of each kind.
  // AdoptReaderSeries, whose detector counts can be higher, passes true instead.
  for (SeriesKind kind : {SeriesKind::Gamma, SeriesKind::Neutron}) {
    for (int d = 1; d <= kLongSeriesDetectors; ++d) {
      g_TimeSeries.SetValue(kind, d, 0, g_TimeSeries.Value(kind, d, 1));
    }
  }
}

// ---- WFS XML ----------------------------------------------------------------------------------------

void LoadWfsSeries(std::string_view text, ChartSeriesFlags& flags) {
  // The series are cleared before the scan because a tag may be absent, and its step then writes
  // nothing. g_RecordCount and g_WfsSampleTime must be set before the call.
  PrepareWfsSeries();
  const int n = std::clamp(g_RecordCount, 0, kChartMaxSamples);
  g_ChartSampleCount = n;
  // A zero or broken sample time would turn every rate into infinity: such a file counts 1 s.
  const double sampleTime = (g_WfsSampleTime > 0.0 && std::isfinite(g_WfsSampleTime)) ? g_WfsSampleTime : 1.0;

  // The position moves only to tags that were found: a file without one block still gets the
  // values of the blocks after it.
  size_t pos = 0;
  double longitude = 0.0, latitude = 0.0;
  if (const size_t at = FindTag(text, kCoordinatesTag, pos); at != std::string_view::npos) {
    pos = at;
    // Only the 20 characters behind the tag are looked at, longitude first and latitude after the
    // comma: "-106.30,35.10" gives -106.30 and 35.10. Without a comma latitude stays 0.
    const std::string_view field = text.substr(at + kCoordinatesTag.size(), 20);
    longitude = platform::Atof(field);
    if (const size_t comma = field.find(','); comma != std::string_view::npos) {
      latitude = platform::Atof(field.substr(comma + 1, 10));
    }
  }
  // The one position and sample time of the file are given to each sample. Sample 0 gets no
  // position here, and its time is set again by FinishChartLoad.
  for (int s = 0; s <= n; ++s) {
    if (s >= 1) {
      g_TimeSeries.SetGps(kGpsLongitude, s, longitude);
      g_TimeSeries.SetGps(kGpsLatitude, s, latitude);
      g_TimeSeries.SetGps(kGpsElevation, s, 0.0);
    }
    g_ChartSampleX.Set(s, s);
    g_ChartSampleTimes.Set(s, sampleTime);
  }

  if (const size_t block = FindTag(text, kNeutronBlockTag, pos); block != std::string_view::npos) {
    pos = block;
    flags.hasNeutrons = 1;
    flags.shown[2] = 1;
    g_NeutronDetectorOn[1] = 1;
    if (const size_t gross = FindTag(text, kGrossCountsTag, pos); gross != std::string_view::npos) {
      pos = gross;
      int sample = 0;
      // Each number advances the sample, but only the first n are stored, so surplus values cannot
      // run past the chart's samples. With fewer numbers the remaining samples keep the 0 from
      // PrepareWfsSeries.
      ScanNumbers(text, gross + kGrossCountsTag.size(), [&](double v) {
        if (++sample <= n) g_TimeSeries.SetValue(SeriesKind::Neutron, 1, sample, static_cast<float>(v));
      });
    }
  }

  for (std::string_view tag : {kBackgroundTag, kThresholdTag}) {
    if (const size_t at = FindTag(text, tag, pos); at != std::string_view::npos) pos = at;
  }
  if (const size_t at = FindTag(text, kBackgroundTag, pos); at != std::string_view::npos) pos = at + 10;
  if (const size_t at = FindTag(text, kThresholdTag, pos); at != std::string_view::npos) pos = at + 20;

  // Pairs the spectrum blocks with the samples in file order. When the blocks run out early, the
  // samples left over keep rate 0 and g_ChartSampleCount stays n.
  for (int j = 1; j <= n; ++j) {
    const size_t at = FindTag(text, kSpectrumTag, pos);
    if (at == std::string_view::npos) break;
    const size_t after = at + kSpectrumTag.size();
    g_ChartSampleOffsets.Set(j, static_cast<int64_t>(after));
    flags.hasGammas = 1;
    flags.shown[0] = 1;
    double sum = 0.0;
    // The position moves to the '<' that ended the numbers, so the next search finds the following
    // block and not this one again.
    pos = ScanNumbers(text, after, [&](double v) { sum += v; });
    // Counts become a rate: a spectrum adding up to 300 with a sample time of 2 s is stored as
    // 150. The divisor is sampleTime, which was made positive above.
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, j, static_cast<float>(sum) / g_ChartSampleTimes.Get(j));
    SetDetectorTime(SeriesKind::Gamma, 1, j, g_ChartSampleTimes.Get(j));
  }
  FinishChartLoad(false);
}

// ---- MPS ---------------------------------------------------------------------------------------------

namespace {

struct MpsField {
  SeriesKind kind;
  int detector;
  int64_t offset;
};
// Byte offsets of the 32-bit counts inside one record. The gamma rows must agree with
// kMpsGammaCounts, through which the re-read fetches the same fields.
constexpr MpsField kMpsCounts[] = {
    {SeriesKind::Neutron, 1, 2144}, {SeriesKind::Neutron, 2, 2148}, {SeriesKind::Gamma, 1, 2152},
    {SeriesKind::Gamma, 2, 2156},   {SeriesKind::Neutron, 3, 6300}, {SeriesKind::Neutron, 4, 6304},
    {SeriesKind::Gamma, 3, 6308},   {SeriesKind::Gamma, 4, 6312},
};

}  // namespace

void LoadMpsSeries(const ChartRecordReader& read, ChartSeriesFlags& flags) {
  g_GammaDetectorCount = kLongSeriesDetectors;
  g_NeutronDetectorCount = kLongSeriesDetectors;
  for (SeriesKind kind : {SeriesKind::Gamma, SeriesKind::Neutron}) {
    for (int d = 1; d <= kLongSeriesDetectors; ++d) ZeroSeries(kind, d);
  }
  const int n = std::clamp(g_RecordCount, 0, kMpsMaxSamples);
  g_ChartSampleCount = n;

  // Row 0 adds up gamma and row 1 neutron; column 0 stays unused so that detector numbers index
  // directly. A double holds these totals exactly, as 100001 counts of 32 bits stay far below
  // 2^53.
  double sums[2][kLongSeriesDetectors + 1] = {};
  std::string record;
  const LoadProgress progress;
  for (int r = 1; r <= n; ++r) {
    progress.Step(r, n);
    // A file shorter than its record count charts the whole records it holds.
    if (!read(static_cast<int64_t>(r - 1) * kMpsRecordBytes, kMpsRecordBytes, record)) {
      // With 10 records announced and 7 whole ones present, the read for r = 8 fails and the count
      // becomes 7. What was stored up to then is kept.
      g_ChartSampleCount = r - 1;
      break;
    }
    const platform::ByteFields fields(record);
    g_ChartSampleX.Set(r, r);
    // Each record is given a time of 1, so its counts serve as rates without a division.
    g_ChartSampleTimes.Set(r, 1.0);
    double latitude = 0.0, longitude = 0.0;
    fields.ReadLE(32, latitude);
    fields.ReadLE(40, longitude);
    g_TimeSeries.SetGps(kGpsLatitude, r, latitude);
    g_TimeSeries.SetGps(kGpsLongitude, r, longitude);
    g_TimeSeries.SetGps(kGpsElevation, r, 0.0);
    for (const MpsField& f : kMpsCounts) {
      uint32_t count = 0;
      fields.ReadLE(f.offset, count);
      g_TimeSeries.SetValue(f.kind, f.detector, r, count);
      g_TimeSeries.SetTime(f.kind, f.detector, r, 1.0);
      sums[f.kind == SeriesKind::Gamma ? 0 : 1][f.detector] += count;
    }
  }

  flags.hasGammas = flags.hasNeutrons = 1;
  std::fill(std::begin(flags.shown), std::end(flags.shown), 1);
  // A detector is on only when its total over the whole load is above 0. One that counted nothing
  // is off even though its entry in flags.shown is set.
  for (int d = 1; d <= kLongSeriesDetectors; ++d) {
    g_GammaDetectorOn[d] = sums[0][d] > 0 ? 1 : 0;
    g_NeutronDetectorOn[d] = sums[1][d] > 0 ? 1 : 0;
  }
  FinishChartLoad(false);
  // FinishChartLoad copies no positions, so sample 0 gets its own from sample 1 here.
  for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) {
    g_TimeSeries.SetGps(axis, 0, g_TimeSeries.Gps(axis, 1));
  }
}

// ---- MPS re-read under the energy windows --------------------------------------------------------

namespace {

constexpr int kMpsChannels = 1024;
// A spectrum is 1024 counts of 16 bits, 2048 bytes. The last one covers bytes 8394 to 10441 and so
// ends inside the 10597-byte record.
constexpr int64_t kMpsSpectra[4] = {2184, 4238, 6340, 8394};
constexpr int64_t kMpsGammaCounts[4] = {2152, 2156, 6308, 6312};

// Adding 0.5 and cutting the fraction rounds to the nearest channel: 99.6 becomes 100.1 and then
// 100. The range is tested before the cast, since converting NaN or a double too large for int is
// undefined.
int WindowChannel(double energy) {
  const double c = EnergyToChannel(energy) + 0.5;
  if (!(c > 0.0)) return 0;  // NaN too
  return c >= kMpsChannels ? kMpsChannels : static_cast<int>(c);
}

// Channels low .. end - 1 of the spectrum at `offset`.
double WindowSum(const platform::ByteFields& fields, int64_t offset, int low, int end) {
  // The end is exclusive: low 100 and end 103 add channels 100, 101 and 102. An end of 1024
  // therefore takes in the last channel, 1023, and an end at or below low gives 0.
  double sum = 0.0;
  for (int c = std::max(low, 0); c < std::min(end, kMpsChannels); ++c) {
    uint16_t v = 0;
    fields.ReadLE(offset + 2 * c, v);
    sum += v;
  }
  return sum;
}

// Records of an open file, read with a seek each.
ChartRecordReader RecordsOf(std::FILE* file) {
  // The lambda keeps the bare handle and does not own it, so the file must stay open as long as
  // the reader is in use. `out` is resized even when the read fails, so its size says nothing
  // about success.
  return [file](int64_t offset, int64_t width, std::string& out) {
    out.resize(static_cast<size_t>(width));
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(out.data(), 1, out.size(), file) == out.size();
  };
}

}  // namespace

void SetChartWindowChannels() {
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  g_ChartSumChannelLow = WindowChannel(w.sum_low);
  g_ChartSumChannelEnd = WindowChannel(w.sum_high);
  g_ChartNormChannelLow = WindowChannel(w.norm_low);
  g_ChartNormChannelEnd = WindowChannel(w.norm_high);
}

// Needs an earlier load of the same file, because the number of samples comes from
// g_ChartSampleCount and is not worked out again here.
void ReloadMpsGammaSeries(const ChartRecordReader& read, bool secondPod) {
  const bool windows = g_ChartEnergyWindows.applied == 1;
  const bool normalised = windows && g_ChartEnergyWindows.norm_mode == 2;
  // Worked out anew on each re-read, as the windows or the calibration may have changed since the
  // last one.
  if (windows) SetChartWindowChannels();
  const int detectors = secondPod ? 4 : 2;
  const int n = std::clamp(g_ChartSampleCount, 0, kMpsMaxSamples);
  std::string record;
  for (int s = 1; s <= n; ++s) {
    if (!read(static_cast<int64_t>(s - 1) * kMpsRecordBytes, kMpsRecordBytes, record)) break;
    const platform::ByteFields fields(record);
    for (int d = 1; d <= detectors; ++d) {
      double value = 0.0;
      if (windows) {
        value = WindowSum(fields, kMpsSpectra[d - 1], g_ChartSumChannelLow, g_ChartSumChannelEnd);
        // Only mode 2 stores the second sum. Otherwise the GammaNorm samples from 1 on are left as
        // they are.
        if (normalised) {
          g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, s,
                                WindowSum(fields, kMpsSpectra[d - 1], g_ChartNormChannelLow, g_ChartNormChannelEnd));
        }
      } else {
        uint32_t count = 0;
        fields.ReadLE(kMpsGammaCounts[d - 1], count);
        value = count;
      }
      g_TimeSeries.SetValue(SeriesKind::Gamma, d, s, value);
    }
    if (g_ProgressDialog != nullptr) g_ProgressDialog->SetProgress((s - 1) * 100 / n);
  }
  // Sample 0 has to match sample 1 again after the rewrite. Detectors that were not re-read go
  // through the same copy with the values they already hold.
  for (int d = 1; d <= kLongSeriesDetectors; ++d) {
    for (SeriesKind kind : {SeriesKind::Gamma, SeriesKind::GammaNorm}) {
      g_TimeSeries.SetValue(kind, d, 0, g_TimeSeries.Value(kind, d, 1));
    }
  }
}

bool ReloadTimeSeries() {
  platform::File file;
  if (!file.Open(g_ChartFilePath, "rb")) {
    ShowSystemErrorBox(file.Error(), "Could Not Open File", g_ChartFilePath);
    return false;
  }
  // Made after the file is open, so a failed open shows no progress window. It is also destroyed
  // before `file`.
  const LoadProgress progress("Re-Loading Data ...");
  // Pod 2's detectors are re-read when the detector layout shows either of them.
  ReloadMpsGammaSeries(RecordsOf(file.Handle()), g_LayoutGammaSlots[3] > 0 || g_LayoutGammaSlots[4] > 0);
  return true;
}

// ---- PFPA ---------------------------------------------------------------------------------------------

namespace {

struct PfpaLayout {
  uint8_t type;
  int64_t gamma1, gamma2, neutron1;  // distance from the marker, 0 = not in this type
};
// Type 165 has one gamma count, 166 two gamma counts and a neutron count, 167 one of each. A
// distance of 0 can mean "absent" because the marker itself fills the first four bytes of a
// record.
constexpr PfpaLayout kPfpaLayouts[] = {{165, 20, 0, 0}, {166, 36, 40, 44}, {167, 24, 0, 28}};

}  // namespace

bool LoadPfpaSeries(std::string_view bytes, ChartSeriesFlags& flags) {
  g_ChartSampleCount = 0;
  // The first byte of the file gives the type. An empty file yields 0, which matches no layout and
  // ends in the message below.
  const uint8_t type = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
  const PfpaLayout* layout = nullptr;
  for (const PfpaLayout& l : kPfpaLayouts) {
    if (l.type == type) layout = &l;
  }
  if (layout == nullptr) {
    ShowChartMessage("Error T201: Detector type 165,166, or 167 not found!");
    return false;
  }

  g_GammaDetectorCount = g_NeutronDetectorCount = 2;
  flags.hasGammas = 1;
  flags.hasNeutrons = layout->neutron1 != 0 ? 1 : 0;
  flags.shown[0] = 1;
  flags.shown[1] = layout->gamma2 != 0 ? 1 : 0;
  flags.shown[2] = flags.hasNeutrons;
  ResetDetectorTable(g_GammaDetectorOn, 1, 2, 0);
  ResetDetectorTable(g_NeutronDetectorOn, 1, 2, 0);
  g_GammaDetectorOn[1] = 1;
  g_GammaDetectorNames[1] = "Gam#1";
  if (layout->gamma2 != 0) {
    g_GammaDetectorOn[2] = 1;
    g_GammaDetectorNames[2] = "Gam#2";
  }
  if (layout->neutron1 != 0) {
    g_NeutronDetectorOn[1] = 1;
    g_NeutronDetectorNames[1] = "Neut#1";
  }
  const LoadProgress progress;
  for (int d = 1; d <= 2; ++d) {
    ZeroSeries(SeriesKind::Gamma, d);
    ZeroSeries(SeriesKind::Neutron, d);
  }

  const struct {
    SeriesKind kind;
    int detector;
    int64_t distance;
  } fieldsOfType[] = {{SeriesKind::Gamma, 1, layout->gamma1},
                      {SeriesKind::Gamma, 2, layout->gamma2},
                      {SeriesKind::Neutron, 1, layout->neutron1}};
  // Bytes from the marker to the end of the furthest 32-bit field: 20 + 4 = 24 for type 165, 44 +
  // 4 = 48 for 166, 28 + 4 = 32 for 167.
  const int64_t recordBytes = std::max({layout->gamma1, layout->gamma2, layout->neutron1}) + 4;
  const platform::ByteFields fields(bytes);
  const int64_t size = static_cast<int64_t>(bytes.size());
  int u = 1;
  // The limit keeps p + 3 inside the bytes for the marker test. The size is signed, so for a file
  // of fewer than four bytes size - 4 is negative and the loop does not run.
  for (int64_t p = 0; p < size - 4;) {
    // A record starts with the type byte four times in a row. The type is cast to char because
    // these values are negative where char is signed, and comparing with the plain uint8_t would
    // not match.
    const bool marker = bytes[p] == static_cast<char>(type) && bytes[p + 1] == static_cast<char>(type) &&
                        bytes[p + 2] == static_cast<char>(type) && bytes[p + 3] == static_cast<char>(type);
    if (!marker) {
      ++p;
      continue;
    }
    // A record cut off by the end of the file ends the scan.
    if (!fields.Has(p, recordBytes)) break;
    // u is the number of the sample about to be stored, so sample 100000 still gets in and the
    // next marker stops the scan. The samples before it stay charted.
    if (u > kPfpaMaxSamples) {
      ShowChartMessage("Error T200:  MAX_RECORD exceeded in Loading Count Rates!");
      break;
    }
    g_ChartSampleOffsets.Set(u, p);
    progress.Step(p, size - 4);
    g_ChartSampleX.Set(u, u);
    g_ChartSampleTimes.Set(u, 1.0);
    int64_t lastField = 0;
    for (const auto& f : fieldsOfType) {
      if (f.distance == 0) continue;
      uint32_t value = 0;
      fields.ReadLE(p + f.distance, value);
      g_TimeSeries.SetValue(f.kind, f.detector, u, value);
      g_TimeSeries.SetTime(f.kind, f.detector, u, 1.0);
      lastField = std::max(lastField, f.distance);
    }
    // The scan resumes one byte behind the start of the last field: a type 166 record at 0 goes on
    // from 45. Bytes before the next marker are stepped over one at a time.
    p += lastField + 1;
    ++u;
  }
  // One entry past the last sample holds the file's size, which gives the last record an end
  // offset too. With 3 records u is 4 here and the sample count is 3.
  g_ChartSampleOffsets.Set(u, size);
  g_ChartSampleCount = u - 1;
  FinishChartLoad(false);
  return true;
}

// ---- Reader series --------------------------------------------------------------------------------------

int ChartSampleCountFromReaders() {
  const int wanted = g_TimeBinChartFlag == 1 ? g_TimeBinChartCount : g_RecordCount;
  // One kind with more detectors than the long series take is enough to put both kinds under the
  // short series' cap.
  const bool shortSeries = g_GammaDetectorCount > kLongSeriesDetectors || g_NeutronDetectorCount > kLongSeriesDetectors;
  const int cap = shortSeries ? kChartMaxSamplesShortSeries : kChartMaxSamples;
  if (wanted > cap) {
    platform::Host().PostMessageLine(platform::FormatPrintf(
        "Count Rate Chart: the file holds %d samples; the chart shows the first %d.", wanted, cap));
  }
  return std::clamp(wanted, 0, cap);
}

// Series values and sample times from 1 on are left as the reader stored them; this adds the x
// values, the flags and sample 0.
void AdoptReaderSeries(ChartSeriesFlags& flags) {
  const int n = ChartSampleCountFromReaders();
  g_ChartSampleCount = n;
  for (int s = 1; s <= n; ++s) g_ChartSampleX.Set(s, s);
  flags.hasNeutrons = g_NeutronDetectorCount >= 1 ? 1 : 0;
  flags.hasGammas = g_NeutronFileLoaded == 1 ? 0 : 1;
  flags.shown[0] = g_GammaDetectorOn[1] != 0 ? 1 : 0;
  flags.shown[1] = g_GammaDetectorOn[2] != 0 ? 1 : 0;
  flags.shown[2] = g_NeutronDetectorOn[1] != 0 ? 1 : 0;
  flags.shown[3] = g_NeutronDetectorOn[2] != 0 ? 1 : 0;
  FinishChartLoad(true);
}

// ---- Picking the loader ---------------------------------------------------------------------------------

namespace {

// Listed types would reach AdoptReaderSeries through the default case as well. What this test
// changes is the time-bin chart, which takes the reader's series even for types 1, 3 and 4.
bool ReaderSeriesSystem(int type) {
  static constexpr int kTypes[] = {7, 9, 18, 24, 26, 88, 99, 102, 104};
  return g_TimeBinChartFlag == 1 || std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// The two loaders that hold their file whole say differently why a read failed, and the PFPA
// loader charts the part of a file that was read.
struct WholeReadMessages {
  const char* outOfMemory;
  const char* shortRead;
  bool useShortRead;
};
constexpr WholeReadMessages kWfsRead = {"Error XML14t: Out of Memory Error!", "Error XML104t:  Error reading in data!",
                                        false};
constexpr WholeReadMessages kPfpaRead = {"Out of Memory Error!", "Error T104:  Error reading in data!", true};

// The chart's file into `bytes`; false, with the loader's message, when the load cannot go on.
bool ReadChartFile(std::string& bytes, const WholeReadMessages& messages) {
  int64_t size = 0;
  switch (platform::ReadFileOfSize(g_ChartFilePath, bytes, size)) {
    case platform::SizedRead::kRead:
      return true;
    case platform::SizedRead::kNotOpened:
      ShowSystemErrorBox(platform::LastError(), "Could Not Open File", g_ChartFilePath);
      return false;
    case platform::SizedRead::kOutOfMemory:
      ShowChartMessage(messages.outOfMemory);
      return false;
    case platform::SizedRead::kShortRead:
      ShowChartMessage(messages.shortRead);
      // After the message the loader's own rule decides: PFPA goes on, since whole records can be
      // found in a partial file, while WFS stops.
      return messages.useShortRead;
  }
  return false;
}

}  // namespace

void LoadChartSeries(ChartSeriesFlags& flags) {
  // Cleared before a path is chosen, so a load that fails leaves no kind and no check box set.
  flags = ChartSeriesFlags{};
  if (ReaderSeriesSystem(g_SystemType)) {
    AdoptReaderSeries(flags);
    return;
  }
  std::string bytes;
  switch (g_SystemType) {
    case 1:
      // Set ahead of the read, so a PFPA file that cannot be read leaves a count of 0 and not that
      // of the file before.
      g_ChartSampleCount = 0;
      if (ReadChartFile(bytes, kPfpaRead)) LoadPfpaSeries(bytes, flags);
      return;
    case 3: {
      platform::File file;
      if (!file.Open(g_ChartFilePath, "rb")) {
        ShowSystemErrorBox(file.Error(), "Could Not Open File", g_ChartFilePath);
        g_ChartSampleCount = std::clamp(g_RecordCount, 0, kMpsMaxSamples);
        return;
      }
      LoadMpsSeries(RecordsOf(file.Handle()), flags);
      return;
    }
    case 4:
      // LoadWfsSeries does this again. Doing it before the read means that a file that cannot be
      // read leaves zeroed series.
      PrepareWfsSeries();
      if (ReadChartFile(bytes, kWfsRead)) LoadWfsSeries(bytes, flags);
      return;
    default:
      AdoptReaderSeries(flags);
      return;
  }
}
