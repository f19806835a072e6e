// SPALAX spectrum files: sections opened by "#" lines, the energy table fitted into the
// calibration, and one spectrum whose data lines carry a leading field before their counts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kLineLimit = 256;
constexpr int kEnergyLineLimit = 50;
constexpr int kProbeLines = 100;
// Pairs beyond this number are still read, so that the section is used up, but they do not enter
// the fit.
constexpr int kFitPairs = 99;
constexpr int kChannelLimit = 33000;

using platform::Contains;
using platform::StartsWith;

// The path is not looked at: the file is judged by its content alone. Its first 100 bytes must be
// plain text, and the four section marks must each begin a line among the first 100, in whatever
// order.
bool Claimed(const std::string&, ReaderFrame& frame) {
  for (const char ch : frame.ReadAt(0, 100)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0 || (c >= 0x0E && c <= 0x1F) || c >= 0x7E) return false;
  }
  bool collection = false, energy = false, spectrum = false, header = false;
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kLineLimit); ++n) {
    const std::string& line = lines.Line();
    collection = collection || StartsWith(line, "#Collection");
    energy = energy || StartsWith(line, "#g_Energy");
    spectrum = spectrum || StartsWith(line, "#g_Spectrum");
    header = header || StartsWith(line, "#Header");
    if (collection && energy && spectrum && header) return true;
  }
  return false;
}

int Info(ReaderFrame&) {
  CopyBounded(g_ReadInstrumentInfo, "SPALAX Spectrum File.");
  return 1;
}

// There is one record, and it starts at 0 because Read collects its values from sections all over
// the file.
int Open(ReaderFrame&) {
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// "date time real live": the date's 10 characters, the time between the first two blanks, then
// the real and the live time.
void ReadAcquisition(const std::string& line) {
  // "2009/05/12 08:30:00.0 86400.0 86395.2" has its first two blanks at 10 and 21, which gives the
  // date, the time "08:30:00.0", a real time of 86400 and a live time of 86395.2. A line that
  // breaks off early keeps what was set before the missing blank.
  const size_t first = line.find(' ');
  if (first == std::string::npos) return;
  g_ReadStartDate = line.substr(0, 10);
  const size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return;
  g_ReadStartTime = line.substr(first + 1, std::min<size_t>(10, second - first - 1));
  std::string times = line.substr(second + 1);
  // Extra blanks before the real time have to go: otherwise the search for the next blank would
  // stop at once, and the real time would be taken as the live time too.
  const size_t from = times.find_first_not_of(' ');
  times = from == std::string::npos ? "" : times.substr(from);
  g_ReadRealTime = TextNumber(times);
  const size_t blank = times.find(' ');
  if (blank != std::string::npos) g_ReadLiveTime = TextNumber(std::string_view(times).substr(blank));
}

// The blank-separated fields of `line` after its first, each a count, into the channels from
// `channels` on until `wanted` are stored.
void ReadCountLine(const std::string& line, int wanted, int& channels) {
  // Starting at the first blank drops the leading field: "1 5 0 12" stores 5, 0 and 12. The caller
  // must pass a trimmed line, since a blank at its start would make the leading field count as
  // data.
  size_t at = line.find(' ');
  while (at != std::string::npos && channels < wanted) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const size_t end = line.find(' ', at);
    // For the last field `end` is npos; substr then stops at the end of the line, and the loop
    // ends because `at` becomes npos.
    const std::string_view field = std::string_view(line).substr(at, end - at);
    SetReadChannel(channels++, WholeCountOrUnreadable(field, static_cast<double>(TextWhole(field))));
    at = end;
  }
}

// Walks through the sections in file order, each branch taking the lines that belong to its mark.
// Reading goes on after the spectrum, so sections that follow it still count.
int Read(ReaderFrame& frame, int64_t position, int) {
  ResetReadResult();
  TextLines lines(frame, position);
  int channels = 0;
  std::string pending;  // a section line that ended the energy table
  bool havePending = false;
  // Gives lines with one step of push-back: `pending` holds the latest line, and setting
  // havePending makes the next call return that same line without reading. All reading in this
  // method must go through here, or a pushed-back line would be lost.
  const auto next = [&](int limit) {
    if (havePending) {
      havePending = false;
      return true;
    }
    if (!lines.Next(limit)) return false;
    pending = lines.Line();
    return true;
  };
  while (next(kLineLimit)) {
    // A copy is needed because the branches call next(), which overwrites `pending`.
    const std::string line = pending;
    if (StartsWith(line, "#Header")) {
      // The header sets the remark and a comment is appended to it, so a header that came after
      // the comment would replace it.
      if (next(kLineLimit)) g_ReadRemark = pending + "\r\n";
    } else if (StartsWith(line, "#Comment")) {
      if (next(kLineLimit)) g_ReadRemark += pending;
    } else if (StartsWith(line, "#Acquisition")) {
      if (next(kLineLimit)) ReadAcquisition(pending);
    } else if (StartsWith(line, "#g_Energy")) {
      std::vector<double> energies, channelNumbers;
      while (next(kEnergyLineLimit)) {
        if (Contains(pending, "#")) {
          // Without this the outer loop would read past the mark and miss its section, for
          // instance the spectrum itself.
          havePending = true;  // the next section starts here
          break;
        }
        if (static_cast<int>(energies.size()) >= kFitPairs) continue;
        const std::string pair = TrimmedText(pending);
        const size_t blank = pair.find(' ');
        // The energy comes first and the channel second: "59.54 120.3" fits energy 59.54 at
        // channel 120.3. A line with one number counts as channel 0.
        energies.push_back(TextNumber(pair));
        channelNumbers.push_back(blank == std::string::npos ? 0.0 : TextNumber(std::string_view(pair).substr(blank)));
      }
      // The result is not checked: when the fit fails the coefficients stay as they were and the
      // spectrum is still read.
      FitReadCalibration(channelNumbers.data(), energies.data(), static_cast<int>(energies.size()));
    } else if (StartsWith(line, "#g_Spectrum")) {
      if (!next(kLineLimit)) break;
      // The line after the mark states the number of channels. It is bounded before use, and a
      // zero, negative or unreadable number gives 0, so that no data line is read.
      const int wanted = std::min(BoundChannelLimit(static_cast<double>(TextWhole(pending))), kChannelLimit);
      // The channel test stands before next(), so no line beyond the last wanted one is consumed.
      while (channels < wanted && next(kLineLimit)) {
        const std::string data = TrimmedText(pending);
        if (data.empty() || Contains(data, "STOP")) break;
        ReadCountLine(data, wanted, channels);
      }
    }
  }
  g_ReadChannelCount = SetReadChannelCount(channels);
  g_ReadNeutronCounts = -1;
  return channels > 0 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadSpalaxFile(ShortReaderRequest request) {
  return RunTextReader(request.path, request.mode, request.position, request.record, {Claimed, Info, Open, Read},
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND});
}
