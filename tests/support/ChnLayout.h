// Writes ORTEC CHN test files: a 32-byte header, one 32-bit count per channel and a 512-byte
// trailer, all little-endian.  Every field has a plain default, so a test sets only what it checks:
//
//   ChnLayout chn;
//   chn.channels = 1024;
//   chn.gain = 1200;                 // a gain no reader should accept
//   chn.Build().Save(path);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct ChnLayout {
  int16_t type = -1;
  uint16_t mca = 1;
  uint16_t segment = 1;
  std::string seconds = "11";
  uint32_t realTicks = 500;  // 20 ms each
  uint32_t liveTicks = 450;
  std::string date = "26APR171";  // day, month, year, one more character
  std::string time = "1105";
  uint16_t firstChannel = 0;
  uint16_t channels = 1024;
  std::vector<uint32_t> counts;  // channel i holds counts[i], or i % 7 when there are fewer
  int16_t trailer = -102;
  float offset = 0.5f, gain = 2.0f, quadratic = 0.0f;
  float fwhmOffset = 1.0f, fwhmSlope = 0.01f, fwhmQuadratic = 0.0f;
  std::string units = "keV";
  std::string detector = "Detector description";
  std::string sample = "Sample description";
  // When above 0 the file is cut to this many bytes.
  size_t cutTo = 0;

  uint32_t CountOf(int channel) const {
    return channel < static_cast<int>(counts.size()) ? counts[channel] : static_cast<uint32_t>(channel % 7);
  }
  int64_t TrailerAt() const { return 32 + 4 * static_cast<int64_t>(channels); }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<int16_t>(0, type).Le<uint16_t>(2, mca).Le<uint16_t>(4, segment).Text(6, seconds, 2);
    b.Le<uint32_t>(8, realTicks).Le<uint32_t>(12, liveTicks).Text(16, date, 8).Text(24, time, 4);
    b.Le<uint16_t>(28, firstChannel).Le<uint16_t>(30, channels);
    for (int i = 0; i < channels; ++i) b.Le<uint32_t>(32 + 4 * i, CountOf(i));
    const int64_t t = TrailerAt();
    b.Le<int16_t>(t, trailer).Le<float>(t + 4, offset).Le<float>(t + 8, gain).Le<float>(t + 12, quadratic);
    b.Le<float>(t + 16, fwhmOffset).Le<float>(t + 20, fwhmSlope).Le<float>(t + 24, fwhmQuadratic);
    b.Text(t + 28, units, 4);
    b.Le<uint8_t>(t + 256, static_cast<uint8_t>(detector.size())).Text(t + 257, detector, 63);
    b.Le<uint8_t>(t + 320, static_cast<uint8_t>(sample.size())).Text(t + 321, sample, 63);
    b.SizeTo(static_cast<size_t>(t + 512));
    if (cutTo > 0) b.SizeTo(cutTo);
    return b;
  }
};
