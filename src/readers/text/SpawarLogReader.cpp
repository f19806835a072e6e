// SPAWAR log files: the accumulated spectrum of a run, then one spectrum per unit event ("Pod"
// lines).  Each spectrum is a title line, a line of times and calibration, and count lines of 15
// comma-ended values.
#include <algorithm>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kTitleLimit = 1000;
constexpr int kLineLimit = 200;
constexpr int kValuesPerLine = 15;
constexpr int kLeastChannels = 10;

int Count(const std::string& line, char c) { return static_cast<int>(std::count(line.begin(), line.end(), c)); }

// Checks the layout that Read relies on: a title, a line of five tab-separated numbers and two
// count lines of 15 values, each ended by a comma.
bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "LOG")) return false;
  TextLines lines(frame);
  if (!lines.Next(kTitleLimit) || !lines.Next(kLineLimit)) return false;
  // The replacement comes before the character test because spelled-out values such as "nan" hold
  // letters, which lie above '9' and would refuse the file.
  const std::string times = NonFiniteWordsAsZero(lines.Line());
  for (const char c : times) {
    if (c < '\t' || c > '9') return false;
  }
  if (Count(times, '\t') != 4) return false;
  for (int n = 0; n < 2; ++n) {
    if (!lines.Next(kLineLimit)) return false;
    const std::string counts = NonFiniteWordsAsZero(lines.Line());
    for (const char c : counts) {
      if (c > '9') return false;
    }
    if (Count(counts, ',') != kValuesPerLine) return false;
  }
  return true;
}

// Record 1 is the accumulated spectrum at the start of the file; each line that begins with "Pod"
// after leading blanks adds another record.
int Open(ReaderFrame& frame) {
  ResetReadResult();
  g_ScanRecordPositions.Set(1, 0);
  int records = 1;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    std::string line = lines.Line();
    if (platform::StartsWith(platform::TrimLeft(line), "Pod")) {
      if (records >= kMaxRecordCount) {  // the loader keeps no more
        NoteReadTruncated();
        break;
      }
      // Start() and not Tell(): Read expects the title as its first line, so the position must be
      // that of the "Pod" line itself.
      g_ScanRecordPositions.Set(++records, lines.Start());
    }
    frame.StepOpenProgress(lines.Tell());
  }
  frame.FinishOpenProgress();
  CopyBounded(g_ReadInstrumentInfo, "SPAWAR Log File");
  g_ReadDevicePath = "SPAWAR/LOG";
  return records;
}

// An event title "Pod 3,x,Alarm,y" gives " Pod 3 - Alarm "; with only two or three fields it gives
// " Pod 3 ". A title without a comma or with an empty first field leaves both texts unset.
void Describe(std::string title, int record) {
  platform::TrimLeft(title);
  if (record == 1) {
    g_ReadRemark = " Accumulated Data ";
  } else {
    const auto fields = CommaFields(title);
    if (fields.size() < 2 || fields[0].empty()) return;
    std::string text = " " + std::string(fields[0]) + " ";
    if (fields.size() >= 4) text += "- " + TrimmedText(fields[2]) + " ";
    g_ReadRemark = text;
  }
  g_ReadAnalysisText = g_ReadRemark;
}

int Read(ReaderFrame& frame, int64_t position, int record) {
  ResetReadResult();
  TextLines lines(frame, position);
  if (!lines.Next(kTitleLimit)) return 0;
  Describe(lines.Line(), record);

  if (lines.Next(kLineLimit)) {
    std::string times = TrimmedText(lines.Line());
    // Tabs become commas so that CommaFields can split the line. A value that is absent reads as
    // 0.
    platform::Replace(times, '\t', ',');
    const auto fields = CommaFields(times);
    const auto number = [&](size_t k) { return k < fields.size() ? TextNumber(fields[k]) : 0.0; };
    g_ReadRealTime = number(0);
    g_ReadLiveTime = number(1);
    // The file lists offset, gain and x^2 in that order, the reverse of their indices here.
    g_ReadCalibCoeffs[4] = number(2);
    g_ReadCalibCoeffs[3] = number(3);
    g_ReadCalibCoeffs[2] = number(4);
  }

  int channels = 0;
  bool more = true;
  // A line with fewer than 15 values is the last of its spectrum. With 1024 channels, 68 full
  // lines hold 1020 and the next line, with 4, clears `more`.
  while (more && lines.Next(kLineLimit)) {
    std::string line = TrimmedText(lines.Line());
    double ignored = 0.0;
    // When the last line is a full one, an empty line or the next title ends the spectrum. A title
    // starts with a letter, above '9', but so does a count spelled as a non-finite word, which
    // must still be read.
    if (line.empty() || (line[0] > '9' && NonFiniteWordAt(line, 0, ignored) == 0)) break;
    // The added comma makes sure that pop_back removes only an empty field: "7,8,9" would
    // otherwise lose its 9.
    if (line.back() != ',') line += ',';
    auto fields = CommaFields(line);
    fields.pop_back();  // what follows the last comma
    if (static_cast<int>(fields.size()) > kValuesPerLine) fields.resize(kValuesPerLine);
    more = static_cast<int>(fields.size()) == kValuesPerLine;
    for (const auto field : fields) {
      if (SetReadChannel(channels, TextNumber(field))) ++channels;
    }
  }
  g_ReadChannelCount = SetReadChannelCount(channels);
  return channels >= kLeastChannels ? 1 : 0;
}

}  // namespace

// The null step is never called, because RunRecordTextReader does not list READER_INFO among its
// modes.
int SpectrumReader::ReadSpawarLog(ReaderRequest request) {
  return RunRecordTextReader(request, {Claimed, nullptr, Open, Read});
}
