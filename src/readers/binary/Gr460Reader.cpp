// The GR-460/GR-660 (and GR-440) detector systems' .SPC files: a text header whose first two lines
// give its own length and the record size, then one record per sample.  A record holds a head
// (start time, Earth-centred position, live time) and one 512-channel block, or, in the 3216-byte
// form, two more blocks for gamma detectors 1 and 2.  In every block channels 0 and 1 hold the
// real time, channel 510 the sample's neutron count, and only channels 1 to 508 are gamma counts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/binary/BinaryReaders.h"
#include "readers/common/ReaderRunners.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kBlockChannels = 512;
constexpr int kLastGammaChannel = 508;
constexpr int kNeutronChannel = 510;
constexpr int kChartWindowCeiling = 509;
constexpr int64_t kOneBlockRecord = 1152;
constexpr int64_t kThreeBlockRecord = 3216;
constexpr int64_t kSingleBlockVariant = 2176;
constexpr int kMostRecords = 100000;
constexpr int kOneBlockCode = 1011;
constexpr int kThreeBlockCode = 1012;
// The header lines the readers look at: H, S and the 30 lines after them.
constexpr int kHeaderLines = 32;
constexpr size_t kHeaderBytesRead = 16384;

// Where block b (1 to 3) keeps its live time and its channels, from the record start.
constexpr int64_t kLiveAt[4] = {0, 68, 1152, 2184};
constexpr int64_t kChannelsAt[4] = {0, 128, 1160, 2192};

struct Header {
  int64_t headerBytes = 0;  // H: where record 1 starts
  int64_t recordBytes = 0;  // S
  std::string lines[kHeaderLines];
  int lineCount = 0;
};

Header ReadHeader(ReaderFrame& frame) {
  Header header;
  const std::string text = frame.ReadAt(0, kHeaderBytesRead);
  size_t at = 0;
  while (header.lineCount < kHeaderLines && at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    header.lines[header.lineCount++] = text.substr(at, end - at);
    at = end + 1;
  }
  // Each of the two numbers is read from at most nine characters.
  header.headerBytes = platform::Atoi64(header.lines[0].substr(0, 9));
  header.recordBytes = platform::Atoi64(header.lines[1].substr(0, 9));
  return header;
}

bool ThreeBlocks(const Header& header) { return header.recordBytes == kThreeBlockRecord; }

void SetLayoutCode(const Header& header) {
  if (header.recordBytes == kOneBlockRecord) g_ReadFileVariant = kOneBlockCode;
  if (ThreeBlocks(header)) g_ReadFileVariant = kThreeBlockCode;
}

bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "SPC")) return false;
  const Header header = ReadHeader(frame);
  const int64_t h = header.headerBytes, s = header.recordBytes;
  if ((s == kOneBlockRecord || s == kThreeBlockRecord || s == kSingleBlockVariant) && h > 5) return true;
  if (!(s > 1000 && s < 6500 && h > 5 && h < 2000)) return false;
  for (int line = 2; line <= 3; ++line) {
    const std::string start = header.lines[line].substr(0, 99);
    if (platform::StartsWith(start, "typedef struct{") || platform::StartsWith(start, "GR660") ||
        platform::StartsWith(start, "GR440")) {
      return true;
    }
  }
  return false;
}

int RecordCount(const Header& header, int64_t fileBytes) {
  if (header.headerBytes < 0 || header.recordBytes <= 0 || fileBytes <= header.headerBytes) return 0;
  const int64_t count = (fileBytes - header.headerBytes) / header.recordBytes;
  if (count > kMostRecords) {
    NoteReadTruncated();
    return kMostRecords;
  }
  return static_cast<int>(count);
}

// One block of a record: its live time as stored and its 512 channels.
struct Block {
  float live = 0.0f;
  double channels[kBlockChannels] = {};
  bool neutronMarked = false;  // channel 510 reads "NE"

  // The sample's neutron count, 0 where the block says it has none.
  double Neutrons() const { return neutronMarked || channels[509] == 0.0 ? 0.0 : channels[kNeutronChannel]; }
  double GammaSum() const {
    double sum = 0.0;
    for (int c = 1; c <= kLastGammaChannel; ++c) sum += channels[c];
    return sum;
  }
  // The live time, 1 s where it lies outside 0 < t <= most.
  double LiveWithin(double most) const { return live > 0.0f && live <= most ? live : 1.0; }
};

Block ReadBlock(ReaderFrame& frame, int64_t record, int block) {
  Block out;
  const std::string liveBytes = frame.ReadAt(record + kLiveAt[block], 4);
  platform::ByteFields(liveBytes).ReadLE(0, out.live);
  const std::string bytes = frame.ReadAt(record + kChannelsAt[block], 2 * kBlockChannels);
  const platform::ByteFields values(bytes);
  for (int c = 0; c < kBlockChannels; ++c) {
    uint16_t value = 0;
    values.ReadLE(2 * c, value);
    out.channels[c] = value;
  }
  std::string mark;
  values.ReadBytes(2 * kNeutronChannel, 2, mark);
  out.neutronMarked = mark == "NE";
  return out;
}

