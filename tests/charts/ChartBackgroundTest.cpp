/*
 * Checks how background count rates per detector are derived from the chart's sample series, and
 * how they are written to and read from the text of a background file. The ChartBackgroundTest
 * cases fill the global series and the displayed range, call one of the Derive functions and read
 * the rates back from g_GammaBkgRate and g_NeutronBkgRate. The ChartSigFile cases pass arrays of
 * their own: FormatSigFile makes the text and ReadSigText parses it back. Detectors count from 1
 * in both groups.
 */
#include <gtest/gtest.h>

#include <string>

#include "ChartFixtures.h"
#include "charts/ChartBackground.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using ChartBackgroundTest = ChartTest;

// Gamma detector 1: sample s counts s x 10 cps for 2 s; neutron detector 2: 1 cps for 4 s.
void TenSamples() {
  for (int s = 0; s <= 10; ++s) {
    // Sample 0 repeats sample 1, so a mean that started at 0 would give 560 / 11, about 50.9,
    // instead of 55.
    const int value = s == 0 ? 1 : s;
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, value * 10.0);
    g_TimeSeries.SetTime(SeriesKind::Gamma, 1, s, 2.0);
    g_TimeSeries.SetValue(SeriesKind::Neutron, 2, s, 1.0);
    g_TimeSeries.SetTime(SeriesKind::Neutron, 2, s, 4.0);
  }
  g_ChartFirstShown = 1;
  g_ChartLastShown = 10;
}

TEST_F(ChartBackgroundTest, DisplayedSamplesGiveTheMeanRateFromSampleTwoOnTypes7And9) {
  // Samples 1 to 10 average 550 / 10 = 55 cps. Types 7 and 9 leave out sample 1, which gives 540 /
  // 9 = 60; the constant neutron rate is 1 either way.
  struct Case {
    int systemType;
    double gammaRate;
  } cases[] = {{1, 55.0}, {7, 60.0}, {9, 60.0}};
  for (const Case& c : cases) {
    ResetAllStores();
    TenSamples();
    g_SystemType = c.systemType;
    // Starts at 1 so that the 0 expected below has to come from the derivation.
    g_BackgroundSampleIndex = 1;
    g_GammaBkgRate[30] = 5.0;  // a detector without a series ends at 0
    DeriveBackgroundFromShownSamples();
    EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], c.gammaRate) << c.systemType;
    EXPECT_DOUBLE_EQ(g_NeutronBkgRate[2], 1.0);
    EXPECT_EQ(g_GammaBkgRate[30], 0.0);
    EXPECT_EQ(g_BackgroundFirstSample, 1) << "the displayed range is recorded, not the summed one";
    EXPECT_EQ(g_BackgroundLastSample, 10);
    EXPECT_EQ(g_BackgroundSampleIndex, 0) << "no sample left out afterwards";
    EXPECT_EQ(g_BackgroundSourceSample, 0);
  }
}

TEST_F(ChartBackgroundTest, SampleOneBecomesTheBackgroundSample) {
  TenSamples();
  g_BackgroundFromFile = 1;
  DeriveBackgroundFromSampleOne();
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 10.0);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_EQ(g_BackgroundSourceSample, 1);
  EXPECT_EQ(g_BackgroundFromFile, 0);
  // A re-derivation keeps the sample the rates came from.
  g_BackgroundSourceSample = 3;
  // With this flag the rates come from the recorded source sample, so sample 3 gives 3 x 10 = 30
  // cps.
  g_KeepBackgroundSourceSample = 1;
  DeriveBackgroundFromSampleOne();
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 30.0);
  EXPECT_EQ(g_BackgroundSourceSample, 3);
}

TEST_F(ChartBackgroundTest, ZeroTimeGivesNoRateAndClearingEmptiesAll) {
  TenSamples();
  g_ChartFirstShown = g_ChartLastShown = 1;
  g_SystemType = 7;  // sample 1 alone is skipped: no time at all
  DeriveBackgroundFromShownSamples();
  EXPECT_EQ(g_GammaBkgRate[1], 0.0);
  g_GammaDetectorCount = 1;
  // The neutron series belongs to detector 2, so the count must reach 2 for its 1 cps to enter the
  // total: 10 + 1 = 11 further down.
  g_NeutronDetectorCount = 2;
  EXPECT_LT(BackgroundRateTotal(), kZeroBackground);
  g_SystemType = 1;
  DeriveBackgroundFromShownSamples();
  EXPECT_DOUBLE_EQ(BackgroundRateTotal(), 11.0);
  ClearBackgroundRates();
  EXPECT_EQ(BackgroundRateTotal(), 0.0);
}

// Three gamma and two neutron detectors of system type 7.
std::string SavedFile() {
  // The file keeps five decimals: 12.345678 becomes 12.34568 and 0.000004 becomes 0.00000.
  double gamma[kDetectorTableElements] = {0, 12.345678, 0.5, 7.0};
  double neutron[kDetectorTableElements] = {0, 1.25, 0.000004};
  std::string gammaNames[kDetectorTableElements] = {"", "Gam Det#1", "Gam Det#2", "Gam Det#3"};
  std::string neutronNames[kDetectorTableElements] = {"", "Neu Det#1", "Neu Det#2"};
  return FormatSigFile(7, 3, 2, gamma, neutron, gammaNames, neutronNames);
}

