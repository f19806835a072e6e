// The text logs of two neutron counters, which hold finished multiplicity histograms: the 2A log
// of a shift register (one "Counter Data" section a record, read from the file again at every
// read) and the Fission Meter's real-time log (its per-interval rows summed into one histogram and
// a one-second count series).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

constexpr int kSectionCap = 99999;
// A section's entries fill the read from element 1 and ten more are cleared above the count.
constexpr int kMostEntries = kReadChannelCapacity - 10;

constexpr int kLongestLine = 256;

// The next line of at most `limit` (up to kLongestLine) characters; false at the end of the file.
bool NextLine(BufferedLineSource& lines, std::string& out, int limit) {
  char buffer[kLongestLine + 1];
  if (lines.ReadLine(buffer, limit) != 1) return false;
  out = buffer;
  return true;
}

// "date, time, ...": the text before the first comma and the text from two characters after it
// up to the second.  False when either comma is missing or the line starts with one.
bool SplitDateTime(const std::string& line, std::string& date, std::string& time) {
  const size_t first = line.find(',');
  if (first == std::string::npos || first == 0) return false;
  const size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return false;
  date = line.substr(0, first);
  time = first + 2 < second ? line.substr(first + 2, second - first - 2) : std::string();
  return true;
}

void PublishHistogram(const double* histogram, int channels, long gateWidthUs) {
  const neutron::FeynmanStatistics stats = neutron::ComputeFeynman(histogram, channels);
  neutron::PublishFeynman(stats);
  g_NeutronGateWidthUs = static_cast<int>(gateWidthUs);
  g_ReadAnalysisText = neutron::BinWidthCaption(gateWidthUs, stats.y);
  g_ReadRemark = g_ReadAnalysisText;
}

// ---- 2A logs ----------------------------------------------------------------------------------

constexpr int kTwoALineLimit = kLongestLine;
constexpr int kTwoADetectLines = 50;
constexpr const char* kCounterData = "***** Counter Data *****";
constexpr const char* kRunTime = "Total Run Time = ";
constexpr size_t kRunTimeFrom = 20;  // where the second run-time line's '=' is looked for

int DetectTwoA(ReaderFrame& frame, const std::string& path) {
  std::string name = path;
  platform::TrimRight(name, ' ');
  if (!platform::EndsWithNoCase(name, "LOG")) return 0;
  BufferedLineSource lines(frame.File());
  bool setup = false, data = false, rate = false;
  std::string line;
  for (int n = 0; n < kTwoADetectLines && NextLine(lines, line, kTwoALineLimit); ++n) {
    setup = setup || platform::StartsWith(line, "**** Counter Setup *****");
    data = data || platform::StartsWith(line, kCounterData);
    rate = rate || platform::StartsWith(line, "Average Count Rate");
  }
  return setup && data && rate ? 1 : 0;
}

// The entry count of a section's second line, or 0 when it is not one the read can hold.
int EntryCount(const std::string& line) {
  const int n = platform::Atol(line);
  return n >= 1 && n <= kMostEntries ? n : 0;
}

int OpenTwoA(ReaderFrame& frame) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "Neutron 2A Log File.");
  TwoALogState& log = g_TwoALogFile;
  log = TwoALogState{};
  BufferedLineSource lines(frame.File());
  std::string line;
  if (NextLine(lines, line, kTwoALineLimit) && !SplitDateTime(line, log.date, log.time)) log.date = log.time = "NA";
  int sections = 0, largest = 0;
  bool runTimeSeen = false;
  while (NextLine(lines, line, kTwoALineLimit)) {
    if (platform::StartsWith(line, "*****User comments*****")) break;
    if (!runTimeSeen && platform::StartsWith(line, kRunTime)) {
      runTimeSeen = true;
      if (!NextLine(lines, line, kTwoALineLimit) || line.find(kRunTime) == std::string::npos) return 0;
      const size_t equals = line.find('=', kRunTimeFrom);
      log.runTime = equals == std::string::npos ? 0.0 : platform::Atof(std::string_view(line).substr(equals + 1));
      continue;
    }
    if (platform::StartsWith(line, "Sum counts =")) {
      log.totalCount = platform::Atoi64(std::string_view(line).substr(line.find('=') + 1));
      continue;
    }
    if (line != kCounterData) continue;
    if (sections < kSectionCap) {
      ++sections;
      g_ScanRecordPositions.Set(sections, lines.Tell());
    } else {
      // The record tables end here: later sections are left out, and the load says so.
      NoteReadTruncated();
    }
    if (NextLine(lines, line, kTwoALineLimit) && NextLine(lines, line, kTwoALineLimit))
      largest = std::max(largest, EntryCount(line));
    frame.StepOpenProgress(lines.Tell());
  }
  log.channelCount = std::max(10, largest + 1);
  frame.FinishOpenProgress();
  return sections;
}

