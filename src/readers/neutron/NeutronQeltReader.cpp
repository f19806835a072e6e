// Qelt neutron detector files: 6-byte little-endian records (a 32-bit microsecond time from the
// start of a segment and a channel word of eight front-row tubes, seven back-row tubes and an
// end-of-segment bit), either raw ("DAT") or after a 32-line text header ("NU1").  The open builds
// twelve gate histograms of 1 to 2048 us and the one-second series of both rows; the same pass
// re-analyses a sample range.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/neutron/NeutronEngine.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

using neutron::GateBin;

// Row 0 of the histograms stays empty, so a record number from 1 to kWidths is directly its row
// index.
constexpr int kWidths = kQeltHistograms - 1;
constexpr int kBinLimit = 2000;
constexpr int64_t kSampleUs = 1000000;
constexpr int kSampleCap = 99999;
// A block is 18000 bytes, or 3000 whole records, so only a short read can end inside a record.
constexpr size_t kBlockWords = 9000;
constexpr size_t kRecordBytes = 6;
constexpr uint16_t kEndOfSegment = 0x8000u;
constexpr uint16_t kTubes = 0x7FFFu;
constexpr int kHeaderLines = 32;
constexpr int kHeaderLineLimit = 100;
constexpr int kDetectWords = 300;
constexpr int kDetectLeastWords = 100;
constexpr int kDetectSingleTubes = 49;
constexpr int kDatKind = 1;
constexpr int kNu1Kind = 2;

