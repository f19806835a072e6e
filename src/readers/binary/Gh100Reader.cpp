// The $GH100 reader: a signature, a text block of a stated length (stepped over), the start date
// and time, times, a quadratic calibration and 1024 double counts.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "readers/common/CountValues.h"

namespace {

constexpr int kChannels = 1024;
constexpr int64_t kTextLengthAt = 58;

// All nine bytes must match, six of text and three binary, and a shorter read compares unequal.
// The path's extension plays no part in the claim.
bool Claimed(ReaderFrame& frame) { return frame.ReadAt(0, 9) == std::string("$GH100\x02\x01\x05", 9); }

int Read(ReaderFrame& frame) {
  ResetReadResult();
  const std::string lengthBytes = frame.ReadAt(kTextLengthAt, 4);
  uint32_t textLength = 0;
  platform::ByteFields(lengthBytes).ReadLE(0, textLength);
  // The text block moves everything behind it, so later offsets count from here: a stated length
  // of 100 puts the head at 58 + 4 + 100 = 162 and the counts at 198.
  const int64_t at = kTextLengthAt + 4 + int64_t{textLength};
  const std::string headBytes = frame.ReadAt(at, 36);
  const platform::ByteFields head(headBytes);
  std::string date, time;
  // Date, time, live time and real time are stored only when their field could be read; otherwise
  // the value left by ResetReadResult stands.
  if (head.ReadText(0, 8, date)) g_ReadStartDate = date;
  if (head.ReadText(8, 8, time)) g_ReadStartTime = time;
  float live = 0.0f, real = 0.0f, offset = 0.0f, gain = 0.0f, quadratic = 0.0f;
  if (head.ReadLE(16, live)) g_ReadLiveTime = live;
  if (head.ReadLE(20, real)) g_ReadRealTime = real;
  head.ReadLE(24, offset);
  head.ReadLE(28, gain);
  head.ReadLE(32, quadratic);
  // The coefficients run backwards: slot 4 takes the constant term, 3 the linear and 2 the
  // quadratic.
  g_ReadCalibCoeffs[4] = offset;
  g_ReadCalibCoeffs[3] = gain;
  g_ReadCalibCoeffs[2] = quadratic;
  ReadCountValues<double>(frame, at + 36, SetReadChannelCount(kChannels));
  return 1;
}

}  // namespace

int SpectrumReader::ReadGh100Binary(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ, READER_READ_SECOND},
                       [](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return Claimed(frame) ? 1 : 0;
                           case READER_OPEN:
                             CopyBounded(g_ReadInstrumentInfo, "Unknown Spectrum File");
                             // The one record is entered at position 0, since Read finds its
                             // fields from the start of the file and takes no position.
                             g_ScanRecordPositions.Set(1, 0);
                             return 1;
                           // Both read modes end here, so a second spectrum is read exactly like
                           // the first.
                           default:
                             return Read(frame);
                         }
                       });
}
