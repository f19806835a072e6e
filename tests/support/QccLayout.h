// Writes SAM-935 QCC / PGT Avalon ANS test files in either header version.  Channels 1 to F and
// N - F + 1 to N are not stored; channel k of the others holds k * 3 unless `counts` says
// otherwise (counts[i] is stored value i).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct QccLayout {
  uint16_t version = 2;
  double start = 40000.25;  // days from 30 December 1899
  double realSeconds = 300.0, liveSeconds = 290.0;
  int16_t channels = 1024;
  uint16_t calibrationWord = 1;
  uint16_t kind = 4;
  float offset = 2.0f, gain = 3.0f, quadratic = 0.001f;
  uint16_t firstChannel = 0;
  std::vector<int32_t> counts;

  bool NewForm() const { return version >= 2; }
  int64_t CountsOffset() const { return NewForm() ? 1536 : 1024; }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    const bool v2 = NewForm();
    b.Le<uint16_t>(0, version)
        .Le<double>(v2 ? 80 : 86, start)
        .Le<double>(v2 ? 96 : 102, realSeconds)
        .Le<double>(v2 ? 104 : 110, liveSeconds)
        .Le<int16_t>(254, channels)
        .Le<uint16_t>(v2 ? 416 : 282, calibrationWord)
        .Le<uint16_t>(v2 ? 418 : 288, kind)
        .Le<float>(v2 ? 424 : 290, offset)
        .Le<float>(v2 ? 428 : 294, gain)
        .Le<float>(v2 ? 432 : 298, quadratic)
        .Le<uint16_t>(v2 ? 1008 : 1014, firstChannel)
        .SizeTo(static_cast<size_t>(CountsOffset()));
    const int64_t stored = channels - 2 * static_cast<int64_t>(firstChannel);
    for (int64_t i = 0; i < stored; ++i) {
      const int32_t value = i < static_cast<int64_t>(counts.size()) ? counts[i] : static_cast<int32_t>((i + firstChannel + 1) * 3);
      b.Le<int32_t>(CountsOffset() + 4 * i, value);
    }
    return b;
  }
};
