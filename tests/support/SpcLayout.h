// Writes ORTEC SPC test files: 128-byte records, a header naming the acquisition, sample,
// calibration and spectrum records, then one 32-bit count per channel (integer or float).
// Every field has a plain default, so a test sets only what it checks:
//
//   SpcLayout spc;
//   spc.fileType = 5;                  // real counts
//   spc.report = "Total neutron counts = 62483\r\n";
//   morvil_test::WriteFile(path, spc.Build().Data());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/LayoutBuilder.h"

struct SpcLayout {
  int16_t infoType = 1;
  int16_t fileType = 1;  // 1 integer, 5 float
  uint16_t channels = 1024;
  float realTime = 120.0f, liveTime = 100.0f;
  std::string date = "25-JAN-08";
  std::string time = "10:59:03";
  std::string sample = "Sample title";
  std::string detector = "Detector";
  float offset = 0.5f, gain = 0.25f, quadratic = 1e-7f;
  // Free text in the records after the calibration (report lines, serial number).
  std::string report;
  std::vector<double> counts;  // channel i holds counts[i], or i % 11 when there are fewer

  // Records: 1 header, 2 acquisition, 3 sample, 4 detector, 5 calibration, 6-9 report, 10 on data.
  static constexpr int kAcquisition = 2, kSample = 3, kDetector = 4, kCalibration = 5, kReport = 6, kData = 10;
  static constexpr int64_t At(int record) { return 128 * (record - 1); }

  double CountOf(int channel) const {
    return channel < static_cast<int>(counts.size()) ? counts[channel] : static_cast<double>(channel % 11);
  }

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Le<int16_t>(0, infoType).Le<int16_t>(2, fileType).Le<int16_t>(8, kAcquisition).Le<int16_t>(10, kSample);
    b.Le<int16_t>(12, kDetector).Le<int16_t>(34, kCalibration).Le<int16_t>(60, kData).Le<uint16_t>(64, channels);
    b.Le<float>(90, realTime).Le<float>(94, liveTime);
    b.Text(At(kAcquisition), "FILE.SPC", 16).Text(At(kAcquisition) + 16, date, 9).Text(At(kAcquisition) + 28, time, 8);
    b.Text(At(kSample), sample, 128).Text(At(kDetector), detector, 128);
    b.Le<float>(At(kCalibration) + 20, offset).Le<float>(At(kCalibration) + 24, gain);
    b.Le<float>(At(kCalibration) + 28, quadratic);
    b.Text(At(kReport), report, 4 * 128);
    for (int j = 0; j < channels; ++j) {
      if (fileType == 5) {
        b.Le<float>(At(kData) + 4 * j, static_cast<float>(CountOf(j)));
      } else {
        b.Le<int32_t>(At(kData) + 4 * j, static_cast<int32_t>(CountOf(j)));
      }
    }
    b.SizeTo(static_cast<size_t>(At(kData) + 4 * channels));
    return b;
  }
};
