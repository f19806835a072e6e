// The Raytheon ICD2 portal reader on synthesised files: detection, the block scan, the background
// and foreground records, the calibration memory and the analysis text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/Icd2Raytheon.h"

namespace {

using namespace n42test;

class Raytheon : public N42Test {
 protected:
  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42Icd2Raytheon(ReaderRequest{mode, record, path, position, ""});
  }
  int Open(const std::string& text, int mode = READER_OPEN) {
    path_ = Write(text, mode == READER_OPEN ? "file.n42" : "second.n42");
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    const int n = Call(mode, path_);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    return n;
  }
  int Read(int record, int mode = READER_READ) { return Call(mode, path_, record, positions_[record]); }
  static std::string Block(const std::string& inner, const std::string& attributes = "DetectorSubset=\"Partial\"") {
    return "<SpectrumSummed " + attributes + ">\n" + inner + "\n</SpectrumSummed>";
  }
};

TEST_F(Raytheon, Detection) {
  EXPECT_EQ(Call(READER_DETECT, Write(Icd2RaytheonDocument({}))), 1);
  // The Remark as the 22nd tag is too late.
  std::string late;
  for (int k = 0; k < 20; ++k) late += "<a/>";
  EXPECT_EQ(Call(READER_DETECT, Write(Icd2RaytheonDocument({}, "", late))), 0);
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(Raytheon, TwoRecordsPerBlockAndTheirTexts) {
  const std::string first = "<BackgroundSpectrum>" + El("StartTime", "2012-01-02T03:04:05Z") + Channels("9 9") +
                            "</BackgroundSpectrum>\n" +
                            Block(El("SubsetSampleList", "1 2", "Detector=\"Panel1\"") +
                                      El("SubsetSampleList", "12 4 7", "Detector=\"Panel2\"") + El("LiveTime", "PT2S") +
                                      Channels("1 2 3"),
                                  "DetectorSubset=\"Partial\" NuclidesIdentified=\"Cs137 K40\"");
  ASSERT_EQ(Open(Icd2RaytheonDocument({first, Block(Channels("4 5")), Block(Channels("6"))})), 6);
  EXPECT_EQ(positions_[1], -positions_[2]);
  EXPECT_LT(positions_[1], 0);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Instrument ID: Raytheon RPM-7; Lane: 2");
  EXPECT_EQ(g_ReadDevicePath, "RAYTHEON/ICD2/NAI/");

  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{9, 9}));
  EXPECT_EQ(g_ReadStartDate, "2012-01-02");
  EXPECT_EQ(Read(2), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadRemark, "SummedSpec:  Detectors PANEL1 + PANEL2: SamplesSummed 4 - 12\r\nReported Nuclides:  Cs137 K40");
  EXPECT_EQ(g_ReadLiveTime, 2.0);
  // A record without start time takes the last one read.
  EXPECT_EQ(g_ReadStartDate, "2012-01-02");
  EXPECT_EQ(Read(4), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{4, 5}));
}

// Portals write a background with every block, inside it or before it: each record reads its own
// spectrum and times in both layouts.
TEST_F(Raytheon, EveryBlockWithItsOwnBackground) {
  auto background = [](int k) {
    return "<BackgroundSpectrum>" + El("LiveTime", "PT" + std::to_string(20 + k) + "S") +
           Channels(std::to_string(10 * k) + " " + std::to_string(10 * k)) + "</BackgroundSpectrum>";
  };
  auto foreground = [](int k) { return El("LiveTime", "PT" + std::to_string(k) + "S") + Channels(std::to_string(k) + " 1 1"); };
  std::vector<std::string> inside, before;
  for (int k = 1; k <= 3; ++k) {
    inside.push_back(Block(background(k) + "\n" + foreground(k)));
    before.push_back(background(k));
    before.push_back(Block(foreground(k)));
  }
  for (const auto& body : {inside, before}) {
    SCOPED_TRACE(body == inside ? "background inside" : "background before");
    ASSERT_EQ(Open(Icd2RaytheonDocument(body)), 6);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(Read(2 * k - 1), 1);
      EXPECT_EQ(Counts(), (std::vector<double>{10.0 * k, 10.0 * k})) << "record " << 2 * k - 1;
      EXPECT_EQ(g_ReadLiveTime, 20.0 + k);
      EXPECT_EQ(g_ReadRemark.rfind("Background:", 0), 0u);
      EXPECT_EQ(Read(2 * k), 1);
      EXPECT_EQ(Counts(), (std::vector<double>{1.0 * k, 1, 1})) << "record " << 2 * k;
      EXPECT_EQ(g_ReadLiveTime, 1.0 * k);
      EXPECT_EQ(g_ReadRemark.rfind("SummedSpec:", 0), 0u);
    }
  }
}

