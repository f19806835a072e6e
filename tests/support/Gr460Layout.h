// Writes GR-460/GR-660 system test files: a text header whose first two lines give its own
// length H and the record size S, then records of a 128-byte head and 16-bit channels, the
// first two of which hold the real time in milliseconds.  Plain defaults:
//
//   Gr460Layout gr;
//   gr.records = 3;
//   gr.Build().Save(path);
#pragma once

#include <cstdint>
#include <string>

#include "support/LayoutBuilder.h"

struct Gr460Layout {
  int64_t headerBytes = 2048;
  int64_t recordBytes = 1152;  // 512 channels
  int records = 2;
  double started = 1268557687.0;  // seconds since 1970: 14 March 2010 09:08:07 UTC
  float live = 0.9f;
  int32_t realMs = 1000;
  std::string description = "typedef struct{\nGR460 record\n";

  int64_t Channels() const { return (recordBytes - 128) / 2; }
  // Record r (from 1), channel k (from 1, the record's 16-bit words counted after its head).
  static uint16_t CountOf(int record, int64_t channel) { return static_cast<uint16_t>(record * 100 + channel % 50); }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    const std::string head = std::to_string(headerBytes) + "\n" + std::to_string(recordBytes) + "\n" + description;
    b.Text(0, head, headerBytes, ' ');
    for (int r = 1; r <= records; ++r) {
      const int64_t at = headerBytes + (r - 1) * recordBytes;
      b.Le<double>(at + 8, started + r).Le<float>(at + 68, live).Le<int32_t>(at + 128, realMs * r);
      for (int64_t k = 3; k <= Channels(); ++k) b.Le<uint16_t>(at + 128 + 2 * (k - 1), CountOf(r, k));
      b.SizeTo(static_cast<size_t>(at + recordBytes));
    }
    return b;
  }
};