int ReadTwoA(ReaderFrame& frame, int64_t position) {
  ResetReadResult();
  const TwoALogState& log = g_TwoALogFile;
  if (!frame.SeekTo(position)) return 0;
  BufferedLineSource lines(frame.File());
  std::string line;
  auto secondOf2 = [&](const char* label) {
    return NextLine(lines, line, kTwoALineLimit) && NextLine(lines, line, kTwoALineLimit) &&
           line.find(label) != std::string::npos;
  };
  if (!secondOf2("total number of multiplet entries")) return 0;
  const int entries = EntryCount(line);
  if (entries == 0) return 0;
  if (!secondOf2("gate-width (microseconds)")) return 0;
  const long width = platform::Atol(line);
  if (width == 0) return 0;
  for (int n = 0; n < 3; ++n)
    if (!NextLine(lines, line, kTwoALineLimit)) return 0;
  std::vector<double> histogram(static_cast<size_t>(std::max(entries, log.channelCount)), 0.0);
  double sum = 0.0;
  for (int k = 0; k < entries; ++k) {
    if (!NextLine(lines, line, kTwoALineLimit)) return 0;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) return 0;
    const std::string_view field = std::string_view(line).substr(comma + 1);
    histogram[static_cast<size_t>(k)] = WholeCountOrUnreadable(field, static_cast<double>(platform::Atoi64(field)));
    sum += k * histogram[static_cast<size_t>(k)];
  }
  neutron::FillHistogramRead(histogram.data(), log.channelCount, log.channelCount + 10);
  g_ReadRealTime = log.runTime;
  if (log.totalCount != 0) {
    g_ReadLiveTime = log.runTime * sum / static_cast<double>(log.totalCount);
  } else {
    // No total to scale by: the run time stands for the live time.
    g_ReadLiveTime = log.runTime;
    g_ReadLiveTimeReplaced = 1;
  }
  g_ReadNeutronTime = g_ReadLiveTime;
  g_ReadStartDate = log.date;
  g_ReadStartTime = log.time;
  PublishHistogram(histogram.data(), log.channelCount, width);
  g_ReadNeutronCounts = sum;
  return 1;
}

// ---- Fission Meter real-time logs -------------------------------------------------------------

constexpr int kMeterLineLimit = 100;
constexpr int kMeterDetectLineLimit = 50;
constexpr int kMeterFields = 100;
constexpr size_t kFieldWidth = 5;
constexpr int kDefaultGateUs = 511;
constexpr int kLeastRowsPerSample = 4;
constexpr int kSampleCap = 150000;

int DetectFissionMeter(ReaderFrame& frame) {
  BufferedLineSource lines(frame.File());
  std::string line;
  if (!NextLine(lines, line, kMeterDetectLineLimit) || line.find("REAL TIME DATA") == std::string::npos) return 0;
  for (int n = 2; n <= 4; ++n)
    if (!NextLine(lines, line, kMeterLineLimit)) return 0;
  return line.find("**** Counter Setup *****") != std::string::npos ? 1 : 0;
}

// Rows per one-second sample from the first row's length in seconds: at least 4, and a length of
// 0 or less (a damaged row) gives 4 rather than an endless count.
int RowsPerSample(double rowSeconds) {
  if (!(rowSeconds > 0.0)) return kLeastRowsPerSample;
  const double rows = std::min(1.0 / rowSeconds, 1e9);
  return std::max(kLeastRowsPerSample, static_cast<int>(rows));
}

