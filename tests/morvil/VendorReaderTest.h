// The fixture of the vendor-format reader tests: fresh library stores, a scratch work folder, and
// one call that writes an input there and reads one record of it.
#pragma once

#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/Settings.h"
#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

class MorvilReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    morvil::SetDefaultSettings();
    g_WorkFolder = folder / "";
    morvil_test::Messages().clear();
  }
  void Read(const std::string& text, void (*reader)(morvil::TSpectrum&), int record = 1,
            const std::string& name = "in.txt") {
    s.InputPath = folder / name;
    s.RecordNumber = record;
    morvil_test::WriteFile(s.InputPath, text);
    morvil::ClearReadRefused();
    reader(s);
  }
  morvil::TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};
