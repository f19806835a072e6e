// PPCZT data files of a CZT system: one file holds several runs, each a record: a run line, its
// date and time, a "STRT=" line of live time and channel count, a calibration line and the counts
// one per line after a "SPECTRUM" line.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

// Works in two passes that share the global read result: the open scan stores where each run line
// starts, and a later read begins at one of those positions and gathers a single run. Both passes
// look for their keys in an upper-cased copy of the line, while the probe wants the exact
// spelling. Order matters in a read, because the channel limit and calibration are taken only from
// lines before the counts.
constexpr int kProbeLimit = 100;
constexpr int kLineLimit = 256;
constexpr int kProbeLines = 7;
constexpr int kDefaultChannelLimit = 5000;
constexpr int kLeastChannels = 100;

using platform::StartsWith;

// The four marks may come in any order and one line may set several, but all must turn up within
// the first seven lines.
bool Claimed(const std::string&, ReaderFrame& frame) {
  bool run = false, start = false, energy = false, channel = false;
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kProbeLimit); ++n) {
    const std::string& line = lines.Line();
    run = run || line.find("Run Number") != std::string::npos;
    start = start || StartsWith(line, "STRT=");
    energy = energy || StartsWith(line, "Energy");
    channel = channel || StartsWith(line, "Channel");
    if (run && start && energy && channel) return true;
  }
  return false;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "PPCZT Data File");
  g_ReadDevicePath = "PPCZT/CZT";
  int runs = 0;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    if (UpperText(lines.Line()).find("RUN NUMBER") == std::string::npos) continue;
    // Tested before storing, so a file of exactly kMaxRecordCount runs is not noted as cut; it
    // takes one more run line.
    if (runs >= kMaxRecordCount) {  // the loader keeps no more
      NoteReadTruncated();
      break;
    }
    g_ScanRecordPositions.Set(++runs, lines.Start());
    frame.StepOpenProgress(lines.Start());
  }
  frame.FinishOpenProgress();
  return runs;
}

// The number after `key` in `line` when the key stands after its first character.
bool NumberAfter(const std::string& line, std::string_view key, double& value) {
  const size_t at = line.find(key);
  if (at == std::string::npos || at == 0) return false;
  value = TextNumber(std::string_view(line).substr(at + key.size()));
  return true;
}

// The position alone selects the run; the record number is ignored.
int Read(ReaderFrame& frame, int64_t position, int) {
  ResetReadResult();
  int limit = kDefaultChannelLimit;
  int channels = 0;
  TextLines lines(frame, position);
  while (lines.Next(kLineLimit)) {
    const std::string key = UpperText(lines.Line());
    double value = 0.0;
    if (key.find("RUN NUMBER") != std::string::npos) {
      g_ReadRemark = lines.Line();
      if (lines.Next(kLineLimit)) {
        const std::string stamp = TrimmedText(lines.Line());
        // Splits at the first blank: "15-Jan-2006 12:34:56" gives date "15-Jan-2006" and time
        // "12:34:56". Without a blank both keep their reset values.
        const size_t blank = stamp.find(' ');
        if (blank != std::string::npos && blank > 0) {
          g_ReadStartDate = stamp.substr(0, blank);
          g_ReadStartTime = stamp.substr(blank + 1, 20);
        }
      }
    } else if (StartsWith(key, "STRT")) {
      if (NumberAfter(key, "LIVE=", value)) g_ReadLiveTime = value;
      // NumberAfter serves only as the test for the key; its double is dropped and the text after
      // "CHAN=" is parsed again as a whole number.
      if (NumberAfter(key, "CHAN=", value)) limit = BoundChannelLimit(TextWhole(key.substr(key.find("CHAN=") + 5)));
    } else if (key.find("CHANNEL PARAMETERS") != std::string::npos && key.find("CHANNEL PARAMETERS") > 0) {
      std::string rest = key;
      // The numbers stand before the words: "1.5 2.9 0.001 CHANNEL PARAMETERS" puts 1.5 in [4],
      // 2.9 in [3] and 0.001 in [2].
      for (const int k : {4, 3, 2}) {
        platform::TrimLeft(rest);
        g_ReadCalibCoeffs[k] = TextNumber(rest);
        const size_t blank = rest.find(' ');
        rest = blank == std::string::npos ? std::string() : rest.substr(blank);
      }
    } else if (StartsWith(key, "SPECTRUM")) {
      while (channels < limit && lines.Next(kLineLimit)) {
        const std::string count = TrimmedText(lines.Line());
        if (count.empty() || StartsWith(count, "Run Number")) break;
        SetReadChannel(channels++, WholeCountOrUnreadable(count, static_cast<double>(TextWhole(count))));
      }
      // Leaves the outer loop, so the next run's lines cannot overwrite this one.
      break;
    }
  }
  g_ReadChannelCount = SetReadChannelCount(channels);
  // A run of 99 counts fails, one of 100 passes.
  return channels >= kLeastChannels ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadPpcztData(ReaderRequest request) {
  return RunRecordTextReader(request, {Claimed, nullptr, Open, Read});
}
