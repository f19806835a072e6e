// Writes Aspect MKC test files: a 512-byte header and one little-endian 32-bit count per
// channel.  Every field has a plain default, so a test sets only what it checks:
//
//   MkcLayout mkc;
//   mkc.yearByte = 105;              // 2005
//   mkc.Build().Save(path);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct MkcLayout {
  std::string id = "MKC-A0 v1";
  uint8_t day = 14, month = 3, yearByte = 110, hour = 9, minute = 8, second = 7;  // year minus 1900
  uint32_t live = 290, real = 300;  // written as the instrument's milliseconds field
  uint16_t firstChannel = 0;
  uint16_t lastChannel = 1023;
  std::string offset = "1.5", gain = "2.25", quadratic = "0", cubic = "", quartic = "";
  std::vector<uint32_t> counts;  // channel i (from 0) holds counts[i], or i % 11 when there are fewer

  uint32_t CountOf(int channel) const {
    return channel < static_cast<int>(counts.size()) ? counts[channel] : static_cast<uint32_t>(channel % 11);
  }
  // The channel count at offset 70 when above 0; else last - first + 1.
  int channelCount = 0;
  int Channels() const {
    return channelCount > 0 ? channelCount : static_cast<int>(lastChannel) - static_cast<int>(firstChannel) + 1;
  }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Text(0, id, 10);
    b.Le<uint8_t>(56, day).Le<uint8_t>(57, month).Le<uint8_t>(58, yearByte);
    b.Le<uint8_t>(59, hour).Le<uint8_t>(60, minute).Le<uint8_t>(61, second);
    b.Le<uint32_t>(62, live).Le<uint32_t>(66, real).Le<uint32_t>(70, static_cast<uint32_t>(Channels()));
    b.Le<uint16_t>(80, firstChannel).Le<uint16_t>(82, lastChannel);
    b.Text(128, offset, 16).Text(144, gain, 16).Text(160, quadratic, 16).Text(176, cubic, 16).Text(192, quartic, 16);
    b.SizeTo(512);
    for (int i = 0; i < Channels(); ++i) b.Le<uint32_t>(512 + 4 * static_cast<int64_t>(i), CountOf(i));
    return b;
  }
};