TEST_F(Raytheon, AnalysisOnlyFiles) {
  EXPECT_EQ(Open(Icd2RaytheonDocument({}, El("ThreatDescription", "Cs-137"))), -1);
  EXPECT_EQ(g_ReadAnalysisText, "Threat: Cs-137");
  EXPECT_EQ(Open(Icd2RaytheonDocument({})), -2);
}

TEST_F(Raytheon, BetterReportOfANuclideHidesTheEarlier) {
  const auto report = [](const char* confidence, const char* activity) {
    return El("NuclideName", "Cs-137") + El("NuclideIDConfidenceIndication", confidence) + El("NuclideActivity", activity);
  };
  Open(Icd2RaytheonDocument({}, report("5", "2") + report("7", "2")));
  EXPECT_EQ(g_ReadAnalysisText, "Reported Nuclides:\r\nCs-137  (2.0 )  (7  confidence)");
  Open(Icd2RaytheonDocument({}, report("5", "2") + report("7", "1")));
  EXPECT_EQ(g_ReadAnalysisText, "Reported Nuclides:\r\nCs-137  (2.0 )  (5  confidence)\r\nCs-137  (1.0 )  (7  confidence)");
}

TEST_F(Raytheon, OccupancyFromTheLinkageName) {
  struct Case {
    const char* name;
    int occupancy;
  } cases[] = {{"Lane1_O000347_X", 347}, {"O12", 0}};
  for (const Case& c : cases) {
    Open(Icd2RaytheonDocument({El("FileLinkageRootName", c.name), Block(Channels("1"))}));
    EXPECT_EQ(g_FileOccupancy, c.occupancy) << c.name;
  }
}

TEST_F(Raytheon, ShortListsAndCalibrationsTakeTheLastRecords) {
  std::string counts, edges;
  for (int c = 0; c < 1024; ++c) counts += "1 ", edges += std::to_string(c * 3) + " ";
  const std::string table = "<Calibration Type=\"Energy\"><Equation Model=\"Other\" Form=\"Lower edge\">" +
                            El("Coefficients", edges) + "</Equation></Calibration>";
  ASSERT_EQ(Open(Icd2RaytheonDocument({Block(table + Channels(counts)), Block(Channels("1 2 3 4 5 6 7 8") + Channels("9"))})), 4);
  Read(2);
  EXPECT_EQ(g_ReadChannelEnergyCount, 1024);
  EXPECT_EQ(g_ReadChannelEnergies[1024], 3069.0f + 1000.0f);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.0);
  Read(4);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(g_ReadCounts[8], 8.0);
  EXPECT_EQ(g_ReadCounts[9], 0.0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 1024);

  // A new open forgets what the last file's records had.
  ASSERT_EQ(Open(Icd2RaytheonDocument({Block(Channels("1 2 3 4 5 6 7 8"))})), 2);
  Read(2);
  EXPECT_EQ(g_ReadChannelCount, 8);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 0);
}

TEST_F(Raytheon, UnknownEquationModelFailsTheRead) {
  ASSERT_EQ(Open(Icd2RaytheonDocument({Block("<Calibration Type=\"Energy\"><Equation Model=\"Spline\">" +
                                             El("Coefficients", "0 3") + "</Equation></Calibration>" + Channels("1"))})),
            2);
  EXPECT_EQ(Read(2), 0);
}

}  // namespace
