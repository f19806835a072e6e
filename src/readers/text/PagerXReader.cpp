// The STE Pager-X text reader.  A file is a run of records, each a header line
// ("01=STE 2006Jan15 12:34:56 SRC LT=300") followed by 256 counts, comma-separated or in
// labelled lines ("  0: 1 2 3 ...").  The instrument writes no calibration: every spectrum gets
// the instrument's fixed one.
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "readers/text/TextSpectra.h"

namespace {

constexpr int kChannels = 256;
constexpr int kValueLimit = 300;
constexpr int kLongLine = 2560;
constexpr size_t kCommaBytes = 2560;
constexpr size_t kPendingKeep = 199;

bool Claimed(const std::string&, ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 10);
  const size_t equals = head.find('=', 1);
  return equals != std::string::npos && std::string_view(frame.ReadAt(static_cast<int64_t>(equals) + 1, 3)) == "STE";
}

bool IsHeaderLine(std::string_view line) {
  const size_t at = line.find("=STE");
  return at != std::string_view::npos && at >= 1;
}

// Every header line starts a record.  A file of more records than the loader keeps keeps the
// first ones and says that it was cut.
int Open(ReaderFrame& frame) {
  int records = 0;
  std::vector<char> buffer(kLongLine + 1);
  BufferedLineSource lines(frame.File());
  for (int64_t start = lines.Tell(); lines.ReadLine(buffer.data(), kLongLine) != 0; start = lines.Tell()) {
    if (!IsHeaderLine(buffer.data())) continue;
    if (records == kMaxRecordCount) {
      NoteReadTruncated();
      break;
    }
    g_ScanRecordPositions.Set(++records, start);
  }
  return records;
}

// Date and time sit before the line's last ':' ("2006Jan15 12:34:56"); a header too short to
// hold them keeps "NA".
void ReadHeader(const std::string& line) {
  g_ReadRemark = line;
  const size_t k = line.rfind(':');
  if (k != std::string::npos && k >= 15) {
    g_ReadStartDate = line.substr(k - 8, 2) + " " + line.substr(k - 11, 3) + " " + line.substr(k - 15, 4);
    g_ReadStartTime = line.substr(k - 5, 8);
  }
  const size_t live = line.find("T=");
  if (live != std::string::npos && live >= 1) g_ReadLiveTime = platform::Atof(line.substr(live + 2, 4));
}

void ReadLabelled(platform::File& file) {
  int values = 0;
  std::string line;
  for (int n = 0; n < 50 && values < kValueLimit; ++n) {
    if (!NextTextLine(file, 200, line)) break;
    TrimSpaces(line);
    if (line.empty() || IsHeaderLine(line)) break;
    std::string_view rest = line;
    while (!rest.empty() && values < kValueLimit) {
      const size_t start = rest.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const std::string_view token = rest.substr(0, rest.find(' '));
      rest.remove_prefix(token.size());
      if (token.find(':') == std::string_view::npos) {
        SetReadChannel(values++, WholeCountOrUnreadable(token, platform::Atoi(token)));
      }
    }
  }
}

// Only digits, commas and '=' count.  A comma closes a channel, empty or not; the '=' of the
// next header ends the data, and the digits of that header's label, run on to the last count
// because the line end between them is skipped, are cut off again.  A field whose whole text reads
// as a number that is not finite or lies beyond the bound ("nan", "1e308") gives that number, which
// the load refuses, rather than its digits or nothing.
void ReadCommas(ReaderFrame& frame) {
  const std::string bytes = frame.ReadAt(frame.File().Tell(), kCommaBytes);
  std::string pending;
  std::string field;  // every byte of the channel's field
  int channel = 0;
  const auto store = [&] {
    const double value = WholeCountOrUnreadable(field, pending.empty() ? 0.0 : platform::Atoi(pending));
    if (!pending.empty() || !IsReadableFileValue(value)) SetReadChannel(channel, value);
  };
  for (size_t i = 0; i < bytes.size() && channel < kChannels; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (pending.size() < kPendingKeep) pending += c;
      if (field.size() < kPendingKeep) field += c;
    } else if (c == ',') {
      store();
      pending.clear();
      field.clear();
      ++channel;
    } else if (c == '=') {
      if (pending.size() >= 2) {
        const unsigned char before = i >= 2 ? static_cast<unsigned char>(bytes[i - 2]) : 0;
        const size_t cut = before > 20 ? 2 : before < 20 ? 1 : 0;
        pending.resize(pending.size() - cut);
        field = pending;
        if (!pending.empty()) store();
      }
      return;
    } else if (field.size() < kPendingKeep) {
      field += c;
    }
  }
  if (channel < kChannels) store();
}

int Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  if (!frame.SeekTo(request.position)) return 0;
  std::string line;
  NextTextLine(frame.File(), 100, line);
  const size_t end = line.find_last_not_of(" \t\r\n");
  line.resize(end == std::string::npos ? 0 : end + 1);
  ReadHeader(line);
  NextTextLine(frame.File(), 100, line);
  const bool labelled = line.rfind("  0:", 0) == 0;
  frame.SeekTo(request.position);
  NextTextLine(frame.File(), kLongLine, line);
  g_ReadCalibCoeffs[2] = -0.010947;
  g_ReadCalibCoeffs[3] = 13.05;
  g_ReadCalibCoeffs[4] = 0;
  SetReadChannelCount(kChannels);
  for (int c = 0; c < kValueLimit; ++c) SetReadChannel(c, 0.0);
  if (labelled) {
    ReadLabelled(frame.File());
  } else {
    ReadCommas(frame);
  }
  return 1;
}

const char* Caption(const std::string&) { return "Instrument: STE Pager-X."; }

}  // namespace

int SpectrumReader::ReadPagerXText(ShortReaderRequest request) {
  return RunTextReader(request, {Claimed, Caption, Open, Read});
}
