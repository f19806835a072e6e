// ASP spectroscopic daily files: detection, the open's records and series, the record read on
// detector 1's scale, the chart reload, and the loader's claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/HoldingRows.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/AspDailyFile.h"
#include "stores/ChartStores.h"

namespace {

// A spectrum value list of `channels` channels holding `level` each.
std::string Counts(int channels, int level) {
  std::string text;
  for (int c = 0; c < channels; ++c) text += (c ? "," : "") + std::to_string(level);
  return text;
}

// An SPM-T file: detectors AaG and BaG with deviation pairs, one background record, one GREEN
// occupancy (number 12) of two samples reporting Cs-137.
std::string SpmTFile(int channels = 1024, const std::string& s2 = "S2,AaG,100,0.5,600,-1.2,BaG,662,2.0\r\n") {
  std::string f = "ASP daily file\r\nS1, SPM-T , Lane 3 ,\r\n" + s2;
  f += "GB,AaG," + Counts(channels, 2) + "\r\n";
  f += "GB,BaG," + Counts(channels, 1) + "\r\n";
  f += "NB,30,120,95\r\n";
  f += "BX,2012-05-17T12:34:56Z\r\n";
  f += "NS,5,0,3,4\r\n";
  f += "GS,AaG,0," + Counts(channels, 1) + "\r\n";
  f += "GS,BaG,0," + Counts(channels, 1) + "\r\n";
  f += "NS,0,1,6,7\r\n";
  f += "GS,AaG,1," + Counts(channels, 3) + "\r\n";
  f += "GS,BaG,1," + Counts(channels, 3) + "\r\n";
  f += "ID,Cs-137,\r\n";
  f += "GX,GREEN,12, 2012-05-17T12:40:00,\r\n";
  return f;
}

class AspDailyFile : public LoadFixture {
 protected:
  int Call(int mode, int record = 0, int64_t position = 0, const std::string& device = "") {
    return g_SpectrumReader.ReadAspDailyFile(ReaderRequest{mode, record, path_, position, device});
  }
  int OpenFile(const std::string& content, const std::string& name = "AB_Lane3_2012-05-17.txt") {
    path_ = Write(name, content);
    return Call(READER_OPEN);
  }
  int ReadRecord(int record, int mode = READER_READ) {
    return Call(mode, record, g_ScanRecordPositions.Get(record), g_ReadDevicePath);
  }
  std::string path_;
};

TEST(AspValueLists, BlanksAreDroppedAndCommasCloseValues) {
  EXPECT_EQ(asp::ListValues("1,2 5,,7,", 0, 59999), (std::vector<double>{1, 25, 0, 7, 0}));
  EXPECT_EQ(asp::ListValues("1,2,345", 0, 4), (std::vector<double>{1, 2}));  // the cut value is not taken
  // A value keeps its first 99 characters other than blanks.
  EXPECT_EQ(asp::ListValues(std::string(99, '0') + "5,3", 0, 59999), (std::vector<double>{0, 3}));
  EXPECT_EQ(asp::ListValues("9," + std::string(98, '0') + " 5", 0, 59999), (std::vector<double>{9, 5}));
  EXPECT_EQ(asp::ListValues("x,1", 5, 59999), (std::vector<double>{0}));
  EXPECT_EQ(asp::DateText("2012-05-17"), "17-May-2012");
  EXPECT_EQ(asp::DateText("2012-13-17"), "172012");
  EXPECT_EQ(asp::TimeText("12:34:56Z"), "12:34:56 Z");
}

TEST_F(AspDailyFile, DetectionWantsSixSpectrumLinesWithThreeCharacterNames) {
  const std::string gb = "GB,AaG,1,2,3\r\n";
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {"x\r\n" + gb + gb + gb + gb + gb + gb, 1},
      {"x\r\n" + gb + gb + gb + gb + gb, 0},
      {"x\r\n" + gb + "GB,AaGG,1\r\n" + gb + gb + gb + gb + gb, 0},
      {"x\r\nQQ,1\r\nQQ,1\r\nQQ,1\r\nQQ,1\r\nQQ,1\r\nQQ,1\r\n" + gb + gb + gb + gb + gb + gb, 0},
      {"x\r\ngb,AaG,1\r\n" + gb + gb + gb + gb + gb, 0},  // a lower-case code is no spectrum line
      // A portal daily log has no comma at index 6.
      {"x\r\nGB,000100,000200,000300,000400\r\nGB,000100,000200,000300,000400\r\n", 0},
  };
  for (const Case& c : cases) {
    path_ = Write("asp.txt", c.text);
    EXPECT_EQ(Call(READER_DETECT), c.claimed) << c.text;
  }
}