uint16_t Word(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Gives an empty string when no line can be read, so a file that is too short fails the
// comparisons in Detect.
std::string HeaderLine(BufferedLineSource& lines, size_t keep) {
  char line[kHeaderLineLimit + 1];
  if (lines.ReadLine(line, kHeaderLineLimit) != 1) return {};
  return std::string(line).substr(0, keep);
}

// Also sets g_QeltFileKind, on which Open relies to find the first record and Record to recognise
// the end record.
int Detect(ReaderFrame& frame, const std::string& path) {
  std::string name = path;
  platform::TrimRight(name, ' ');
  if (platform::EndsWithNoCase(name, "NU1")) {
    BufferedLineSource lines(frame.File());
    const std::string first = HeaderLine(lines, 3);
    const std::string second = HeaderLine(lines, 4);
    if (first == "qel" && second == "BASE") {
      g_QeltFileKind = kNu1Kind;
      return 1;
    }
    return 0;
  }
  if (!platform::EndsWithNoCase(name, "DAT")) return 0;
  const std::string bytes = frame.ReadAt(0, 2 * kDetectWords);
  const size_t words = bytes.size() / 2;
  if (words < kDetectLeastWords) return 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int singles = 0;
  // Each record is three words with the channel word last, so this looks at words 2, 5, 8 and so
  // on, at most 100 records. At least 50 of them must show exactly one tube; the end-of-segment
  // bit is masked out first.
  for (size_t w = 2; w < words; w += 3)
    if (std::popcount(static_cast<unsigned>(Word(data + 2 * w) & kTubes)) == 1) ++singles;
  if (singles <= kDetectSingleTubes) return 0;
  g_QeltFileKind = kDatKind;
  return 1;
}

// Takes the records one at a time in file order and carries the gate bins, the current second and
// the segment state from one to the next, so one object must see the whole file, across block
// borders.
class QeltPass {
 public:
  explicit QeltPass(bool normal) : normal_(normal) {
    // Widths double from row to row: g = 0 gives 1 us and g = 11 gives 2048 us.
    for (int g = 0; g < kWidths; ++g) bins_[g].width = int64_t{1} << g;
    if (!normal_) {
      first_ = std::max(1, g_ChartFirstShown);
      last_ = g_ChartLastShown;
      inRange_ = first_ <= 1;
    }
  }
  // false at the end record.
  bool Record(uint32_t time, uint16_t channels);
  int sample = 1;
  long segments = 0;

 private:
  // None counts hits; ForSegment takes the next ordinary record as a segment's opening;
  // AfterBackStep skips records until an end-of-segment one.
  enum class Wait { None, ForSegment, AfterBackStep };
  // Times begin again from 0 in each segment, so the bins and the second start over. The hits of
  // an unfinished second are dropped, but `sample` stays, and the next segment's first full second
  // takes that number.
  void Restart() {
    for (GateBin& bin : bins_) neutron::RestartBin(bin, 0);
    sampleStart_ = 0;
    rowHits_[0] = rowHits_[1] = 0;
  }
  void NextSample() {
    if (sample < kSampleCap) {
      ++sample;
    } else {
      // The series has no room for later seconds: they all land on the last element.
      NoteReadTruncated();
    }
  }
  void Samples(int64_t time, int front, int back);

  const bool normal_;
  GateBin bins_[kWidths];
  double outside_[kQeltHistogramBins] = {};  // where the bins of samples outside the range go
  Wait wait_ = Wait::ForSegment;             // the first record opens segment 1
  int64_t lastTime_ = 0;
  int64_t sampleStart_ = 0;
  int64_t rowHits_[2] = {};
  bool inRange_ = true;
  int first_ = 1, last_ = INT32_MAX;
};

// Adds a hit to the current second, or closes that second and moves on. With sampleStart_ at 0 and
// sample 1, a hit at 3200000 us stores sample 1, stores zeros for samples 2 and 3, and begins
// sample 4 with its own tubes.
void QeltPass::Samples(int64_t time, int front, int back) {
  if (time < sampleStart_ + kSampleUs) {
    rowHits_[0] += front;
    rowHits_[1] += back;
    return;
  }
  if (normal_) neutron::StoreNeutronSample(sample, static_cast<double>(rowHits_[0]), static_cast<double>(rowHits_[1]));
  NextSample();
  sampleStart_ += kSampleUs;
  while (time >= sampleStart_ + kSampleUs) {
    if (sample >= kSampleCap) {
      // Nothing more can be stored: jump over the empty seconds at once.
      NoteReadTruncated();
      // Whole seconds only, so the start stays on the segment's one-second grid and ends less than
      // a second before `time`.
      sampleStart_ += (time - sampleStart_) / kSampleUs * kSampleUs;
      break;
    }
    if (normal_) neutron::StoreNeutronSample(sample, 0.0, 0.0);
    NextSample();
    sampleStart_ += kSampleUs;
  }
  // Re-evaluated only when the second changes; until then the constructor's value holds for sample
  // 1.
  if (!normal_) inRange_ = sample >= first_ && sample <= last_;
  rowHits_[0] = front;
  rowHits_[1] = back;
}

bool QeltPass::Record(uint32_t time, uint16_t channels) {
  // Must come before the end-of-segment test, because a channel word of 0xFFFF has that bit set
  // too.
  if (g_QeltFileKind == kNu1Kind ? time == 0xFFFFFFFFu : channels == 0xFFFFu) return false;
  if ((channels & kEndOfSegment) != 0) {
    if (wait_ == Wait::None) Restart();
    wait_ = Wait::ForSegment;
    lastTime_ = time;
    return true;
  }
  // The record that opens a segment only starts the clock; its tubes are not counted.
  if (wait_ == Wait::ForSegment) {
    ++segments;
    Restart();
    lastTime_ = 0;
    wait_ = Wait::None;
    return true;
  }
  if (wait_ == Wait::AfterBackStep) return true;
  // A time that runs backwards ends counting for the rest of the segment. Equal times are
  // accepted, so several records may share one microsecond.
  if (time < lastTime_) {
    sampleStart_ = 0;
    rowHits_[0] = rowHits_[1] = 0;
    lastTime_ = 0;
    wait_ = Wait::AfterBackStep;
    return true;
  }
  lastTime_ = time;
  // One record can hold several tubes: channel word 0x0305 has two front bits (0x05) and two back
  // bits (0x03), and adds four hits to every gate width.
  const int front = std::popcount(static_cast<unsigned>(channels & 0xFFu));
  const int back = std::popcount(static_cast<unsigned>((channels >> 8) & 0x7Fu));
  // Samples outside the range are still counted, into outside_, so that the bins keep running in
  // step with time. This comes before Samples, so a hit that opens a new second still goes by the
  // previous second's range state.
  for (int g = 0; g < kWidths; ++g)
    neutron::CountHits(bins_[g], inRange_ ? g_QeltFile.histograms[g + 1] : outside_, kBinLimit, time, front + back);
  Samples(time, front, back);
  return true;
}

// Runs the whole file through one QeltPass and leaves the results in g_QeltFile, where Read finds
// them. A re-analysis rebuilds the histograms but leaves the detector tables and the stored series
// as they are.
int Open(ReaderFrame& frame) {
  const bool normal = g_NeutronReanalysis != 1;
  ResetReadResult();
  if (normal) neutron::ResetNeutronDetectorTables("Front Row", "Back Row", 1);
  neutron::TurnDeviationPairsOff();
  g_QeltFile.realTime = 0.02;
  g_QeltFile.channelCount = 10;
  CopyBounded(g_ReadInstrumentInfo, "Neutron Qelt Data File: ");
  for (auto& row : g_QeltFile.histograms) std::fill(std::begin(row), std::end(row), 0.0);

  int64_t position = 0;
  if (g_QeltFileKind == kNu1Kind) {
    BufferedLineSource lines(frame.File());
    char line[kHeaderLineLimit + 1];
    for (int n = 0; n < kHeaderLines; ++n) lines.ReadLine(line, kHeaderLineLimit);
    // The binary records begin right after the last header line.
    position = lines.Tell();
  }
  QeltPass pass(normal);
  unsigned char block[kBlockWords * 2];
  bool reading = true;
  // `position` advances by whole records only, so a record cut off at the end of a read is read
  // again from its start. Fewer than six bytes left over give no record and end the loop.
  while (reading && frame.File().Seek(position)) {
    const size_t bytes = frame.File().Read(block, sizeof block);
    const size_t records = bytes / kRecordBytes;
    if (records == 0) break;
    for (size_t i = 0; i < records && reading; ++i) {
      const unsigned char* r = block + kRecordBytes * i;
      // The time's high word comes first, though each word is little-endian: bytes 01 00 02 00
      // give 0x00010002, or 65538 us.
      const uint32_t time = static_cast<uint32_t>(Word(r)) << 16 | Word(r + 2);
      reading = pass.Record(time, Word(r + 4));
    }
    position += static_cast<int64_t>(records * kRecordBytes);
    if (g_QuietLoad == 0) frame.StepOpenProgress(position, 2);
  }

  const double* widest = g_QeltFile.histograms[kWidths];
  // One channel count serves every width, taken from the widest gate, which can gather the most
  // hits. A highest bin of 37 gives 39, and one of 10 or less gives 12.
  g_QeltFile.channelCount = std::max(10, neutron::HighestFilledBin(widest, kBinLimit)) + 2;
  // Row 1 holds gates of 1 us, so its number of gates is the measured time in microseconds:
  // 2500000 gates make 2.5 s. In a re-analysis only gates inside the range count.
  double bins = 0.0;
  for (int n = 0; n < g_QeltFile.channelCount; ++n) bins += g_QeltFile.histograms[1][n];
  g_QeltFile.realTime = bins / 1e6;
  CopyBounded(g_ReadInstrumentInfo,
              std::string(g_ReadInstrumentInfo) + platform::FormatPrintf("   Segments = %ld", pass.segments));
  // Every record has position 0, since Read picks its histogram by record number and never goes
  // back to the file.
  for (int r = 0; r <= kWidths; ++r) g_ScanRecordPositions.Set(r, 0);
  if (normal) neutron::FinishNeutronSeries(pass.sample);
  return kWidths;
}

// Works only from what Open left in g_QeltFile; a record number outside 1 to kWidths fails with
// the read result already reset.
int Read(int record) {
  ResetReadResult();
  if (record < 1 || record > kWidths) return 0;
  g_ReadLiveTime = 0.02;
  g_ReadRealTime = g_ReadNeutronTime = g_QeltFile.realTime;
  const double* histogram = g_QeltFile.histograms[record];
  neutron::FillHistogramRead(histogram, g_QeltFile.channelCount, kBinLimit);
  const neutron::FeynmanStatistics stats = neutron::ComputeFeynman(histogram, g_QeltFile.channelCount);
  neutron::PublishFeynman(stats);
  // Matches the widths set in QeltPass: record 1 is 1 us and record 12 is 2048 us.
  g_NeutronGateWidthUs = 1 << (record - 1);
  g_ReadAnalysisText = neutron::BinWidthCaption(g_NeutronGateWidthUs, stats.y);
  g_ReadRemark = g_ReadAnalysisText;
  return 1;
}

}  // namespace

int SpectrumReader::ReadQeltData(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return Detect(frame, request.path);
      case READER_OPEN: return Open(frame);
      default: return Read(request.record);
    }
  });
}
