/*
 * Checks the text and the file that the SPC writer makes from the read-result stores. The fixture
 * empties the stores and fills in one ten-channel spectrum; tests then change single stores and
 * build the whole text again. Lines are looked up by position: 11 is the count sum, 12 the start,
 * 16 the neutrons, and from 17 on come the GPS lines when there is a position, then the counts.
 * The stop-clock test works without the stores, and the last test writes real files.
 */
#include "writers/IdentifinderSpcWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ScratchFolder.h"
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "writers/WriterTestSupport.h"

namespace {

class SpcWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 10;
    // Channels start at index 1. The values 1 to 10 add up to the 55 expected on the FastChannel
    // line.
    for (int c = 1; c <= 10; ++c) g_ReadCounts[c] = c;
    // 125.9 less the live time 120.25 gives the dead time 5.650. The stop time uses whole seconds:
    // 10:15:20 plus 125 is 10:17:25.
    g_ReadRealTime = 125.9;
    g_ReadLiveTime = 120.25;
    g_ReadStartDate = "12-Oct-95";
    g_ReadStartTime = "10:15:20.75";
    // The index runs against the written letters: 4 is d, 3 is c, 2 is b. The terms left unset are
    // written as zeros.
    g_ReadCalibCoeffs[4] = -1.5;
    g_ReadCalibCoeffs[3] = 3.0;
    g_ReadCalibCoeffs[2] = 2.5e-6;
  }
  void TearDown() override { ResetAllStores(); }

  std::vector<std::string> Lines() { return CrLfLines(BuildIdentifinderSpcText("name.spc")); }
};

TEST_F(SpcWriter, WritesTheKeywordLinesAndTheCounts) {
  // The fraction is cut, not rounded: 17.9 is written as 17.
  g_ReadNeutronCounts = 17.9;
  // Counts go eight to a line. A full line ends without a comma, while the short last line keeps
  // its comma, as in "9,10,".
  const std::vector<std::string> expected = {
      "SpectrumName          : name.spc",
      "XUnit                 : keV",
      "YUnit                 : ",
      "Length                : 10",
      "SubSpcNum             : 1",
      "StartSubSpc           : 0",
      "StopSubSpc            : 0",
      "Comment               : ",
      "Realtime              : 125.900",
      "Livetime              : 120.250",
      "Deadtime              : 5.650",
      "FastChannel           : 55",
      "Starttime             : 12.10.1995 10:15:20",
      "Stoptime              : 12.10.1995 10:17:25",
      "CalibCoeff            : a=0.000000000E+000 b=2.500000000E-006 c=3.000000000E+000 d=-1.500000000E+000",
      "FWHMCCoeff            : a=0.000000000E+000 b=0.000000000E+000 c=0.000000000E+000 d=0.000000000E+000",
      "NeutronCounts         : 17",
      "1,2,3,4,5,6,7,8",
      "9,10,",
  };
  EXPECT_EQ(Lines(), expected);
}

TEST_F(SpcWriter, ValuesDatesAndPositions) {
  // Decimals shrink as the value grows, from three below 100 to one above 1000, and a whole number
  // gets none.
  EXPECT_EQ(SpcCountText(12.3456), "12.346");
  EXPECT_EQ(SpcCountText(123.456), "123.46");
  EXPECT_EQ(SpcCountText(1234.56), "1234.6");
  EXPECT_EQ(SpcCountText(0.25), "0.250");
  EXPECT_EQ(SpcCountText(-4), "-4");

  // A two-digit year picks its century: 95 in the fixture gives 1995, 15 gives 2015.
  g_ReadStartDate = "12-Oct-15";
  EXPECT_EQ(Lines()[12], "Starttime             : 12.10.2015 10:15:20");

  // The position comes from the time series entry of the current record. The sign becomes a letter
  // and the fraction minutes: -35.5 is 35 and 30 S, 139.25 is 139 and 15 E.
  g_CurrentRecord = 1;
  g_TimeSeries.SetGps(kGpsLatitude, 1, -35.5);
  g_TimeSeries.SetGps(kGpsLongitude, 1, 139.25);
  const auto lines = Lines();
  EXPECT_EQ(lines[17], "GPS                   : 35?30\"0'S / 139?15\"0'E");
  EXPECT_EQ(lines[18], "GPSValid              : Yes");
}

