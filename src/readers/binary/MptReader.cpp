// The MPT files of a mobile gamma and neutron system: 2296-byte records back to back, no file
// header.  A record holds two neutron counters, a gamma total, a 1024-channel spectrum, the real
// and live times in ticks of 1/6504 s and a GGA position sentence; the sentence that belongs to a
// record is the one written three records later.  Records without a live time or without gamma
// counts are no samples: the open skips and counts them.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/binary/BinaryReaders.h"
#include "readers/common/InstrumentNumbers.h"
#include "readers/common/ReaderRunners.h"
#include "stores/ChartStores.h"

namespace {

constexpr int64_t kRecordBytes = 2296;
constexpr int kChannels = 1024;
constexpr double kTicksPerSecond = 6504.0;
constexpr int kMostSamples = 99999;
constexpr int64_t kCountersAt = 8;
constexpr int64_t kSpectrumAt = 20;
constexpr int64_t kTimesAt = 2068;
// The position sentence of a record, counted from the record's start (offset 2128 of the record
// three further on).
constexpr int64_t kPositionAt = 9016;
constexpr size_t kPositionBytes = 100;

struct Record {
  uint32_t neutrons[2] = {};
  uint32_t gammaTotal = 0;
  uint16_t realTicks = 0;
  uint16_t liveTicks = 0;
  std::vector<double> spectrum;
};

Record ReadRecord(ReaderFrame& frame, int64_t at, bool withSpectrum) {
  Record record;
  const std::string bytes = frame.ReadAt(at, kRecordBytes);
  const platform::ByteFields fields(bytes);
  fields.ReadLE(kCountersAt, record.neutrons[0]);
  fields.ReadLE(kCountersAt + 4, record.neutrons[1]);
  fields.ReadLE(kCountersAt + 8, record.gammaTotal);
  fields.ReadLE(kTimesAt, record.realTicks);
  fields.ReadLE(kTimesAt + 4, record.liveTicks);
  if (withSpectrum) {
    record.spectrum.assign(kChannels, 0.0);
    for (int c = 0; c < kChannels; ++c) {
      uint16_t value = 0;
      fields.ReadLE(kSpectrumAt + 2 * c, value);
      record.spectrum[static_cast<size_t>(c)] = value;
    }
  }
  return record;
}

void SetCalibration() {
  g_ReadCalibCoeffs[4] = 0.0;
  g_ReadCalibCoeffs[3] = 2.922;
  g_ReadCalibCoeffs[2] = 0.00016849;
}

bool Claimed(const std::string& path, ReaderFrame& frame) {
  return PathNameEndsWith(path, "MPT") && frame.Length() % kRecordBytes == 0;
}

void StartDetectors() {
  StartDetectorTables(1, 2);
  g_GammaDetectorOn[1] = 1;
  g_NeutronDetectorOn[1] = g_NeutronDetectorOn[2] = 1;
}

void StoreSample(const Record& record, int n) {
  const double live = record.liveTicks / kTicksPerSecond;
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, n, record.gammaTotal / live);
  g_TimeSeries.SetTime(SeriesKind::Gamma, 1, n, live);
  const double real = record.realTicks / kTicksPerSecond;
  if (record.realTicks > 0) {
    for (int d = 1; d <= 2; ++d) g_TimeSeries.SetValue(SeriesKind::Neutron, d, n, record.neutrons[d - 1] / real);
  }
  for (int d = 1; d <= 2; ++d) g_TimeSeries.SetTime(SeriesKind::Neutron, d, n, real);
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  const bool full = frame.Mode() == READER_OPEN;
  if (full) ClearRecordTables();
  g_ReadChannelCount = kChannels;
  const int64_t records = frame.Length() / kRecordBytes;
  int n = 0;
  int nextRaise = 10;  // the window comes to the top again after every tenth of the file
  for (int64_t r = 0; r < records; ++r) {
    const int64_t at = r * kRecordBytes;
    frame.StepOpenProgress(at, 0);
    if (at * 100 / frame.Length() > nextRaise) {
      frame.RaiseOpenProgress();
      nextRaise += 10;
    }
    const Record record = ReadRecord(frame, at, false);
    if (record.liveTicks == 0 || record.gammaTotal == 0) {
      ++g_ReadZeroRecordCount;
      continue;
    }
    if (n == kMostSamples) {
      NoteReadTruncated();
      break;
    }
    ++n;
    g_ScanRecordPositions.Set(n, at);
    for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, n, 0.0);
    if (full) {
      if (n == 1) StartDetectors();
      StoreSample(record, n);
    }
  }
  // The loader keeps one position more than the samples: the end of the file.
  g_ScanRecordPositions.Set(n + 1, frame.Length());
  SetCalibration();
  frame.FinishOpenProgress();
  g_GammaSumFlags[1] = 1;
  g_NeutronSumFlags[1] = g_NeutronSumFlags[2] = 1;
  return n;
}

