// The MCA reader: a 128-byte header and 256 x B signed 32-bit counts, B being the header's last
// byte; the file's length must match exactly.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "readers/common/CountValues.h"
#include "readers/common/ReaderRunners.h"

namespace {

constexpr int64_t kHeaderBytes = 128;

bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, ".MCA")) return false;
  const std::string bytes = frame.ReadAt(127, 1);
  uint8_t blocks = 0;
  // Each block is 256 counts of 4 bytes, hence 1024: a last header byte of 4 asks for a file of
  // exactly 4 * 1024 + 128 = 4224 bytes.
  return platform::ByteFields(bytes).ReadLE(0, blocks) && frame.Length() == 1024 * int64_t{blocks} + kHeaderBytes;
}

int Open(ReaderFrame&) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "MCA Binary File.  ");
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// The position is ignored because the one spectrum has its header at byte 0, the same position
// Open records.
int Read(ReaderFrame& frame, int64_t) {
  ResetReadResult();
  const std::string headBytes = frame.ReadAt(0, kHeaderBytes);
  const platform::ByteFields head(headBytes);
  int32_t live = 0, real = 0;
  uint8_t blocks = 0;
  head.ReadLE(48, live);
  head.ReadLE(52, real);
  head.ReadLE(127, blocks);
  // Both times are stored as whole thousandths, so a stored 2500 becomes 2.5; dividing by a double
  // keeps the fraction.
  g_ReadLiveTime = live / 1000.0;
  g_ReadRealTime = real / 1000.0;
  // The channel count comes from the same byte that Claimed checked against the file length; at
  // its largest, 255, it gives 65280 channels.
  ReadCountValues<int32_t>(frame, kHeaderBytes, SetReadChannelCount(256 * blocks));
  return 1;
}

}  // namespace

int SpectrumReader::ReadMcaBinary(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
