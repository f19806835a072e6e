// QMT list-mode files of two-detector neutron counters with a 100 ns clock: big-endian word pairs
// (channel word, time), vetoes, embedded messages and, with an "EPAR3132" first message, even
// parity over every record.  The open builds six gate histograms, or six histograms of the
// intervals between events when the time-interval display is on, and the one-second series; the
// same pass re-analyses a sample range and writes a binary copy of one.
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
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

using neutron::GateBin;

// Recognises a QMT recording, walks it in one pass and leaves the results in shared stores from
// which the six records are later served. Detect leaves the parity setting in g_QmtParityOn, which
// the pass, the export and the summary all rely on, so detection has to come before the open. Open
// drives a QmtPass, which sorts the word pairs into messages, vetoes and events and fills
// g_QmtFile.histograms. Read works from those rows alone, row 1 to 6 for record 1 to 6, and does
// not go back to the disk.
constexpr int kWidths = 6;
// In ticks of 100 ns: 10 is a 1 us gate and 20480 a 2048 us one. Open's time and rate arithmetic
// depends on the first width being exactly 1 us.
constexpr int64_t kGateTicks[kWidths] = {10, 20, 2560, 5120, 10240, 20480};
// One second of ticks, the length of one sample of the series.
constexpr int64_t kSampleTicks = 10000000;
constexpr int kSampleCap = 150000;
// An even number, so a full block never splits a word pair.
constexpr size_t kBlockWords = 8000;
// Leaves out bit 31, so a message or veto is still recognised when that bit is set.
constexpr uint32_t kChannelBits = 0x7FFFFFFFu;
// Fifteen channel bits. The same mask serves the second detector once the word is shifted down by
// 16; bit 15 between them is the external one.
constexpr uint32_t kDetector1 = 0x7FFFu;
constexpr uint32_t kExternal = 0x8000u;
constexpr uint32_t kLongestMessage = 10000;
constexpr size_t kDetectTextPiece = 3000;
constexpr int kDetectRecords = 100;
constexpr int kShownBins = 3000;
constexpr const char* kResolutions[kWidths] = {"0.1 us", "1.0 us", "10 us", "100 us", "1,000 us", "10,000 us"};

