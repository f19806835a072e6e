#include "morvil/Gr460Binary.h"

#include <cmath>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

namespace {

constexpr size_t kSmallestFile = 512;
constexpr size_t kHeaderLineWindow = 301;
constexpr int kMostDigits = 10;
constexpr int64_t kRecordHeaderBytes = 128;
constexpr double kUnixEpochDay = 25569.0;  // 1 January 1970 as a day count

// The number the digits of the line starting at `at` spell; false when the line does not end in
// the window or holds too many digits.
bool HeaderLineNumber(const std::string& bytes, size_t& at, int64_t& value) {
  value = 0;
  int digits = 0;
  for (; at < bytes.size() && at < kHeaderLineWindow; ++at) {
    const char c = bytes[at];
    if (c == '\n') {
      ++at;
      return true;
    }
    if (c < '0' || c > '9') continue;
    if (++digits > kMostDigits) return false;
    value = value * 10 + (c - '0');
  }
  return false;
}

}  // namespace

bool GrSpcHeaderProbe(const std::string& bytes, int64_t& headerBytes, int64_t& recordBytes) {
  if (bytes.size() < kSmallestFile) return false;
  size_t at = 0;
  if (!HeaderLineNumber(bytes, at, headerBytes) || !HeaderLineNumber(bytes, at, recordBytes)) return false;
  const int64_t size = static_cast<int64_t>(bytes.size());
  // A record must hold at least one block of counts.
  if (headerBytes > size || recordBytes <= kRecordHeaderBytes) return false;
  return (size - headerBytes) % recordBytes == 0 && (recordBytes - kRecordHeaderBytes) % 256 == 0;
}

void ReadGr460Binary(TSpectrum& s) {
  // Every ".SPC" file comes here first: one that fails the header test is left untouched for the
  // readers after this one.
  const std::shared_ptr<const std::string> loaded = LoadSharedInputOrNothing(s.InputPath);
  if (!loaded) return;
  const std::string& bytes = *loaded;
  int64_t headerBytes = 0, recordBytes = 0;
  if (!GrSpcHeaderProbe(bytes, headerBytes, recordBytes)) return;
  ResetSpectrum(s);
  s.ParentFileType = "Exploranium GR-460/660";
  const int64_t channels = (recordBytes - kRecordHeaderBytes) / 2;
  if (!FitsRecord(s, channels)) return;
  s.RecordCount = static_cast<int32_t>((static_cast<int64_t>(bytes.size()) - headerBytes) / recordBytes);
  if (s.RecordCount < 1) return;
  ClampRecordNumber(s);
  const int64_t start = headerBytes + (s.RecordNumber - 1) * recordBytes;
  const platform::ByteFields fields(bytes);

  double started = 0.0;
  float live = 0.0f;
  int32_t realMs = 0;
  fields.ReadLE(start + 8, started);
  fields.ReadLE(start + 68, live);
  fields.ReadLE(start + kRecordHeaderBytes, realMs);
  const double day = kUnixEpochDay + started / 86400.0;
  // A stamp no date can hold is left out: the file's own date stands in.
  if (std::isfinite(day) && day > -600000.0 && day < 3000000.0) s.DateTimeText = DateTimeToStr(day);
  s.LiveTime = live;
  s.LiveTimeRead = 1;

  s.ChannelCount = static_cast<int32_t>(channels);
  for (int64_t k = 1; k <= channels; ++k) s.Counts[k] = 0.0f;
  // The real time takes the place of channels 1 and 2; the last three hold no gamma counts.
  for (int64_t k = 3; k <= channels - 3; ++k) {
    uint16_t count = 0;
    fields.ReadLE(start + kRecordHeaderBytes + 2 * (k - 1), count);
    s.Counts[k] = count;
  }
  s.TrueTime = realMs / 1000.0;
  if (s.TrueTime >= s.LiveTime) {
    s.TrueTimeRead = 1;
  } else if (s.LiveTime < 1.0) {
    s.TrueTime = 1.0;
    s.TrueTimeRead = 1;
    AddWarning(s, "A typical real time of 1 second for the GR-460/660 was assumed.");
  }
  s.InformationText = "A typical energy calibration for the GR-460/660 can be applied from the Calibration menu";
  s.InformationPresent = 1;
  FinishSpectrumRead(s);
  s.ReadOk = CheckChannelCount(s);
}

}  // namespace morvil
