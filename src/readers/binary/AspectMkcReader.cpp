// The Aspect MKC reader: one spectrum behind a 512-byte header.  The file's length is fixed by
// the channel count in the header, which is the only test besides the signature: no name test.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "readers/binary/BinaryReaders.h"
#include "readers/common/CountValues.h"
#include "readers/common/InstrumentNumbers.h"
#include "readers/common/ReaderRunners.h"

namespace {

constexpr int64_t kHeaderBytes = 512;
constexpr int64_t kChannelCountAt = 70;
constexpr int64_t kCoefficientsAt = 128;
constexpr int64_t kCoefficientWidth = 16;

bool Claimed(const std::string&, ReaderFrame& frame) {
  const std::string bytes = frame.ReadAt(0, kChannelCountAt + 4);
  const platform::ByteFields head(bytes);
  uint32_t channels = 0;
  if (!head.ReadLE(kChannelCountAt, channels)) return false;
  // 64-bit arithmetic: no channel count can wrap the expected length.
  if (frame.Length() != kHeaderBytes + 4 * static_cast<int64_t>(channels)) return false;
  std::string signature;
  return head.ReadBytes(0, 6, signature) && signature == "MKC-A0";
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  const std::string bytes = frame.ReadAt(0, 10);
  std::string id;
  platform::ByteFields(bytes).ReadText(0, 10, id);
  CopyBounded(g_ReadInstrumentInfo, "Aspect " + id);
  g_ReadDevicePath = "ASPECT/MKC/";
  frame.FinishOpenProgress();
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// "7-Mar-2019"; a month byte outside 1-12 has no name, and the date stays "NA".
void ReadDate(const platform::ByteFields& head) {
  uint8_t day = 0, month = 0, year = 0;
  head.ReadLE(56, day);
  head.ReadLE(57, month);
  head.ReadLE(58, year);
  if (const char* name = platform::EnglishMonthAbbreviation(month)) {
    g_ReadStartDate = platform::FormatPrintf("%d-%s-%d", day, name, year + 1900);
  }
}

// A 12-hour clock with the seconds after a point: 14:05:09 is "2:05.9  PM".
void ReadTime(const platform::ByteFields& head) {
  uint8_t hour = 0, minute = 0, second = 0;
  head.ReadLE(59, hour);
  head.ReadLE(60, minute);
  head.ReadLE(61, second);
  int shown = hour;
  const char* half = "AM";
  if (shown >= 12) {
    half = "PM";
    shown -= 12;
  }
  if (shown == 0) shown = 12;
  g_ReadStartTime = platform::FormatPrintf("%d:%02d.%d  %s", shown, minute, second, half);
}

int Read(ReaderFrame& frame, int64_t) {
  ResetReadResult();
  const std::string headBytes = frame.ReadAt(0, kHeaderBytes);
  const platform::ByteFields head(headBytes);
  // Offset, gain, x², x³, x⁴ in the file; the store holds them from x⁴ down.
  for (int k = 0; k < 5; ++k) {
    g_ReadCalibCoeffs[4 - k] = FixedWidthNumber(head, kCoefficientsAt + k * kCoefficientWidth, kCoefficientWidth);
  }
  ReadDate(head);
  ReadTime(head);

  uint32_t live = 0, real = 0, channels = 0;
  head.ReadLE(62, live);
  head.ReadLE(66, real);
  head.ReadLE(kChannelCountAt, channels);
  g_ReadLiveTime = live / 1000.0;
  g_ReadRealTime = real / 1000.0;

  const int kept = channels > static_cast<uint32_t>(kMkcChannelLimit) ? kMkcChannelLimit : static_cast<int>(channels);
  const int stored = SetReadChannelCount(kept);
  ReadCountValues<uint32_t>(frame, kHeaderBytes, stored);
  g_ReadRemark = "No Description Provided";
  return 1;
}

}  // namespace

int SpectrumReader::ReadAspectMkc(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
