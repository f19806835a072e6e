// LMX list-mode files of neutron multiplicity counters: a text header of key lines, then a
// little-endian stream of events (channel word, clock) and flag records (0, clock, code, clock).
// The open turns the stream into six multiplicity histograms and a one-second count-rate series;
// a read shows one histogram.  The same pass re-analyses a sample range chosen in the chart and
// writes the dump and exports of NeutronLmxOutput.h.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/neutron/NeutronEngine.h"
#include "readers/neutron/NeutronLmxHeader.h"
#include "readers/neutron/NeutronLmxOutput.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

using neutron::GateBin;

constexpr const char kMagic[] = "ListModeDataFileVersion";
// The terminating zero of the literal is not part of the file's text.
constexpr size_t kMagicBytes = sizeof(kMagic) - 1;
// In nanoseconds; Run converts them to whole clock ticks. Their order is the order of the
// histograms and of the records 1 to 6.
constexpr double kGateWidthsNs[kLmxGateWidths] = {1000, 20096, 256000, 512000, 1024000, 2163584};
constexpr size_t kBlockWords = 8000;
// CountHits leaves out bins with this many hits or more, which keeps its index inside the
// histogram.
constexpr int64_t kBinLimit = kLmxHistogramBins;
// The last element of the time series that is filled; later samples land on it.
constexpr int kSampleCap = 150000;
// The loader's messages and the dump's Error lines are chosen by these same numbers, so they must
// change together.
constexpr int kStopInsideGate = -13, kStopClockBack = -14, kStopSameClock = -15, kStopGateEndAlone = -16;
constexpr int kOutputFailed = -111;
// A tick of more than a second still gives samples one tick long; a tick is refused only when it
// is not a positive number.
constexpr double kNsPerSecond = 1e9;

// Accepts a file that starts with the version key, has a colon within 50 characters after it and
// names both the instrument model and neutron multiplicity in the text that follows.
int Detect(ReaderFrame& frame) {
  if (frame.ReadAt(0, kMagicBytes) != kMagic) return 0;
  std::string text = frame.ReadAt(kMagicBytes, 500);
  if (!text.empty()) text.pop_back();
  const size_t colon = text.find(':');
  return platform::Contains(text, "Neutron Multiplicity") && platform::Contains(text, "InstrumentModel") &&
                 colon != std::string::npos && colon <= 50
             ? 1
             : 0;
}

// A time past the 64-bit range stays at its end, so comparisons with sample ends do not see a
// wrapped, negative time.
int64_t HeldAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? INT64_MAX : out;
}

