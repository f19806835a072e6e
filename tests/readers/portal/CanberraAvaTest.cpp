// The Canberra AVA reader on synthesised files: detection, the instrument text the open builds,
// and the record read (remark, calibration, times, the start date and a long count list).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/CanberraAva.h"

namespace {

using namespace n42test;

class Ava : public N42Test {
 protected:
  int Call(int mode, int64_t position = 0) {
    return g_SpectrumReader.ReadCanberraAva(ReaderRequest{mode, mode == READER_DETECT ? 0 : 1, path_, position, ""});
  }
  int Open(const std::string& text, int mode = READER_OPEN) {
    path_ = Write(text, "spectrum.xml");
    EXPECT_EQ(Call(READER_DETECT), 1) << "not claimed";
    return Call(mode);
  }
  int Read(int mode = READER_READ) { return Call(mode, g_ScanRecordPositions.Get(1)); }
};

TEST_F(Ava, DetectionNeedsTheNamespaceRootAndAParameter) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(g_SpectrumReader.ReadCanberraAva(ReaderRequest{READER_DETECT, 0, entry.path().string(), 0, ""}), 0)
          << entry.path();
    }
  }
  const std::string good = AvaDocument({{"0", "A"}});
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {good, 1},
      {good.substr(good.find('\n') + 1), 0},                          // no declaration
      {AvaDocument({}), 0},                                             // no parameter
      {std::string(good).replace(good.find("https"), 5, "HTTPS"), 0},  // the namespace as written
      {std::string(good).insert(good.find("<mcadata"), "<a/><b/><c/>"), 0},  // root after tag 3
      {std::string(good).insert(good.find("<parameters>"), "<a/><a/><a/><a/><a/><a/><a/><a/><a/>"), 1},
      {std::string(good).insert(good.find("<parameters>"), "<a/><a/><a/><a/><a/><a/><a/><a/><a/><a/>"), 0},
  };
  for (const Case& c : cases) {
    path_ = Write(c.text, "spectrum.xml");
    EXPECT_EQ(Call(READER_DETECT), c.claimed) << c.text.substr(0, 160);
  }
}

TEST_F(Ava, OpenBuildsTheInstrumentText) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* text;
  } cases[] = {
      {{{"0", "A"}, {"1", "B"}, {"80", "123"}}, "A;   B;   Serial Number: 123"},
      {{{"80", "123"}}, "Serial Number: 123"},
      {{{"0", "A"}, {"1", ""}, {"2", "remark"}}, "A"},  // an empty value adds no separator
      {{{"2", "remark"}}, "Canberra AVA File."},
      {{{"0", std::string(1200, 'x')}}, nullptr},  // bounded
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(AvaDocument(c.parameters)), 1);
    if (c.text != nullptr) {
      EXPECT_STREQ(g_ReadInstrumentInfo, c.text);
    }
    EXPECT_EQ(std::string(g_ReadInstrumentInfo).size(), c.text != nullptr ? std::string(c.text).size() : 999u);
    EXPECT_EQ(g_ReadDevicePath, "CANBERRA/AVA/");
    EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
  }
  std::string noSpectrum = AvaDocument({{"0", "A"}});
  noSpectrum.replace(noSpectrum.find("<spectrum start="), 16, "<spectra  start=");
  EXPECT_EQ(Open(noSpectrum), 0);
  EXPECT_EQ(Open(AvaDocument({{"0", "A"}}), READER_OPEN_SECOND), 1);
}

TEST_F(Ava, ReadTakesRemarkCalibrationTimesAndStart) {
  ASSERT_EQ(Open(AvaDocument({{"2", "Truck 7"}, {"3", ""}, {"3", "lane 2"}, {"49", "-1.25"}, {"50", "2.9"}, {"51", "0.0001"}},
                             "4 5 6 7")),
            1);
  for (int mode : {READER_READ, READER_READ_SECOND}) {
    ASSERT_EQ(Read(mode), 1);
    EXPECT_EQ(g_ReadRemark, "Truck 7;   lane 2");
    EXPECT_EQ(Counts(), (std::vector<double>{4, 5, 6, 7}));
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kOffset], -1.25);
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.9);
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kX2], 0.0001);
    EXPECT_DOUBLE_EQ(g_ReadRealTime, 61.5);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 60.25);
    EXPECT_EQ(g_ReadStartDate, "12-Mar-2010");
    EXPECT_EQ(g_ReadStartTime, "10:20:30 (+01)");
  }
}

TEST_F(Ava, StartValuesAndDefaults) {
  struct Case {
    const char* start;
    const char* date;
    const char* time;
  } cases[] = {
      {"Tue Mar 12 10:20:30 GMT+0100 2010", "12-Mar-2010", "10:20:30 (+01)"},
      {"  Fri Jan 01 08:00:00 CET 2021 ", "01-Jan-2021", "08:00:00 CET"},  // no GMT: as written
      {"Mon Feb 02 07:00:00 2015", "02-Feb-2015", "07:00:00"},
      {"2010-03-12", "2010-03-12", "NA"},  // too few blanks: kept whole
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(AvaDocument({{"0", "A"}}, "1 2", std::string("start=\"") + c.start + "\"")), 1);
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(g_ReadStartDate, c.date) << c.start;
    EXPECT_EQ(g_ReadStartTime, c.time) << c.start;
    EXPECT_EQ(g_ReadRemark, "No Description Provided.");  // as reset: no parameter 2 or 3
    EXPECT_EQ(g_ReadLiveTime, 0.02);                      // no elapsed_live attribute
  }
}

// 20,000 six-digit values are 140,000 characters: all of them are channels.
TEST_F(Ava, LongCountListsAreReadWhole) {
  std::string counts;
  for (int c = 0; c < 20000; ++c) counts += std::to_string(100000 + c) + " ";
  ASSERT_EQ(Open(AvaDocument({{"0", "A"}}, counts)), 1);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(g_ReadChannelCount, 20000);
  EXPECT_EQ(g_ReadCounts[20000], 119999.0);
}

class AvaLoad : public LoadFixture {};

TEST_F(AvaLoad, LoadsOneRecordWithItsTexts) {
  Load(Write("spectrum.xml", AvaDocument({{"0", "Falcon 5000"}, {"80", "12-345"}, {"2", "Truck 7"}, {"50", "3.0"}},
                                         "1 2 3 4 5 6 7 8 9 10")));
  ASSERT_EQ(g_LoadedByCanberraAva, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_FileDevicePath, "CANBERRA/AVA/");
  EXPECT_STREQ(g_FileInstrumentInfo, "Falcon 5000;   Serial Number: 12-345");
  EXPECT_EQ(g_PrimaryChannelCount, 10);
  EXPECT_EQ(g_ReadStartDate, "12-Mar-2010");
}

}  // namespace
