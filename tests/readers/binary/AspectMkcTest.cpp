// The Aspect MKC reader on files written by the MKC generator, and the loader opening one.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "readers/binary/BinaryReaders.h"
#include "support/MkcLayout.h"
#include "support/ReaderTestBase.h"

namespace {

// Binds the shared reader helpers to the MKC reader; each test describes a file as a layout, saves
// it and then probes, opens or reads it.
class MkcTest : public ReaderTestBase<&SpectrumReader::ReadAspectMkc> {
 protected:
  std::string Save(const MkcLayout& mkc, const std::string& name = "spectrum.mkc") { return Write(mkc.Build().Data(), name); }
};

TEST_F(MkcTest, ClaimsOnlyTheSignatureAtTheExactLength) {
  const std::string good = MkcLayout{}.Build().Data();
  EXPECT_TRUE(Claims(Write(good, "any.name")));  // no name test
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string wrongByte = good;
  // The length stays right, so the signature alone can make the probe refuse this one.
  wrongByte[5] = '1';
  const Case cases[] = {
      {"one byte more", good + std::string(1, '\0')},
      {"one byte less", good.substr(0, good.size() - 1)},
      {"signature byte", wrongByte},
      {"shorter than the count field", good.substr(0, 73)},
      {"empty", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(Claims(Write(c.bytes))) << c.what;
}

TEST_F(MkcTest, OpenNamesTheInstrument) {
  MkcLayout mkc;
  mkc.id = "MKC-A0 X12";
  EXPECT_EQ(Open(Save(mkc)), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Aspect MKC-A0 X12");
  EXPECT_EQ(g_FileDevicePath, "ASPECT/MKC/");
  // The file holds one spectrum, and its record starts at the beginning of the file.
  EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
}

TEST_F(MkcTest, ReadTakesHeaderFieldsAndCounts) {
  MkcLayout mkc;
  // The year byte counts from 1900, so 119 is 2019. Hour 14 becomes 2 PM, and the second is
  // printed without a leading zero.
  mkc.day = 7, mkc.month = 3, mkc.yearByte = 119, mkc.hour = 14, mkc.minute = 5, mkc.second = 9;
  // Times are stored in milliseconds and read as seconds: 300000 gives 300.0.
  mkc.live = 300000, mkc.real = 301500;
  // The coefficients are text: leading blanks are skipped, reading stops at the first character
  // that is no part of a number, and text without a number gives 0.
  mkc.offset = "  -1.25xyz", mkc.gain = "2.5", mkc.quadratic = "1e-6", mkc.cubic = "no number", mkc.quartic = "3";
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so a signed read would turn
  // it negative.
  mkc.counts = {5, 4000000000u, 0, 9};
  ASSERT_EQ(Open(Save(mkc)), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartDate, "7-Mar-2019");
  EXPECT_EQ(g_ReadStartTime, "2:05.9  PM");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 301.5);
  // Coefficients are kept highest power first: the offset sits at index 4 and the quartic term at
  // index 0.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], -1.25);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 1e-6);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[1], 0.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[0], 3.0);
  EXPECT_EQ(g_ReadCalibForm, 0);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[1], 4000000000.0);
  EXPECT_EQ(Counts()[3], 9);
  EXPECT_EQ(Counts()[1023], 1023 % 11);
  EXPECT_EQ(g_ReadRemark, "No Description Provided");
  EXPECT_EQ(g_ReadDevicePath, "");  // the read's reset clears what the open set
}

TEST_F(MkcTest, ClockAndCalendarEdges) {
  struct Case {
    uint8_t hour, month, year;
    const char* time;
    const char* date;
  };
  // Hours 0 and 12 both print as 12, told apart by AM and PM. A month outside 1 to 12 gives NA for
  // the date but leaves the time intact.
  const Case cases[] = {
      {0, 1, 130, "12:05.9  AM", "7-Jan-2030"},
      {12, 12, 0, "12:05.9  PM", "7-Dec-1900"},
      {23, 0, 100, "11:05.9  PM", "NA"},  // no month 0: no date
      {11, 13, 100, "11:05.9  AM", "NA"},
  };
  for (const Case& c : cases) {
    MkcLayout mkc;
    mkc.day = 7, mkc.minute = 5, mkc.second = 9, mkc.hour = c.hour, mkc.month = c.month, mkc.yearByte = c.year;
    Open(Save(mkc));
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartTime, c.time) << int(c.hour);
    EXPECT_EQ(g_ReadStartDate, c.date) << int(c.month);
  }
}

TEST_F(MkcTest, LargeCountKeeps8192Channels) {
  MkcLayout mkc;
  mkc.channelCount = 10000;
  Open(Save(mkc));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kMkcChannelLimit);
  EXPECT_EQ(Counts()[8191], 8191 % 11);
  // The store is shifted by one, so channel 8192 would sit at index 8193. Its count in the file
  // would be 8192 % 11 = 8, so a 0 shows that the read stopped before it.
  EXPECT_EQ(g_ReadCounts[8193], 0.0);  // channel 8192 is not taken
}

