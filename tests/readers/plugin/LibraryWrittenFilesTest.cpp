// Files the conversion library's writers made (tests/fixtures/morvil/, pinned byte for byte by
// the library's own tests) read through the built-in kit.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "readers/plugin/KitTestSupport.h"

namespace {

std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/morvil/" + name, bytes)) << name;
  return bytes;
}

TEST(LibraryWrittenFiles, ChnThroughTheKit) {
  KitRead kit(Fixture("chn/written.chn"), "written.chn");
  ASSERT_EQ(kit.load, 1) << kit.file.error_message;
  ASSERT_EQ(kit.get, 0) << kit.file.error_message;
  const QSR_Record_Data& r = kit.record;
  ASSERT_EQ(r.number_of_channels, 256);
  // The kit numbers from file channel 0; the library wrote spectrum channel j as file channel j.
  for (int j = 1; j < 256; ++j) ASSERT_EQ(r.channel_data[j], 3.0 * (j % 50)) << j;
  EXPECT_STREQ(r.record_description, "Written by the library");
  EXPECT_DOUBLE_EQ(r.live_time, 100.0);
  EXPECT_DOUBLE_EQ(r.real_time, 120.0);
  EXPECT_EQ(r.start_year, 2008);
  EXPECT_EQ(r.start_month, 3);
  EXPECT_EQ(r.start_day, 7);
  EXPECT_EQ(r.start_second, 36.0);
  EXPECT_NEAR(r.calib_coef[1], 0.5, 1e-7);
}

}  // namespace

namespace {

TEST(LibraryWrittenFiles, DetectiveSpcThroughTheKit) {
  KitRead kit(Fixture("spc/written.spc"), "written.spc");
  ASSERT_EQ(kit.load, 1) << kit.file.error_message;
  ASSERT_EQ(kit.get, 0) << kit.record.error_message;
  EXPECT_STREQ(kit.file.file_reader_string, "ORTEC/SPC/DETECTIVE/HPGE/EX/");
  EXPECT_STREQ(kit.file.instrument_manufacturer, "ORTEC");
  EXPECT_STREQ(kit.file.instrument_serial, "502");
  EXPECT_EQ(kit.file.num_of_neut_dets, 1);
  const QSR_Record_Data& r = kit.record;
  ASSERT_EQ(r.number_of_channels, 1024);
  for (int j = 1; j < 1024; ++j) ASSERT_EQ(r.channel_data[j], j % 40) << j;
  EXPECT_EQ(r.channel_data[0], 0.0);
  EXPECT_DOUBLE_EQ(r.neutron_counts, 3040.0);
  EXPECT_DOUBLE_EQ(r.neutron_count_time, 1013.5);
  EXPECT_DOUBLE_EQ(r.live_time, 959.5);
  EXPECT_DOUBLE_EQ(r.real_time, 1013.5);
  EXPECT_STREQ(r.record_description, "Written by the library");
  EXPECT_EQ(r.start_year, 2008);
  EXPECT_EQ(r.start_month, 1);
  EXPECT_EQ(r.start_day, 25);
  EXPECT_EQ(r.start_hour, 10);
  EXPECT_EQ(r.start_minute, 59);
  EXPECT_EQ(r.start_second, 3.0);
  EXPECT_NEAR(r.calib_coef[1], 0.375, 1e-7);
}

}  // namespace
