// The multi-sample Radiation Solutions reader on synthesised files: the claim, the open's samples,
// detector lists and rates, the read of one sample as a sum of its selected detectors, the summing
// slot, the chart's window rates, data sets, a background first sample and damaged channel lists.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "readers/n42/N42RsiMulti.h"
#include "readers/n42/N42RsiFixture.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

using namespace n42test;

// Two calibrations that differ only in gain, 3 and 6, so a read's gain shows which one it took.
const std::string kCalibrations = RsiCalibration("EnCal", "0 3") + "\n" + RsiCalibration("CmpEnCal", "0 6");

class RsiMulti : public N42Test {
 protected:
  // The reader takes the data set and the detector switches from globals. They are reset after the
  // base set-up, so a detector switched off in one test does not stay off in the next. The
  // switches count from 1, like the detector names.
  void SetUp() override {
    N42Test::SetUp();
    g_DataSetChoice = 1;
    for (int d = 1; d <= 50; ++d) g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 1;
  }
  int MultiCall(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42RsiMulti(ReaderRequest{mode, record, path, position, ""});
  }
  // Follows the loader's order: claim, open, then keep the positions the open stored, because a
  // read needs them. Entry 0 is a filler that lets record r use index r. The instrument text is
  // copied so that a case can check it after later calls.
  int MultiOpen(const std::string& text) {
    const std::string path = Write(text, "multi.n42");
    EXPECT_EQ(MultiCall(READER_DETECT, path), 1) << "not claimed";
    const int n = MultiCall(READER_OPEN, path);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    info_ = g_ReadInstrumentInfo;
    path_ = path;
    return n;
  }
  int MultiRead(int record, int mode = READER_READ) {
    // A record beyond those opened throws here instead of reading from a wrong position.
    return MultiCall(mode, path_, record, positions_.at(static_cast<size_t>(record)));
  }
  // `expected` counts channels from 0 and the store from 1. The size is asserted first, so a wrong
  // channel count ends the comparison before any channel is looked at.
  static void ExpectCounts(const std::vector<double>& expected) {
    ASSERT_EQ(g_ReadChannelCount, static_cast<int>(expected.size()));
    for (size_t c = 0; c < expected.size(); ++c) EXPECT_NEAR(g_ReadCounts[c + 1], expected[c], 1e-6) << "channel " << c;
  }
};

// The detectors hold ones, tens and hundreds, so the digits of a sum show who took part: 111 is
// all three, 101 is without the second. There are three count lists, so `gammaDetectors` must not
// exceed 3.
std::string TwoSamples(int gammaDetectors = 3) {
  std::vector<std::string> sample;
  const char* counts[] = {"1 2 3", "10 20 30", "100 200 300"};
  for (int d = 0; d < gammaDetectors; ++d) sample.push_back(RsiItem("Det" + std::to_string(d + 1), counts[d]));
  sample.push_back(RsiNeutron("Neut1", "7"));
  return RsiDocument({kCalibrations, RsiSample(sample), RsiSample(sample, "2012-03-07T10:11:22.5Z")});
}

