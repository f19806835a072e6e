// Two spectra side by side for the arithmetic tests: a displayed record of the given channels
// (slot 1, its counts also in the loaded counts) and a second spectrum, each with a linear
// calibration of its own.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/Random.h"
#include "second/SecondTestSupport.h"

class ArithmeticFixture : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    g_SpectrumLoaded = 1;
    g_DisplaySlot = 1;
    g_StoredCalibrationChoice = 1;
  }
  void TearDown() override {
    platform::WinSrand(1);
    SecondFixture::TearDown();
  }
  static void Linear(EnergyCalibration& c, double offset, double gain) {
    c = EnergyCalibration{};
    c.coeffs[EnergyCalibration::kOffsetTerm] = offset;
    c.coeffs[EnergyCalibration::kGainTerm] = gain;
  }
  static void Primary(const std::vector<double>& counts, double offset = 0.0, double gain = 1.0) {
    const int n = static_cast<int>(counts.size());
    g_PrimaryChannelCount = n;
    g_RecordChannelCounts[1] = n;
    g_RecordFirstChannel[1] = 0;
    for (int c = 0; c < n; ++c) {
      g_PrimaryCounts[c + 1] = counts[c];
      g_LoadedCounts.Set(c, counts[c]);
    }
    Linear(g_PrimaryCalibration, offset, gain);
  }
  static void Second(const std::vector<double>& counts, double offset = 0.0, double gain = 1.0) {
    g_SecondChannelCount = static_cast<int>(counts.size());
    std::copy(counts.begin(), counts.end(), g_SecondCounts);
    g_SecondLoaded = 1;
    g_SecondNormalizable = 1;
    Linear(g_SecondCalibration, offset, gain);
  }
  static std::vector<double> Shown() {
    return std::vector<double>(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + g_PrimaryChannelCount);
  }
  static std::vector<double> AsRead() {
    std::vector<double> v;
    for (int c = 0; c < g_RecordChannelCounts[1]; ++c) v.push_back(g_LoadedCounts.Get(c));
    return v;
  }
};
