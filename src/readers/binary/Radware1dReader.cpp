// The Radware one-dimensional spectrum (.spe): two unformatted Fortran records, a 24-byte head
// (name and channel count) and the float counts.  The file holds no date: its modification
// time stands for the start.
#include <cstdint>
#include <ctime>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/LocalTime.h"
#include "readers/common/CountValues.h"

namespace {

// Each mode does one small job: detection checks the name and head, info sets the instrument text,
// open registers a single record at position 0, and reading fills the g_Read results. Reading
// takes its bytes from fixed places in the file and returns the record number it was asked for.
// The counts start at 36 because each Fortran record is framed by 4-byte lengths: 4 + 24 + 4 for
// the head, then 4 before the counts.
constexpr int64_t kCountsAt = 36;

bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "SPE")) return false;
  const std::string head = frame.ReadAt(0, 20);
  // The first byte is the low byte of the head's length, 24. The loop below reads up to index 11,
  // so 12 bytes are needed.
  if (head.size() < 12 || static_cast<unsigned char>(head[0]) != 24) return false;
  for (int i = 4; i < 12; ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if (c < 32 || c > 125) return false;
  }
  return true;
}

int Read(ReaderFrame& frame, const std::string& path, int record) {
  ResetReadResult();
  const std::string headBytes = frame.ReadAt(0, kCountsAt);
  const platform::ByteFields head(headBytes);
  std::string name;
  if (head.ReadText(4, 8, name)) g_ReadRemark = name;
  int32_t channels = 0;
  head.ReadLE(12, channels);
  const int stored = SetReadChannelCount(channels);
  // A count of 0 is refused only after the remark and channel count are set.
  if (channels == 0) return 0;
  ReadCountValues<float>(frame, kCountsAt, stored);
  time_t modified = 0;
  // Without a modification time the start date and time stay as the reset left them.
  if (platform::FileModificationTime(path, modified)) {
    g_ReadStartDate = platform::FormatLocalTime(modified, "%m/%d/%Y");
    g_ReadStartTime = platform::FormatLocalTime(modified, "%I:%M:%S %p");
  }
  return record;
}

}  // namespace

int SpectrumReader::ReadRadware1d(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ},
                       [&request](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return Claimed(request.path, frame) ? 1 : 0;
                           case READER_INFO:
                             CopyBounded(g_ReadInstrumentInfo, "Radware 1D Spectrum File.");
                             return 1;
                           case READER_OPEN:
                             g_ScanRecordPositions.Set(1, 0);
                             return 1;
                           default:
                             return Read(frame, request.path, request.record);
                         }
                       });
}
