#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "readers/plugin/KitTestSupport.h"
#include "support/LynxLayout.h"

namespace {

TEST(LynxReader, EdgeCases) {
  struct Case {
    const char* what;
    std::function<void(LynxLayout&)> set;
    int load;
    std::function<void(const KitRead&)> check;
  } cases[] = {
      {"fields", [](LynxLayout&) {}, 1,
       [](const KitRead& r) {
         EXPECT_EQ(r.file.reader_id, 5);
         EXPECT_STREQ(r.file.file_reader_string, "LYNX/TEXT/");
         EXPECT_EQ(r.record.live_time, 95.5);
         EXPECT_EQ(r.record.real_time, 100.25);
         EXPECT_EQ(r.record.calib_coef[0], 0.5);
         EXPECT_EQ(r.record.calib_coef[1], 0.7);
         EXPECT_EQ(r.record.calib_coef[2], 1e-7);
         EXPECT_EQ(r.record.number_of_channels, 16);
         EXPECT_EQ(r.record.channel_data[15], 15 % 11);
       }},
      {"Start Time without its comma", [](LynxLayout& l) { l.first = "Start Time 2019"; }, -1, nullptr},
      {"table head before the Spectrum line", [](LynxLayout& l) {
         l.header.erase(l.header.begin());
         l.after = {"Spectrum,Lynx"};
       },
       -1, nullptr},
      {"4096 rows", [](LynxLayout& l) { l.rows = 4096; }, 1,
       [](const KitRead& r) { EXPECT_EQ(r.record.number_of_channels, 4096); }},
      {"40000 rows", [](LynxLayout& l) { l.rows = 40000; }, 1,
       [](const KitRead& r) { EXPECT_EQ(r.record.number_of_channels, 33000); }},
      {"a single-comma row ends the table; times after it are still read", [](LynxLayout& l) {
         l.header = {"Spectrum,Lynx"};
         l.rows = 3;
         l.after = {"end, here", "5, 3.5, 9", "Live Time (s),12"};
       },
       1,
       [](const KitRead& r) {
         EXPECT_EQ(r.record.number_of_channels, 3);
         EXPECT_EQ(r.record.live_time, 12.0);
         EXPECT_EQ(r.record.real_time, -1.0);
         EXPECT_EQ(r.record.calib_num_of_coef, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LynxLayout layout;
    c.set(layout);
    KitRead read(layout.Text(), "x.csv");
    EXPECT_EQ(read.load, c.load) << read.file.error_message;
    if (read.load >= 0) {
      EXPECT_EQ(read.get, 0) << read.file.error_message;
    }
    if (c.check) c.check(read);
  }
}

}  // namespace
