// SpecPortal pod files and alarm logs opened through the loader and stepped through with ">".
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/SpecPortalFixture.h"

namespace {

using specportal::Dialect;
using namespace spectest;

class SpecPortalLoad : public LoadFixture {};

TEST_F(SpecPortalLoad, APodFileOpensWithItsBackgroundRecordFirst) {
  // Three measurements give four records, because the background becomes a record of its own ahead
  // of them.
  Load(Write("pod.n42", Builder(Dialect::Pod).Text({PodMeasurement("1 2", "3", "5", {"Cs137"}), PodMeasurement("4", "1", "6"),
                                                     PodMeasurement("2", "2", "7")})));
  EXPECT_EQ(g_LoadedByN42MpsPod, 1);
  EXPECT_EQ(g_SystemType, 99);
  ASSERT_EQ(g_RecordCount, 4);
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(g_ReadRemark, "Background");
  // The neutron background of 7 is fixed in PodMeasurement; the later records show their own gross
  // counts.
  EXPECT_DOUBLE_EQ(g_FileNeutronCounts, 7.0);
  // The record has 1024 channels however short the lists in the file are.
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.coeffs[3], 3.0);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_ReadRemark, "Reported in File:  Cs137");
  EXPECT_DOUBLE_EQ(g_FileNeutronCounts, 5.0);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 3);
  EXPECT_DOUBLE_EQ(g_FileNeutronCounts, 6.0);
}

TEST_F(SpecPortalLoad, AnAlarmLogOpensWithARecordPerRow) {
  // These rows hold no background spectrum.
  auto row = [](const std::string& channels, const std::string& coordinates, std::vector<std::string> nuclides) {
    Measurement m;
    m.detectors = {{"G1", false, {Spec("Item", "PT2S", channels)}, "", ""}, {"N1", true, {}, "10", "1"}};
    m.sampleReal = "PT2S";
    m.coordinates = coordinates;
    m.nuclides = std::move(nuclides);
    return m;
  };
  Load(Write("alarms.csv", Builder(Dialect::AlarmLog).Text({row("1 2", "32.5 -117.25", {}), row("3", "33 -118", {"Cs137"}),
                                                             row("4", "", {})})));
  EXPECT_EQ(g_LoadedBySpecPortalCsv, 1);
  EXPECT_EQ(g_SystemType, 102);
  // A log gets no added background record, so three rows stay three records and the first row is
  // current after the load.
  ASSERT_EQ(g_RecordCount, 3);
  // The latitude is the first of the two coordinates.
  EXPECT_DOUBLE_EQ(g_ReadGpsLatitude, 32.5);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  // Stepping replaces the remark and the position with those of the second row.
  EXPECT_EQ(g_ReadRemark, "Reported in File:  Cs137");
  EXPECT_DOUBLE_EQ(g_ReadGpsLongitude, -118.0);
}

}  // namespace
