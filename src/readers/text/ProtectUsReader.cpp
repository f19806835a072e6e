// Protect-US files: one value a line at fixed places among the non-empty lines (title, serial
// number, times, calibration, the spectrum's source), then one count a line from line 57 on,
// which is that channel's count.
#include <cstdint>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kLineLimit = 256;
constexpr int kFirstCountLine = 57;
constexpr int kChannelLimit = 32900;
constexpr size_t kTitleLimit = 200;

bool Claimed(const std::string&, ReaderFrame& frame) { return UpperText(frame.ReadAt(0, 10)) == "PROTECT-US"; }

int Info(ReaderFrame&) {
  CopyBounded(g_ReadInstrumentInfo, "Protect-US: ");
  return 1;
}

// Calls `take` with each non-empty line of the file, trimmed, and its number among them.
template <typename Take>
void ForEachValueLine(ReaderFrame& frame, int64_t from, Take&& take) {
  TextLines lines(frame, from);
  int k = 0;
  while (lines.Next(kLineLimit)) {
    const std::string line = TrimmedText(lines.Line());
    if (line.empty()) continue;
    if (!take(line, k++, lines.Start())) return;
  }
}

int Open(ReaderFrame& frame) {
  g_ReadInstrumentInfo[0] = '\0';
  ForEachValueLine(frame, 0, [&frame](const std::string& line, int k, int64_t start) {
    frame.StepOpenProgress(start);
    if (k == 2) CopyBounded(g_ReadInstrumentInfo, "   Serial Number: " + line);
    return true;
  });
  frame.FinishOpenProgress();
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// The words of the spectrum-source line, as the instruments' owners know them.
const char* SourceText(const std::string& line) {
  if (line == "0") return "Autosaved Spectum from Flash";
  if (line == "1") return "Current Spectrum from sram";
  if (line == "2") return "Pre-alarm spectrum from sram";
  return "";
}

int Read(ReaderFrame& frame, int64_t position, int) {
  ResetReadResult();
  g_ReadLiveTime = 0;  // these files record no live time
  for (int c = 0; c <= kFirstCountLine; ++c) SetReadChannel(c, 0.0);
  int channels = kFirstCountLine;
  bool counted = false;
  long values[11] = {};  // the whole numbers of lines 0 to 10
  ForEachValueLine(frame, position, [&](const std::string& line, int k, int64_t) {
    if (k <= 10) values[k] = TextWhole(line);
    if (k == 0) {
      const size_t us = line.find("US");
      const std::string title = us == std::string::npos || us + 3 > line.size() ? "" : line.substr(us + 3, kTitleLimit);
      g_ReadRemark = title + ":   ";
    } else if (k == 4) {
      g_ReadRealTime = TextNumber(line) * static_cast<double>(values[3]) / 1000.0;
    } else if (k == 7) {
      g_ReadStartDate = platform::FormatPrintf("%02ld-%02ld-%02ld", values[5], values[6], values[7]);
    } else if (k == 10) {
      const long hour = values[8];
      // Hour 12 stays "am": only the hours past noon are turned back.
      g_ReadStartTime = hour > 12 ? platform::FormatPrintf("%02ld:%02ld:%02ld pm", hour - 12, values[9], values[10])
                                  : platform::FormatPrintf("%02ld:%02ld:%02ld am", hour, values[9], values[10]);
    } else if (k == 11) {
      g_ReadCalibCoeffs[4] = TextNumber(line);
    } else if (k == 12) {
      g_ReadCalibCoeffs[3] = TextNumber(line) / 1000.0;
    } else if (k == 13) {
      g_ReadCalibCoeffs[2] = TextNumber(line) / 1000000.0;
    } else if (k == 48) {
      g_ReadRemark += SourceText(line);
    } else if (k >= kFirstCountLine) {
      if (k >= kChannelLimit) return false;
      SetReadChannel(k, TextNumber(line));
      channels = k + 1;
      counted = true;
    }
    return true;
  });
  g_ReadChannelCount = SetReadChannelCount(channels);
  return counted ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadProtectUs(ShortReaderRequest request) {
  return RunTextReader(request.path, request.mode, request.position, request.record, {Claimed, Info, Open, Read},
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ});
}
