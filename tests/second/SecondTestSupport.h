// A whole second-spectrum load without a window: the loader's fixture with the second spectrum's
// clear and loaders installed as the program installs them.
#pragma once

#include <string>

#include "app/AppUpcalls.h"
#include "load/LoadTestSupport.h"
#include "load/LoadUpcalls.h"
#include "second/SecondLoadFile.h"
#include "second/SecondSpectrum.h"

class SecondFixture : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    LoadUpcallTable().loadSecondSpectrum = &RunLoadSecondSpectrum;
    AppUpcallTable().clearSecondSpectrum = &ClearSecondSpectrumNow;
    g_AutoNormalizeSecond = 0;
    g_OpenFilterIndex = 1;
  }
  void TearDown() override {
    g_SecondStepping = 0;
    LoadFixture::TearDown();
  }
  // Loads `path` as the second spectrum, as a drop on the panel does.
  static void LoadSecond(const std::string& path) {
    g_LoadRequestPath = path;
    g_LoadMode = 1;
    RunLoadSecondSpectrum();
  }
  // An SPE file of 1024 channels, every count `level`, with live time `live` and gain 3 keV.
  std::string FlatSpe(const std::string& name, double level, double live, int channels = 1024,
                      const std::string& fit = "0 3") {
    std::string text = "$SPEC_ID:\nflat\n$MEAS_TIM:\n" + std::to_string(static_cast<int>(live)) + " " +
                       std::to_string(static_cast<int>(live) + 1) + "\n";
    if (!fit.empty()) text += "$ENER_FIT:\n" + fit + "\n";
    text += "$DATA:\n0 " + std::to_string(channels - 1) + "\n";
    for (int c = 0; c < channels; ++c) text += std::to_string(static_cast<int>(level)) + "\n";
    return Write(name, text);
  }
};
