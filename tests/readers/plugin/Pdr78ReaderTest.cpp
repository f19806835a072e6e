#include <gtest/gtest.h>

#include <string>

#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "readers/plugin/KitTestSupport.h"
#include "support/SscxLayout.h"

namespace {


TEST(Pdr78Reader, ClaimsSscxNamesOnly) {
  struct Case {
    const char* name;
    int load;
  } cases[] = {{"/x.SSCX", 1}, {"x.sscx", 1}, {"x.sscxy", 1}, {"x.spc", -1}, {"x.ssc", -1}};
  for (const Case& c : cases) {
    SscxLayout sscx;
    KitRead read(sscx.Build().Data(), c.name);
    EXPECT_EQ(read.load, c.load) << c.name;
  }
  SscxLayout sscx;
  sscx.counts[0] = -1;
  sscx.counts[1] = 42;
  KitRead read(sscx.Build().Data(), "x.SSCX");
  ASSERT_EQ(read.get, 0);
  EXPECT_EQ(read.file.reader_id, 3);
  EXPECT_STREQ(read.file.file_reader_string, "PDR78/SSCX/");
  EXPECT_STREQ(read.file.instrument_description, "AN/PDR-78");
  EXPECT_EQ(read.record.number_of_channels, 1024);
  EXPECT_EQ(read.record.channel_data[0], -1.0) << "FF FF is -1";
  EXPECT_EQ(read.record.channel_data[1], 42.0);
  EXPECT_EQ(read.record.live_time, -1.0);
  EXPECT_EQ(read.record.real_time, -1.0);
  EXPECT_EQ(read.record.calib_coef[0], 0.0);
  EXPECT_EQ(read.record.calib_coef[1], 3.0);
}

TEST(Pdr78Reader, ShortFiles) {
  SscxLayout sscx;
  for (int i = 0; i < 1024; ++i) sscx.counts[i] = static_cast<int16_t>(i + 1);
  sscx.cutTo = 348 + 2 * 512;
  KitRead broken(sscx.Build().Data(), "x.sscx");
  ASSERT_EQ(broken.get, 0);
  EXPECT_EQ(broken.record.number_of_channels, 1024);
  EXPECT_EQ(broken.record.channel_data[511], 512.0);
  EXPECT_EQ(broken.record.channel_data[512], 0.0);

  // A 300-byte file never reaches the counts: its signature must not come back as counts.
  sscx.cutTo = 300;
  KitRead tiny(sscx.Build().Data(), "x.sscx");
  ASSERT_EQ(tiny.load, 1);
  EXPECT_EQ(tiny.get, -2);
  EXPECT_STREQ(tiny.file.error_message, "Error reading channel data in SSCX file");
}

}  // namespace
