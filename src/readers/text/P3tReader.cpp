// P3T files: keyword lines ("P3TVER ", "ID ", "CRROT ", "ZERO ", "GAIN ", "NCHAN ") and one
// "DATA n value" line per channel, the first two holding the live and the real time.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kLineLimit = 256;
constexpr int kProbeLines = 15;
constexpr int kChannelLimit = 32900;

using platform::StartsWith;

// The P3T suffix alone is not enough: a byte from 0x0E to 0x1F, a '~' or a DEL in the first 100
// bytes refuses the file, and one of its first 15 lines must begin with "P3TVER ", in capitals and
// with the blank.
bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "P3T")) return false;
  for (const char ch : frame.ReadAt(0, 100)) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 0x0E && c <= 0x1F) || c == 0x7E || c == 0x7F) return false;
  }
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kLineLimit); ++n) {
    if (StartsWith(lines.Line(), "P3TVER ")) return true;
  }
  return false;
}

int Info(ReaderFrame&) {
  CopyBounded(g_ReadInstrumentInfo, "P3T File Type");
  return 1;
}

// The file is one spectrum, so record 1 starts at byte 0.
int Open(ReaderFrame&) {
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

bool LeapYear(long year) { return year >= 2000 && (year - 2000) % 4 == 0; }

// "year:day-of-year.fraction" into the start date and time; a day outside its year leaves the
// date unset.
void SetStart(const std::string& value) {
  const size_t colon = value.find(':');
  const size_t dot = value.find('.');
  if (colon == std::string::npos || dot == std::string::npos || colon == 0 || colon >= dot) return;
  const std::string year = value.substr(0, colon);
  long day = TextWhole(value.substr(colon + 1, dot - colon - 1));
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int lengths[] = {31, LeapYear(TextWhole(year)) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0; m < 12 && day >= 1; ++m) {
    if (day <= lengths[m]) {
      g_ReadStartDate = platform::FormatPrintf("%ld-%s-%s", day, kMonths[m], year.c_str());
      break;
    }
    day -= lengths[m];
  }
  // The substring keeps its '.', so it parses as a fraction of a day: ".5" is 43200 seconds. The
  // time is written even when no month took the day.
  const double seconds = TextNumber(value.substr(dot)) * 86400.0;
  const long whole = seconds > 0 && seconds < 86400.0 ? static_cast<long>(seconds) : 0;
  g_ReadStartTime = platform::FormatPrintf("%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
}

// The count of a "DATA n value" line: the number after the first blank from position 6 on.
double DataValue(const std::string& line) {
  // Position 5 holds the first digit of n, so starting at 6 passes over the blank behind "DATA":
  // "DATA 12 345" finds the blank at 7 and gives 345.
  const size_t blank = line.find(' ', 6);
  return blank == std::string::npos ? 0.0 : TextNumber(std::string_view(line).substr(blank));
}

// Header keywords count only ahead of "DATA 0 ", because that branch reads the counts itself and
// then leaves the loop.
int Read(ReaderFrame& frame, int64_t position, int) {
  ResetReadResult();
  bool stated = false;
  int channels = 0;
  TextLines lines(frame, position);
  const auto next = [&lines](std::string& line) {
    if (!lines.Next(kLineLimit)) return false;
    line = lines.Line();
    // Tabs become blanks first, as every keyword test below includes a blank.
    platform::Replace(line, '\t', ' ');
    return true;
  };
  std::string line;
  while (next(line)) {
    if (StartsWith(line, "ID ")) {
      g_ReadRemark = "ID:  " + line.substr(3);
    } else if (StartsWith(line, "CRROT ")) {
      SetStart(TrimmedText(std::string_view(line).substr(6)));
    } else if (StartsWith(line, "ZERO ")) {
      // The constant term sits in slot 4 and the linear one in slot 3.
      g_ReadCalibCoeffs[4] = TextNumber(std::string_view(line).substr(5));
    } else if (StartsWith(line, "GAIN ")) {
      g_ReadCalibCoeffs[3] = TextNumber(std::string_view(line).substr(5));
    } else if (StartsWith(line, "NCHAN ")) {
      const int count = BoundChannelLimit(TextWhole(std::string_view(line).substr(5)));
      // Channels that get no DATA line stay at 0, since a stated count is kept even when fewer
      // lines follow.
      for (int c = 0; c <= count && c < kReadChannelCapacity; ++c) SetReadChannel(c, 0.0);
      g_ReadChannelCount = count;
      stated = true;
    } else if (StartsWith(line, "DATA 0 ")) {
      g_ReadLiveTime = TextNumber(std::string_view(line).substr(7));
      // The line after "DATA 0 " is taken as the real time without a look at its keyword; one of 7
      // characters or fewer reads as empty text.
      if (next(line)) g_ReadRealTime = TextNumber(line.size() > 7 ? std::string_view(line).substr(7) : "");
      SetReadChannel(0, 0.0);
      SetReadChannel(1, 0.0);
      // The two time lines keep channels 0 and 1 at zero, so the first count goes to channel 2.
      channels = 2;
      while (next(line) && StartsWith(line, "DATA ")) {
        // Counts are placed by their order, not by the n on the line; past the limit, lines are
        // read but dropped.
        if (channels < kChannelLimit && SetReadChannel(channels, DataValue(line))) ++channels;
      }
      if (!stated) g_ReadChannelCount = channels;
      break;
    }
  }
  g_ReadChannelCount = SetReadChannelCount(g_ReadChannelCount);
  // More than 2 means at least one count was stored behind the times.
  return channels > 2 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadP3tFile(ShortReaderRequest request) {
  return RunTextReader(request.path, request.mode, request.position, request.record, {Claimed, Info, Open, Read},
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_OPEN_SECOND, READER_READ});
}
