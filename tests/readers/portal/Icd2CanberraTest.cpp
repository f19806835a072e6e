// The Canberra ICD2 portal reader: detection, instrument text, the opening's records and series,
// and the summed record reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "readers/portal/Icd2CanberraFixture.h"
#include "stores/ChartStores.h"

namespace {

using namespace icd2ctest;

class Icd2Canberra : public Icd2CanberraTest {};

TEST_F(Icd2Canberra, DetectionNeedsTheFiveSignsAndRefusesOtherIcd2Makers) {
  const File good = TwoByTwo(1);
  File otherMaker = good;
  otherMaker.maker = "Other Industries";
  File icd2Tag = good;
  icd2Tag.extraHeaderTag = "<Schema name=\"ICD2\"/>\n";
  File canberraIcd2Tag = good;
  canberraIcd2Tag.extraHeaderTag = "<Schema name=\"ICD2 Canberra\"/>\n";
  File analysis = good;
  analysis.extraHeaderTag = "<AnalysisResults>\n";
  std::string highByte = good.Text();
  highByte[60] = static_cast<char>(0xE9);
  std::string fewTags = good.Text();
  fewTags.erase(fewTags.find("<Pad/>"), 200 * 6);
  struct Case {
    const char* what;
    std::string text;
    int expected;
  } cases[] = {
      {"the five signs", good.Text(), 1},
      {"another maker", otherMaker.Text(), 0},
      {"an ICD2 tag without the maker", icd2Tag.Text(), 0},
      {"an ICD2 tag naming the maker", canberraIcd2Tag.Text(), 1},
      {"analysis results", analysis.Text(), 0},
      {"a byte above 0x7D in the head", highByte, 0},
      {"fewer than 200 tags", fewTags, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.expected) << c.what;
}

TEST_F(Icd2Canberra, NoFixtureOfAnotherFormatIsClaimed) {
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VANTOREL_FIXTURES)) {
    if (!entry.is_regular_file()) continue;
    const std::string folder = entry.path().parent_path().filename().string();
    if (folder != "n42" && folder != "n42-2011" && folder != "spe" && folder != "chn" && folder != "csv" &&
        folder != "cnf")
      continue;
    ++seen;
    EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Icd2Canberra, TheInstrumentTextAndTheChannelShiftOfTheVersion) {
  File file = TwoByTwo(1);
  EXPECT_EQ(Call(READER_INFO, Write(file.Text())), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "ICD1: PortalMonitor:  Make:Canberra Industries  Model:RPM8  Ident:L7  Ver:3  ");
  EXPECT_EQ(g_Icd2ChannelShift, 0);
  file.version = "2";
  Call(READER_INFO, Write(file.Text()));
  EXPECT_EQ(g_Icd2ChannelShift, 1);
}

TEST_F(Icd2Canberra, TheOpeningMakesTheBackgroundRecordOneAndEachSampleARecord) {
  File file = TwoByTwo(3);
  // Spectra that count nowhere: an instrument sum, a background of a later sample, a calibration.
  file.samples[1].push_back({"Ga1+Ga2", 1, Flat(101, 50), "Item"});
  file.samples[2].push_back({"Ga1", 2, Flat(101, 50), "Background"});
  file.samples[2].push_back({"Ga2", 2, Flat(101, 50), "Calibration"});
  ASSERT_EQ(Open(file), 4);
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_NeutronDetectorCount, 2);
  EXPECT_EQ(g_GammaDetectorNames[1], "Ga1");
  EXPECT_EQ(g_NeutronDetectorNames[2], "DetN2");
  EXPECT_EQ(g_FileOccupancy, 12);
  EXPECT_EQ(g_MeasurementLocation, "Lane 2");
  for (int r = 1; r <= 4; ++r) EXPECT_GT(g_RecordPositions.Get(r), g_RecordPositions.Get(r - 1)) << r;
  EXPECT_EQ(g_RecordPositions.Get(5), static_cast<int64_t>(file.Text().size()));
  EXPECT_EQ(g_SampleOccupied[1], 0);
  EXPECT_EQ(g_SampleOccupied[2], 1);
  // Each detector its own rate; a gamma list leaves its first value out.
  for (int r = 1; r <= 4; ++r) {
    EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, r), 100 * 2 / 5.0, 1e-4) << r;
    EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 2, r), 100 * 3 / 5.0, 1e-4) << r;
    EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 1, r), 10.0, 1e-4) << r;
    EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 2, r), 20.0, 1e-4) << r;
  }
  EXPECT_NEAR(g_GammaBkgRate[2], 60.0, 1e-9);
  EXPECT_NEAR(g_NeutronBkgRate[1], 10.0, 1e-9);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 0.3665, 1e-12) << "no calibration in the file";
}

TEST_F(Icd2Canberra, NeutronListsOfOneSampleMergeWeightedByTime) {
  File file;
  file.samples = {{{"Ga1", 1, "5 7 9"},
                   {"DetN1", 1, "100", "Item", "PT10S"},
                   {"DetN1", 1, "50", "Item", "PT10S"},
                   {"DetN2", 1, "5 7 9"}}};
  ASSERT_EQ(Open(file), 2);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 7.5, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Time(SeriesKind::Neutron, 1, 2), 20.0, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), 16 / 5.0, 1e-6) << "the first value left out";
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 2, 2), 21 / 5.0, 1e-6) << "a neutron list keeps it";
}

