// The TALMIR PCC reader: a 32-byte file header naming the record length in 32-byte blocks, then
// records back to back, each a 64-byte head and 16-bit counts.  A last record cut short still
// counts when its head up to the multiplier is present, and is refused when it is read: its counts
// are not all there.
#include <algorithm>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/CountValues.h"
#include "readers/common/ReaderRunners.h"

namespace {

constexpr int64_t kFileHeaderBytes = 32;
constexpr int64_t kRecordHeadBytes = 64;
// A cut last record counts when this much of it is there: its fields up to the multiplier.
constexpr int64_t kShortestLastRecord = 48;
constexpr uint16_t kMostBlocks = 1000;

struct FileHeader {
  uint16_t blocks = 0;
  std::string version;
};

FileHeader ReadFileHeader(ReaderFrame& frame) {
  const std::string bytes = frame.ReadAt(0, 5);
  const platform::ByteFields fields(bytes);
  FileHeader header;
  fields.ReadLE(0, header.blocks);
  fields.ReadBytes(2, 3, header.version);
  return header;
}

bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, ".PCC")) return false;
  const FileHeader header = ReadFileHeader(frame);
  return header.blocks >= 1 && header.blocks <= kMostBlocks && header.version == "296";
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  const FileHeader header = ReadFileHeader(frame);
  CopyBounded(g_ReadInstrumentInfo, "PCC Binary File.  Ver: " + header.version);
  g_ReadDevicePath = "TALMIR/PCC/";
  if (header.blocks == 0) return 0;  // not a file the probe passes; nothing to count
  const int64_t recordBytes = 32 * static_cast<int64_t>(header.blocks);
  const int64_t body = frame.Length() - kFileHeaderBytes;
  if (body < kShortestLastRecord) return 0;
  int64_t count = body / recordBytes;
  if (body % recordBytes >= kShortestLastRecord) ++count;
  // Beyond the positions table the chain's own cap (far lower) has cut the count anyway.
  const int kept = static_cast<int>(std::min<int64_t>(count, kRecordPositionElements - 2));
  for (int r = 1; r <= kept; ++r) g_ScanRecordPositions.Set(r, kFileHeaderBytes + recordBytes * (r - 1));
  return kept;
}

std::string ClockText(int hour, int minute, int second) {
  if (hour == 0) return platform::FormatPrintf("12:%02d:%02d AM", minute, second);
  if (hour < 12) return platform::FormatPrintf("%02d:%02d:%02d AM", hour, minute, second);
  return platform::FormatPrintf("%02d:%02d:%02d PM", hour == 12 ? 12 : hour - 12, minute, second);
}

int Read(ReaderFrame& frame, int64_t position) {
  ResetReadResult();
  const std::string headBytes = frame.ReadAt(position, kRecordHeadBytes);
  const platform::ByteFields head(headBytes);

  std::string title;
  head.ReadText(0, 16, title);
  platform::Trim(title);
  if (!title.empty()) g_ReadRemark = title;

  float live = 0.0f, real = 0.0f, multiplier = 0.0f;
  uint16_t channels = 0, first = 0, second = 0, third = 0, hour = 0, minute = 0;
  uint8_t seconds = 0;
  head.ReadLE(16, live);
  head.ReadLE(20, real);
  head.ReadLE(24, channels);
  head.ReadLE(26, first);
  head.ReadLE(28, second);
  head.ReadLE(30, third);
  head.ReadLE(32, hour);
  head.ReadLE(34, minute);
  head.ReadLE(42, seconds);
  head.ReadLE(44, multiplier);
  g_ReadLiveTime = live;
  g_ReadRealTime = real;
  g_ReadStartDate = platform::FormatPrintf("%d/%d/%d", second, first, third);
  g_ReadStartTime = ClockText(hour, minute, seconds);

  const int stored = SetReadChannelCount(channels);
  // A record the file's end cuts inside its counts is not read: the counts it lacks are not 0.
  if (position + kRecordHeadBytes + 2 * static_cast<int64_t>(stored) > frame.Length()) return 0;
  // Only a multiplier above 1 scales; 1 or less (0 and negative ones too) leaves the counts.
  ReadCountValues<uint16_t>(frame, position + kRecordHeadBytes, stored, multiplier > 1.0f ? multiplier : 1.0);
  return 1;
}

}  // namespace

int SpectrumReader::ReadPccBinary(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
