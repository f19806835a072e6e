// The FlexSpec Mobile data files: records of one size (given in the first record) from a system of
// four gamma detectors, each with a neutron counter.  A record holds its start in nanoseconds, an
// RMC position sentence and four detector blocks; a block holds a name, the real time, two
// calibration points (the zero channel and the potassium-40 line), the neutron count and the
// spectrum.  A read re-bins the selected detectors onto the file's energy scale and adds them.
#include <algorithm>
#include <cmath>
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
#include "stores/BinaryStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kDetectors = 4;
constexpr int64_t kBlockBytes = 4156;
constexpr int64_t kBlocksAt = 514;
// Detector d (1 to 4) is block 0, 1, 3 or 4 of the record.
constexpr int kBlockOf[kDetectors + 1] = {0, 0, 1, 3, 4};
// The end of the last block read: a smaller record size cannot hold a record.
constexpr int64_t kShortestRecord = kBlocksAt + 5 * kBlockBytes;
constexpr int kMostRecords = 150000;
constexpr int kMostChannels = 32800;
constexpr double kPotassiumLine = 1460.83;  // keV
constexpr FlexSpecCalibration kNoFileScale{0.0, 1.41};

bool Signed(const std::string& head) { return head.size() >= 5 && platform::StartsWithNoCase(head, "BTIFS"); }

bool Claimed(const std::string&, ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 8);
  return head.size() == 8 && Signed(head) && head[7] == '\0';
}

// The record size, 0 when the file's first record cannot be a record.
int64_t RecordSize(ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 12);
  uint32_t size = 0;
  if (!Signed(head) || !platform::ByteFields(head).ReadLE(8, size)) return 0;
  if (size < kShortestRecord || size > frame.Length()) return 0;
  return size;
}

struct Block {
  std::string name;
  uint32_t realMicroseconds = 0;
  int32_t points[4] = {};  // A, B, C, D
  uint32_t neutrons = 0;
  int channels = 0;
  std::vector<double> spectrum;

  // Whole seconds of real time.
  double RealSeconds() const { return std::floor(realMicroseconds / 1e6); }
  // The two-point scale: false when the points give none (a zero-filled block, equal points).
  bool Scale(FlexSpecCalibration& out) const {
    const auto [a, b, c, d] = points;
    if (a == 0 || c == 0) return false;
    const double zero = b / (32.0 * a);
    const double potassium = static_cast<double>(static_cast<int64_t>(d) / static_cast<int64_t>(c));
    const double gain = kPotassiumLine / (potassium - zero);
    if (!std::isfinite(gain) || !std::isfinite(zero)) return false;
    out.gain = gain;
    out.offset = -zero * gain;
    return true;
  }
};

Block ReadBlock(ReaderFrame& frame, int64_t record, int detector, bool withSpectrum) {
  const int64_t at = record + kBlocksAt + kBlockBytes * kBlockOf[detector];
  const std::string head = frame.ReadAt(at, 60);
  const platform::ByteFields fields(head);
  Block block;
  fields.ReadText(2, 5, block.name);
  fields.ReadLE(22, block.realMicroseconds);
  for (int k = 0; k < 4; ++k) fields.ReadLE(34 + 4 * k, block.points[k]);
  fields.ReadLE(54, block.neutrons);
  uint16_t channels = 0;
  fields.ReadLE(58, channels);
  block.channels = std::min<int>(channels, kMostChannels);
  if (withSpectrum) {
    const std::string bytes = frame.ReadAt(at + 60, 2 * static_cast<size_t>(block.channels));
    const platform::ByteFields values(bytes);
    block.spectrum.assign(static_cast<size_t>(block.channels), 0.0);
    for (int c = 0; c < block.channels; ++c) {
      uint16_t value = 0;
      values.ReadLE(2 * c, value);
      block.spectrum[static_cast<size_t>(c)] = value;
    }
  }
  return block;
}

