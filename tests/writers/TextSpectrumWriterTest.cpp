#include "writers/TextSpectrumWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScratchFolder.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "writers/WriterTestSupport.h"

namespace {

// The file's rows: its lines without the empty ones that end a file of a few channels.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class TextWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 2;
    g_ReadCounts[1] = 12.0;
    g_ReadCounts[2] = 12.25;
    // Channel 0 at 1.5 keV, channel 1 at 10500.25 keV.
    g_PrimaryChannelCount = 2;
    g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 1.5;
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 10498.75;
    g_StoredCalibrationChoice = 1;
  }
  void TearDown() override { ResetAllStores(); }
};

TEST_F(TextWriter, EnergyRowsInBothLayouts) {
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kFixedWidth)),
            (std::vector<std::string>{"     Energy, Data    ", "   1.500000, 12", "10500.25000, 12.2500"}));
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kCsv)),
            (std::vector<std::string>{"Energy, Data  ", "1.500000, 12", "10500.250000, 12.2500"}));
}

TEST_F(TextWriter, ChannelAxesAndTheUpperEdge) {
  g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 0.0;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  g_WriteChannelAxis = 1;
  g_ReadBoundaryEnergies = 1;
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kFixedWidth)),
            (std::vector<std::string>{"    Channel, Data    ", "  -0.500000, 12", "   0.500000, 12.2500",
                                      "   1.500000,       "}));
  g_NeutronFileLoaded = 1;
  g_ReadBoundaryEnergies = 0;
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kCsv)),
            (std::vector<std::string>{"Channel, Data ", "-1.000000, 12", "0.000000, 12.2500"}));
}

TEST_F(TextWriter, OneChannelIsWrittenAsTwoWithANoughtSecond) {
  g_ReadChannelCount = 2000;
  g_ReadCounts[2] = 77;  // left behind by a longer spectrum
  g_ReadChannelCount = 1;
  const auto lines = Rows(BuildTextSpectrum(TextLayout::kCsv));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "10500.250000, 0");
  EXPECT_EQ(g_ReadChannelCount, 2);
}

TEST_F(TextWriter, WritesSafely) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "x.txt";
  ASSERT_EQ(WriteTextSpectrum({0, 0, path}), 1);
  EXPECT_EQ(FileBytes(path), BuildTextSpectrum(TextLayout::kFixedWidth));
  ASSERT_EQ(WriteCsvSpectrum({0, 0, path}), 1);
  const std::string old = FileBytes(path);
  EXPECT_EQ(old, BuildTextSpectrum(TextLayout::kCsv));
  EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WriteTextSpectrum({0, 0, path}); }), 0);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(WriteCsvSpectrum({0, 0, folder / "missing/x.csv"}), 0);
}

}  // namespace

namespace {

// A count is written in the digits that read back as it: four decimals where they do, else more.
TEST_F(TextWriter, CountsKeepEveryDigit) {
  g_ReadCounts[1] = 353.123456789;
  g_ReadCounts[2] = 1e-7;
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kCsv)),
            (std::vector<std::string>{"Energy, Data  ", "1.500000, 353.123456789", "10500.250000, 1e-07"}));
}

// So is an energy, to the 4-byte number the reader keeps: six decimals where they do (the rows
// above), else the shortest text of that number, the text layout's column still 11 characters wide.
TEST_F(TextWriter, EnergiesKeepEveryDigit) {
  g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 0.123456789;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 0.25;
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kFixedWidth)),
            (std::vector<std::string>{"     Energy, Data    ", " 0.12345679, 12", " 0.37345678, 12.2500"}));
  g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 1e-7;
  EXPECT_EQ(Rows(BuildTextSpectrum(TextLayout::kCsv)),
            (std::vector<std::string>{"Energy, Data  ", "1e-07, 12", "0.2500001, 12.2500"}));
}

// The program opens no file of 100 bytes or less: a spectrum of two channels is followed by empty
// lines to more than 100 bytes, in both layouts; a longer one gets none.
TEST_F(TextWriter, AFileOfAFewChannelsIsLongEnoughToOpen) {
  for (const TextLayout layout : {TextLayout::kFixedWidth, TextLayout::kCsv}) {
    const std::string text = BuildTextSpectrum(layout);
    EXPECT_GT(text.size(), 100u);
    EXPECT_LE(text.size(), 102u);
    EXPECT_EQ(text.find_first_not_of("\r\n", text.find("12.2500") + 7), std::string::npos);
  }
  g_ReadChannelCount = 20;
  EXPECT_EQ(BuildTextSpectrum(TextLayout::kCsv).find("\r\n\r\n"), std::string::npos);
}

}  // namespace
