// ICD2 HPRDS files opened through the loader and stepped through with the record commands.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/n42/N42Fixture.h"

namespace {

using namespace n42test;

// The fixture adds nothing to LoadFixture and only gives these tests a suite name of their own.
class HprdsLoad : public LoadFixture {};

TEST_F(HprdsLoad, TwoMeasurementsAndTheirNeutronCounts) {
  // The neutron live time of 4 s differs from the 10 s of the gamma spectra, so the neutron time
  // checked below can only come from the neutron spectrum itself.
  const std::string neutron = El("LiveTime", "PT4S");
  const std::string text = Icd2HprdsDocument({
      Icd2Measurement({El("LiveTime", "PT10S"), Channels("1 2 3 4")}, {neutron, Channels("5")}),
      "<Measurement><SpectrumSummed DetectorSubset=\"Partial\">" + El("SubsetSampleList", "3 4", "Detector=\"Gamma1\"") +
          El("SubsetSampleList", "3 9", "Detector=\"Gamma2\"") + El("LiveTime", "PT10S") + Channels("5 6 7 8") +
          "</SpectrumSummed><Spectrum Detector=\"Neutron\">" + neutron + Channels("12") + "</Spectrum></Measurement>",
  });
  Load(Write("hprds.n42", text));
  ASSERT_EQ(g_LoadedByN42Icd2Hprds, 1);
  EXPECT_EQ(g_LoadedByN42v2006, 0);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_FileIcdType, 20);
  // Loading has already read record 1, so its neutron count is there before any step.
  EXPECT_EQ(g_ReadNeutronCounts, 5.0);

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  // This index counts from 0: channel 3 is the last of 5 6 7 8.
  EXPECT_EQ(g_LoadedCounts.Get(3), 8);
  EXPECT_EQ(g_ReadNeutronCounts, 12.0);
  EXPECT_EQ(g_ReadNeutronTime, 4.0);
  EXPECT_EQ(g_ReadRemark, "Detectors GAMMA1 + GAMMA2:  SamplesSummed 3-9");
}

// The reader answers -1 for such a file. The loader turns that into one record of 1111 channels
// and sets the no-spectrum state, so the file still opens.
TEST_F(HprdsLoad, FileWithoutChannelDataLoadsOneEmptyRecord) {
  Load(Write("counts_only.n42", Icd2HprdsDocument({Icd2Measurement({El("LiveTime", "PT1S")})})));
  ASSERT_EQ(g_LoadedByN42Icd2Hprds, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1111);
  EXPECT_EQ(g_Icd2NoSpectrumState, 1);
}

TEST_F(HprdsLoad, TheN42v2006FilesStillLoadThroughTheirReader) {
  Load(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Cs137.n42");
  EXPECT_EQ(g_LoadedByN42Icd2Hprds, 0);
  EXPECT_EQ(g_LoadedByN42v2006, 1);
}

}  // namespace
