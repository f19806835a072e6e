// Writes Aptec binary test files of version 6.3 or 4.3: the version text, the fixed header, the
// four groups of records the reader skips (filled with 0x7F so a wrong skip shows) and N + 1
// count values, the first of which is no channel.  Channel k holds k + 100.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct AptecLayout {
  bool version63 = true;
  uint16_t groups[4] = {0, 0, 0, 0};
  uint16_t channels = 1024;
  std::string title1 = "First", title2 = "Second", title3 = "  Third  ", description = " Sample ";
  uint8_t second = 0, minute = 5, hour = 9, day = 4, month = 7;
  uint16_t year = 2005;
  uint32_t realMs = 120500, liveMs = 100250;
  std::string unit = "keV";
  int16_t order = 2;
  std::vector<double> coefficients = {1.5, 0.5, 1e-5};

  int64_t CountsOffset() const {
    const int64_t header = version63 ? 16 + 1016 : 16 + 1024;
    return header + groups[0] * (version63 ? 132 : 194) + 8 * (groups[1] + groups[2]) + 256 * groups[3];
  }

  LayoutBuilder Build() const {
    const bool v = version63;
    LayoutBuilder b;
    b.Text(0, v ? "VERSION6.3" : "VERSION4.3", 16, ' ');
    const int64_t counts = CountsOffset();
    b.SizeTo(static_cast<size_t>(counts));
    b.Bytes(v ? 1032 : 1040, std::string(static_cast<size_t>(counts - (v ? 1032 : 1040)), '\x7f'));
    b.Le<uint16_t>(v ? 330 : 728, groups[0])
        .Le<uint16_t>(v ? 620 : 550, groups[1])
        .Le<uint16_t>(v ? 696 : 640, groups[2])
        .Le<uint16_t>(v ? 788 : 132, groups[3])
        .Le<uint16_t>(v ? 796 : 36, channels)
        .Text(v ? 32 : 276, title1, 42)
        .Text(v ? 74 : 318, title2, 32)
        .Text(v ? 106 : 350, title3, 16)
        .Text(v ? 154 : 398, description, 16);
    const int64_t at = v ? 171 : 415;
    b.Le<uint8_t>(at, second).Le<uint8_t>(at + 1, minute).Le<uint8_t>(at + 2, hour).Le<uint8_t>(at + 3, day);
    b.Le<uint8_t>(at + 4, month).Le<uint16_t>(at + 5, year);
    b.Le<uint32_t>(v ? 816 : 60, realMs).Le<uint32_t>(v ? 824 : 68, liveMs);
    b.Text(v ? 630 : 534, unit, 16).Le<int16_t>(v ? 646 : 552, order);
    for (size_t k = 0; k < coefficients.size(); ++k) b.Le<double>((v ? 648 : 560) + 8 * static_cast<int64_t>(k), coefficients[k]);
    b.Le<int32_t>(counts, -999);
    for (int64_t k = 1; k <= channels; ++k) b.Le<int32_t>(counts + 4 * k, static_cast<int32_t>(k + 100));
    return b;
  }
};