struct Head {
  double started = 0.0;
  double xyz[3] = {};
};

Head ReadHead(ReaderFrame& frame, int64_t record) {
  Head head;
  const std::string bytes = frame.ReadAt(record + 8, 32);
  const platform::ByteFields fields(bytes);
  fields.ReadLE(0, head.started);
  for (int k = 0; k < 3; ++k) fields.ReadLE(8 + 8 * k, head.xyz[k]);
  return head;
}

void StorePosition(const Head& head, int sample) {
  double lat = 0.0, lon = 0.0, elevation = 0.0;
  if (head.xyz[0] != 0.0 && head.xyz[1] != 0.0) {
    const double flipped[3] = {head.xyz[0], -head.xyz[1], head.xyz[2]};
    double geodetic[3] = {};
    ReaderEcefToGeodetic(flipped, geodetic);
    lat = geodetic[0], lon = -geodetic[1], elevation = geodetic[2];
  }
  g_TimeSeries.SetGps(kGpsLatitude, sample, lat);
  g_TimeSeries.SetGps(kGpsLongitude, sample, lon);
  g_TimeSeries.SetGps(kGpsElevation, sample, elevation);
}

void StartDetectors(bool threeBlocks) {
  StartDetectorTables(threeBlocks ? 2 : 1, 1);
  for (int d = 1; d <= (threeBlocks ? 2 : 1); ++d) g_GammaDetectorOn[d] = g_GammaSumFlags[d] = 1;
  g_NeutronDetectorOn[1] = g_NeutronSumFlags[1] = 1;
  g_NeutronDetectorOn[2] = g_NeutronSumFlags[2] = 0;
  const char* const gammaNames[] = {"Gam #1", "Gam #2"};
  for (int d = 1; d <= g_GammaDetectorCount; ++d) g_GammaDetectorNames[d] = gammaNames[d - 1];
  g_NeutronDetectorNames[1] = "Neut #1";
}

// The time series of one record (sample r); true when it had neutron counts.
bool ScanRecord(ReaderFrame& frame, const Header& header, int64_t at, int r) {
  const Block first = ReadBlock(frame, at, 1);
  const double live = first.LiveWithin(10.0);
  for (int d = 1; d <= 2; ++d) {
    g_TimeSeries.SetTime(SeriesKind::Gamma, d, r, live);
    g_TimeSeries.SetTime(SeriesKind::Neutron, d, r, 1.0);
  }
  StorePosition(ReadHead(frame, at), r);
  double neutrons = first.Neutrons();
  double rate = first.GammaSum() / live;
  if (ThreeBlocks(header)) {
    const Block one = ReadBlock(frame, at, 2);
    const Block two = ReadBlock(frame, at, 3);
    neutrons = one.Neutrons() + two.Neutrons();
    rate = one.GammaSum() / one.LiveWithin(10.0);
    g_TimeSeries.SetTime(SeriesKind::Gamma, 1, r, one.LiveWithin(10.0));
    g_TimeSeries.SetValue(SeriesKind::Gamma, 2, r, two.GammaSum() / two.LiveWithin(10.0));
    g_TimeSeries.SetTime(SeriesKind::Gamma, 2, r, two.LiveWithin(10.0));
  }
  g_TimeSeries.SetValue(SeriesKind::Neutron, 1, r, neutrons);
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, r, rate);
  return neutrons > 0.0;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  const Header header = ReadHeader(frame);
  CopyBounded(g_ReadInstrumentInfo, "GR460/GR660 Detector System");
  SetLayoutCode(header);
  if (frame.Mode() == READER_OPEN_SECOND && g_ReadFileVariant != g_FileVariant) return -2;
  const int count = RecordCount(header, frame.Length());
  if (count == 0) return 0;
  g_ReadChannelCount = kBlockChannels;
  g_BackgroundSampleIndex = 0;
  g_BackgroundLabelCountdown = 0;
  const bool full = frame.Mode() == READER_OPEN;
  if (full) {
    ClearRecordTables();
    StartDetectors(ThreeBlocks(header));
  }
  bool neutrons = false;
  for (int r = 1; r <= count; ++r) {
    const int64_t at = header.headerBytes + (r - 1) * header.recordBytes;
    g_ScanRecordPositions.Set(r, at);
    frame.StepOpenProgress(at);
    if (full && ScanRecord(frame, header, at, r)) neutrons = true;
  }
  if (full) {
    if (!neutrons) {
      for (int d = 1; d <= 2; ++d) g_NeutronDetectorOn[d] = g_NeutronSumFlags[d] = 0;
    }
    CopyFirstRecordToSlotZero();
  }
  return count;
}

