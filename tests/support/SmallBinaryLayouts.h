// Writers of the small one-spectrum binary layouts the program reads: SPK (a 512-byte header with
// Windows-1251 labels and 4-byte channel entries), MCA (a 128-byte header and 32-bit counts),
// Radware 1D and $GH100.
// Plain defaults throughout; a test sets only what it checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct SpkLayout {
  std::string description = "Sample description";
  std::string date = "12.03.2015", time = "10:20:30";
  std::string liveTime = "300.5";
  bool labels = true;
  int64_t dateLabelAt = 100;
  std::vector<uint32_t> entries = std::vector<uint32_t>(512, 3);  // channel i: low 16 bits

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Text(0, description, 50);
    if (labels) {
      const std::string date_label = "\xE7\xEC\xE5\xF0\xED\xE8\xE5\x3A";
      const std::string exposure_label = "\xDD\xEA\xF1\xEF\xEE\xE7\xE8\xF6\xE8\xFF\x20\x3A";
      const std::string when = " " + date + " " + time + " ";
      b.Bytes(dateLabelAt, date_label + when + exposure_label + liveTime);
    }
    b.SizeTo(512);
    for (size_t i = 0; i < entries.size(); ++i) b.Le<uint32_t>(512 + 4 * static_cast<int64_t>(i), entries[i]);
    return b;
  }
};

struct McaLayout {
  int32_t liveMs = 300000, realMs = 310000;
  uint8_t blocks = 4;                  // 256 x blocks channels
  std::vector<int32_t> counts;         // channel i holds counts[i], or i % 7 when there are fewer

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<int32_t>(48, liveMs).Le<int32_t>(52, realMs).Le<uint8_t>(127, blocks);
    b.SizeTo(128 + 1024 * static_cast<size_t>(blocks));
    for (int i = 0; i < 256 * blocks; ++i) {
      b.Le<int32_t>(128 + 4 * static_cast<int64_t>(i), i < static_cast<int>(counts.size()) ? counts[i] : i % 7);
    }
    return b;
  }
};

// Radware 1D .spe: a 24-byte first record (name, channel count, three unused words) and a second
// record of float counts, each framed by its byte length.
struct RadwareLayout {
  std::string name = "cs137run";
  int32_t channels = 256;
  std::vector<float> counts;  // channel i holds counts[i], or i / 2 when there are fewer

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<int32_t>(0, 24).Text(4, name, 8, ' ').Le<int32_t>(12, channels).Le<int32_t>(28, 24);
    b.Le<int32_t>(32, 4 * channels);
    for (int i = 0; i < channels; ++i) {
      b.Le<float>(36 + 4 * static_cast<int64_t>(i), i < static_cast<int>(counts.size()) ? counts[i] : i / 2.0f);
    }
    b.Le<int32_t>(36 + 4 * static_cast<int64_t>(channels), 4 * channels);
    return b;
  }
};

// $GH100: the signature, a text block of stated length, date, time, times, calibration and 1024
// double counts.
struct Gh100Layout {
  std::string signature = std::string("$GH100\x02\x01\x05", 9);
  std::string text = "block of text that the reader steps over";
  std::string date = "03/14/15", time = "09:26:53";
  float live = 60.0f, real = 61.0f, offset = 0.5f, gain = 3.0f, quadratic = 0.001f;
  double firstCount = 2.0;  // channel i holds firstCount + i

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Bytes(0, signature).Le<uint32_t>(58, static_cast<uint32_t>(text.size())).Bytes(62, text);
    const int64_t at = 62 + static_cast<int64_t>(text.size());
    b.Text(at, date, 8).Text(at + 8, time, 8).Le<float>(at + 16, live).Le<float>(at + 20, real);
    b.Le<float>(at + 24, offset).Le<float>(at + 28, gain).Le<float>(at + 32, quadratic);
    for (int i = 0; i < 1024; ++i) b.Le<double>(at + 36 + 8 * int64_t{i}, firstCount + i);
    return b;
  }
};
