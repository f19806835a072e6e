// Small files of the three layouts the count-rate chart reads itself, and a reset for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "charts/ChartLoaders.h"
#include "stores/Stores.h"
#include "support/LayoutBuilder.h"

struct MpsSample {
  uint32_t gamma[4] = {0, 0, 0, 0};
  uint32_t neutron[4] = {0, 0, 0, 0};
  double latitude = 0.0, longitude = 0.0;
  // (channel, count) pairs of the four gamma spectra; every other channel is 0.
  std::vector<std::pair<int, uint16_t>> spectrum[4];
};

inline std::string BuildMps(const std::vector<MpsSample>& samples) {
  LayoutBuilder b;
  static constexpr int64_t kGamma[4] = {2152, 2156, 6308, 6312};
  static constexpr int64_t kNeutron[4] = {2144, 2148, 6300, 6304};
  for (size_t r = 0; r < samples.size(); ++r) {
    const int64_t base = static_cast<int64_t>(r) * kMpsRecordBytes;
    b.Le<double>(base + 32, samples[r].latitude).Le<double>(base + 40, samples[r].longitude);
    for (int d = 0; d < 4; ++d) {
      b.Le<uint32_t>(base + kGamma[d], samples[r].gamma[d]).Le<uint32_t>(base + kNeutron[d], samples[r].neutron[d]);
      static constexpr int64_t kSpectrum[4] = {2184, 4238, 6340, 8394};
      for (const auto& [channel, count] : samples[r].spectrum[d]) b.Le<uint16_t>(base + kSpectrum[d] + 2 * channel, count);
    }
  }
  b.SizeTo(static_cast<int64_t>(samples.size()) * kMpsRecordBytes);
  return b.Data();
}

// A PFPA file of `type` whose records hold the values given, one marker each, 64 bytes apart.
struct PfpaValues {
  uint32_t gamma1 = 0, gamma2 = 0, neutron1 = 0;
};
inline std::string BuildPfpaFile(uint8_t type, const std::vector<PfpaValues>& records, int64_t recordBytes = 64) {
  LayoutBuilder b;
  const int64_t g1 = type == 165 ? 20 : type == 166 ? 36 : 24;
  for (size_t r = 0; r < records.size(); ++r) {
    const int64_t p = static_cast<int64_t>(r) * recordBytes;
    for (int k = 0; k < 4; ++k) b.Le<uint8_t>(p + k, type);
    b.Le<uint32_t>(p + g1, records[r].gamma1);
    if (type == 166) b.Le<uint32_t>(p + 40, records[r].gamma2).Le<uint32_t>(p + 44, records[r].neutron1);
    if (type == 167) b.Le<uint32_t>(p + 28, records[r].neutron1);
  }
  b.SizeTo(static_cast<int64_t>(records.size()) * recordBytes);
  return b.Data();
}

// A WFS measurement: the position, an optional neutron block and one spectrum per sample.
inline std::string BuildWfs(const std::vector<std::vector<int>>& spectra, const std::vector<int>* neutrons) {
  std::string t = "<?xml version=\"1.0\"?>\n<Measurement>\n<gml:coordinates>-77.25,38.5</gml:coordinates>\n";
  if (neutrons != nullptr) {
    t += "<DetectorMeasurement DetectorType=\"Neutron\">\n<GrossCounts>";
    for (int n : *neutrons) t += std::to_string(n) + " ";
    t += "</GrossCounts>\n</DetectorMeasurement>\n";
  }
  t += "<BackgroundCounts>3</BackgroundCounts><Threshold>9</Threshold>\n";
  t += "<BackgroundCounts>4</BackgroundCounts><Threshold>8</Threshold>\n";
  for (const std::vector<int>& s : spectra) {
    t += "<SpectrumMeasurement>";
    for (int c : s) t += " " + std::to_string(c);
    t += "</SpectrumMeasurement>\n";
  }
  return t + "</Measurement>\n";
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
};