int OpenFissionMeter(ReaderFrame& frame) {
  const bool normal = g_NeutronReanalysis != 1;
  ResetReadResult();
  if (normal) {
    neutron::ResetNeutronDetectorTables("Neut Det", "", 0);
    g_NeutronDetectorCount = 1;
    neutron::TurnDeviationPairsOff();
    CopyBounded(g_ReadInstrumentInfo, "Fission Meter Real Time Data: ");
  }
  FissionMeterState& meter = g_FissionMeterFile;
  std::fill(std::begin(meter.histogram), std::end(meter.histogram), 0.0);
  meter.date.clear();
  meter.time.clear();
  meter.gateWidthUs = kDefaultGateUs;
  BufferedLineSource lines(frame.File());
  std::string line;
  for (int n = 1; n <= 14 && NextLine(lines, line, kMeterLineLimit); ++n) {
    if (n < 14) continue;
    line.resize(std::min<size_t>(line.size(), 99));
    TrimSpaces(line);
    if (!SplitDateTime(line, meter.date, meter.time)) {
      meter.date.clear();
      meter.time.clear();
    }
    const size_t bw = line.find("BW", 1);
    if (bw != std::string::npos)
      meter.gateWidthUs = platform::Atol(std::string_view(line).substr(std::min(line.size(), bw + 3), kFieldWidth));
  }
  const int first = std::max(1, g_ChartFirstShown), last = g_ChartLastShown;
  meter.realTime = 0.0;
  meter.channelCount = 3;
  int samples = 0, rows = 0, perSample = 0;
  double sampleSum = 0.0;
  bool firstRow = true;
  while (NextLine(lines, line, kMeterLineLimit)) {
    if (line.compare(0, 4, "MSum") != 0) continue;
    frame.StepOpenProgress(lines.Tell(), 2);
    rows = 0;
    if (!NextLine(lines, line, kMeterLineLimit)) break;
    while (NextLine(lines, line, kMeterLineLimit) && !line.empty()) {
      ++rows;
      const int a = platform::Atol(line);
      sampleSum += a;
      // A row or bin spelled "nan" or beyond the bound makes the histogram unreadable, and the load
      // refuses it; the count series keeps whole numbers.
      if (!IsReadableFileValue(WholeCountOrUnreadable(line, a))) meter.histogram[0] = std::nan("");
      const bool inRange = normal || (samples + 1 >= first && samples + 1 <= last);
      int field0 = 0;
      size_t tab = line.find('\t');
      for (int j = 0; j < kMeterFields && tab != std::string::npos; ++j, tab = line.find('\t', tab + 1)) {
        const std::string_view field = std::string_view(line).substr(tab + 1, kFieldWidth);
        const int value = platform::Atol(field);
        if (j == 0) field0 = value;
        if (value > 0 && j > meter.channelCount) meter.channelCount = j;
        if (inRange) meter.histogram[j] += WholeCountOrUnreadable(field, value);
      }
      if (firstRow) {
        firstRow = false;
        perSample = RowsPerSample((static_cast<double>(field0) + a) * meter.gateWidthUs / 1e6);
      }
      if (inRange) meter.realTime += 1.0 / perSample;
      if (rows == perSample) {
        if (samples < kSampleCap) {
          ++samples;
        } else {
          NoteReadTruncated();
        }
        if (normal) {
          g_TimeSeries.SetValue(SeriesKind::Neutron, 1, samples, sampleSum);
          g_TimeSeries.SetTime(SeriesKind::Neutron, 1, samples, 1.0);
        }
        sampleSum = 0.0;
        rows = 0;
      }
    }
  }
  if (meter.realTime == 0.0) meter.realTime = 0.02;
  meter.channelCount += 2;
  g_TimeBinChartFlag = 1;
  g_TimeBinChartCount = samples;
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

int ReadFissionMeter(int record) {
  ResetReadResult();
  if (record != 1) return 0;
  const FissionMeterState& meter = g_FissionMeterFile;
  g_ReadLiveTime = 0.02;
  g_ReadRealTime = g_ReadNeutronTime = meter.realTime;
  neutron::FillHistogramRead(meter.histogram, meter.channelCount, 2000);
  g_ReadStartDate = meter.date;
  g_ReadStartTime = meter.time;
  PublishHistogram(meter.histogram, meter.channelCount, meter.gateWidthUs);
  return 1;
}

}  // namespace

int SpectrumReader::ReadNeutron2ALog(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return DetectTwoA(frame, request.path);
      case READER_OPEN: return OpenTwoA(frame);
      default: return ReadTwoA(frame, request.position);
    }
  });
}

int SpectrumReader::ReadFissionMeterLog(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ}, [&](ReaderFrame& frame) {
    switch (request.mode) {
      case READER_DETECT: return DetectFissionMeter(frame);
      case READER_OPEN: return OpenFissionMeter(frame);
      default: return ReadFissionMeter(request.record);
    }
  });
}
