#include "morvil/MkcAspect.h"

#include <cstdint>

#include "morvil/CountStore.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

void ReadMkcAspect(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "MKC Aspect";
  std::string bytes;
  if (!ReadWholeFile(s.InputPath, bytes)) return;
  const platform::ByteFields fields(bytes);
  uint8_t stamp[6] = {};  // day, month, year, hour, minute, second
  for (int k = 0; k < 6; ++k) {
    if (!fields.ReadLE(56 + k, stamp[k])) return;
  }
  // The year byte counts from 1900; past 2000 the two-digit year is what the date text wants.
  const int year = stamp[2] > 100 ? stamp[2] - 100 : stamp[2];
  s.DateTimeText = std::to_string(stamp[1]) + "/" + std::to_string(stamp[0]) + "/" + std::to_string(year) + " " +
                   std::to_string(stamp[3]) + ":" + std::to_string(stamp[4]) + ":" + std::to_string(stamp[5]);
  int32_t live = 0, real = 0;
  uint16_t first = 0, last = 0;
  if (!fields.ReadLE(62, live) || !fields.ReadLE(66, real) || !fields.ReadLE(80, first) || !fields.ReadLE(82, last))
    return;
  // Whole seconds, as this library has always read them (the program reads milliseconds).
  s.LiveTime = live;
  s.TrueTime = real;
  s.LiveTimeRead = 1;
  s.TrueTimeRead = 1;
  s.ChannelCount = static_cast<int32_t>(last) - static_cast<int32_t>(first) + 1;
  for (int32_t k = 1; k <= s.ChannelCount; ++k) {
    int32_t count = 0;
    fields.ReadLE(512 + 4 * static_cast<int64_t>(k - 1), count);  // past the end: 0
    PutCount(s, k, count);
  }
  FinishSpectrumRead(s);
  s.ReadOk = CheckChannelCount(s) && s.TrueTimeRead && s.LiveTimeRead && s.DateTimeRead;
}

}  // namespace morvil
