// Portal daily logs opened through the loader and stepped through with the record commands.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/PortalDailyLog.h"

namespace {

// Takes portal daily logs through the whole loader and checks what a load leaves behind: the
// globals describing the open file, the texts of the current record and the message boxes. A test
// writes a log to disk, loads it and reads those shared globals, so the checks after a record step
// depend on the steps before it.
class PortalDailyLogLoad : public LoadFixture {};

// Eight lines make four records, from GB, GS, GA and GH. NB, NS and NH supply neutron values or
// states to the gamma lines, and GX closes the occupancy.
const char kLog[] =
    "GB,000100,000200,000300,000400\r\n"
    "NB,000001,000002,000003,000004\r\n"
    "GS,000010,000020,000030,000040,12:34:56\r\n"
    "NS,000001,000002,000003,000004\r\n"
    "GA,000011,000021,000031,000041,12:34:57\r\n"
    "GX,0007,00250\r\n"
    "NH,000001,000002,000003,000004\r\n"
    "GH,000100,000200,000300,000400,12:40:00\r\n";

TEST_F(PortalDailyLogLoad, APlainLogOpensOnItsFirstRecordAndStepsThroughItsTexts) {
  Load(Write("L1_North_2012-05-17.log", kLog));
  ASSERT_EQ(g_LoadedByPortalDailyLog, 1);
  EXPECT_EQ(g_RecordCount, 4);
  EXPECT_EQ(g_SystemType, 99);
  EXPECT_EQ(g_FileDevicePath, dailylog::kPlainDevice);
  EXPECT_EQ(g_SampleCodeReader, SampleCodeReader::PortalDailyLog);
  EXPECT_EQ(g_RecordCaption, " No Spectra:  Count Rate Data Only ");
  EXPECT_EQ(g_MeasurementLocation, "L1_North");
  EXPECT_STREQ(g_RecordDates[1], "17-May-2012");

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_STREQ(g_RecordDates[1], "17-May-2012");
  EXPECT_EQ(g_ReadAnalysisText, "  Occupancy = 1:   No Alarm");
  ReadNextRecord();
  EXPECT_EQ(g_ReadAnalysisText, "  Occupancy = 1:   Gamma Alarm");
  // The GA line's four detectors add up to 104 counts.
  EXPECT_NEAR(g_ReadGammaGrossCounts, 11 + 21 + 31 + 41, 1e-4);
  ReadNextRecord();
  EXPECT_EQ(g_ReadAnalysisText, "  Background:   High Gamma  +  High Neutron");
}

TEST_F(PortalDailyLogLoad, ACutLogWarnsAlsoInAQuietLoad) {
  std::string text;
  // More lines than the record tables take, so the count stops at kRecordLimit.
  for (int i = 0; i < 200000; ++i) text += "GB,000100,000200,000300,000400\r\n";
  LoadQuietly(Write("L1_North_2012-05-17.log", text));
  EXPECT_EQ(g_RecordCount, dailylog::kRecordLimit);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().front().caption, "Vantorel Error");
  EXPECT_NE(host_->Boxes().front().text.find("Data will be truncated"), std::string::npos);
}

TEST_F(PortalDailyLogLoad, ALogWithoutRecordsEndsTheLoad) {
  // Six event lines are enough for the claim, but NB lines make no record, so the open finds
  // nothing and the load ends with a message.
  Load(Write("L1_North_2012-05-17.log",
             "NB,000001,000002,000003,000004\r\nNB,000001,000002,000003,000004\r\nNB,000001,000002,000003,000004\r\n"
             "NB,000001,000002,000003,000004\r\nNB,000001,000002,000003,000004\r\nNB,000001,000002,000003,000004\r\n"));
  EXPECT_EQ(g_LoadedByPortalDailyLog, 0);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_NE(host_->Boxes().back().text.find("Error Reading RPM Log file."), std::string::npos);
}

}  // namespace