// Each byte is widened to unsigned before its shift, so a high top byte does not reach a sign bit.
// The bytes 01 02 00 00 give 513.
uint32_t LittleEndianWord(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The open's sample range: the whole file in a normal load, else the chart's chosen samples.
struct Range {
  bool whole = true;
  // Sample numbers count from 1, and both ends belong to the range.
  int first = 1;
  int last = 0;
  bool toEnd = true;  // runs to the file's end
  bool open = true;
  int64_t start = 0;  // tick at which it opened
};

// One pass over the event stream, used once per open. Run feeds the records to Event and
// FlagRecord; both let PassSamples close the samples that ended before a record's time, which may
// open or close the range, and then count into the bins. The frame, header and output are held by
// reference and must outlive the pass. Open reads the public results after Run.
class LmxPass {
 public:
  LmxPass(ReaderFrame& frame, const neutron::LmxHeader& header, neutron::LmxOutput& out, bool normal)
      : frame_(frame), header_(header), out_(out), normal_(normal) {}

  int Run();

  // The results the summary and the times take.
  int64_t rangeEvents = 0, hits = 0, rollovers = 0, gates = 0;
  // Time spent in gates within the range, which Read later subtracts to get the live time.
  int64_t gateTicks = 0;
  // The ticks of the rollovers so far; a record's time is base plus its clock.
  int64_t base = 0;
  // The last clock seen, against which the next event is checked; a rollover sets it back to 0.
  uint32_t previous = 0;
  // Goes on counting past kSampleCap, where sample_ stops, because the range limits are compared
  // with it.
  int64_t closedSamples = 0;
  int64_t sampleLength = 1;

 private:
  // false: the pass ends here (the range closed).
  bool PassSamples(int64_t t);
  bool CloseOneSample();
  void OpenRange();
  void CloseBinsAt(int64_t t);
  void RestartBins(int64_t t);
  int Event(uint32_t word, uint32_t clock);
  // 1: go on; 0: stop reading (End of Data); negative: a stop code.
  int FlagRecord(uint32_t clock, int32_t code, uint32_t copy);
  int Stop(int code, uint32_t value, uint32_t clock);

  ReaderFrame& frame_;
  const neutron::LmxHeader& header_;
  neutron::LmxOutput& out_;
  // True for a plain load; a re-analysis or an export leaves the time series as it is.
  const bool normal_;
  Range range_;
  GateBin bins_[kLmxGateWidths];
  int64_t step_ = 0;
  // The tick at which the sample in progress ends; a gate moves it back by the gate's length.
  int64_t nextSampleEnd_ = 0;
  int sample_ = 1;
  int64_t sampleHits_[2] = {};
  // Counts the file's events outside the range as well, so dump lines carry the number in the
  // file, while rangeEvents covers the range alone.
  int64_t events_ = 0;
  bool inGate_ = false;
  int64_t gateStart_ = 0;
  // Set when the range closed or End of Data came; it ends the read loop and keeps the end record
  // from being written twice.
  bool ended_ = false;
  bool selected_[2] = {};
  uint32_t keep_ = 0;
};

// Hits of the bins in progress are dropped without being counted.
void LmxPass::RestartBins(int64_t t) {
  for (GateBin& bin : bins_) neutron::RestartBin(bin, t);
}

// Counts the bins that t completed; a bin that ends after t stays in progress.
void LmxPass::CloseBinsAt(int64_t t) {
  for (int g = 0; g < kLmxGateWidths; ++g) neutron::CountHits(bins_[g], g_LmxFile.histograms[g], kBinLimit, t, 0);
}

void LmxPass::OpenRange() {
  range_.open = true;
  // CloseOneSample has already moved nextSampleEnd_ on, so one length less is the start of the
  // sample now beginning.
  range_.start = nextSampleEnd_ - sampleLength;
  RestartBins(range_.start);
  if (out_.IsText()) out_.Separator(range_.first);
}

// Sample s is complete: it goes to the series (normal load only) and the range rules apply.
bool LmxPass::CloseOneSample() {
  if (normal_) neutron::StoreNeutronSample(sample_, static_cast<double>(sampleHits_[0]), static_cast<double>(sampleHits_[1]));
  sampleHits_[0] = sampleHits_[1] = 0;
  if (sample_ < kSampleCap) ++sample_;
  ++closedSamples;
  nextSampleEnd_ = HeldAdd(nextSampleEnd_, sampleLength);
  if (range_.open && out_.IsText() && closedSamples + 1 <= range_.last) out_.Separator(static_cast<int>(closedSamples + 1));
  // A range starting at sample 3 opens once 2 samples are closed. The upper test keeps it from
  // opening beyond its last sample.
  if (!range_.open && closedSamples >= range_.first - 1 && closedSamples < range_.last) OpenRange();
  if (range_.open && !range_.toEnd && closedSamples >= range_.last) {
    // The end of the sample just closed, since nextSampleEnd_ already belongs to the following
    // one.
    const int64_t end = nextSampleEnd_ - sampleLength;
    CloseBinsAt(end);
    if (out_.IsBinary()) out_.EndOfData(end - range_.start);
    range_.open = false;
    ended_ = true;
    return false;
  }
  return true;
}

bool LmxPass::PassSamples(int64_t t) {
  // With samples of 100 ticks and the next end at 100, t = 250 closes the samples ending at 100
  // and 200 and leaves 300. A time equal to an end belongs to the next sample.
  while (t >= nextSampleEnd_) {
    if (!CloseOneSample()) return false;
    // Past the cap every further empty sample lands on the same element: pass them at once, up
    // to the next sample at which the range opens or closes.
    if (closedSamples >= kSampleCap && t >= nextSampleEnd_) {
      int64_t skip = (t - nextSampleEnd_) / sampleLength;
      // Stops one sample short, so that CloseOneSample handles the boundary itself. With 150000
      // closed and the range starting at sample 200001, at most 49999 are skipped, and the next
      // close opens the range.
      if (!range_.open && range_.first - 1 > closedSamples) skip = std::min<int64_t>(skip, range_.first - 1 - closedSamples - 1);
      if (!range_.toEnd && range_.last > closedSamples) skip = std::min<int64_t>(skip, range_.last - closedSamples - 1);
      if (skip > 0) {
        // The skipped samples held no hits, so the shared last element ends up as 0.
        if (normal_) neutron::StoreNeutronSample(sample_, 0.0, 0.0);
        closedSamples += skip;
        nextSampleEnd_ = HeldAdd(nextSampleEnd_, skip * sampleLength);
      }
    }
  }
  return true;
}

int LmxPass::Stop(int code, uint32_t value, uint32_t clock) {
  if (range_.open && out_.IsText()) out_.Stop(code, value, clock);
  // The code is handed back so that callers can log the stop and return it in one statement.
  return code;
}

int LmxPass::Event(uint32_t word, uint32_t clock) {
  // Events are not allowed between a Gate Start and its Gate End.
  if (inGate_) return Stop(kStopInsideGate, word, clock);
  // previous is 0 at the start and after a rollover, so an event at clock 0 must not count as a
  // repeated tick; a clock of 0 skips the test.
  if (clock != 0 && clock <= previous) return Stop(clock < previous ? kStopClockBack : kStopSameClock, word, clock);
  previous = clock;
  const int64_t t = HeldAdd(base, clock);
  // Comes before the counting, so the hits go to the sample that contains t and the range state is
  // the one valid at t.
  if (!PassSamples(t)) return 0;
  ++events_;
  if (!range_.open) return 1;
  ++rangeEvents;
  if (out_.OutputKind() != neutron::LmxOutput::Kind::None) out_.Event(events_, word, clock, t - range_.start);
  // Counts events, not channels: an event with several inactive channels adds one. Those channels
  // are removed by keep_ below.
  if ((word & g_ListModeChannelMask) != 0) ++g_ListModeMaskedEvents;
  // Clearing the lowest set bit visits one channel at a time, numbered from 1: the word 0x11 adds
  // to channels 1 and 5. The counts use the word as read, before keep_.
  for (uint32_t bits = word; bits != 0; bits &= bits - 1) ++g_NeutronChannelCounts[std::countr_zero(bits) + 1];
  const uint32_t counted = word & keep_;
  // The low 16 channels are detector 1, the high 16 detector 2. With both selected and no channel
  // removed, 0x00030001 gives 1 and 2 hits, so k = 3.
  const int low = selected_[0] ? std::popcount(counted & 0xFFFFu) : 0;
  const int high = selected_[1] ? std::popcount(counted >> 16) : 0;
  sampleHits_[0] += low;
  sampleHits_[1] += high;
  const int k = low + high;
  hits += k;
  if (k > 0)
    for (int g = 0; g < kLmxGateWidths; ++g) neutron::CountHits(bins_[g], g_LmxFile.histograms[g], kBinLimit, t, k);
  return 1;
}

int LmxPass::FlagRecord(uint32_t clock, int32_t code, uint32_t copy) {
  const bool known = code == 1 || code == 2 || code == 3 || code == -1;
  if (!known || code == 1) {
    // Text only: a binary output makes its own rollovers from the relative times.
    if (range_.open && out_.IsText()) out_.Flag(code, clock, 0);
    if (code == 1 && range_.open) ++rollovers;
    // Added outside the range too, since the times of later records depend on it.
    if (code == 1) base = HeldAdd(base, step_);
    if (!known) g_ListModeUnknownFlag = code;
    // After a rollover the clock starts again from low values, which Event would otherwise refuse;
    // after an unknown flag the record's last word becomes the reference.
    previous = known ? 0 : copy;
    return 1;
  }
  if (code == 3 && !inGate_) {
    // A Gate End without a start is accepted only before the first event; the gate then counts as
    // running from tick 0.
    if (events_ > 0) return Stop(kStopGateEndAlone, static_cast<uint32_t>(code), clock);
    gateStart_ = 0;
    inGate_ = true;
  }
  previous = clock;
  const int64_t t = HeldAdd(base, clock);
  if (code == 2) {
    inGate_ = true;
    if (range_.open) ++gates;
    gateStart_ = t;
    if (!PassSamples(t)) return 0;
    if (range_.open) {
      // Bins complete at the gate's start are counted now; the Gate End restarts the bins and
      // drops what is unfinished.
      CloseBinsAt(t);
      if (out_.OutputKind() != neutron::LmxOutput::Kind::None) out_.Flag(code, clock, t - range_.start);
    }
    return 1;
  }
  if (code == 3) {
    inGate_ = false;
    if (range_.open) {
      gateTicks += t - gateStart_;
      if (out_.OutputKind() != neutron::LmxOutput::Kind::None) out_.Flag(code, clock, t - range_.start);
    }
    // Time in a gate is not counting time, so the sample is extended by it: with its end at 1000,
    // a gate from 300 to 500 moves the end to 1200.
    nextSampleEnd_ = HeldAdd(nextSampleEnd_, t - gateStart_);
    RestartBins(t);
    return 1;
  }
  // End of Data.
  g_ListModeEndFlagSeen = 1;
  if (range_.open && out_.IsText()) out_.Flag(code, clock, t - range_.start);
  if (inGate_) {
    inGate_ = false;
    // Data ending inside a gate still adds the gate's time, but closes no sample, because no
    // counting time has passed.
    if (range_.open) gateTicks += t - gateStart_;
  } else {
    if (!PassSamples(t)) return 0;
    // A range to the file's end counts the bins completed by t; a bounded range goes only to the
    // end of its last whole sample.
    if (range_.open) CloseBinsAt(range_.toEnd ? t : nextSampleEnd_ - sampleLength);
  }
  if (range_.open && out_.IsBinary()) out_.EndOfData(t - range_.start);
  ended_ = true;
  return 0;
}

int LmxPass::Run() {
  selected_[0] = g_ChartNeutronSelected[1] == 1;
  selected_[1] = g_ChartNeutronSelected[2] == 1;
  // A channel is counted only if it is both active and chosen for analysis.
  keep_ = header_.activeChannels & header_.analysisChannels;
  step_ = header_.clockWidth >= 63 ? 0 : int64_t{1} << header_.clockWidth;
  // The ticks in one second: 10000000 for a tick of 100 ns, and at least 1, so that divisions by
  // it are defined.
  sampleLength = std::max<int64_t>(1, neutron::WholeInt64(kNsPerSecond / header_.tickNs));
  for (int g = 0; g < kLmxGateWidths; ++g) {
    // Rounded to the nearest tick: at 100 ns, 20096 ns is 200.96 ticks and becomes 201. A width is
    // at least 1 because CountHits divides by it.
    bins_[g].width = std::max<int64_t>(1, neutron::WholeInt64(kGateWidthsNs[g] / header_.tickNs + 0.5));
    g_LmxFile.gateTicks[g] = bins_[g].width;
  }
  RestartBins(0);
  nextSampleEnd_ = sampleLength;
  if (!normal_) {
    range_.whole = false;
    range_.first = std::max(1, g_ChartFirstShown);
    range_.last = g_ChartLastShown;
    // A selection covering the chart's samples runs to the data's end, so the unfinished last
    // sample is included.
    range_.toEnd = range_.first == 1 && range_.last >= g_ChartSampleCount;
    // A later start leaves the range closed until CloseOneSample opens it.
    range_.open = range_.first == 1;
  } else {
    range_.last = INT32_MAX;
  }
  if (range_.open && out_.IsText()) out_.Separator(1);

  int64_t position = header_.dataStart;
  unsigned char block[kBlockWords * 4];
  const int64_t length = frame_.Length();
  while (!ended_) {
    if (!frame_.File().Seek(position)) break;
    const size_t bytes = frame_.File().Read(block, sizeof block);
    const size_t words = bytes / 4;
    if (words <= 3) break;
    size_t i = 0;
    while (i < words) {
      const uint32_t w0 = LittleEndianWord(block + 4 * i);
      // A zero first word marks a four-word flag record; another value is an event's channel word
      // followed by its clock.
      if (w0 != 0) {
        if (i + 1 >= words) break;
        const int r = Event(w0, LittleEndianWord(block + 4 * (i + 1)));
        i += 2;
        if (r < 0) return r;
        // Zero is returned only after ended_ was set, so the outer loop stops as well.
        if (r == 0) break;
      } else {
        if (i + 3 >= words) break;  // read whole from the next block
        const int r = FlagRecord(LittleEndianWord(block + 4 * (i + 1)),
                                 static_cast<int32_t>(LittleEndianWord(block + 4 * (i + 2))),
                                 LittleEndianWord(block + 4 * (i + 3)));
        i += 4;
        if (r < 0) return r;
        if (r == 0) break;
      }
    }
    if (i == 0) break;
    // Advances by the words used. If a flag record starts at word 7998 of 8000, the next block
    // begins there and holds it whole.
    position += static_cast<int64_t>(4 * i);
    if (g_QuietLoad == 0 && length > 0) frame_.StepOpenProgress(position, 2);
  }
  // A range still open when the data ran out ends its binary output where the data ended.
  if (!ended_ && range_.open && out_.IsBinary()) out_.EndOfData(HeldAdd(base, previous) - range_.start);
  // Running out of data is no failure here; g_ListModeEndFlagSeen stays 0, from which the loader
  // makes its warning.
  return 1;
}

std::string SummaryLine(const char* label, int64_t value) {
  return platform::FormatPrintf("%s%s %60s", label, neutron::ThousandsText(value).c_str(), "");
}

// Where the pass writes besides its analysis, and whether that could be opened.
bool OpenOutput(neutron::LmxOutput& out, const neutron::LmxHeader& header, const std::string& path) {
  using Kind = neutron::LmxOutput::Kind;
  // An export takes precedence over the diagnostics dump; mode 1 is binary, higher modes are text.
  if (g_ListModeExportMode > 0) {
    const Kind kind = g_ListModeExportMode == 1 ? Kind::Binary : Kind::Text;
    return out.Open(kind, g_ListModeExportPath, path, header.lines, header.clockWidth);
  }
  if (g_ListModeDumpRequested != 1) return true;
  platform::Host().MessageBeep(platform::MB_OK);
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return true;
  // Kept in the export path so that a failure message can name this file.
  g_ListModeExportPath = path.substr(0, slash + 1) + "Diagnostics.txt";
  return out.Open(Kind::Text, g_ListModeExportPath, path, header.lines, header.clockWidth);
}

int Open(ReaderFrame& frame, const std::string& path) {
  // Only a plain load resets the detector tables and fills the time series; the other passes work
  // with the selection made in the chart.
  const bool normal = g_NeutronReanalysis != 1 && g_ListModeExportMode <= 0;
  // Cleared before the header is parsed, so an early return leaves no values of a previous file
  // for the loader's messages.
  g_ListModeChannelMask = 0;
  g_ListModeEndFlagSeen = 0;
  g_ListModeMaskedEvents = 0;
  ResetReadResult();
  g_ReadLostEvents = 0;
  if (normal) neutron::ResetNeutronDetectorTables("Det#1  ", "Det#2  ", 0);
  g_ReadDeviationPairsOn = 0;
  g_PrimaryCalibration.pairs.on = 0;
  g_SecondCalibration.pairs.on = 0;

  const neutron::LmxHeader header = neutron::ParseLmxHeader(frame.ReadAt(0, neutron::kLmxHeaderBytes), "Neutron LMX Data File: ");
  CopyBounded(g_ReadInstrumentInfo, header.instrument);
  if (!header.complete) return -1;
  // A tick that is no positive number would give no widths and no samples.
  if (!(header.tickNs > 0.0) || !std::isfinite(header.tickNs)) return -1;
  g_ListModeChannelMask = ~header.activeChannels;
  g_ReadLostEvents = static_cast<uint64_t>(header.fifoLost);
  // Tests for an active channel above 16: 0xFFFF leaves detector 2 off, 0x1FFFF turns it on. This
  // must precede Run, which reads the selection.
  if (normal && header.activeChannels >= 0x10000u) {
    g_ChartNeutronSelected[2] = 1;
    g_NeutronDetectorOn[2] = 1;
  }
  g_LmxFile.tickNs = header.tickNs;
  g_LmxFile.date = header.date;
  g_LmxFile.time = header.time;
  g_LmxFile.description = header.description;
  // CountHits adds to the elements, so a re-analysis without this would pile up on the previous
  // pass.
  for (auto& histogram : g_LmxFile.histograms) std::fill(std::begin(histogram), std::end(histogram), 0);

  neutron::LmxOutput out;
  if (!OpenOutput(out, header, path)) return kOutputFailed;
  std::fill(std::begin(g_NeutronChannelCounts), std::end(g_NeutronChannelCounts), 0u);
  g_ListModeUnknownFlag = 4444;

  LmxPass pass(frame, header, out, normal);
  const int result = pass.Run();
  // Finished before the result is looked at, so the dump of a stopped pass, with its Error line,
  // still reaches its target.
  const bool written = out.Finish();
  if (result < 0) return result;
  if (!written) return kOutputFailed;
  if (g_ListModeExportMode > 0) return 1;

  g_ReadAnalysisText = platform::FormatPrintf("%s%60s", g_NeutronReanalysis == 1 ? "Re-Analyze Summary:" : "LMX Data Summary:", "") +
                       SummaryLine("--- Events:         ", pass.rangeEvents) +
                       SummaryLine("--- Counts:         ", pass.hits) +
                       SummaryLine("--- Rollovers:      ", pass.rollovers) +
                       SummaryLine("--- Gates:           ", pass.gates) +
                       SummaryLine("--- Chan16 Cnts: ", g_NeutronChannelCounts[16]) +
                       SummaryLine("--- Chan32 Cnts: ", g_NeutronChannelCounts[32]);
  const double tick = header.tickNs / kNsPerSecond;
  g_LmxFile.gateTime = static_cast<double>(pass.gateTicks) * tick;
  if (normal) {
    g_LmxFile.realTime = (static_cast<double>(pass.previous) + static_cast<double>(pass.base)) * tick;
    const int highest = neutron::HighestFilledBin(g_LmxFile.histograms[kLmxGateWidths - 1], kLmxHistogramBins);
    // The widest gate sets the channel count for all six histograms, since its bins span the
    // longest time. A highest filled bin of 12 gives 15 channels, and one of 2 gives the minimum
    // of 8.
    g_LmxFile.channelCount = std::max(5, highest) + 3;
    neutron::FinishNeutronSeries(static_cast<int>(std::min<int64_t>(pass.closedSamples, kSampleCap)));
  } else {
    const double samples = static_cast<double>(g_ChartLastShown) - std::max(1, g_ChartFirstShown) + 1;
    // Gate time is added because Read subtracts it again for the live time. Five samples of
    // 10000000 ticks at 100 ns give 5 seconds, and the small addend keeps a rounding error from
    // turning them into 4.
    g_LmxFile.realTime =
        std::floor((samples * static_cast<double>(pass.sampleLength) + static_cast<double>(pass.gateTicks)) * tick + 0.00001);
  }
  return kLmxGateWidths;
}

int Read(int record) {
  ResetReadResult();
  // Set before the record is checked, so the times are filled in even when 0 is returned.
  g_ReadRealTime = g_LmxFile.realTime;
  g_ReadLiveTime = g_LmxFile.realTime - g_LmxFile.gateTime;
  g_ReadNeutronTime = g_ReadLiveTime;
  if (record < 1 || record > kLmxGateWidths) return 0;
  const int g = record - 1;
  neutron::FillHistogramRead(g_LmxFile.histograms[g], g_LmxFile.channelCount, kLmxHistogramBins);
  // Uses the same channel count as the fill, so the statistics describe the channels shown.
  const neutron::FeynmanStatistics stats = neutron::ComputeFeynman(g_LmxFile.histograms[g], g_LmxFile.channelCount);
  neutron::PublishFeynman(stats);
  g_NeutronGateWidthUs = static_cast<int>(static_cast<uint32_t>(g_LmxFile.gateTicks[g]));
  // Taken from the rounded tick count, not the nominal width: 201 ticks of 100 ns give 20.1 usec.
  g_NeutronBinWidthUs = static_cast<double>(g_LmxFile.gateTicks[g]) * g_LmxFile.tickNs / 1000.0;
  if (stats.y == neutron::kUndefinedY) {
    g_ReadAnalysisText = platform::FormatPrintf(" Bin Width = %.0f usec.   ( Ym = Undefined )   ", g_NeutronBinWidthUs);
  } else {
    // The two narrowest gates are shown with three decimals, because whole microseconds would hide
    // the fraction.
    g_ReadAnalysisText = platform::FormatPrintf(record <= 2 ? " Bin Width = %.3f usec.   ( Ym = %f )   "
                                                            : " Bin Width = %.0f usec.   ( Ym = %f )   ",
                                                g_NeutronBinWidthUs, stats.y);
  }
  g_ReadRemark = g_LmxFile.description;
  g_ReadStartDate = g_LmxFile.date;
  g_ReadStartTime = g_LmxFile.time;
  return 1;
}

}  // namespace

// The open leaves its results in g_LmxFile and the reads take them from there, so a read shows the
// file opened last.
int SpectrumReader::ReadListModeLmx(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return Detect(frame);
      case READER_OPEN: return Open(frame, request.path);
      default: return Read(request.record);
    }
  });
}
