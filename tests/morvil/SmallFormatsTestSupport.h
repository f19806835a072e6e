// The fixture of the BTI, Ranger, Davidson, TRACS, unknown-text, MKC, PCC, GR-460/660, MPT,
// AN/PDR-78, GR ASCII, TKA and Pager-X reader tests: a fresh record, a scratch work folder, and a
// reader run on bytes written under a chosen name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MorvilTestSupport.h"
#include "morvil/Settings.h"
#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

class SmallFormatReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    morvil::SetDefaultSettings();
    g_WorkFolder = work / "";
    morvil_test::Messages().clear();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = data / name;
    morvil_test::WriteFile(path, bytes);
    return path;
  }
  // Runs `reader` on `bytes` saved as `name`, for record `record`, counts cleared first.
  morvil::TSpectrum& Read(void (*reader)(morvil::TSpectrum&), const std::string& bytes,
                          const std::string& name = "in.dat", int record = 1) {
    std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
    s.InputPath = Write(name, bytes);
    s.RecordNumber = record;
    morvil::ClearReadRefused();
    reader(s);
    return s;
  }
  morvil::TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder data;
};