TEST_F(RsiMulti, DetectionAndTheTwoBinningsMark) {
  std::string cmp = RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", {RsiSpectrum{}, RsiSpectrum{.calibration = "CmpEnCal"}})})});
  // Status 2 comes from a spectrum that uses the second calibration. Merely defining it does not
  // count, as the first case shows, which carries both calibrations and keeps status 0. The last
  // case has the right maker but no DetectorData around its detector, and is refused.
  struct Case {
    std::string text;
    int claimed;
    int status;
  } cases[] = {
      {TwoSamples(), 1, 0},
      {cmp, 1, 2},
      {RsiDocument({kCalibrations, RsiSample({RsiItem("Det1", "1")})}, "Another Maker"), 0, 0},
      {RsiDocument({kCalibrations, RsiItem("Det1", "1")}), 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared first, so the status compared below was set by this call.
    g_ReadStatusCode = 0;
    EXPECT_EQ(MultiCall(READER_DETECT, Write(c.text)), c.claimed) << c.text;
    EXPECT_EQ(g_ReadStatusCode, c.status) << c.text;
  }
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      if (entry.path().extension() == ".md") continue;
      EXPECT_EQ(MultiCall(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(RsiMulti, OpenListsTheDetectorsAndTheRatesOfEverySample) {
  const std::string text = TwoSamples();
  ASSERT_EQ(MultiOpen(text), 2);
  // Positions are offsets of the opening tag in the file. With exactly two samples, the first and
  // last match are the two records.
  EXPECT_EQ(positions_[1], static_cast<int64_t>(text.find("<DetectorData>")));
  EXPECT_EQ(positions_[2], static_cast<int64_t>(text.rfind("<DetectorData>")));
  EXPECT_EQ(info_, "Type:Spectrometer  Manufacturer:Radiation Solutions Inc.  Model:RS-700  Id:4711  ");
  EXPECT_EQ(g_ReadDevicePath, "RSI/ICD1/");
  EXPECT_EQ(g_GammaDetectorCount, 3);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "Det1");
  EXPECT_EQ(g_GammaDetectorNames[3], "Det3");
  // Neutron detectors get an N added to the name from the file.
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut1N");
  EXPECT_EQ(g_GammaDetectorOn[3], 1);
  EXPECT_EQ(g_GammaDetectorOn[4], 0);
  EXPECT_EQ(g_ChartGammaSelected[2], 1);
  // Gamma rates are total counts over live time: 1+2+3 in 10 s, and 100+200+300 in 10 s for the
  // third detector. Neutron rates use the real time instead, 7 in 11 s.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), static_cast<float>(6.0 / 10.0));
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 3, 1), static_cast<float>(600.0 / 10.0));
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 2, 1), 10.0f);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), static_cast<float>(7.0 / 11.0));
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 0), static_cast<float>(0.6)) << "element 0 copies sample 1";
}

TEST_F(RsiMulti, ReadSumsTheSelectedDetectors) {
  ASSERT_EQ(MultiOpen(TwoSamples()), 2);
  ASSERT_EQ(MultiRead(2), 1);
  ExpectCounts({111, 222, 333});
  EXPECT_EQ(g_ReadRemark, "None");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 10.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 11.0);
  EXPECT_EQ(g_ReadNeutronCounts, 7.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 11.0);
  EXPECT_EQ(g_ReadStartDate, "2012-03-07");
  // The fraction of a second is kept, and the zone letter is set off by a blank.
  EXPECT_EQ(g_ReadStartTime, "10:11:22.5 Z");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);

  // The switches are changed after the open and still take effect, because the sum is made at each
  // read. Without the second detector the channels fall from 111, 222, 333 to 101, 202, 303.
  g_GammaSumFlags[2] = 0;
  g_NeutronSumFlags[1] = 0;
  ASSERT_EQ(MultiRead(1, READER_READ_SECOND), 1);
  ExpectCounts({101, 202, 303});
  EXPECT_EQ(g_ReadNeutronCounts, 0.0);
  EXPECT_EQ(g_ReadStartDate, "NA");

  ASSERT_EQ(MultiRead(1, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  // The third channel of the sum, 303, is expected four places past the start of slot 1.
  EXPECT_NEAR(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 2], 303.0, 1e-6);
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 10.0);
  EXPECT_EQ(g_SumStartDate, "NA");
  // Opening as the second spectrum returns 0 with this reader, although reading in the second mode
  // works.
  EXPECT_EQ(MultiCall(READER_OPEN_SECOND, path_), 0);
}