TEST_F(SpcWriter, NumbersThatAreNotNumbersOrOutOfRangeKeepTheirLinesDefined) {
  // One NaN makes the whole sum NaN, which is written as 0. Neutrons of 1e12 stop at the largest
  // 32-bit integer.
  g_ReadCounts[3] = std::nan("");
  g_ReadRealTime = 1e300;
  g_ReadNeutronCounts = 1e12;
  g_CurrentRecord = 1;
  g_TimeSeries.SetGps(kGpsLatitude, 1, std::nan(""));
  g_TimeSeries.SetGps(kGpsLongitude, 1, 1e300);
  const auto lines = Lines();
  EXPECT_EQ(lines[11], "FastChannel           : 0");
  EXPECT_EQ(lines[16], "NeutronCounts         : 2147483647");
  for (const std::string& text : lines) EXPECT_EQ(text.rfind("GPS", 0), std::string::npos) << text;
  EXPECT_NE(lines[17].find("nan"), std::string::npos);  // the count itself is written as it is

  // With the NaN gone the sum is a real but huge number, so it is held at the upper limit instead
  // of becoming 0.
  g_ReadCounts[3] = 3;
  g_ReadCounts[4] = 1e300;
  EXPECT_EQ(Lines()[11], "FastChannel           : 2147483647");
}

TEST_F(SpcWriter, AStartTimeWithADotBeforeItsColonLeavesTheClockAtMidnight) {
  g_ReadRealTime = 0;
  for (const char* time : {"1.2:30", ".:", "7.:"}) {
    g_ReadStartTime = time;
    EXPECT_EQ(Lines()[12], "Starttime             : 12.10.1995 00:00:00") << time;
  }
  // A 12-hour clock is written in 24 hours.
  g_ReadStartTime = "10:15:20.75 PM";
  EXPECT_EQ(Lines()[12], "Starttime             : 12.10.1995 22:15:20");
  // Twelve is the special hour: 12 AM becomes 00 and 12 PM stays 12, while 10 PM above gains
  // twelve hours.
  g_ReadStartTime = "12:05:00 AM";
  EXPECT_EQ(Lines()[12], "Starttime             : 12.10.1995 00:05:00");
  g_ReadStartTime = "12:05:00 PM";
  EXPECT_EQ(Lines()[12], "Starttime             : 12.10.1995 12:05:00");
}

TEST(SpcStopClock, CarriesIntoTheNextDays) {
  // 27 February 2016 plus three days crosses the leap day and ends on 1 March. With month and day
  // 0 only the clock moves: 23:00 plus an hour wraps to 00:00 and the date stays.
  struct Case {
    SpcClock start;
    long seconds;
    SpcClock stop;
  } cases[] = {
      {{2015, 12, 31, 23, 59, 30}, 45, {2016, 1, 1, 0, 0, 15}},
      {{2016, 2, 27, 12, 0, 0}, 3 * 86400, {2016, 3, 1, 12, 0, 0}},
      {{2015, 10, 12, 10, 15, 20}, 125, {2015, 10, 12, 10, 17, 25}},
      {{2000, 0, 0, 23, 0, 0}, 3600, {2000, 0, 0, 0, 0, 0}},  // no date to advance
  };
  for (const Case& c : cases) {
    const SpcClock got = SpcStopClock(c.start, c.seconds);
    EXPECT_EQ(std::vector<long>({got.year, got.month, got.day, got.hour, got.minute, got.second}),
              std::vector<long>({c.stop.year, c.stop.month, c.stop.day, c.stop.hour, c.stop.minute, c.stop.second}));
  }
}

TEST_F(SpcWriter, AFailedWriteKeepsTheOldFile) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "x.spc";
  // Many channels make the file long enough for a limit of half its size to stop the second write
  // partway. Status 1 means written, 0 failed.
  g_ReadChannelCount = 4000;
  ASSERT_EQ(WriteIdentifinderSpcFile(path, "x.spc"), 1);
  const std::string old = FileBytes(path);
  EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WriteIdentifinderSpcFile(path, "x.spc"); }), 0);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(WriteIdentifinderSpcFile(folder / "missing/x.spc", "x.spc"), 0);
}

}  // namespace
