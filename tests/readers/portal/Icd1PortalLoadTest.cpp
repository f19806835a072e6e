// ICD1 portal files opened through the loader and stepped through with the record commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/HoldingRows.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/Icd1PortalFixture.h"

namespace {

using namespace icd1test;

class Icd1PortalLoad : public LoadFixture {};

TEST_F(Icd1PortalLoad, FiveRecordsFromSamplesOneTwoAndFiveAndADeselectedDetectorLeavesTheSum) {
  File file;
  file.detectors = {{"Ga1"}, {"Ga2"}, {"Ga3"}, {"Ga4"}, {"DetN1"}, {"DetN2"}};
  const char* live[4] = {"PT9.8S", "PT9.9S", "PT10.0S", "PT10.1S"};
  for (int sample : {1, 2, 5}) {
    std::vector<Spectrum> spectra;
    for (int g = 1; g <= 4; ++g) spectra.emplace_back("Ga" + std::to_string(g), sample, Flat(1024, g + 1), live[g - 1]);
    spectra.emplace_back("DetN1", sample, "50");
    spectra.emplace_back("DetN2", sample, "100");
    file.samples.push_back(spectra);
  }
  Load(Write("portal.n42", file.Text()));
  ASSERT_EQ(g_LoadedByN42Icd1Portal, 1);
  EXPECT_EQ(g_RecordCount, 5);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   4 Gamma Detectors Summed");
  EXPECT_NEAR(g_RecordLiveTimes[1], 9.95, 1e-9);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 3000.0 / 1023, 1e-12) << "the default range";
  EXPECT_EQ(g_SampleCodeReader, SampleCodeReader::PortalIcd1);

  g_GammaSumFlags[3] = 0;
  ReadNextRecord();
  ReadPreviousRecord();
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   3 Gamma Detectors Summed");
}

TEST_F(Icd1PortalLoad, ClaimStateAndTheRecordStepsOfEachSystemType) {
  struct Case {
    const char* model;
    int systemType;
    std::vector<int> rows;
  } cases[] = {{"Model", 99, {8}}, {"VeriSpreader 2", 24, {7, 8}}};
  for (const Case& c : cases) {
    File file;
    file.model = c.model;
    file.detectors = {{"Ga1"}, {"DetN1"}};
    for (int sample : {1, 2}) file.samples.push_back({{"Ga1", sample, Flat(8, sample)}, {"DetN1", sample, "5"}});
    Load(Write("portal.n42", file.Text()));
    ASSERT_EQ(g_LoadedByN42Icd1Portal, 1) << c.model;
    EXPECT_EQ(g_SystemType, c.systemType);
    EXPECT_EQ(g_FileIcdType, 99);
    EXPECT_EQ(g_NeutronCountsValid, 1);
    EXPECT_EQ(g_WaterfallAvailable, 1);
    EXPECT_EQ(g_EnergyWindowsAvailable, 1);
    EXPECT_EQ(g_DisplayCleared, 1);
    EXPECT_EQ(g_DisplaySlotCount, 1);
    EXPECT_EQ(HoldingRecordRows(), c.rows) << c.model;
    ReadNextRecord();
    EXPECT_EQ(g_CurrentRecord, 2);
    EXPECT_EQ(g_LoadedCounts.Get(1), 2.0) << c.model;
  }
}

TEST_F(Icd1PortalLoad, LowerEdgeFilesTakeTheRpm8LayoutAndDropTheRangeNotice) {
  const std::string edges =
      "<Calibration Type=\"Energy\"><Equation Model=\"Other\" Form=\"Lower Edge\"></Equation><ArrayXY>"
      "<Point><X>0</X><Y>0 0</Y></Point><Point><X>1</X><Y>30 0</Y></Point><Point><X>2</X><Y>100 0</Y></Point>"
      "</ArrayXY></Calibration>";
  struct Case {
    int gammaDetectors;
    bool lowerEdges;
    int rpm8Layout, icdType, rangeNotice;
  } cases[] = {{16, true, 1, 11, 0}, {15, true, 0, 11, 0}, {16, false, 0, 99, 1}};
  for (const Case& c : cases) {
    File file;
    file.model = "RPM8";
    for (int g = 1; g <= c.gammaDetectors; ++g) file.detectors.push_back({"Ga" + std::to_string(g)});
    file.detectors.push_back({"DetN1"});
    file.samples = {{{"Ga1", 1, Flat(3, 5), "PT10S", "Item", c.lowerEdges ? edges : ""}, {"DetN1", 1, "5"}}};
    Load(Write("portal.n42", file.Text()));
    ASSERT_EQ(g_LoadedByN42Icd1Portal, 1) << c.gammaDetectors;
    EXPECT_EQ(g_Rpm8Layout, c.rpm8Layout) << c.gammaDetectors << c.lowerEdges;
    EXPECT_EQ(g_FileIcdType, c.icdType) << c.gammaDetectors << c.lowerEdges;
    EXPECT_EQ(g_PortalReaderState, c.rangeNotice) << c.gammaDetectors << c.lowerEdges;
  }
}

}  // namespace