// Every listed detector whose switch is on is summed, not only the first eight.
TEST_F(RsiMulti, TenDetectorsAllSum) {
  std::vector<std::string> sample;
  // Each detector adds 1 to every channel, so the sum is simply the number of detectors that took
  // part.
  for (int d = 1; d <= 10; ++d) sample.push_back(RsiItem("D" + std::to_string(d), "1 1 1"));
  ASSERT_EQ(MultiOpen(RsiDocument({kCalibrations, RsiSample(sample)})), 1);
  EXPECT_EQ(g_GammaDetectorCount, 10);
  ASSERT_EQ(MultiRead(1), 1);
  ExpectCounts({10, 10, 10});
}

TEST_F(RsiMulti, LongNamesShowAsNumbers) {
  // One long name is enough to number the whole gamma list: even the short "b" becomes "Gam01".
  // Numbers start at 00 while the list index starts at 1. The neutron list keeps its own name.
  ASSERT_EQ(MultiOpen(RsiDocument({kCalibrations, RsiSample({RsiItem("GammaDet01", "1"), RsiItem("b", "1"), RsiNeutron("n", "1")})})), 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam00");
  EXPECT_EQ(g_GammaDetectorNames[2], "Gam01");
  EXPECT_EQ(g_NeutronDetectorNames[1], "nN");
  // Names are found again as written, lower case included.
  ASSERT_EQ(MultiRead(1), 1);
}

TEST_F(RsiMulti, ABackgroundFirstSampleUsesItsBackgroundSpectraAndCounts) {
  // The first spectrum of the first sample decides. It is a background here, so the sample uses
  // 5+5 counts in 10 s, a rate of 1.0, and the neutron background count of 9 instead of the gross
  // count of 3.
  const auto detector = RsiGamma("Det1", {RsiSpectrum{.counts = "5 5", .sourceType = "Background"},
                                          RsiSpectrum{.counts = "1 1", .sourceType = "Item"}});
  // In a later sample a background spectrum is passed over.
  const auto later = RsiGamma("Det1", {RsiSpectrum{.counts = "1 1", .sourceType = "Item"},
                                       RsiSpectrum{.counts = "5 5", .sourceType = "Background"}});
  // The second sample gives the item spectrum, 1+1 in 10 s or 0.2, and the gross neutron count of
  // 3.
  const std::string text = RsiDocument({kCalibrations, RsiSample({detector, RsiNeutron("N1", "3", "9")}),
                                        RsiSample({later, RsiNeutron("N1", "3", "9")})});
  ASSERT_EQ(MultiOpen(text), 2);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 1.0f);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), static_cast<float>(9.0 / 11.0));
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), static_cast<float>(0.2));
  ASSERT_EQ(MultiRead(1), 1);
  ExpectCounts({5, 5});
  EXPECT_EQ(g_ReadNeutronCounts, 9.0);
  ASSERT_EQ(MultiRead(2), 1);
  ExpectCounts({1, 1});
  EXPECT_EQ(g_ReadNeutronCounts, 3.0);
}

TEST_F(RsiMulti, TheSecondDataSetTakesTheLaterSpectraAndTheSecondCalibration) {
  const std::string text = RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", {RsiSpectrum{.counts = "1 2"},
                                                                                  RsiSpectrum{.calibration = "CmpEnCal", .counts = "8 9"}})})});
  for (int choice : {1, 2}) {
    // The choice is set before the open and stays the same for the read. The file is opened again
    // for each choice.
    g_DataSetChoice = choice;
    ASSERT_EQ(MultiOpen(text), 1);
    ASSERT_EQ(MultiRead(1), 1);
    ExpectCounts(choice == 1 ? std::vector<double>{1, 2} : std::vector<double>{8, 9});
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], choice == 1 ? 3.0 : 6.0);
  }
}

TEST_F(RsiMulti, WithoutCalibrationThreeKevPerChannel) {
  // Emptied first, so the text compared below must come from this open.
  g_CalibrationWarningText.clear();
  ASSERT_EQ(MultiOpen(RsiDocument({RsiSample({RsiItem("Det1", "1 2")})})), 1);
  EXPECT_EQ(g_CalibrationWarningText, "Automatically setting calibration to 3 keV/Chan");
  ASSERT_EQ(MultiRead(1), 1);
  ExpectCounts({1, 2});
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
}