TEST_F(Icd2Canberra, TheThirteenthNeutronDetectorGetsNoSeries) {
  File file;
  std::vector<Spectrum> sample = {{"Ga1", 1, "1 1"}};
  for (int n = 1; n <= 13; ++n) sample.push_back({"DetN" + std::to_string(n), 1, std::to_string(n * 5)});
  file.samples = {sample};
  ASSERT_EQ(Open(file), 2);
  EXPECT_EQ(g_NeutronDetectorCount, 12);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 12, 2), 12.0, 1e-6);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 13, 2), 0.0);
}

TEST_F(Icd2Canberra, ARecordSumsTheSelectedDetectorsOfItsKind) {
  ASSERT_EQ(Open(TwoByTwo(2)), 3);
  EXPECT_EQ(Read(1), 1);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Background:  2 Gamma Detectors Summed");
  EXPECT_NEAR(g_PrimaryCounts[5], 2 + 3, 1e-9);
  EXPECT_NEAR(g_RecordLiveTimes[1], 5.0, 1e-9);
  // Record 1 reads on through record 2's spectra, and its last source type decides the time.
  EXPECT_STREQ(g_RecordTimes[1], "10:11:20 Z");

  EXPECT_EQ(Read(2), 2);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   2 Gamma Detectors Summed");
  EXPECT_NEAR(g_PrimaryCounts[5], 2 + 3, 1e-9) << "only the Item spectra of the sample";
  // Two neutron detectors of 10 and 20 cps at 5 s each.
  EXPECT_NEAR(g_RecordNeutronCounts[1], 150.0, 1e-3);
  EXPECT_NEAR(g_RecordNeutronTimes[1], 5.0, 1e-6);

  g_GammaSumFlags[2] = 0;
  g_NeutronSumFlags[2] = 0;
  Read(3);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   1 Gamma Detectors Summed");
  EXPECT_NEAR(g_PrimaryCounts[5], 2, 1e-9);
  EXPECT_NEAR(g_RecordNeutronCounts[1], 25.0, 1e-3);
  EXPECT_NEAR(g_RecordNeutronTimes[1], 2.5, 1e-6);
}

TEST_F(Icd2Canberra, TheVersionDecidesWhereAListStarts) {
  for (const char* version : {"3", "2"}) {
    File file;
    file.version = version;
    file.samples = {{{"Ga1", 1, "9 1 2 3"}}};
    ASSERT_EQ(Open(file), 2);
    Read(2);
    // Channel c is element c + 1.
    const int first = std::string(version) == "3" ? 1 : 2;
    EXPECT_EQ(g_PrimaryCounts[first], 0.0) << version;
    EXPECT_NEAR(g_PrimaryCounts[first + 1], 1.0, 1e-9) << version;
    EXPECT_NEAR(g_PrimaryCounts[first + 3], 3.0, 1e-9) << version;
  }
}

TEST_F(Icd2Canberra, TheLastSampleIsReadToTheEndOfAFileWithLittleTrailingMarkup) {
  File file = TwoByTwo(2);
  file.samples.back().erase(file.samples.back().begin() + 2, file.samples.back().end());  // the last spectrum is a gamma one
  file.tail.clear();
  ASSERT_EQ(Open(file), 3);
  Read(3);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   2 Gamma Detectors Summed");
}

TEST_F(Icd2Canberra, ARunOfZeroesThatIsNotPositiveSkipsNothing) {
  File file;
  file.samples = {{{"Ga1", 1, "5 0 -5000 7 0 2 4", "Item", "PT5S", "", true}}};
  ASSERT_EQ(Open(file), 2);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), (7 + 4) / 5.0, 1e-6);
  Read(2);
  EXPECT_EQ(g_PrimaryCounts[2], 7.0);
  EXPECT_EQ(g_PrimaryCounts[3], 0.0);
  EXPECT_EQ(g_PrimaryCounts[5], 4.0);
}

TEST_F(Icd2Canberra, TheFirstCoefficientsBecomeTheFileCalibration) {
  File file = TwoByTwo(1);
  const std::string calibration =
      "<Calibration Type=\"Energy\"><Equation><Coefficients> 1.5 2.5 0.001 </Coefficients></Equation></Calibration>";
  file.samples[0][0].inside = calibration;
  ASSERT_EQ(Open(file), 2);
  EXPECT_NEAR(g_RecordCalibCoeffs.offset[1], 1.5, 1e-12);
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 2.5, 1e-12);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[1], 0.0) << "0.001 stands for none";
}

TEST_F(Icd2Canberra, SumAndWaterfallReads) {
  ASSERT_EQ(Open(TwoByTwo(2)), 3);
  EXPECT_EQ(Read(2, READER_READ_FOR_SUM), 2);
  EXPECT_EQ(g_SumSlotChannels[1], 8192);
  EXPECT_NEAR(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 5], 5.0, 1e-9);
  EXPECT_EQ(g_SumStartDate, "2011-03-04");
  EXPECT_EQ(g_SumStartTime, "10:11:20 Z") << "an Item record takes the sample time";
  EXPECT_NEAR(g_SumSlotNeutronCounts, 150.0, 1e-3);


  EXPECT_EQ(Read(3, READER_READ_FOR_WATERFALL), 3);
  EXPECT_EQ(g_ReadChannelCount, 8192);
  EXPECT_NEAR(g_ReadCounts[1 + 5], 5.0, 1e-9);
  EXPECT_NEAR(g_ReadLiveTime, 5.0, 1e-9);
  EXPECT_EQ(Read(2, READER_READ_FOR_CHART), 0) << "not served";
}

}  // namespace