uint32_t BigEndianWord(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}
uint32_t WordAt(const std::string& bytes, size_t at) {
  return BigEndianWord(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

// Claims the file on a known text in the first message, or on 101 well-formed records. A file that
// ends sooner without such a text is refused.
int Detect(ReaderFrame& frame, const std::string& path) {
  std::string name = path;
  platform::TrimRight(name, ' ');
  if (!platform::EndsWithNoCase(name, ".QMT")) return 0;
  g_QmtParityOn = 0;
  int64_t at = 0;
  uint32_t largest = 0;
  for (int record = 0; record <= kDetectRecords; ++record) {
    const std::string words = frame.ReadAt(at, 8);
    if (words.size() < 8) return 0;
    const uint32_t w0 = WordAt(words, 0), w1 = WordAt(words, 4);
    if (w0 != 0 && w1 != 0) {
      // Times have to stay level or rise over the records examined; a step back refuses the file.
      if (record > 0 && w1 < largest) return 0;
      largest = std::max(largest, w1);
      at += 8;
      continue;
    }
    const std::string lengthBytes = frame.ReadAt(at + 8, 4);
    if (lengthBytes.size() < 4) return 0;
    const uint32_t length = WordAt(lengthBytes, 0);
    if (record == 0) {
      // Only the last piece of 3000 bytes of a long first message is looked at.
      const int64_t piece = length > kDetectTextPiece ? (length - 1) / kDetectTextPiece * kDetectTextPiece : 0;
      const std::string text = frame.ReadAt(at + 12 + piece, std::min<size_t>(kDetectTextPiece, length - piece));
      if (platform::StartsWith(text, "EPAR3132")) {
        g_QmtParityOn = 1;
        return 1;
      }
      if (platform::StartsWith(text, "UDP13232")) return 1;
    }
    // Two zero-tested words and the length word make 12 bytes, and the message text follows them.
    at += 12 + static_cast<int64_t>(length);
  }
  return 1;
}

struct QmtCounts {
  int64_t events = 0, parityErrors = 0, messages = 0, vetoes = 0, rollovers = 0, external = 0;
};

// One walk over the recording in one of three modes: a normal open, a re-analysis of a sample
// range, or an export of one. Times are only compared within a stretch; a veto or a rollover ends
// the stretch, and the next later event becomes the new origin.
class QmtPass {
 public:
  QmtPass(ReaderFrame& frame, bool normal, bool exporting, neutron::ReplacingFile* out)
      : frame_(frame), normal_(normal), exporting_(exporting), out_(out) {}
  // 1, or -1 after an over-long message.
  int Run();
  QmtCounts counts;
  // Number of the second being filled, from 1, so the completed ones number one less.
  int sample = 1;

 private:
  void Copy(uint32_t w0, uint32_t w1);
  void RestartBins(int64_t t) {
    for (GateBin& bin : bins_) neutron::RestartBin(bin, t);
  }
  void Histogram(int64_t t, int hits);
  // false: the reading ends here.
  bool Event(uint32_t w0, uint32_t w1);
  bool StoreSamples(int64_t t, int hits1, int hits2, bool& opened);

  ReaderFrame& frame_;
  const bool normal_, exporting_;
  // Borrowed from Open; null unless exporting.
  neutron::ReplacingFile* out_;
  GateBin bins_[kWidths];
  // Set while no origin exists: at the start, after a veto and after a rollover.
  bool restarting_ = true;
  int64_t last_ = 0;
  int64_t previousInterval_ = 0;
  int64_t sampleStart_ = 0;
  int64_t sampleHits_[2] = {};
  bool inRange_ = true;
  int first_ = 1, last_Sample_ = 0;
  bool selected_[2] = {};
};

// Writes the words high byte first, the order in which they were read, so the copy has the same
// layout.
void QmtPass::Copy(uint32_t w0, uint32_t w1) {
  if (!exporting_ || out_ == nullptr) return;
  const unsigned char bytes[8] = {static_cast<unsigned char>(w0 >> 24), static_cast<unsigned char>(w0 >> 16),
                                  static_cast<unsigned char>(w0 >> 8),  static_cast<unsigned char>(w0),
                                  static_cast<unsigned char>(w1 >> 24), static_cast<unsigned char>(w1 >> 16),
                                  static_cast<unsigned char>(w1 >> 8),  static_cast<unsigned char>(w1)};
  out_->Write(bytes, sizeof bytes);
}

void QmtPass::Histogram(int64_t t, int hits) {
  if (g_TimeIntervalDisplay == 1) {
    // A gap of 251 ticks gives d = 250, counted in bin 250 of row 1, bin 25 of row 2, bin 2 of row
    // 3 and bin 0 of the rest. A gap too long for a fine row still lands in a coarser one.
    int64_t d = t - previousInterval_ - 1;
    for (int r = 1; r <= kWidths; ++r, d /= 10)
      if (d >= 0 && d < kShownBins) g_QmtFile.histograms[r][d] += 1;
    previousInterval_ = t;
    return;
  }
  for (int g = 0; g < kWidths; ++g)
    neutron::CountHits(bins_[g], g_QmtFile.histograms[g + 1], kShownBins + 1, t, hits);
}

// Adds the hits to the current second, or closes every second that has passed. Returns false once
// the event lies beyond the chosen range, and sets opened when it is the first one inside.
bool QmtPass::StoreSamples(int64_t t, int hits1, int hits2, bool& opened) {
  if (t < sampleStart_ + kSampleTicks) {
    sampleHits_[0] += hits1;
    sampleHits_[1] += hits2;
    return true;
  }
  // Seconds without events are stored as zeros. With a start of 0 and t = 25,000,000, sample 1
  // gets its hits, sample 2 gets zero, and the event goes to sample 3.
  do {
    if (normal_) neutron::StoreNeutronSample(sample, static_cast<double>(sampleHits_[0]), static_cast<double>(sampleHits_[1]));
    sampleHits_[0] = sampleHits_[1] = 0;
    // At the cap the number stays put, so later seconds reuse the last slot instead of running
    // past it.
    if (sample < kSampleCap) ++sample;
    sampleStart_ += kSampleTicks;
  } while (t >= sampleStart_ + kSampleTicks);
  const bool inside = sample >= first_ && sample <= last_Sample_;
  if (inRange_ && !inside) return false;
  if (!inRange_ && inside) {
    inRange_ = true;
    opened = true;
    // The opening event is only the origin for intervals and gates; Event leaves it out of the
    // histograms.
    previousInterval_ = t;
    RestartBins(t);
  }
  sampleHits_[0] = hits1;
  sampleHits_[1] = hits2;
  return true;
}

bool QmtPass::Event(uint32_t w0, uint32_t w1) {
  if (inRange_) ++counts.events;
  // Parity covers both words together. A failing record still counts as an event, but nothing else
  // is taken from it and last_ stays as it was.
  if (g_QmtParityOn == 1 && ((std::popcount(w0) + std::popcount(w1)) & 1) != 0) {
    if (inRange_) ++counts.parityErrors;
    return true;
  }
  const int low = std::popcount(w0 & kDetector1);
  const int high = std::popcount((w0 >> 16) & kDetector1);
  if (high > 0) g_NeutronSecondDetectorSeen = 1;
  if (!exporting_ && inRange_) {
    // Each step clears the lowest set bit. Bits 0 to 14 go to entries 1 to 15 and bits 16 to 30 to
    // entries 16 to 30, so 0x00010001 raises entries 1 and 16.
    for (uint32_t bits = w0 & kDetector1; bits != 0; bits &= bits - 1) ++g_NeutronChannelCounts[std::countr_zero(bits) + 1];
    for (uint32_t bits = w0 & (kDetector1 << 16); bits != 0; bits &= bits - 1) ++g_NeutronChannelCounts[std::countr_zero(bits)];
  }
  const int64_t t = w1;
  // An equal time counts as a rollover too. The event supplies no origin; the next one with a
  // later time does.
  if (t <= last_) {
    if (inRange_) ++counts.rollovers;
    restarting_ = true;
    last_ = t;
    previousInterval_ = 0;
    Copy(w0, w1);
    return true;
  }
  if ((w0 & kExternal) != 0 && inRange_) ++counts.external;
  if (restarting_) {
    restarting_ = false;
    RestartBins(t);
    // The unfinished second is dropped, and its sample number is used again for the second that
    // starts here.
    sampleStart_ = t;
    sampleHits_[0] = sampleHits_[1] = 0;
    last_ = previousInterval_ = t;
    Copy(w0, w1);
    return true;
  }
  last_ = t;
  bool opened = false;
  if (!StoreSamples(t, low, high, opened)) {
    // The event that ends the range is still copied before the reading stops.
    Copy(w0, w1);
    return false;
  }
  if (opened) {
    Copy(w0, w1);
    return true;
  }
  if (!inRange_) return true;
  if (exporting_) {
    Copy(w0, w1);
    return true;
  }
  const int hits = (selected_[0] ? low : 0) + (selected_[1] ? high : 0);
  Histogram(t, hits);
  return true;
}

int QmtPass::Run() {
  selected_[0] = g_ChartNeutronSelected[1] == 1;
  selected_[1] = g_ChartNeutronSelected[2] == 1;
  for (int g = 0; g < kWidths; ++g) bins_[g].width = kGateTicks[g];
  if (!normal_) {
    first_ = std::max(1, g_ChartFirstShown);
    last_Sample_ = g_ChartLastShown;
    // When the whole series is shown, one more sample is admitted, so the events after the last
    // complete second are included: 50 samples shown as 1 to 50 give a range of 1 to 51.
    if (first_ == 1 && g_ChartLastShown >= g_ChartSampleCount) ++last_Sample_;
    inRange_ = first_ == 1;
  } else {
    last_Sample_ = INT32_MAX;
  }
  int64_t position = 0;
  unsigned char block[kBlockWords * 4];
  while (true) {
    if (!frame_.File().Seek(position)) break;
    const size_t words = frame_.File().Read(block, sizeof block) / 4;
    if (words < 2) break;
    size_t i = 0;
    int64_t next = -1;  // where a message sends the reading on
    for (; i + 1 < words; i += 2) {
      const uint32_t w0 = BigEndianWord(block + 4 * i), w1 = BigEndianWord(block + 4 * (i + 1));
      if ((w0 & kChannelBits) == 0 && w1 == 0) {
        const int64_t record = position + static_cast<int64_t>(4 * i);
        // The length word lies outside this block, so the next read starts at this record and
        // brings it in.
        if (i + 2 >= words) {
          next = record;
          break;
        }
        const uint32_t length = BigEndianWord(block + 4 * (i + 2));
        // The counts and histograms gathered so far stay in place; Open still finishes its work
        // before it returns -1.
        if (length > kLongestMessage) return -1;
        if (inRange_) ++counts.messages;
        // The text may end anywhere, so reading resumes with a new seek just behind it rather than
        // at the next pair in the block.
        next = record + 12 + length;
        break;
      }
      if ((w0 & kChannelBits) == 0) {
        if (g_QmtParityOn == 1 && ((std::popcount(w0) + std::popcount(w1)) & 1) != 0) {
          if (inRange_) {
            ++counts.parityErrors;
            ++counts.events;
          }
          continue;
        }
        if (inRange_) ++counts.vetoes;
        restarting_ = true;
        last_ = w1;
        previousInterval_ = 0;
        Copy(w0, w1);
        continue;
      }
      if (!Event(w0, w1)) return 1;
    }
    // Without a message, i stands behind the last whole pair; an odd trailing word is read again
    // and then ends the loop.
    const int64_t after = next >= 0 ? next : position + static_cast<int64_t>(4 * i);
    if (after <= position) break;  // a message record with no length before the end of the file
    position = after;
    if (g_QuietLoad == 0) frame_.StepOpenProgress(position, 2);
  }
  return 1;
}

std::string Line(const char* label, const std::string& value) {
  return platform::FormatPrintf("%s%s %60s", label, value.c_str(), "");
}

std::string Summary(const QmtCounts& c) {
  const std::string blanks(60, ' ');
  std::string text = (g_NeutronReanalysis == 1 ? "Re-Analyze Summary:" : "QMT Data Summary:") + blanks;
  text += Line("--- Events:         ", neutron::ThousandsText(c.events));
  if (g_QmtParityOn != 1) {
    text += Line("--- Parity Errors: ", "Turned Off");
  } else if (c.parityErrors == 0) {
    text += "--- Parity Errors: 0 " + blanks;
  } else {
    // Errors are not zero here, and each was also counted as an event, so the ratio is at least 1:
    // 10,000 events with 4 errors read "1 in 2,500".
    text += platform::FormatPrintf("--- Parity Errors: %s  ( 1 in %s )%s", neutron::ThousandsText(c.parityErrors).c_str(),
                                   neutron::ThousandsText(c.events / c.parityErrors).c_str(), blanks.c_str());
  }
  text += Line("--- Messages:    ", neutron::ThousandsText(c.messages));
  text += Line("--- Vetos:           ", neutron::ThousandsText(c.vetoes));
  text += Line("--- Rollovers:    ", neutron::ThousandsText(c.rollovers));
  text += Line("--- Ext. Detector Cnts:    ", neutron::ThousandsText(c.external));
  return text;
}

// Returns the six records, -1 after an over-long message, -2 when a re-analysis has no usable
// detector selected, or 0 when the export file cannot be opened. Only a normal open rebuilds the
// detector tables and the sample series.
int Open(ReaderFrame& frame, const std::string& path) {
  const bool exporting = g_ListModeExportMode == 1;
  const bool normal = g_NeutronReanalysis != 1 && !exporting;
  ResetReadResult();
  if (normal) neutron::ResetNeutronDetectorTables("Det. #1", "Det. #2", 1);
  g_ReadDeviationPairsOn = 0;
  g_PrimaryCalibration.pairs.on = 0;
  g_SecondCalibration.pairs.on = 0;
  g_QmtFile.realTime = 0.02;
  g_QmtFile.channelCount = 10;
  CopyBounded(g_ReadInstrumentInfo, "Neutron QMT Data File: ");
  if (g_NeutronReanalysis == 1) {
    const bool usable = g_NeutronSecondDetectorSeen == 0 ? g_ChartNeutronSelected[1] == 1
                                                          : g_ChartNeutronSelected[1] == 1 || g_ChartNeutronSelected[2] == 1;
    if (!usable) return -2;
  }
  neutron::ReplacingFile out;
  if (exporting && !out.Open(g_ListModeExportPath, path)) {
    ShowReaderSystemError(out.Error(), "Could Not Open File", g_ListModeExportPath);
    return 0;
  }
  if (!exporting) std::fill(std::begin(g_NeutronChannelCounts), std::end(g_NeutronChannelCounts), 0u);
  for (auto& row : g_QmtFile.histograms) std::fill(std::begin(row), std::end(row), 0.0);
  if (exporting && g_QmtParityOn == 1) {
    // A zero word pair, the length 8 and the text, so that Detect switches parity on for the copy
    // as well.
    const unsigned char message[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 'E', 'P', 'A', 'R', '3', '1', '3', '2'};
    out.Write(message, sizeof message);
  }

  QmtPass pass(frame, normal, exporting, exporting ? &out : nullptr);
  const int result = pass.Run();
  if (exporting && !out.Finish()) ShowReaderSystemError(out.Error(), "Could Not Write File", g_ListModeExportPath);

  const int highest = neutron::HighestFilledBin(g_QmtFile.histograms[kWidths], kShownBins);
  // The widest gate collects the most hits, so its highest filled bin sets one channel count for
  // all six records, 12 at the least.
  g_QmtFile.channelCount = std::max(10, highest) + 2;
  double bins = 0.0;
  for (int n = 0; n < g_QmtFile.channelCount; ++n) bins += g_QmtFile.histograms[1][n];
  // Each entry of row 1 is a 1 us gate, so 2,500,000 gates make 2.5 seconds.
  g_QmtFile.realTime = bins / 1e6;
  g_ReadAnalysisText = Summary(pass.counts);
  g_NeutronChannelCounts[32] = static_cast<uint32_t>(pass.counts.external);
  if (normal) {
    int samples = pass.sample - 1;
    // No full second was completed, so one sample is made from the share of 1 us gates with hits:
    // 1,000 filled among 500,000 gates gives 1,000 / 0.5 s = 2,000 per second.
    if (samples < 1) {
      samples = 1;
      double filled = 0.0;
      for (int n = 1; n < g_QmtFile.channelCount; ++n) filled += g_QmtFile.histograms[1][n];
      // An empty histogram gives no rate rather than 0 / 0.
      neutron::StoreNeutronSample(1, bins > 0.0 ? filled / (bins / 1e6) : 0.0, 0.0);
    }
    for (int s = 1; s <= samples; ++s) g_ScanRecordPositions.Set(s, 0);
    neutron::FinishNeutronSeries(samples);
    if (g_NeutronSecondDetectorSeen == 1) g_NeutronDetectorOn[2] = g_ChartNeutronSelected[2] = 1;
  }
  return result < 0 ? -1 : kWidths;
}

// Needs an earlier Open, made with the same g_TimeIntervalDisplay, since that setting decides
// whether the rows hold intervals or gate counts.
int Read(int record) {
  ResetReadResult();
  if (record < 1 || record > kWidths) return 0;
  g_ReadLiveTime = 0.02;
  g_ReadRealTime = g_ReadNeutronTime = g_QmtFile.realTime;
  const double* histogram = g_QmtFile.histograms[record];
  if (g_TimeIntervalDisplay == 1) {
    // The display ends at the last filled bin but never below 100.
    int shown = 100;
    for (int n = kShownBins - 1; n > 100; --n)
      if (histogram[n] > 0) {
        shown = n;
        break;
      }
    neutron::FillHistogramRead(histogram, kShownBins, kShownBins);
    SetReadChannelCount(shown);
    g_ReadAnalysisText = platform::FormatPrintf(" TIA Bin Width = %s    ", kResolutions[record - 1]);
  } else {
    neutron::FillHistogramRead(histogram, g_QmtFile.channelCount, kShownBins);
    const neutron::FeynmanStatistics stats = neutron::ComputeFeynman(histogram, g_QmtFile.channelCount);
    neutron::PublishFeynman(stats);
    // Ticks to microseconds: 2560 becomes 256.
    g_NeutronGateWidthUs = static_cast<int>(kGateTicks[record - 1] / 10);
    g_ReadAnalysisText = neutron::BinWidthCaption(g_NeutronGateWidthUs, stats.y);
  }
  g_ReadRemark = g_ReadAnalysisText;
  return 1;
}

}  // namespace

int SpectrumReader::ReadQmtList(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return Detect(frame, request.path);
      case READER_OPEN: return Open(frame, request.path);
      default: return Read(request.record);
    }
  });
}
