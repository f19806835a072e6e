// Canberra ICD2 portal files opened through the loader and stepped through with the record commands.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/Icd2CanberraFixture.h"

namespace {

using namespace icd2ctest;

class Icd2CanberraLoad : public LoadFixture {};

TEST_F(Icd2CanberraLoad, TheBackgroundIsRecordOneAndTheSamplesFollow) {
  Load(Write("canberra.n42", TwoByTwo(3).Text()));
  EXPECT_EQ(g_SystemType, 18);
  EXPECT_EQ(g_FileIcdType, 18);
  ASSERT_EQ(g_RecordCount, 4);
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Background:  2 Gamma Detectors Summed");
  EXPECT_EQ(g_SampleCodeReader, SampleCodeReader::Icd2Portal);
  EXPECT_NEAR(g_PrimaryCounts[5], 5.0, 1e-9);
  // ">" reads the first sample into slot 1.
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_STRNE(g_RecordDescriptions[1], "Source = Background:  2 Gamma Detectors Summed");
}

TEST_F(Icd2CanberraLoad, DamagedTextIsReported) {
  File file = TwoByTwo(1);
  file.samples[0][0].live = "PT5S\x02\x02";
  Load(Write("canberra.n42", file.Text()));
  ASSERT_EQ(g_RecordCount, 2);
  bool warned = false;
  for (const auto& box : host_->Boxes())
    warned = warned || (box.caption == "XML File Warning" && box.text == "Possible corrupted strings found = 2 bytes  ");
  EXPECT_TRUE(warned);
}

}  // namespace