TEST_F(RsiMulti, DamagedChannelListsStayInTheirChannels) {
  // In a compressed list a zero is followed by its run length. A negative length adds no channel,
  // so 7 goes to the first one. A huge length stops at 32900 channels and the 7 behind it is not
  // stored. Line breaks and tabs part numbers just as blanks do.
  struct Case {
    std::string counts;
    bool compressed;
    std::vector<double> channels;
    int count;
  } cases[] = {
      // A read reports at least the two channels of an empty result.
      {"0 -5000 7", true, {7, 0}, 2},
      {"5 0 3 7", true, {5, 0, 0, 0, 7}, 5},
      {"5 0 1e300 7", true, {5, 0, 0}, 32900},
      {"5 \r\n7", false, {5, 7}, 2},
      {"5\t7", false, {5, 7}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    const RsiSpectrum s{.counts = c.counts, .countedZeroes = c.compressed, .sourceType = "Item"};
    // The open also works through the counts, for its rates, so each list is met twice.
    ASSERT_EQ(MultiOpen(RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", {s})})})), 1);
    ASSERT_EQ(MultiRead(1), 1);
    ASSERT_EQ(g_ReadChannelCount, c.count);
    for (size_t k = 0; k < c.channels.size(); ++k) EXPECT_NEAR(g_ReadCounts[k + 1], c.channels[k], 1e-6);
  }
}

TEST_F(RsiMulti, ChartRatesLowerTheWindowAndNeverDivideByZero) {
  // An empty `live` leaves the LiveTime element out altogether.
  const auto noLive = RsiGamma("Det1", {RsiSpectrum{.counts = "4 4 4", .live = "", .sourceType = "Item"}});
  const std::string text = RsiDocument({kCalibrations, RsiSample({RsiItem("Det1", "2 2 2")}), RsiSample({noLive})});
  ASSERT_EQ(MultiOpen(text), 2);
  // The window lies outside the three channels at both ends and must be pulled in to 0 and 3. The
  // end is not included: channels 0 to 2 give 6 counts in 10 s, or 0.6, and the window from 1 to 2
  // is one channel, 2 counts or 0.2.
  g_ChartSumChannelLow = -4;
  g_ChartSumChannelEnd = 100;
  g_ChartEnergyWindows.norm_mode = 2;
  g_ChartEnergyWindows.applied = 1;
  g_ChartNormChannelLow = 1;
  g_ChartNormChannelEnd = 2;
  ASSERT_EQ(MultiRead(1, READER_READ_FOR_CHART), 1);
  EXPECT_EQ(g_ChartSumChannelLow, 0);
  EXPECT_EQ(g_ChartSumChannelEnd, 3);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 0.6, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::GammaNorm, 1, 1), 0.2, 1e-6);
  ASSERT_EQ(MultiRead(2, READER_READ_FOR_CHART), 1);
  // With no live time to divide by, the rate is 0 despite the 12 counts.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), 0.0f);
  // The windows are global, so they are put back to their defaults for the tests that follow.
  g_ChartEnergyWindows = ChartEnergyWindows{};
}

TEST_F(RsiMulti, AReadOfAnotherFilesDetectorsFails) {
  ASSERT_EQ(MultiOpen(TwoSamples()), 2);
  const std::string other = Write(RsiDocument({kCalibrations, RsiSample({RsiItem("Other", "1")})}), "other.n42");
  // The second file is read without being opened, so the detector list is still Det1 to Det3. None
  // of these is in it, and the read returns 0.
  EXPECT_EQ(MultiCall(READER_READ, other, 1, static_cast<int64_t>(0)), 0);
}

}  // namespace