TEST_F(MkcTest, OtherModesAndMissingFileAnswerZero) {
  const std::string path = Save(MkcLayout{});
  // The file is a good one, so the 0 can come only from the mode.
  for (int mode : {READER_INFO, READER_READ_FOR_SUM, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL}) {
    EXPECT_EQ(Call(mode, path), 0) << mode;
  }
  EXPECT_EQ(Call(READER_OPEN, folder_ / "missing.mkc"), 0);
}

TEST_F(MkcTest, SecondSpectrumModesReadTheSame) {
  MkcLayout mkc;
  mkc.counts = {3, 4};
  ASSERT_EQ(Open(Save(mkc), READER_OPEN_SECOND), 1);
  ASSERT_EQ(Read(1, READER_READ_SECOND), 1);
  EXPECT_EQ(Counts()[1], 4);
}

TEST_F(MkcTest, CutCopyAfterAFullOneLeavesNoOldChannel) {
  MkcLayout mkc;
  // Non-zero counts in the first channels make any value left from the full read show up after the
  // cut one.
  mkc.counts = {7, 7, 7};
  const std::string full = mkc.Build().Data();
  Open(Save(mkc));
  ASSERT_EQ(Read(1), 1);
  SoilCounts();
  // The cut copy is no MKC file to the probe; read anyway, it gives 0 where the file ends.
  OpenUnclaimed(Write(full.substr(0, 512 + 4 * 2), "cut.mkc"));
  ASSERT_EQ(Read(1), 1);
  // The channel count comes from the header, which the cut leaves whole.
  ASSERT_EQ(g_ReadChannelCount, 1024);
  // The cut keeps 512 bytes of header and two counts of 4 bytes, 520 in all. Channel 1 ends
  // exactly there, and channel 2 has no bytes left.
  EXPECT_EQ(Counts()[1], 7);
  EXPECT_EQ(Counts()[2], 0);
  EXPECT_EQ(Counts()[1023], 0);
}

class MkcLoad : public LoadFixture {};

TEST_F(MkcLoad, LoadsAsOneRecordAndALongerCopyIsNotClaimed) {
  MkcLayout mkc;
  mkc.day = 7, mkc.month = 3, mkc.yearByte = 119, mkc.hour = 14, mkc.minute = 5, mkc.second = 9;
  mkc.live = 300000;
  mkc.counts = {0, 12, 13};
  Load(Write("spectrum.mkc", mkc.Build().Data()));
  ASSERT_EQ(g_LoadedByAspectMkc, 1);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  1");
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  // The record tables are indexed from 1, so the only record is at 1.
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 300.0);
  EXPECT_STREQ(g_RecordDates[1], "7-Mar-2019");
  EXPECT_STREQ(g_RecordTimes[1], "2:05.9  PM");
  EXPECT_EQ(g_LoadedCounts.Get(2), 13);

  // Cleared by hand, so the 1 from the first load cannot pass for a claim on the longer file.
  g_LoadedByAspectMkc = 0;
  Load(Write("longer.mkc", mkc.Build().Data() + std::string(1, '\0')));
  EXPECT_EQ(g_LoadedByAspectMkc, 0);
}

}  // namespace
