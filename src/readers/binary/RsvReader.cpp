// The RSV files of mobile and backpack systems with up to four gamma and four neutron detectors:
// a 1423-byte header (channel count, energy scale, record size and count), then one record per
// sample period with every detector's spectrum or count, the times and an Earth-centred position.
// The two record layouts agree up to offset 84; beyond it layout B lies 80 bytes before layout A.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/LocalTime.h"
#include "readers/binary/BinaryReaders.h"
#include "readers/common/ReaderRunners.h"
#include "stores/ChartStores.h"

namespace {

// Opening scans the records once, storing each one's position in the file, its place and its
// per-detector rates in the time series, and switching on the flags of detectors that delivered
// data. Reading a record later sums the detectors whose flags are 1, so it depends on the flags
// the open has set. The chart mode repeats the scan to replace the gamma rates with rates over the
// chosen channel windows. Each of these calls reads the header afresh and gives up on an unknown
// record size.
constexpr int64_t kHeaderBytes = 1423;
constexpr int32_t kLayoutABytes = 23553;
// The record size is the only thing that tells the layouts apart: 23553 - 80 = 23473.
constexpr int32_t kLayoutBBytes = 23473;
constexpr int64_t kLayoutBShift = 80;
// A detector block holds 1025 channels; a larger channel count in the header is cut to it.
constexpr int kBlockChannels = 1025;
constexpr int kMostRecords = 150000;
constexpr int kDetectors = 4;
constexpr int kFewestChannelsRead = 100;

// Offsets in this code are written for layout A and moved by At: 636 stays 636 in layout A and
// becomes 556 in layout B, while 24 is 24 in both.
struct Header {
  int channels = 0;  // N
  double offset = 0.0, gain = 0.0, quadratic = 0.0;
  int32_t recordBytes = 0;
  int32_t records = 0;

  bool LayoutA() const { return recordBytes == kLayoutABytes; }
  bool Known() const { return recordBytes == kLayoutABytes || recordBytes == kLayoutBBytes; }
  // Where a field of layout A at `offsetA` lies in this file's records.
  int64_t At(int64_t offsetA) const { return LayoutA() || offsetA < 84 ? offsetA : offsetA - kLayoutBShift; }
};

Header ReadHeader(ReaderFrame& frame) {
  const std::string bytes = frame.ReadAt(0, kHeaderBytes);
  const platform::ByteFields fields(bytes);
  Header header;
  uint16_t channels = 0;
  fields.ReadLE(395, channels);
  // The cut keeps channel reads inside a detector's block: 642 + 4 * 1025 = 4742, exactly where
  // its live time begins.
  header.channels = std::min<int>(channels, kBlockChannels);
  fields.ReadLE(401, header.offset);
  fields.ReadLE(409, header.gain);
  fields.ReadLE(417, header.quadratic);
  fields.ReadLE(1351, header.recordBytes);
  fields.ReadLE(1355, header.records);
  return header;
}

// The record size is not checked here, so a file of unknown layout is claimed and then opens with
// 0 records.
bool Claimed(const std::string& path, ReaderFrame& frame) {
  return PathNameEndsWith(path, "RSV") && frame.ReadAt(0, 3) == "RSV";
}

// One record's fields as the readers use them.
class Record {
 public:
  // fields_ is built from bytes_, not from the moved argument. Members initialise in declaration
  // order, so bytes_ must stay declared before fields_.
  Record(const Header& header, std::string bytes) : header_(header), bytes_(std::move(bytes)), fields_(bytes_) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  uint32_t U32(int64_t offsetA) const {
    uint32_t value = 0;
    fields_.ReadLE(header_.At(offsetA), value);
    return value;
  }
  // Detector blocks lie 5161 bytes apart, d counting from 0. The callers take a time of 0 to mean
  // that the detector has no spectrum in this record.
  uint32_t RealTime(int d) const { return U32(636 + 5161 * d); }
  // Times are stored in microseconds: 950000 gives 0.95 s.
  double LiveSeconds(int d) const { return U32(4742 + 5161 * d) / 1e6; }
  double RealSeconds(int d) const { return RealTime(d) / 1e6; }
  bool HasNeutrons(int d) const {
    uint8_t flag = 0;
    fields_.ReadLE(header_.At(21275 + 554 * d), flag);
    return flag != 0;
  }
  double Neutrons(int d) const { return U32(21791 + 554 * d); }
  std::vector<double> Spectrum(int d) const {
    std::vector<double> counts(static_cast<size_t>(header_.channels));
    for (int c = 0; c < header_.channels; ++c) counts[static_cast<size_t>(c)] = U32(642 + 5161 * d + 4 * c);
    return counts;
  }
  // Latitude, longitude (west negative, east as the angle below 0) and altitude; zeros when the
  // receiver had no fix.
  void Position(double out[3]) const {
    out[0] = out[1] = out[2] = 0.0;
    uint8_t state = 1;
    fields_.ReadLE(24, state);
    if (state != 0) return;
    double xyz[3] = {};
    // No At is needed: the three doubles end at byte 53, before the layouts part at 84.
    for (int k = 0; k < 3; ++k) fields_.ReadLE(29 + 8 * k, xyz[k]);
    // Mirroring y reverses the sense of the longitude, and the negation after the conversion turns
    // its sign back. Dropping just one of the two would swap east and west.
    xyz[1] = -xyz[1];
    ReaderEcefToGeodetic(xyz, out);
    out[1] = -out[1];
  }
  uint32_t Started() const { return U32(1); }

