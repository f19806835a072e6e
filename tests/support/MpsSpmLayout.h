// Writes TRACS MPS and Oxford SPM test files.
#pragma once

#include <cstdint>
#include <string>

#include "support/LayoutBuilder.h"

// Four detector spectra: detector d (1..4) holds d * 1000 + channel in each channel, real time
// 600 + d, live time 500 + d and 10 * d neutrons.
inline LayoutBuilder BuildMps() {
  constexpr int64_t kCounts[] = {2184, 4238, 6340, 8394};
  constexpr int64_t kNeutrons[] = {2144, 2148, 6300, 6304};
  LayoutBuilder b;
  for (int d = 1; d <= 4; ++d) {
    const int64_t at = kCounts[d - 1];
    for (int k = 1; k <= 1024; ++k) b.Le<uint16_t>(at + 2 * (k - 1), static_cast<uint16_t>(d * 1000 + k));
    b.Le<uint16_t>(at + 2048, static_cast<uint16_t>(600 + d)).Le<uint16_t>(at + 2052, static_cast<uint16_t>(500 + d));
    b.Le<uint32_t>(kNeutrons[d - 1], static_cast<uint32_t>(10 * d));
  }
  return b;
}

struct SpmLayout {
  uint8_t live[3] = {0x00, 0x12, 0x00};  // packed decimal, least significant byte first
  std::string title = " Oxford title ", secondTitle = " second ";
  double coefficients[4] = {1.0, 2.0, 0.001, 1e-7};
  uint16_t channels = 1024;
  uint32_t realSeconds = 1500;
  std::string timeOfDay = "10:20:30";
  std::string date = "Mar 5, 2004";

  LayoutBuilder Build() const {
    LayoutBuilder b;
    for (int i = 0; i < 3; ++i) b.Le<uint8_t>(i, live[i]);
    b.Text(7, title, 15).Le<uint16_t>(266, channels).Text(284, secondTitle, 32).Le<uint32_t>(358, realSeconds);
    b.Text(362, timeOfDay, 11).Text(375, date, 12);
    for (int k = 0; k < 4; ++k) b.Le<double>(52 + 8 * k, coefficients[k]);
    for (int64_t k = 1; k <= channels; ++k) b.Le<int32_t>(512 + 4 * (k - 1), static_cast<int32_t>(k * 2));
    b.SizeTo(512 + 4 * static_cast<size_t>(channels));
    return b;
  }
};