// The walk of the open and the chart mode: every record up to the first without the signature,
// at most 150,000 (more is a cut the loader reports).  `each` gets the record's start and number.
template <typename Each>
int WalkRecords(ReaderFrame& frame, int64_t size, Each each) {
  int count = 0;
  for (int64_t at = 0;; at += size) {
    const std::string head = frame.ReadAt(at, 8);
    if (head.size() < 8 || !Signed(head)) break;
    if (count == kMostRecords) {
      NoteReadTruncated();
      break;
    }
    ++count;
    g_ScanRecordPositions.Set(count, at);
    frame.StepOpenProgress(at);
    each(at, count);
  }
  return count;
}

void FileScaleFrom(const Block& first) {
  FlexSpecCalibration scale;
  // NaN fails the range test as well.
  if (!first.Scale(scale) || !(scale.gain >= 0.1 && scale.gain <= 10.0)) scale = kNoFileScale;
  g_FlexSpecFileCalib = scale;
}

void StoreSample(const Block& block, int detector, int sample) {
  double real = block.RealSeconds();
  if (real == 0.0) real = 1.0;
  double sum = 0.0;
  for (double v : block.spectrum) sum += v;
  g_TimeSeries.SetValue(SeriesKind::Gamma, detector, sample, sum / real);
  g_TimeSeries.SetTime(SeriesKind::Gamma, detector, sample, real);
  g_TimeSeries.SetValue(SeriesKind::Neutron, detector, sample, block.neutrons / real);
  g_TimeSeries.SetTime(SeriesKind::Neutron, detector, sample, real);
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  ClearRecordTables();
  StartDetectorTables(kDetectors, kDetectors);
  CopyBounded(g_ReadInstrumentInfo, "FlexSpec Mobile: Binary Data File");
  g_ReadDevicePath = "BTI/FLEXSPEC/";
  g_ReadChannelCount = 2048;
  const int64_t size = RecordSize(frame);
  if (size == 0) return 0;
  const int count = WalkRecords(frame, size, [&frame](int64_t at, int c) {
    for (int d = 1; d <= kDetectors; ++d) {
      g_GammaDetectorOn[d] = g_GammaSumFlags[d] = 1;
      g_NeutronDetectorOn[d] = g_NeutronSumFlags[d] = 0;
      const Block block = ReadBlock(frame, at, d, true);
      g_GammaDetectorNames[d] = block.name;
      g_NeutronDetectorNames[d] = block.name + "-Neut";
      if (c == 1 && d == 1) FileScaleFrom(block);
      g_ReadChannelCount = block.channels;
      g_ReadRealTime = g_ReadNeutronTime = std::max(block.RealSeconds(), 1.0);
      g_ReadNeutronCounts = block.neutrons;
      StoreSample(block, d, c);
    }
  });
  for (int d = 1; d <= kDetectors; ++d) {
    for (int s = 1; s <= count; ++s) {
      if (g_TimeSeries.Value(SeriesKind::Neutron, d, s) > 0.0) {
        g_NeutronDetectorOn[d] = g_NeutronSumFlags[d] = 1;
        break;
      }
    }
  }
  frame.FinishOpenProgress();
  CopyFirstRecordToSlotZero();
  return count;
}

// The RMC sentence's position when its status says it is valid.
void ReadPosition(ReaderFrame& frame, int64_t at) {
  std::string text;
  platform::ByteFields(frame.ReadAt(at + 34, 480)).ReadText(0, 480, text);
  if (!platform::StartsWith(text, "$GPRMC")) return;
  const std::vector<std::string> fields = NmeaFields(text);
  if (fields.size() < 7 || fields[2] != "A") return;
  g_ReadGpsLatitude = NmeaDegrees(platform::Atof(fields[3]), fields[4] == "S");
  g_ReadGpsLongitude = NmeaDegrees(platform::Atof(fields[5]), fields[6] == "W");
}

void SetStart(ReaderFrame& frame, int64_t at) {
  uint64_t nanoseconds = 0;
  platform::ByteFields(frame.ReadAt(at + 26, 8)).ReadLE(0, nanoseconds);
  const time_t t = static_cast<time_t>(nanoseconds / 1000000000u);
  g_ReadStartDate = platform::FormatLocalTime(t, "%d %b %y");
  g_ReadStartTime = platform::FormatLocalTime(t, "%I:%M:%S %p");
}

