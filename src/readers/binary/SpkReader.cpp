// The SPK reader: a 512-byte header whose labels are Windows-1251 text, then channel entries of
// 4 bytes whose low 16 bits are the count.  The channel count is not stored; it follows from
// where the non-zero counts lie.  The labels are matched as bytes, never decoded.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/ReaderRunners.h"

namespace {

constexpr int64_t kHeaderBytes = 512;
constexpr int kMostChannels = 2048;
// The labels of the start date and of the exposure (the live time).
constexpr std::string_view kDateLabel = "\xE7\xEC\xE5\xF0\xED\xE8\xE5\x3A";
constexpr std::string_view kExposureLabel = "\xDD\xEA\xF1\xEF\xEE\xE7\xE8\xF6\xE8\xFF\x20\x3A";
// The exposure label may lie anywhere in the file; a file larger than this is searched only in
// its first part, so a huge file named .spk costs no more memory than this.
constexpr size_t kMostBytesSearched = 16u << 20;

bool Claimed(const std::string& path, ReaderFrame&) { return PathNameEndsWith(path, "SPK"); }

int Open(ReaderFrame&) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "SPK Binary File");
  g_ReadDevicePath.clear();
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

std::string LeadingTrimmed(std::string text) {
  platform::TrimLeft(text);
  return text;
}

// The start date and time after the date label; returns where the exposure search begins.
size_t ReadStart(const std::string& file) {
  const size_t at = file.find(kDateLabel);
  if (at == std::string::npos || at >= static_cast<size_t>(kHeaderBytes)) return 0;
  std::string text;
  platform::ByteFields(file).ReadText(static_cast<int64_t>(at + kDateLabel.size()),
                                      std::min<int64_t>(30, static_cast<int64_t>(file.size() - at - kDateLabel.size())),
                                      text);
  text = LeadingTrimmed(text);
  const size_t blank = std::min(text.find(' '), text.size());
  g_ReadStartDate = text.substr(0, blank);
  const std::string rest = LeadingTrimmed(text.substr(blank, 28 > blank ? 28 - blank : 0));
  g_ReadStartTime = rest.substr(0, std::min(rest.find(' '), rest.size()));
  return at + g_ReadStartTime.size();
}

void ReadLiveTime(const std::string& file, size_t from) {
  const size_t at = file.find(kExposureLabel, from);
  if (at == std::string::npos) return;
  std::string text;
  const size_t start = at + kExposureLabel.size();
  platform::ByteFields(file).ReadText(static_cast<int64_t>(start), std::min<int64_t>(20, file.size() - start), text);
  g_ReadLiveTime = platform::Atof(text);
}

int Read(ReaderFrame& frame, int64_t) {
  ResetReadResult();
  const std::string file = frame.ReadAt(0, static_cast<size_t>(std::min<int64_t>(frame.Length(), kMostBytesSearched)));
  if (static_cast<int64_t>(file.size()) < std::min<int64_t>(frame.Length(), kMostBytesSearched)) return 0;
  const platform::ByteFields fields(file);

  std::string remark;
  fields.ReadText(0, std::min<int64_t>(50, file.size()), remark);
  g_ReadRemark = platform::Trimmed(remark);
  ReadLiveTime(file, ReadStart(file));

  int read = 0;
  int channels = 512;
  for (int c = 0; c < kMostChannels; ++c) {
    uint16_t count = 0;
    if (fields.ReadLE(kHeaderBytes + 4 * static_cast<int64_t>(c), count)) read = c + 1;
    SetReadChannel(c, count);
    if (count > 0 && c >= 1024) channels = 2048;
    if (count > 0 && c >= 512 && channels < 1024) channels = 1024;
  }
  if (read == 0) return 0;
  SetReadChannelCount(channels);
  if (channels == 512) {
    g_ReadCalibCoeffs[4] = -12.2156;
    g_ReadCalibCoeffs[3] = 2.81529;
    g_ReadCalibCoeffs[2] = 0.00068966;
  }
  return 1;
}

}  // namespace

int SpectrumReader::ReadSpkBinary(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