TEST_F(AspDailyFile, TheOpenMakesRecordsSeriesAndTheSummary) {
  ASSERT_EQ(OpenFile(SpmTFile()), 3);
  EXPECT_EQ(g_ReadDevicePath, "ASPDAILYLOG/SPM-T/Lane 3/");
  EXPECT_STREQ(g_ReadInstrumentInfo, "Spectroscopic Daily File:  SPM-T, Lane 3");
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_GammaDetectorNames[2], "BaG");
  EXPECT_EQ(g_NeutronDetectorCount, 2);
  EXPECT_EQ(g_NeutronDetectorNames[2], "Neut1");
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 2.0 * 1024 / 30, 1e-3);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 4.0, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 2, 1), static_cast<double>(95.0f / 30.0f), 1e-9);
  EXPECT_NEAR(g_TimeSeries.Time(SeriesKind::Neutron, 1, 2), 0.5, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Time(SeriesKind::Neutron, 1, 3), 1.0, 1e-6);  // a duration of 0 is 1 s
  EXPECT_EQ(g_SampleOccupied[1], 0);
  EXPECT_EQ(g_SampleOccupied[2], 2);
  EXPECT_EQ(g_SampleOccupied[3], 2);
  EXPECT_EQ(g_ReadAnalysisText, "File Summary:\r\nID:  Cs-137  ( Occupancy = 12,  Alarm = GREEN )\r\n");
  EXPECT_EQ(g_MeasurementLocation, "AB_Lane3");
  EXPECT_DOUBLE_EQ(g_AspState.calibration[3], 3.0);
  ASSERT_EQ(g_AspState.deviationCounts[0], 4);
  EXPECT_DOUBLE_EQ(g_AspState.deviationEnergies[0][0], -100000.0);
  EXPECT_DOUBLE_EQ(g_AspState.deviations[0][3], -1.2);
  ASSERT_EQ(g_AspState.deviationCounts[1], 3);
  EXPECT_DOUBLE_EQ(g_AspState.deviations[1][2], 2.0);
}

TEST_F(AspDailyFile, DamagedPairsNamesAndAlarmsStayInsideTheirTables) {
  // 150 pairs: the row keeps 98 and its two ends; a leading pair before any name is ignored.
  std::string s2 = "S2,5,9,AaG";
  for (int p = 0; p < 150; ++p) s2 += "," + std::to_string(100 + p) + ",0." + std::to_string(p % 10);
  ASSERT_EQ(OpenFile(SpmTFile(16, s2 + "\r\n")), 3);
  EXPECT_EQ(g_AspState.deviationCounts[0], 100);
  EXPECT_DOUBLE_EQ(g_AspState.deviationEnergies[0][1], 100.0);
  EXPECT_DOUBLE_EQ(g_AspState.deviationEnergies[0][99], 100000.0);

  // 60 names: the first 51 are kept, the lines of the others passed over.
  std::string names = "x\r\n";
  for (int d = 0; d < 60; ++d) names += "GB,D" + std::string(1, static_cast<char>('A' + d / 26)) +
                                        std::string(1, static_cast<char>('a' + d % 26)) + ",1,2\r\n";
  names += "NB,1,1\r\nBX,2012-05-17T00:00:00\r\n";
  ASSERT_EQ(OpenFile(names), 1);
  EXPECT_EQ(g_GammaDetectorCount, 51);

  // A GX naming sample 500 of a file of three records writes back only records 1 to 3.
  g_SampleOccupied[4] = 77;
  ASSERT_EQ(OpenFile("x\r\nNS,1,600,1\r\nNS,1,601,1\r\nNS,1,602,1\r\nGS,AaG,500,1,2\r\nGX,RED,1,2012-05-17T00:00:00,\r\n"), 3);
  EXPECT_EQ(g_SampleOccupied[1], 4);
  EXPECT_EQ(g_SampleOccupied[3], 4);
  EXPECT_EQ(g_SampleOccupied[4], 77);
}