void SetScale(double coeffs[5], const FlexSpecCalibration& scale) {
  coeffs[0] = coeffs[1] = coeffs[2] = 0.0;
  coeffs[3] = scale.gain;
  coeffs[4] = scale.offset;
}

// One selected detector re-binned from its own scale onto the file's and added to the sum.
void AddToSum(const Block& block, const FlexSpecCalibration* own) {
  RebinStage& stage = g_RebinStage;
  std::fill(stage.source_counts, stage.source_counts + kRebinChannelCapacity, 0.0);
  std::copy(block.spectrum.begin(), block.spectrum.end(), stage.source_counts);
  stage.source_channels = block.channels;
  stage.sum_channels = block.channels;
  stage.source_deviations_on = stage.sum_deviations_on = 0;
  stage.source_deviation_count = stage.sum_deviation_count = 0;
  SetScale(stage.sum_coeffs, g_FlexSpecFileCalib);
  const bool usable = own != nullptr && own->gain >= 0.04 && own->gain <= 20.0;
  SetScale(stage.source_coeffs, usable ? *own : g_FlexSpecFileCalib);
  g_SpectrumReader.AddRebinnedSpectrum();
}

int Read(ReaderFrame& frame, const SeriesRequest& request) {
  ResetReadResult();
  const int64_t at = request.position;
  if (!Signed(frame.ReadAt(at, 8))) return 0;
  SetStart(frame, at);
  ReadPosition(frame, at);
  std::fill(g_RebinStage.sum_counts, g_RebinStage.sum_counts + kRebinChannelCapacity, 0.0);
  g_ReadNeutronCounts = 0.0;
  for (int d = 1; d <= kDetectors; ++d) {
    const Block block = ReadBlock(frame, at, d, true);
    FlexSpecCalibration scale;
    const bool scaled = block.Scale(scale);
    if (scaled) {
      SetScale(g_ReadCalibCoeffs, scale);
    } else {
      SetScale(g_ReadCalibCoeffs, g_FlexSpecFileCalib);
    }
    g_ReadRealTime = g_ReadNeutronTime = block.RealSeconds();
    if (g_NeutronSumFlags[d] == 1) g_ReadNeutronCounts += block.neutrons;
    g_ReadChannelCount = block.channels;
    if (g_GammaSumFlags[d] == 1) AddToSum(block, scaled ? &scale : nullptr);
  }
  if (g_ReadChannelCount <= 2) return 0;
  const int n = SetReadChannelCount(g_ReadChannelCount);
  for (int c = 0; c < n; ++c) SetReadChannel(c, g_RebinStage.sum_counts[c]);
  SetScale(g_ReadCalibCoeffs, g_FlexSpecFileCalib);
  if (frame.Mode() == READER_READ_FOR_SUM) HandOverReadToSumSlot();
  return 1;
}

int Chart(ReaderFrame& frame, const SeriesRequest&) {
  ResetReadResult();
  const int64_t size = RecordSize(frame);
  if (size == 0) return 0;
  const bool norm = g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1;
  const int count = WalkRecords(frame, size, [&](int64_t at, int c) {
    for (int d = 1; d <= kDetectors; ++d) {
      const Block block = ReadBlock(frame, at, d, true);
      const double real = std::max(block.RealSeconds(), 1.0);
      const int n = block.channels;
      g_TimeSeries.SetValue(SeriesKind::Gamma, d, c,
                            WindowRate(block.spectrum.data(), n, g_ChartSumChannelLow, g_ChartSumChannelEnd, 1, n - 1, real));
      g_TimeSeries.SetTime(SeriesKind::Gamma, d, c, real);
      g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, c,
                            norm ? WindowRate(block.spectrum.data(), n, g_ChartNormChannelLow, g_ChartNormChannelEnd, 1,
                                              n - 1, real)
                                 : 0.0);
    }
  });
  frame.FinishOpenProgress();
  return count;
}

}  // namespace

int SpectrumReader::ReadFlexSpecMobile(ReaderRequest request) {
  return RunSeriesReader(request.mode, {request.path, request.record, request.position},
                         {READER_DETECT, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                         {Claimed, Open, Read, Chart});
}
