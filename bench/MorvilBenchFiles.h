// Synthesised input files of the conversion library's benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ByteFields.h"

// A TALMIR PCF file of `records` records of 1,024 channels (17 blocks of 256 bytes each), each
// with its title, date, times and a calibration.
inline std::string PcfRecordsFile(int records) {
  constexpr auto le = platform::ByteOrder::Little;
  constexpr int64_t record = 17 * 256;
  constexpr int channels = 1024;
  platform::ByteWriter w;
  w.Put<uint16_t>(0, le, 17);
  w.PutText(2, "DHS", 254, ' ');
  w.Resize(static_cast<size_t>(256 + records * record));
  for (int r = 0; r < records; ++r) {
    const int64_t at = 256 + r * record;
    w.PutText(at, "bench record " + std::to_string(r + 1), 180, ' ');
    w.PutText(at + 180, "12-Jan-2008 10:20:30.00", 23, ' ');
    w.Put<float>(at + 204, le, 100.0f);
    w.Put<float>(at + 208, le, 120.0f);
    w.Put<float>(at + 228, le, 3000.0f);
    w.Put<int32_t>(at + 252, le, channels);
    for (int k = 0; k < channels; ++k) w.Put<float>(at + 256 + 4 * k, le, static_cast<float>((k * 7 + r) % 997));
  }
  return w.Take();
}