TEST_F(AspDailyFile, AnSpmTFileWithoutSamplesKeepsItsGain) {
  ASSERT_EQ(OpenFile("S1,SPM-T,L1,\r\nGB,AaG,1,2\r\nNB,0,1\r\nBX,2012-05-17T00:00:00\r\n"), 1);
  EXPECT_DOUBLE_EQ(g_AspState.calibration[3], 1.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 0.0);  // no duration: rate 0
}

TEST_F(AspDailyFile, ReadsSumTheSelectedDetectorsAndNameTheOccupancy) {
  ASSERT_EQ(OpenFile(SpmTFile()), 3);
  ASSERT_EQ(ReadRecord(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadRemark, "Background");
  EXPECT_EQ(g_ReadStartDate, "17-May-2012");
  EXPECT_EQ(g_ReadStartTime, "12:34:56 Z");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 30.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 215.0);
  EXPECT_EQ(g_ReadDeviationPairsOn, 1);
  EXPECT_EQ(g_ReadDeviationPairCount, 4);
  double total = 0.0;
  for (int c = 1; c <= 1024; ++c) total += g_ReadCounts[c];
  EXPECT_NEAR(total, 3.0 * 1024, 1.0);  // both detectors, moved onto detector 1's scale

  g_GammaSumFlags[2] = 0;
  g_NeutronSumFlags[1] = 0;
  ASSERT_EQ(ReadRecord(3), 1);
  EXPECT_EQ(g_ReadRemark, "Reported in this occupancy (12):  Cs-137");
  EXPECT_EQ(g_ReadAnalysisText, "  Reported in this occupancy (12):  Cs-137");
  EXPECT_EQ(g_ReadOccupancy, 12);
  EXPECT_EQ(g_ReadStartDate, "17-May-2012");
  EXPECT_EQ(g_ReadStartTime, "12:40:00");
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 7.0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);
  total = 0.0;
  for (int c = 1; c <= 1024; ++c) total += g_ReadCounts[c];
  EXPECT_NEAR(total, 3.0 * 1024, 1.0);  // detector 1 alone

  // Into summing slot 1, without the analysis text.
  ASSERT_EQ(ReadRecord(2, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 1024);
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 0.5);
  EXPECT_EQ(g_ReadAnalysisText, "");
}

TEST_F(AspDailyFile, AShortRecordAfterALongOneShowsNothingOfIt) {
  const std::string content = "x\r\nGB,AaG," + Counts(2000, 5) + "\r\nNB,1,1\r\nBX,2012-05-17T00:00:00\r\n" +
                              "GB,AaG," + Counts(100, 1) + "\r\nNB,1,1\r\nBX,2012-05-17T00:00:01\r\n" + "GB,AaG,1\r\n" +
                              "GB,AaG,1\r\nGB,AaG,1\r\nGB,AaG,1\r\n";
  ASSERT_EQ(OpenFile(content), 3);
  ASSERT_EQ(ReadRecord(1), 1);
  ASSERT_EQ(ReadRecord(2), 1);
  g_ReadChannelCount = 2000;  // as if the display asked for the longer record's channels
  double above = 0.0;
  for (int c = 1100; c < 2000; ++c) above += g_RebinStage.sum_counts[c];
  EXPECT_DOUBLE_EQ(above, 0.0);
}

TEST_F(AspDailyFile, TheChartReloadGivesWindowRatesAndNoRateWithoutDuration) {
  ASSERT_EQ(OpenFile(SpmTFile()), 3);
  g_ChartSumChannelLow = 0;
  g_ChartSumChannelEnd = 5000;  // cut to the channel count
  ASSERT_EQ(ReadRecord(3, READER_READ_FOR_CHART), 1);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 2, 3), 3.0 * 1024, 10.0);  // moved onto detector 1's scale
  EXPECT_EQ(g_ChartSumChannelEnd, 1024);
  g_TimeSeries.SetTime(SeriesKind::Gamma, 1, 3, 0.0);
  ASSERT_EQ(ReadRecord(3, READER_READ_FOR_CHART), 1);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 3), 0.0);
}