 private:
  // Held by reference, so the header must outlive the record.
  const Header& header_;
  std::string bytes_;
  platform::ByteFields fields_;
};

// The record scan of the open and the chart mode: each whole record's position, then `each`.
template <typename Each>
int ScanRecords(ReaderFrame& frame, const Header& header, Each each) {
  // Callers must have checked Known() and a positive record count. A record size of 0 would never
  // move the position on.
  const int records = std::min(header.records, kMostRecords);
  int counted = 0;
  for (int64_t at = kHeaderBytes; counted < records && at < frame.Length(); at += header.recordBytes) {
    std::string bytes = frame.ReadAt(at, static_cast<size_t>(header.recordBytes));
    // A record cut by the end of the file ends the scan uncounted: a header promising 100 records
    // over 40 and a half gives 40.
    if (static_cast<int64_t>(bytes.size()) < header.recordBytes) break;
    g_ScanRecordPositions.Set(counted + 1, at);
    ++counted;
    // Samples are numbered from 1, as counted has already been raised.
    each(Record(header, std::move(bytes)), counted);
    frame.StepOpenProgress(at + header.recordBytes);
  }
  // Only the cap is reported here, not a file that ends early.
  if (counted == kMostRecords && header.records > kMostRecords) NoteReadTruncated();
  return counted;
}

void StoreSample(const Header& header, const Record& record, int s) {
  double place[3];
  record.Position(place);
  g_TimeSeries.SetGps(kGpsLatitude, s, place[0]);
  g_TimeSeries.SetGps(kGpsLongitude, s, place[1]);
  g_TimeSeries.SetGps(kGpsElevation, s, place[2]);
  const double floor = header.LayoutA() ? 0.021 : 0.0;
  for (int d = 0; d < kDetectors; ++d) {
    const int detector = d + 1;
    double t = 0.0, sum = 0.0, neutrons = 0.0;
    if (record.RealTime(d) != 0) {
      // One record with a real time is enough to switch the detector on for the whole file; the
      // scan never switches it off.
      g_GammaDetectorOn[detector] = g_GammaSumFlags[detector] = g_ChartGammaSelected[detector] = 1;
      t = record.LiveSeconds(d);
      const std::vector<double> counts = record.Spectrum(d);
      // The first and last channels are left out, as Read zeroes them too: with 1024 channels the
      // sum runs over 1 to 1022.
      for (int c = 1; c <= header.channels - 2; ++c) sum += counts[static_cast<size_t>(c)];
    }
    if (record.HasNeutrons(d)) {
      g_NeutronDetectorOn[detector] = g_NeutronSumFlags[detector] = g_ChartNeutronSelected[detector] = 1;
      neutrons = record.Neutrons(d);
    }
    // A live time at or below the floor would inflate the rate, so the plain count is kept
    // instead: in layout A, 50 counts in 0.02 s are stored as 50, not 2500. Absent detectors also
    // get 1 here, which avoids 0 / 0.
    if (t <= floor) t = 1.0;
    g_TimeSeries.SetValue(SeriesKind::Gamma, detector, s, sum / t);
    g_TimeSeries.SetTime(SeriesKind::Gamma, detector, s, t);
    g_TimeSeries.SetValue(SeriesKind::Neutron, detector, s, neutrons);
    g_TimeSeries.SetTime(SeriesKind::Neutron, detector, s, 1.0);
  }
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  ClearRecordTables();
  // This setup has to come before the scan, which writes the detector flags and the series.
  StartDetectorTables(kDetectors, kDetectors);
  for (int d = 1; d <= kDetectors; ++d) {
    g_GammaDetectorNames[d] = "Gamma #" + std::to_string(d);
    g_NeutronDetectorNames[d] = "Neutron #" + std::to_string(d);
  }
  CopyBounded(g_ReadInstrumentInfo, "RSV Detector");
  g_ReadDevicePath = "RSI/RSV";
  const Header header = ReadHeader(frame);
  if (header.records <= 0 || !header.Known()) return 0;
  const int count = ScanRecords(frame, header, [&header](const Record& r, int s) { StoreSample(header, r, s); });
  frame.FinishOpenProgress();
  CopyFirstRecordToSlotZero();
  return count;
}

void SetStart(uint32_t started) {
  // A stored time of 0 leaves the start as the reset set it.
  if (started == 0) return;
  const time_t t = static_cast<time_t>(started);
  g_ReadStartDate = platform::FormatLocalTime(t, "%d-%b-%y");
  g_ReadStartTime = platform::FormatLocalTime(t, "%I:%M:%S %p");
}

int Read(ReaderFrame& frame, const SeriesRequest& request) {
  ResetReadResult();
  const Header header = ReadHeader(frame);
  const int n = SetReadChannelCount(header.channels);
  g_ReadCalibForm = 0;
  g_ReadCalibCoeffs[4] = header.offset;
  g_ReadCalibCoeffs[3] = header.gain;
  g_ReadCalibCoeffs[2] = header.quadratic;
  if (!header.Known()) return 0;
  const Record record(header, frame.ReadAt(request.position, static_cast<size_t>(header.recordBytes)));
  double place[3];
  record.Position(place);
  g_ReadGpsLatitude = place[0], g_ReadGpsLongitude = place[1], g_ReadGpsElevation = place[2];

  std::vector<double> sum(static_cast<size_t>(n), 0.0);
  double live = 0.0, real = 0.0, neutrons = 0.0;
  int gammaSummed = 0, neutronSummed = 0;
  for (int d = 0; d < kDetectors; ++d) {
    // A detector adds to the sum only if it ran in this record and its sum flag is 1.
    if (record.RealTime(d) != 0 && g_GammaSumFlags[d + 1] == 1) {
      const std::vector<double> counts = record.Spectrum(d);
      for (int c = 0; c < n; ++c) sum[static_cast<size_t>(c)] += counts[static_cast<size_t>(c)];
      live += record.LiveSeconds(d);
      real += record.RealSeconds(d);
      ++gammaSummed;
    }
    if (record.HasNeutrons(d) && g_NeutronSumFlags[d + 1] == 1) {
      neutrons += record.Neutrons(d);
      ++neutronSummed;
    }
  }
  // The guard matters: front() and back() on an empty vector are undefined.
  if (n > 0) sum.front() = sum.back() = 0.0;
  for (int c = 0; c < n; ++c) SetReadChannel(c, sum[static_cast<size_t>(c)]);
  if (gammaSummed > 0) {
    // Counts add up over detectors but times are averaged, since the detectors measure side by
    // side: live times of 0.9 s and 1.1 s give 1.0 s.
    g_ReadLiveTime = live / gammaSummed;
    g_ReadRealTime = real / gammaSummed;
  }
  g_ReadNeutronTime = g_ReadRealTime;
  if (neutronSummed > 0) g_ReadNeutronCounts = neutrons;
  SetStart(record.Started());
  // The handover comes after every result field is set, and also happens when the channel count
  // below makes the read return 0.
  if (frame.Mode() == READER_READ_FOR_SUM) HandOverReadToSumSlot();
  return n >= kFewestChannelsRead ? 1 : 0;
}

int Chart(ReaderFrame& frame, const SeriesRequest&) {
  ResetReadResult();
  const Header header = ReadHeader(frame);
  if (header.records <= 0 || !header.Known()) return 0;
  const bool norm = g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1;
  const double floor = header.LayoutA() ? 0.03 : 0.0;
  const int n = header.channels;
  return ScanRecords(frame, header, [&](const Record& record, int s) {
    for (int d = 0; d < kDetectors; ++d) {
      const int detector = d + 1;
      // A detector without real time keeps the series values the open stored for this sample.
      if (record.RealTime(d) == 0) continue;
      double t = record.LiveSeconds(d);
      if (t <= floor) t = 1.0;
      const std::vector<double> counts = record.Spectrum(d);
      // The limits 1 and n - 1 go along with the chosen window, in keeping with the end channels
      // left out elsewhere.
      g_TimeSeries.SetValue(SeriesKind::Gamma, detector, s,
                            WindowRate(counts.data(), n, g_ChartSumChannelLow, g_ChartSumChannelEnd, 1, n - 1, t));
      g_TimeSeries.SetTime(SeriesKind::Gamma, detector, s, t);
      if (norm) {
        g_TimeSeries.SetValue(SeriesKind::GammaNorm, detector, s,
                              WindowRate(counts.data(), n, g_ChartNormChannelLow, g_ChartNormChannelEnd, 1, n - 1, t));
      }
    }
  });
}

}  // namespace

// Read serves both the plain read and the read for a sum, telling them apart by the frame's mode.
int SpectrumReader::ReadRsvBinary(ReaderRequest request) {
  return RunSeriesReader(request.mode, {request.path, request.record, request.position},
                         {READER_DETECT, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                         {Claimed, Open, Read, Chart});
}
