/*
 * Tests the ORTEC SPC reader on files built in memory and the DetectiveEX writer by reading its
 * output back. An SPC file is laid out in 128-byte records that are reached through record numbers
 * in the first one, and the neutron data and serial number are taken from report text. The writer
 * fills in a fixed template of 3072 bytes and puts the channel words behind it, so the tests check
 * the template's places as well as the results. Reader and writer use one global spectrum, which
 * keeps its values between the reads of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MorvilTestSupport.h"
#include "morvil/OrtecSpc.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"
#include "stores/MorvilStores.h"
#include "support/SpcLayout.h"

using namespace morvil;

class MorvilSpc : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  void Read(const SpcLayout& spc) {
    s.InputPath = folder / "in.spc";
    morvil_test::WriteFile(s.InputPath, spc.Build().Data());
    ReadOrtecSpc(s);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilSpc, IntegerAndRealSpectra) {
  SpcLayout spc;
  Read(spc);
  ASSERT_EQ(s.ReadOk, 1) << s.ErrorMessage;
  EXPECT_EQ(s.ParentFileType, "ORTEC SPC Integer");
  EXPECT_EQ(s.ChannelCount, 1024);
  // An integer spectrum loses its first and last channel to 0, and the other counts keep the
  // channel number they have in the file.
  EXPECT_EQ(s.Counts[1], 0.0f);
  EXPECT_EQ(s.Counts[2], 2.0f);
  EXPECT_EQ(s.Counts[1023], 1023 % 11);
  EXPECT_EQ(s.Counts[1024], 0.0f);
  EXPECT_EQ(s.DateTimeText, "1/25/2008 10:59:03");
  EXPECT_EQ(s.Title, "Sample title");
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
  EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_NEAR(s.EnergyCoefficients[1], 0.25, 1e-9);
  EXPECT_EQ(s.NeutronsPresent, 0);

  // File type 5 stores the counts as real numbers, so fractions come through unrounded. The gain
  // of 0 makes the calibration invalid.
  spc.fileType = 5;
  spc.counts = {0.0, 1.5, 2.25};
  spc.gain = 0.0f;
  Read(spc);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "ORTEC SPC Real");
  EXPECT_EQ(s.Counts[1], 1.5f);  // a real spectrum keeps its first channel
  EXPECT_EQ(s.Counts[2], 2.25f);
  EXPECT_EQ(s.Counts[1024], 0.0f);
  EXPECT_EQ(s.CalibrationValid, 0);
}

TEST_F(MorvilSpc, TypesAndSerialNumbers) {
  struct Case {
    const char* report;
    const char* type;
  };
  // DetectiveEX is also the beginning of DetectiveEX100, so the longer name must be recognised as
  // such. A serial number ends at its line and loses the spaces around it; one made of spaces only
  // counts as missing.
  const Case cases[] = {
      {"", "ORTEC SPC Integer"},
      {"Made by DetectiveEX here", "ORTEC DetectiveEX SPC"},
      {"Made by DetectiveEX100 here", "ORTEC DetectiveEX100 SPC"},
      {"DetectiveEX\r\nSN:  A12 \r\nmore", "ORTEC DetectiveEX SPC Serial Number: A12"},
      {"SN:   \r\n", "ORTEC SPC Integer"},
  };
  for (const Case& c : cases) {
    SpcLayout spc;
    spc.report = c.report;
    Read(spc);
    EXPECT_EQ(s.ParentFileType, c.type) << c.report;
  }
  // Refers to the last case in the table, the blank serial number.
  EXPECT_EQ(s.SerialNumberPresent, 0);

  SpcLayout odd;
  odd.fileType = 2;
  // The reads above left counts in the shared store. They are cleared by hand so that the 0 in
  // channel 5 shows that the unknown type was not read in.
  std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
  Read(odd);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 0);
  EXPECT_EQ(s.WarningPresent, 1);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the warning.
  EXPECT_EQ(s.WarningText.rfind("Unusual SPC type: INFTYP = 1; FILTYP = 2. ", 0), 0u) << s.WarningText;
  EXPECT_EQ(s.Counts[5], 0.0f);
}

TEST_F(MorvilSpc, NeutronTexts) {
  struct Case {
    const char* report;
    float realTime;
    int present;
    double counts;
    bool warned;
  };
  // The wording is matched whatever the case of its letters, and a number ends at a comma, so
  // 62,483 reads as 62. When there is only a rate, the count is rate times real time, 54 * 100 =
  // 5400, with a warning. An empty value gives no neutron data at all.
  const Case cases[] = {
      {"Neutrons\r\nTotal neutron counts = 62483\r\nTotal neutron count time = 12.5 (s)", 120, 1, 62483, false},
      {"Neutrons\r\nTotal Neutron Counts = 62,483\r\n", 120, 1, 62, false},
      {"Neutron Count Rate = 54 cps\r\n", 100, 1, 5400, true},
      {"Neutron Count Rate = 54 cps\r\n", 50, 0, 0, false},  // a true time under the live time is not valid
      {"Neutrons\r\nTotal neutron counts = \r\n", 120, 0, 0, false},
  };
  for (const Case& c : cases) {
    SpcLayout spc;
    spc.report = c.report;
    spc.realTime = c.realTime;
    Read(spc);
    EXPECT_EQ(s.NeutronsPresent, c.present) << c.report;
    EXPECT_DOUBLE_EQ(s.NeutronCounts, c.counts) << c.report;
    EXPECT_EQ(s.WarningText == "Neutron count was determined only from a rounded count rate and the real time",
              c.warned)
        << c.report;
  }
  Read([] {
    SpcLayout spc;
    spc.report = "Neutrons\r\nTotal neutron counts = 7\r\nTotal neutron count time = 12.5 (s)";
    return spc;
  }());
  EXPECT_EQ(s.NeutronRealTimePresent, 1);
  EXPECT_DOUBLE_EQ(s.NeutronRealTime, 12.5);
}

TEST_F(MorvilSpc, DamagedFilesNeverReadPastTheirEnd) {
  SpcLayout spc;
  LayoutBuilder b = spc.Build();
  // Byte 60 holds the number of the record where the spectrum starts. Record 30000 would begin at
  // 29999 * 128 = 3839872, far behind the 700 bytes left here, and the other two words get numbers
  // below 1, which name no record. Such places read as empty and are not reported as an error.
  b.Le<int16_t>(60, 30000).Le<int16_t>(8, -5).Le<int16_t>(34, 0).SizeTo(700);
  s.InputPath = folder / "cut.spc";
  morvil_test::WriteFile(s.InputPath, b.Data());
  ReadOrtecSpc(s);
  EXPECT_EQ(s.ErrorFlag, 0);
  EXPECT_EQ(s.Counts[5], 0.0f);
  EXPECT_EQ(s.CalibrationValid, 0);

  s.InputPath = folder / "none.spc";
  ReadOrtecSpc(s);
  EXPECT_EQ(s.ErrorMessage, "General error reading an Ortec *.spc spectrum");
}

TEST_F(MorvilSpc, TheTemplateKeepsItsFixedPlaces) {
  const std::string& t = DetectiveSpcTemplate();
  ASSERT_EQ(t.size(), kDetectiveTemplateBytes);
  EXPECT_EQ(t.substr(256, 16), "DetectiveEX.SPC ");
  EXPECT_EQ(t.substr(919, 4), "SN: ");
  EXPECT_EQ(t.substr(1155, 21), "Neutron Count Rate = ");
  const platform::ByteFields f(t);
  // Words are counted from 1, so word n lies at byte 2 * (n - 1). Word 5 holds 3 and points to
  // byte 2 * 128 = 256, the name checked above; word 31 holds 25 and points to byte 24 * 128 =
  // 3072, the end of the template.
  const std::pair<int, int16_t> words[] = {{1, 1}, {2, 1}, {5, 3}, {6, 4}, {7, 5}, {18, 6}, {31, 25}, {33, 8192}};
  for (const auto& [word, value] : words) {
    int16_t stored = 0;
    ASSERT_TRUE(f.ReadLE(2 * (word - 1), stored));
    EXPECT_EQ(stored, value) << word;
  }
  float real = 0.0f;
  ASSERT_TRUE(f.ReadLE(90, real));
  EXPECT_FLOAT_EQ(real, 1013.38f);
}

TEST_F(MorvilSpc, WrittenFilesReadBack) {
  struct Case {
    int neutrons;
    int neutronTimePresent;
    double neutronCounts;
    double expectedTime;
  };
  // The first count is rounded to 3040. With neutrons but no time of their own, the true time
  // 120.5 is written instead; in the last case, without neutrons, the stored 50 still goes out.
  for (const Case& c : {Case{1, 1, 3040.4, 50.0}, Case{1, 0, 100.0, 120.5}, Case{0, 0, 0.0, 50.0}}) {
    ResetSpectrum(s);
    s.InputPath.clear();
    s.ChannelCount = 2048;
    for (int j = 1; j <= 2048; ++j) s.Counts[j] = static_cast<float>(j % 500);
    s.Counts[7] = 2.5f;
    s.Title = "Written title";
    s.AcquisitionDateTime = EncodeDateTime(2011, 9, 3, 8, 7, 6);
    s.DateTimeRead = 1;
    s.LiveTime = 100.25;
    s.TrueTime = 120.5;
    s.CalibrationValid = 1;
    s.EnergyCoefficients[0] = 0.75;
    s.EnergyCoefficients[1] = 1.5;
    s.EnergyCoefficients[2] = 2e-7;
    s.NeutronsPresent = c.neutrons;
    s.NeutronCounts = c.neutronCounts;
    s.NeutronRealTimePresent = c.neutronTimePresent;
    s.NeutronRealTime = 50.0;
    s.OutputPath = folder / "out.spc";
    WriteDetectiveExSpc(s);
    ASSERT_EQ(morvil_test::ReadFile(s.OutputPath).size(), 3072u + 4u * 2048u);

    s.InputPath = s.OutputPath;
    ReadOrtecSpc(s);
    ASSERT_EQ(s.ReadOk, 1) << s.ErrorMessage;
    // A record without a serial number is written without one.
    EXPECT_EQ(s.ParentFileType, "ORTEC DetectiveEX SPC");
    EXPECT_EQ(s.SerialNumberPresent, 0);
    EXPECT_EQ(s.Title, "Written title");
    EXPECT_EQ(s.DateTimeText, "9/3/2011 08:07:06");
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.25);
    EXPECT_NEAR(s.EnergyCoefficients[1], 1.5, 1e-7);
    EXPECT_EQ(s.Counts[1], 0.0f);
    EXPECT_EQ(s.Counts[7], 2.0f);
    EXPECT_EQ(s.Counts[2048], 0.0f);
    int differing = 0;
    // Starts behind channel 7, whose 2.5 became 2, and stops before the last channel, which is
    // read as 0.
    for (int j = 8; j < 2048; ++j) differing += s.Counts[j] != static_cast<float>(j % 500);
    EXPECT_EQ(differing, 0);
    // Holds even for the case without neutrons: the file still has the neutron lines, with a count
    // of 0, and the reader takes them as present.
    EXPECT_EQ(s.NeutronsPresent, 1);
    EXPECT_DOUBLE_EQ(s.NeutronCounts, std::round(c.neutronCounts));
    EXPECT_DOUBLE_EQ(s.NeutronRealTime, c.expectedTime);
  }
}

TEST_F(MorvilSpc, ANeutronTimeOf0AndClampedCounts) {
  s.ChannelCount = 1024;
  s.NeutronsPresent = 1;
  s.NeutronCounts = 10;
  s.TrueTime = 0.0;
  s.OutputPath = folder / "zero.spc";
  // No counting time: the rate is 0 and the counts stay.
  WriteDetectiveExSpc(s);
  const std::string lines = "Neutron Count Rate = 0 cps\r\nTotal neutron counts = 10\r\n";
  // Position 1155 is where the template has its rate line, so the text must start there. Dividing
  // 10 counts by a time of 0 would give no usable rate.
  EXPECT_EQ(morvil_test::ReadFile(s.OutputPath).substr(1155, lines.size()), lines);

  s.NeutronsPresent = 0;
  // The channel words are signed here, unlike those of a CHN file, so a negative count down to
  // -2147483648 is kept and only what lies beyond is clamped.
  s.Counts[3] = 3e9f;
  s.Counts[4] = -3e9f;
  WriteDetectiveExSpc(s);
  EXPECT_NE(s.WarningText.find("2 channel count(s) outside -2147483648 to 2147483647"), std::string::npos);
  s.InputPath = s.OutputPath;
  ReadOrtecSpc(s);
  // The limit is rounded to 2147483648 as a float, on both sides of the comparison.
  EXPECT_EQ(s.Counts[3], 2147483647.0f);
  EXPECT_EQ(s.Counts[4], -2147483648.0f);
}

// The writer's output is a shared fixture: the built-in kit's tests read the same bytes.
TEST_F(MorvilSpc, WriterOutputIsTheSharedFixture) {
  s.InputPath.clear();
  s.ChannelCount = 1024;
  for (int j = 1; j <= 1024; ++j) s.Counts[j] = static_cast<float>(j % 40);
  s.Title = "Written by the library";
  s.AcquisitionDateTime = EncodeDateTime(2008, 1, 25, 10, 59, 3);
  s.DateTimeRead = 1;
  s.LiveTime = 959.5;
  s.TrueTime = 1013.5;
  s.CalibrationValid = 1;
  s.EnergyCoefficients[0] = -0.5;
  s.EnergyCoefficients[1] = 0.375;
  s.EnergyCoefficients[2] = 0.0;
  s.NeutronsPresent = 1;
  s.NeutronCounts = 3040;
  s.SerialNumber = "502";
  s.SerialNumberPresent = 1;
  // The marks for live time, true time and date are set by hand because no read came before, and
  // they are part of the input that the fixture's bytes stand for.
  s.LiveTimeRead = s.TrueTimeRead = s.DateTimeRead = 1;
  s.OutputPath = folder / "written.spc";
  WriteDetectiveExSpc(s);
  const std::string fixture = std::string(VANTOREL_FIXTURES) + "/morvil/spc/written.spc";
  ASSERT_TRUE(FileExists(fixture));
  EXPECT_EQ(morvil_test::ReadFile(s.OutputPath), morvil_test::ReadFile(fixture));
}