TEST_F(AspDailyFile, AnSpmTFileLoadsAsType9AndStepsToItsAlarm) {
  Load(Write("AB_Lane3_2012-05-17.txt", SpmTFile()));
  ASSERT_EQ(g_LoadedByAspDailyFile, 1);
  EXPECT_EQ(g_SystemType, 9);
  EXPECT_EQ(g_FileIcdType, 9);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_RecordChannelCounts[1], 1024);
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 3.0, 1e-9);
  EXPECT_EQ(g_FileAnalysisText, "File Summary:\r\nID:  Cs-137  ( Occupancy = 12,  Alarm = GREEN )\r\n");
  g_CurrentRecord = 2;
  ReadNextRecord();
  ASSERT_EQ(g_CurrentRecord, 3);
  EXPECT_EQ(g_RecordCaption, "  Reported in this occupancy (12):  Cs-137");
  EXPECT_STREQ(g_RecordDates[1], "17-May-2012");
}

TEST_F(AspDailyFile, RefusesEveryOtherCommittedFixture) {
  int seen = 0;
  const std::filesystem::path root(VANTOREL_FIXTURES);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().parent_path().filename() == "asp_daily_file") continue;
    ++seen;
    path_ = entry.path().string();
    EXPECT_EQ(Call(READER_DETECT), 0) << path_;
  }
  EXPECT_GT(seen, 100);
}

TEST_F(AspDailyFile, AnOccupancyWithoutNuclidesNamesItsAlarmColour) {
  struct Case {
    const char* colour;
    const char* alarmText;
  } cases[] = {{"GREEN", "  Occupancy Number = 12  (GREEN)"}, {"White", ""}};
  for (const Case& c : cases) {
    std::string content = SpmTFile(16);
    content.replace(content.find("ID,Cs-137,"), 10, "ID,NONE,");
    content.replace(content.find("GX,GREEN"), 8, std::string("GX,") + c.colour);
    ASSERT_EQ(OpenFile(content), 3);
    g_ReadAnalysisText.clear();
    ASSERT_EQ(ReadRecord(3), 1);
    EXPECT_EQ(g_ReadRemark, std::string("Occupancy Number = 12  (") + c.colour + ")");
    EXPECT_EQ(g_ReadAnalysisText, c.alarmText) << c.colour;
  }
}

// Spectroscopic portals of both makes share system types 7 and 9 with these files; stepping
// through an ASP file asks its own reader only.
TEST_F(AspDailyFile, StepsGoToTheAspReaderWhateverTheSystemType) {
  struct Case {
    const char* portal;
    int systemType;
  } cases[] = {{"SPM-R", 7}, {"SPM-T", 9}, {"SPM-X", 99}};
  for (const Case& c : cases) {
    std::string content = SpmTFile(16);
    content.replace(content.find("SPM-T"), 5, c.portal);
    Load(Write("AB_Lane3_2012-05-17.txt", content));
    ASSERT_EQ(g_LoadedByAspDailyFile, 1) << c.portal;
    EXPECT_EQ(g_SystemType, c.systemType);
    EXPECT_EQ(HoldingRecordRows(), std::vector<int>{40}) << c.portal;
    ReadNextRecord();
    EXPECT_EQ(g_CurrentRecord, 2) << c.portal;
  }
}

TEST_F(AspDailyFile, ABareBackgroundEndReadsWithoutADate) {
  const std::string content = "x\r\nGB,AaG," + Counts(100, 2) + "\r\nNB,1,1\r\nBX\n";
  ASSERT_GE(OpenFile(content), 1);
  ASSERT_EQ(ReadRecord(1), 1);
  EXPECT_EQ(g_ReadRemark, "Background");
  EXPECT_EQ(g_ReadStartDate, "");
}

}  // namespace
