// Raytheon ICD2 portal files opened through the loader and stepped through with the record commands.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/n42/N42Fixture.h"

namespace {

using namespace n42test;

class RaytheonLoad : public LoadFixture {};

std::string Block(const std::string& inner, const std::string& attributes) {
  return "<SpectrumSummed " + attributes + ">\n" + inner + "\n</SpectrumSummed>";
}

TEST_F(RaytheonLoad, ThreeBlocksGiveSixRecords) {
  const std::string subset = El("SubsetSampleList", "1 2", "Detector=\"Panel1\"") +
                             El("SubsetSampleList", "4 12", "Detector=\"Panel2\"") + El("LiveTime", "PT2S");
  const std::string text = Icd2RaytheonDocument({
      "<BackgroundSpectrum>" + El("LiveTime", "PT20S") + Channels("9 9 9") + "</BackgroundSpectrum>",
      Block(subset + Channels("1 2 3"), "DetectorSubset=\"Partial\" NuclidesIdentified=\"Cs137 K40\""),
      Block(Channels("4 5 6"), "DetectorSubset=\"Full\""),
      Block(Channels("7 8 9"), "DetectorSubset=\"Full\""),
  });
  Load(Write("portal.n42", text));
  ASSERT_EQ(g_LoadedByN42Icd2Raytheon, 1);
  EXPECT_EQ(g_RecordCount, 6);
  EXPECT_EQ(g_FileIcdType, 8);
  EXPECT_EQ(g_FileDevicePath, "RAYTHEON/ICD2/NAI/");
  EXPECT_EQ(g_LoadedCounts.Get(0), 9);

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(2), 3);
  EXPECT_EQ(g_ReadRemark, "SummedSpec:  Detectors PANEL1 + PANEL2: SamplesSummed 4 - 12\r\nReported Nuclides:  Cs137 K40");
}

TEST_F(RaytheonLoad, AnalysisOnlyFileShowsAnEmptySpectrum) {
  Load(Write("alarm_only.n42", Icd2RaytheonDocument({}, El("ThreatDescription", "Cs-137"))));
  ASSERT_EQ(g_LoadedByN42Icd2Raytheon, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(g_Icd2NoSpectrumState, 1);
  for (const auto& box : host_->Boxes()) EXPECT_EQ(box.text.find("No spectra data found"), std::string::npos);
}

}  // namespace
