#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "readers/plugin/KitTestSupport.h"
#include "support/ChnLayout.h"

namespace {



TEST(ChnReader, ProbeClaimsByExtensionOrByPowerOfTwoCount) {
  struct Case {
    const char* name;
    uint16_t channels;
    int cutBy;  // bytes less than 4n + 544
    int result;
  } cases[] = {
      {"x.DAT", 1000, 0, -1},  // content test: 1000 is not a power of two
      {"x.CHN", 1000, 0, 1},   {"x.CHN", 1024, 1, -1}, {"x.chnx", 1024, 0, 1},
      {"x.DAT", 1024, 0, -1},  // three other letters
      {"x.CHN", 1, 0, -1},
  };
  for (const Case& c : cases) {
    ChnLayout chn;
    chn.channels = c.channels;
    if (c.cutBy > 0) chn.cutTo = 4 * c.channels + 544 - c.cutBy;
    KitRead loaded(chn.Build().Data(), c.name);
    EXPECT_EQ(loaded.load, c.result) << c.name << " " << c.channels;
  }
  ChnLayout notChn;
  notChn.type = 0;
  KitRead loaded(notChn.Build().Data(), "x.chn");
  EXPECT_EQ(loaded.load, -1);
}

TEST(ChnReader, RecordFieldsFromTheHeaderAndTrailer) {
  struct Case {
    const char* what;
    std::function<void(ChnLayout&)> set;
    std::function<void(const QSR_Record_Data&)> check;
  } cases[] = {
      {"00JAN00 is no date", [](ChnLayout& c) { c.date = "00JAN000"; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.start_year, 0);
         EXPECT_EQ(r.start_month, 0);
         EXPECT_EQ(r.start_day, 0);
       }},
      {"15MAR121", [](ChnLayout& c) { c.date = "15MAR121"; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.start_year, 2012);
         EXPECT_EQ(r.start_month, 3);
         EXPECT_EQ(r.start_day, 15);
       }},
      {"15mar121", [](ChnLayout& c) { c.date = "15mar121"; },
       [](const QSR_Record_Data& r) { EXPECT_EQ(r.start_month, 3); }},
      {"gain 1200 under -101", [](ChnLayout& c) {
         c.trailer = -101;
         c.gain = 1200;
       },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.calib_coef[0], 0.0);
         EXPECT_EQ(r.calib_coef[1], 0.0);
         EXPECT_EQ(r.calib_num_of_coef, 3);
       }},
      {"FWHM slope 150 under -102", [](ChnLayout& c) { c.fwhmSlope = 150; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.fwhm_coef[0], 0.0);
         EXPECT_EQ(r.fwhm_coef[1], 0.0);
       }},
      {"FWHM slope 150 under -101", [](ChnLayout& c) {
         c.trailer = -101;
         c.fwhmSlope = 150;
       },
       [](const QSR_Record_Data& r) { EXPECT_EQ(r.fwhm_coef[1], 150.0); }},
      {"MeV with gain 0.0005", [](ChnLayout& c) {
         c.units = "MeV";
         c.gain = 0.0005f;
       },
       [](const QSR_Record_Data& r) {
         EXPECT_NEAR(r.calib_coef[1], 0.5, 1e-6);
         EXPECT_EQ(r.energy_units_code, 1);
         EXPECT_STREQ(r.energy_units_string, "keV");
       }},
      {"MeV with a quadratic term", [](ChnLayout& c) {
         c.units = "MeV";
         c.offset = 0.01f;
         c.gain = 0.0005f;
         c.quadratic = 1e-9f;
       },
       [](const QSR_Record_Data& r) {  // each term times 1000: keV
         EXPECT_NEAR(r.calib_coef[0], 10.0, 1e-4);
         EXPECT_NEAR(r.calib_coef[1], 0.5, 1e-6);
         EXPECT_NEAR(r.calib_coef[2], 1e-6, 1e-12);
       }},
      {"Sec", [](ChnLayout& c) { c.units = "Sec"; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.energy_units_code, 4);
         EXPECT_STREQ(r.record_description, "Sample description  (Note: Multi-Channel Scaler Data)");
       }},
      {"times and counts", [](ChnLayout& c) { c.counts = {5, 6, 7}; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.live_time, 9.0);
         EXPECT_EQ(r.real_time, 10.0);
         EXPECT_EQ(r.channel_data[2], 7.0);
         EXPECT_EQ(r.channel_data[1023], 1023 % 7);
       }},
      {"a file that breaks off after 20 channels", [](ChnLayout& c) { c.cutTo = 32 + 4 * 20; },
       [](const QSR_Record_Data& r) {
         EXPECT_EQ(r.number_of_channels, 1024);
         EXPECT_EQ(r.channel_data[19], 19 % 7);
         EXPECT_EQ(r.channel_data[20], 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChnLayout chn;
    c.set(chn);
    // A cut file is claimed by name before it is cut: load it whole, then read it cut.
    KitRead loaded;
    platform::testing::ScratchFolder folder;
    const std::string path = folder / "x.chn";
    ChnLayout whole = chn;
    whole.cutTo = 0;
    whole.Build().Save(path);
    ASSERT_EQ(QSR_Load_File(&loaded.file, path.c_str(), 0), 1) << loaded.file.error_message;
    chn.Build().Save(path);
    ASSERT_EQ(QSR_Get_Record(&loaded.file, &loaded.record, 1, 0, 0, 1), 0) << loaded.file.error_message;
    c.check(loaded.record);
  }
}

TEST(ChnReader, FewerThanElevenChannelsIsAnError) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "x.chn";
  ChnLayout chn;
  chn.Build().Save(path);
  KitRead loaded;
  ASSERT_EQ(QSR_Load_File(&loaded.file, path.c_str(), 0), 1);
  chn.cutTo = 32 + 4 * 5;
  chn.Build().Save(path);
  EXPECT_EQ(QSR_Get_Record(&loaded.file, &loaded.record, 1, 0, 0, 1), -2);
  EXPECT_STREQ(loaded.file.error_message, "Error reading channel data in CHN file");
}

TEST(ChnReader, PortableHpgeDescriptionsAddToTheDevicePath) {
  struct Case {
    std::string sample;
    const char* path;
  } cases[] = {{"HPGe Detector; Count Rate = 5; digiDART", "ORTEC/CHN/GBOX/HPGE/"},
               {std::string(63, 'S'), "ORTEC/CHN/GBOX/HPGE/"},
               {"HPGe Detector; Count Rate = 5", "ORTEC/CHN/"},
               {std::string(62, 'S'), "ORTEC/CHN/"}};
  for (const Case& c : cases) {
    ChnLayout chn;
    chn.sample = c.sample;
    KitRead loaded(chn.Build().Data(), "x.chn");
    EXPECT_STREQ(loaded.file.file_reader_string, c.path) << c.sample;
  }
}

}  // namespace
