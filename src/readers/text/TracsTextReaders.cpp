// The TRACS text readers.  Both layouts start with one line of four numbers, the time and the
// offset, gain and quadratic term of the calibration (Type 1 blank-separated, Type 2 with TABs);
// Type 1 then lists "channel count" lines, Type 2 puts every count on one comma-separated line.
#include <algorithm>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "readers/text/TextSpectra.h"

namespace {

constexpr int kChannelLimit = 33000;

size_t CountOf(std::string_view text, char c) {
  size_t n = 0;
  for (const char x : text) n += x == c;
  return n;
}

bool TrimmedLine(platform::File& file, int limit, std::string& line) {
  const bool read = NextTextLine(file, limit, line);
  TrimSpaces(line);
  return read;
}

// Line 1: at least three separators of the layout and three decimal points.
bool FirstLineFits(platform::File& file, char separator) {
  std::string line;
  return TrimmedLine(file, 39, line) && CountOf(line, separator) >= 3 && CountOf(line, '.') >= 3;
}

bool Type1Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "DAT") || !FirstLineFits(frame.File(), ' ')) return false;
  std::string line;
  for (const char channel : {'0', '1', '2'}) {
    if (!TrimmedLine(frame.File(), 99, line) || line.empty() || line[0] != channel) return false;
    if (CountOf(line, ',') != 0 || CountOf(line, ' ') != 1) return false;
  }
  return true;
}

// Type 2's counts are short fields: from the first comma, each of the next 50 commas must come
// within 10 characters of the one before.
bool Type2Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "DAT") || !FirstLineFits(frame.File(), '\t')) return false;
  std::string line;
  TrimmedLine(frame.File(), 990, line);
  size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  for (int k = 0; k < 50; ++k) {
    const size_t next = line.find(',', comma + 1);
    if (next == std::string::npos || next - comma > 10) return false;
    comma = next;
  }
  return true;
}

int OpenOneRecord(ReaderFrame&) {
  g_ScanRecordPositions.Set(0, 0);
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// Line 1: the live time at its start, then offset, gain and quadratic term after the blanks.
// Each further blank is looked for two characters on, so a number's own sign or a doubled blank
// does not end the field before it.
void ReadTimeAndCalibration(std::string_view line) {
  g_ReadLiveTime = platform::Atof(line);
  const size_t b1 = line.find(' ');
  if (b1 == std::string_view::npos) return;
  const size_t b2 = line.find(' ', b1 + 2);
  g_ReadCalibCoeffs[4] = platform::Atof(line.substr(b1, b2 == std::string_view::npos ? line.npos : b2 - b1));
  if (b2 == std::string_view::npos) return;
  const size_t b3 = line.find(' ', b2 + 2);
  g_ReadCalibCoeffs[3] = platform::Atof(line.substr(b2, b3 == std::string_view::npos ? line.npos : b3 - b2));
  if (b3 == std::string_view::npos) return;
  g_ReadCalibCoeffs[2] = platform::Atof(line.substr(b3 + 1, 10));
}

int Type1Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  if (!frame.SeekTo(request.position)) return 0;
  ResetReadResult();
  std::string line;
  NextTextLine(frame.File(), 99, line);
  ReadTimeAndCalibration(line);
  int channels = 0;
  while (NextTextLine(frame.File(), 99, line)) {
    const size_t start = line.find_first_not_of(" \t");
    const size_t blank = line.find(' ', start == std::string::npos ? line.size() : start);
    if (blank == std::string::npos) break;
    if (channels < kChannelLimit) SetReadChannel(channels++, platform::Atof(std::string_view(line).substr(blank + 1, 20)));
  }
  if (channels == 0) return 0;
  SetReadChannelCount(channels);
  return 3;
}

int Type2Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  constexpr size_t kFieldKeep = 99;
  if (!frame.SeekTo(request.position)) return 0;
  ResetReadResult();
  std::string line;
  NextTextLine(frame.File(), 100, line);
  for (char& c : line) c = c == '\t' ? ' ' : c;
  ReadTimeAndCalibration(line);
  NextTextLine(frame.File(), kTextLineLimit, line);
  TrimSpaces(line);
  line += ',';
  // A comma ends the field that began after the previous one; the character right after a comma
  // belongs to the next field whatever it is, so an empty field joins the field after it.
  int channels = 0;
  for (size_t start = 0; start < line.size() && channels < kChannelLimit;) {
    const size_t comma = line.find(',', start + 1);
    if (comma == std::string::npos) break;
    const std::string_view field = std::string_view(line).substr(start, std::min(comma - start, kFieldKeep));
    SetReadChannel(channels++, WholeCountOrUnreadable(field, platform::Atoi(field)));
    start = comma + 1;
  }
  SetReadChannelCount(channels);
  SetReadChannel(channels, 0.0);
  return channels;
}

const char* Type1Caption(const std::string&) { return "TRACS Text File: Type 1"; }
const char* Type2Caption(const std::string&) { return "TRACS Text File: Type 2"; }

}  // namespace

int SpectrumReader::ReadTracsType1(ShortReaderRequest request) {
  return RunTextReader(request, {Type1Claimed, Type1Caption, OpenOneRecord, Type1Read});
}

int SpectrumReader::ReadTracsType2(ShortReaderRequest request) {
  return RunTextReader(request, {Type2Claimed, Type2Caption, OpenOneRecord, Type2Read});
}