bool NamesGr460(const Header& header) {
  for (int line = 2; line < header.lineCount; ++line) {
    if (platform::Contains(header.lines[line], "GR460") || platform::Contains(header.lines[line], "GR660")) return true;
  }
  return false;
}

// A block's gamma channels into the read counts (replacing or adding); returns its weight, the
// sum of its gamma channels.
double TakeBlock(const Block& block, bool add) {
  for (int c = 1; c < kBlockChannels; ++c) {
    const double value = c <= kLastGammaChannel ? block.channels[c] : 0.0;
    SetReadChannel(c, add ? g_ReadCounts[c + 1] + value : value);
  }
  return block.GammaSum();
}

// Start time and date, local: the whole seconds of the field; none for 0 (or a value no clock
// can show).
void SetStart(double started) {
  if (!(std::isfinite(started) && started != 0.0 && std::fabs(started) < 1e15)) return;
  const time_t t = static_cast<time_t>(started);
  g_ReadStartDate = platform::FormatLocalTime(t, "%d %b %y");
  g_ReadStartTime = platform::FormatLocalTime(t, "%I:%M:%S %p");
}

int Read(ReaderFrame& frame, const SeriesRequest& request) {
  const int64_t position = request.position;
  ResetReadResult();
  const Header header = ReadHeader(frame);
  SetLayoutCode(header);
  const bool gr460 = NamesGr460(header);
  g_ReadChannelCount = kBlockChannels;
  g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
  for (int c = 0; c < kBlockChannels; ++c) SetReadChannel(c, 0.0);
  double weight[2] = {0.0, 0.0};
  double live[2] = {1.0, 1.0};

  const Block first = ReadBlock(frame, position, 1);
  if (g_GammaSumFlags[1] == 1) {
    weight[0] = TakeBlock(first, false);
    live[0] = first.LiveWithin(100.0);
  }
  double neutrons = first.Neutrons();
  if (ThreeBlocks(header)) {
    const Block one = ReadBlock(frame, position, 2);
    const Block two = ReadBlock(frame, position, 3);
    if (g_GammaSumFlags[1] == 1) {
      weight[0] = TakeBlock(one, false);
      live[0] = one.LiveWithin(10.0);
    }
    if (g_GammaSumFlags[2] == 1) {
      weight[1] = TakeBlock(two, true);
      live[1] = two.LiveWithin(10.0);
    }
  }
  if (g_NeutronSumFlags[1] == 1) g_ReadNeutronCounts = neutrons;
  // The live time of the sum: the counts-weighted mean of the blocks' live times.
  const double weights = weight[0] + weight[1];
  g_ReadLiveTime = weights > 0.0 ? weights / (weight[0] / live[0] + weight[1] / live[1]) : 1.0;
  g_ReadRealTime = 1.0;
  g_ReadNeutronTime = 1.0;
  g_ReadNeutronAlarmLevel = 1000000.0;
  SetStart(ReadHead(frame, position).started);
  g_ReadRemark = "None";
  g_ReadCalibCoeffs[4] = gr460 ? -10.0 : -5.0;
  g_ReadCalibCoeffs[3] = gr460 ? 6.11 : 5.7;
  g_ReadCalibCoeffs[2] = gr460 ? 0.00062 : 0.00072;
  if (frame.Mode() == READER_READ_FOR_SUM) HandOverReadToSumSlot();
  return 1;
}

// The chart's window rates of one block into detector d's series at sample `sample`.
void ChartBlock(const Block& block, int d, int sample) {
  const double live = block.LiveWithin(10.0);
  g_TimeSeries.SetValue(SeriesKind::Gamma, d, sample,
                        WindowRate(block.channels, kBlockChannels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 1,
                                   kChartWindowCeiling, live));
  if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, sample,
                          WindowRate(block.channels, kBlockChannels, g_ChartNormChannelLow, g_ChartNormChannelEnd, 1,
                                     kChartWindowCeiling, live));
  }
}

int Chart(ReaderFrame& frame, const SeriesRequest& request) {
  const int record = request.record;
  const int64_t position = request.position;
  const Header header = ReadHeader(frame);
  SetLayoutCode(header);
  if (ThreeBlocks(header)) {
    ChartBlock(ReadBlock(frame, position, 2), 1, record);
    ChartBlock(ReadBlock(frame, position, 3), 2, record);
  } else {
    ChartBlock(ReadBlock(frame, position, 1), 1, record);
  }
  return record;
}

}  // namespace

int SpectrumReader::ReadGr460Binary(ShortReaderRequest request) {
  return RunSeriesReader(request.mode, {request.path, request.record, request.position},
                         {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND,
                          READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                         {Claimed, Open, Read, Chart});
}