TEST(ChartSigFile, SavedLayoutByteForByte) {
  std::string expected =
      "Background Detector Data:\r\nDetector Type: 7\r\n"
      "12.34568 cps:  Gam Det#1\r\n0.50000 cps:  Gam Det#2\r\n7.00000 cps:  Gam Det#3\r\n";
  // Each block has 32 lines whatever the detector count: 3 gamma lines and 29 fillers here, then 2
  // neutron lines and 30 fillers. Rates are found by position, so a missing filler would shift the
  // neutron block.
  for (int k = 0; k < 29; ++k) expected += "0\r\n";
  expected += "1.25000 cps  Neu Det#1\r\n0.00000 cps  Neu Det#2\r\n";
  for (int k = 0; k < 30; ++k) expected += "0\r\n";
  expected += "END\r\n";
  EXPECT_EQ(SavedFile(), expected);
}

TEST(ChartSigFile, MoreThan32DetectorsWriteOnly32LinesSoTheFileLoadsBack) {
  double gamma[kDetectorTableElements], neutron[kDetectorTableElements] = {};
  std::string names[kDetectorTableElements];
  for (int d = 0; d < kDetectorTableElements; ++d) gamma[d] = d;
  const std::string text = FormatSigFile(3, 40, 0, gamma, neutron, names, names);
  double back[kDetectorTableElements] = {}, backNeutron[kDetectorTableElements] = {};
  // A mark the reader must not touch, since the gamma block ends at detector 32.
  back[40] = -1.0;
  ASSERT_EQ(ReadSigText(text, 3, back, backNeutron), SigRead::Loaded);
  EXPECT_EQ(back[32], 32.0);
  EXPECT_EQ(backNeutron[1], 0.0) << "detector 33's line would have landed here";
  EXPECT_EQ(back[40], -1.0) << "entries above 32 are left alone";
}

TEST(ChartSigFile, LoadsBackToFiveDecimals) {
  double gamma[kDetectorTableElements] = {}, neutron[kDetectorTableElements] = {};
  ASSERT_EQ(ReadSigText(SavedFile(), 7, gamma, neutron), SigRead::Loaded);
  EXPECT_DOUBLE_EQ(gamma[1], 12.34568);
  EXPECT_DOUBLE_EQ(gamma[3], 7.0);
  EXPECT_EQ(gamma[4], 0.0);
  EXPECT_DOUBLE_EQ(neutron[1], 1.25);
  EXPECT_EQ(neutron[2], 0.0);
}

TEST(ChartSigFile, HeaderAndTypeDecideAndNothingChangesOnRefusal) {
  struct Case {
    std::string head;
    int systemType;
    SigRead result;
  } cases[] = {
      {"Background Detector Data: extra\nDetector Type: 7\n", 7, SigRead::Loaded},
      {"Background Detector Data:\nType:    7  and more\n", 7, SigRead::Loaded},
      {"Background Detector Data:\n7\n", 7, SigRead::Loaded},  // no colon: its first 10 characters
      {"Background Detector Data:\nDetector Type: 9\n", 7, SigRead::OtherSystemType},
      {"Background Detector Data:\n", 7, SigRead::OtherSystemType},
      {" Background Detector Data:\nDetector Type: 7\n", 7, SigRead::NotBackgroundFile},
      {"", 7, SigRead::NotBackgroundFile},
  };
  for (const Case& c : cases) {
    double gamma[kDetectorTableElements], neutron[kDetectorTableElements];
    std::fill(std::begin(gamma), std::end(gamma), 3.0);
    std::fill(std::begin(neutron), std::end(neutron), 3.0);
    // The 2.5 cps line is the first gamma line only after a complete two-line head. After a lone
    // header it is taken as the type line and does not match 7; after the empty head it stands
    // where the header should be.
    EXPECT_EQ(ReadSigText(c.head + "2.5 cps\n", c.systemType, gamma, neutron), c.result) << c.head;
    EXPECT_EQ(gamma[1], c.result == SigRead::Loaded ? 2.5 : 3.0) << c.head;
    EXPECT_EQ(neutron[32], c.result == SigRead::Loaded ? 0.0 : 3.0) << "a short file gives 0 past its end";
  }
}

TEST(ChartSigFile, LinesWithoutANumberGiveZero) {
  double gamma[kDetectorTableElements] = {}, neutron[kDetectorTableElements] = {};
  // Digits at the start of a line count even with text behind them, as in 4.5x. The words nan and
  // inf must give 0, although strtod would accept both as numbers.
  ASSERT_EQ(ReadSigText("Background Detector Data:\r\nDetector Type: 3\r\nabc\r\n  4.5x\r\nnan\r\ninf\r\n", 3, gamma,
                        neutron),
            SigRead::Loaded);
  EXPECT_EQ(gamma[1], 0.0);
  EXPECT_EQ(gamma[2], 4.5);
  EXPECT_EQ(gamma[3], 0.0);
  EXPECT_EQ(gamma[4], 0.0);
}

}  // namespace