// The GGA sentence three records on, when there is one with a time: latitude and longitude.
void ReadPosition(ReaderFrame& frame, int64_t position) {
  const std::string sentence = frame.ReadAt(position + kPositionAt, kPositionBytes);
  if (sentence.size() <= 50 || !platform::StartsWith(sentence, "$GPGGA,")) return;
  const std::vector<std::string> fields = NmeaFields(sentence.substr(0, sentence.find('\0')));
  if (fields.size() < 6 || platform::Atof(fields[1]) == 0.0) return;
  g_ReadGpsLatitude = NmeaDegrees(platform::Atof(fields[2]), fields[3] == "S");
  if (g_ReadGpsLatitude != 0.0) g_ReadGpsLongitude = NmeaDegrees(platform::Atof(fields[4]), fields[5] == "W");
}

void SetTimes(const Record& record) {
  g_ReadRealTime = record.realTicks / kTicksPerSecond;
  g_ReadLiveTime = record.liveTicks / kTicksPerSecond;
  g_ReadNeutronTime = g_ReadRealTime;
}

int Read(ReaderFrame& frame, const SeriesRequest& request) {
  ResetReadResult();
  const Record sample = ReadRecord(frame, request.position, true);
  ReadPosition(frame, request.position);
  SetReadChannelCount(kChannels);
  for (int c = 0; c < kChannels; ++c) SetReadChannel(c, g_GammaSumFlags[1] == 1 ? sample.spectrum[static_cast<size_t>(c)] : 0.0);
  SetTimes(sample);
  g_ReadSourceType = 3;
  g_ReadRemark = "No Description Provided.";
  time_t modified = 0;
  if (platform::FileModificationTime(request.path, modified)) {
    g_ReadStartDate = platform::FormatLocalTime(modified, "%m/%d/%Y");
    g_ReadStartTime = platform::FormatLocalTime(modified, "%I:%M:%S %p");
  }
  g_ReadNeutronCounts = (g_NeutronSumFlags[1] == 1 ? sample.neutrons[0] : 0.0) +
                        (g_NeutronSumFlags[2] == 1 ? sample.neutrons[1] : 0.0);
  if (frame.Mode() == READER_READ_FOR_SUM) HandOverReadToSumSlot();
  SetCalibration();
  return request.record;
}

int Chart(ReaderFrame& frame, const SeriesRequest& request) {
  const int record = request.record;
  const Record sample = ReadRecord(frame, g_RecordPositions.Get(record), true);
  SetTimes(sample);
  g_ReadChannelCount = kChannels;
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, record,
                        WindowRate(sample.spectrum.data(), kChannels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 0,
                                   kChannels, g_ReadLiveTime));
  if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
    const double live = g_ReadLiveTime < 0.021 ? 1.0 : g_ReadLiveTime;
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, 1, record,
                          WindowRate(sample.spectrum.data(), kChannels, g_ChartNormChannelLow, g_ChartNormChannelEnd, 0,
                                     kChannels, live));
  }
  return record;
}

}  // namespace

int SpectrumReader::ReadMptBinary(ShortReaderRequest request) {
  return RunSeriesReader(request.mode, {request.path, request.record, request.position},
                         {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND,
                          READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                         {Claimed, Open, Read, Chart});
}
