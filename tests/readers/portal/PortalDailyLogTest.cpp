// Portal daily logs: detection of both dialects, the scan into records and series, and the
// count-only record read with its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FixturesDir.h"
#include "load/ReadResult.h"
#include "readers/portal/PortalDailyLog.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderTestBase.h"

namespace {

// Checks the portal daily log reader by writing small logs line by line and comparing the stores
// it fills. A log is first claimed, which yields the device path of its dialect; opening with that
// path scans the lines into records and time series, and single records can then be read with
// their texts. The state lives in globals shared by these calls, so the order claim, open, read
// matters. Lines are joined with CR LF, which counts in the record positions.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kBackground = "GB,000100,000200,000300,000400";
const std::string kNeutronBackground = "NB,000001,000002,000003,000004";

class PortalDailyLog : public ReaderTestBase<&SpectrumReader::ReadPortalDailyLog> {
 protected:
  // Detects and opens `path` with the device path its detection gave, as the loader does.
  int OpenDetected(const std::string& path) {
    // The claim must come first: it leaves the dialect's device path in g_ReadDevicePath, and the
    // open below is given that path.
    EXPECT_TRUE(Claims(path)) << "not claimed: " << path;
    g_FileDevicePath = g_ReadDevicePath;
    const int n = Call(READER_OPEN, path, 0, 0, g_FileDevicePath);
    info_ = g_ReadInstrumentInfo;
    // Index 0 is a filler, so that record r has its position at index r. The loop bound keeps the
    // index within kMaxRecordCount.
    positions_.assign(1, 0);
    for (int r = 1; r <= std::min(n, kMaxRecordCount); ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    path_ = path;
    return n;
  }
  // Opens a plain log of `lines` under the name L1_North_2012-05-17.log.
  int OpenLog(const std::vector<std::string>& lines, const std::string& name = "L1_North_2012-05-17.log") {
    return OpenDetected(Write(Lines(lines), name));
  }
  // An event line with four six-digit values.
  static std::string Event(const char* code, int a, int b, int c, int d) {
    // Zero padding matters: detection does not count lines with shorter fields as event lines.
    // Six-digit values give a line of 30 characters, well within the buffer.
    char line[64];
    std::snprintf(line, sizeof line, "%s,%06d,%06d,%06d,%06d", code, a, b, c, d);
    return line;
  }
  // Detectors and records both count from 1. The gamma values are rates, not the counts written in
  // the log.
  static double Gamma(int detector, int record) { return g_TimeSeries.Value(SeriesKind::Gamma, detector, record); }
  static double Neutron(int detector, int record) { return g_TimeSeries.Value(SeriesKind::Neutron, detector, record); }
};

// The cases cover what counts towards six. SG2 and SP lines neither count nor stop the search,
// while END stops it: five event lines before END are refused although a sixth follows. GPS lines
// may come ahead of the TSA lines.
TEST_F(PortalDailyLog, DetectionNeedsSixEventLinesOrSixTsaLines) {
  const std::string six = Lines({kBackground, kNeutronBackground, kBackground, kNeutronBackground, kBackground, kBackground});
  const std::string tsa = "TSA,\"05/17/2012\",\"12:34:56\",0,0," + kBackground;
  struct Case {
    const char* what;
    std::string text;
    const char* device;  // nullptr: refused
  } cases[] = {
      {"S lines are not counted", Lines({"SG2,1111", "SP,0,0,12.5,0"}) + six, dailylog::kPlainDevice},
      {"five event lines and END", Lines({kBackground, kBackground, kBackground, kBackground, kBackground, "END", kBackground}),
       nullptr},
      {"short fields are no event lines", Lines({"GB,123,456,789,1011", "GB,123,456,789,1011", "GB,123,456,789,1011",
                                                 "GB,123,456,789,1011", "GB,123,456,789,1011", "GB,123,456,789,1011"}),
       nullptr},
      {"GPS lines then six TSA lines", Lines({"GPS,\"a\",35.1,-106.6,", "GPS,\"a\",35.1,-106.6,", tsa, tsa, tsa, tsa, tsa, tsa}),
       dailylog::kTsaDevice},
      {"empty file", "", nullptr},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a refused file can be seen to leave the path empty and not
    // the device of the case before.
    g_ReadDevicePath.clear();
    const std::string path = Write(c.text, "case.log");
    EXPECT_EQ(Claims(path), c.device != nullptr) << c.what;
    EXPECT_EQ(g_ReadDevicePath, c.device ? c.device : "") << c.what;
  }
}

TEST_F(PortalDailyLog, OtherFormatsInTheFixturesAreRefused) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_FALSE(Claims(entry.path().string())) << entry.path();
    }
  }
}

// Both kinds of path separator are accepted. Date and location can fail separately:
// North_2012-05-17 gives a date but no location. The 1999 name gives neither, although its
// location part is the same as in the first case.
TEST_F(PortalDailyLog, DateAndLocationComeFromTheFileName) {
  struct Case {
    const char* path;
    const char* date;
    const char* location;
  } cases[] = {
      {"C:\\logs\\L1_North_2012-05-17.log", "17-May-2012", "L1_North"},
      {"/data/L1_North_2012-12-01.txt", "01-Dec-2012", "L1_North"},
      {"C:\\logs\\L1North-log.txt", "", ""},
      {"/data/North_2012-05-17.log", "17-May-2012", ""},
      {"/data/L1_North_1999-05-17.log", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dailylog::DateFromPath(c.path), c.date) << c.path;
    EXPECT_EQ(dailylog::LocationFromPath(c.path), c.location) << c.path;
  }
}

// GS lines are held until an NS line brings the neutron values of their occupancy, and then all of
// them get those values. Here records 3 to 5 are the two GS lines before NS and the one after it,
// and GX writes its 250 to all three afterwards.
TEST_F(PortalDailyLog, SamplesWaitForTheirOccupancysNeutronValues) {
  const int n = OpenLog({kBackground, kNeutronBackground, kBackground, "GS,000010,000020,000030,000040",
                         "GS,000011,000021,000031,000041", "NS,000001,000002,000003,000004", "GS,000012,000022,000032,000042",
                         "GX,0007,00250", "GS,000010,000020,000030,000040", "GB,000100,000200,000300,000400"});
  ASSERT_EQ(n, 6) << "the GS line after GX waits and is dropped by the next background line";
  EXPECT_STREQ(info_.c_str(), " RPM Daily Log File.");
  EXPECT_EQ(g_MeasurementLocation, "L1_North");
  EXPECT_EQ(Neutron(1, 1), 0.0) << "no background neutrons before the first NB line";
  // The NB line between the two GB lines supplies this value; a GB line takes the latest neutron
  // background before it.
  EXPECT_EQ(Neutron(2, 2), 2.0);
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(Neutron(4, r), 4.0) << r;
    EXPECT_EQ(g_DailyLogOccupancy.Get(r), 1) << r;
    EXPECT_EQ(g_RecordNeutronBackgroundMcps[r], 250) << r;
    EXPECT_EQ(g_SampleOccupied[r], 4) << r;
    EXPECT_FLOAT_EQ(static_cast<float>(g_TimeSeries.Time(SeriesKind::Gamma, 1, r)), 0.2f);
  }
  // 10 counts over 0.2 s are stored as 50 per second, and in record 4 detector 4 has 41 / 0.2 =
  // 205.
  EXPECT_DOUBLE_EQ(Gamma(1, 3), 50.0);
  EXPECT_DOUBLE_EQ(Gamma(4, 4), 205.0);
  EXPECT_EQ(g_SampleOccupied[1], 2);
  EXPECT_EQ(g_RecordNeutronBackgroundMcps[2], 0);
  // The last GB line still uses the NB values from the start of the log; the NS values of the
  // occupancy have not replaced them.
  EXPECT_EQ(Neutron(3, 6), 3.0);
  // Record 3 starts at its GS line, after three lines of 30 characters plus CR LF: byte 96.
  EXPECT_EQ(g_ScanRecordPositions.Get(3), static_cast<int64_t>(3 * (kBackground.size() + 2)));
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam Det#1");
  EXPECT_EQ(g_NeutronDetectorNames[4], "Neut Det#4");
}

// SG2,1011 switches detector 2 off for the gamma sum, the neutron sum and the chart. NS comes
// before GA here, so the GA sample need not wait. The last line has only two values, which leaves
// the other detectors at zero.
TEST_F(PortalDailyLog, SpeedSwitchesAndShortLines) {
  const int n = OpenLog({"SG2,1011", Event("NB", 5, 5, 5, 5), kBackground, "SP,0,0,12.5,0", "NS,000001,000002,000003,000004",
                         "GA,000010,000020,000030,000040", "GX,0007,00250", Event("NA", 1, 1, 1, 1), Event("GS", 1, 1, 1, 1),
                         "GB,000007,000008"});
  ASSERT_EQ(n, 4);
  EXPECT_EQ(g_TimeSeries.SampleText(1), "NA");
  EXPECT_DOUBLE_EQ(Neutron(1, 1), 5.0);
  EXPECT_EQ(g_TimeSeries.SampleText(2), "12.500  KPH");
  EXPECT_EQ(g_TimeSeries.SampleText(3), "NA") << "GX ends the speed";
  // The occupancy after a GX line is that line's number plus one: 0007 gives 8. Before any GX the
  // count is 1.
  EXPECT_EQ(g_DailyLogOccupancy.Get(3), 8);
  EXPECT_EQ(g_SampleOccupied[2], 5);
  EXPECT_EQ(g_SampleOccupied[3], 5) << "a neutron alarm makes the sample an alarm";
  EXPECT_EQ(g_GammaSumFlags[2], 0);
  EXPECT_EQ(g_NeutronSumFlags[2], 0);
  EXPECT_EQ(g_GammaSumFlags[3], 1);
  EXPECT_EQ(g_ChartGammaSelected[2], 0);
  EXPECT_DOUBLE_EQ(Gamma(2, 4), 8.0);
  EXPECT_DOUBLE_EQ(Gamma(3, 4), 0.0);
  EXPECT_DOUBLE_EQ(Neutron(1, 4), 0.0) << "an incomplete background line takes no neutrons";
}

// A neutron line's state carries over to the gamma line after it: NH then GB reads as High
// Neutron, NL then GH as High Gamma + Low Neutron, and NA then GA as both alarms. After GX the
// occupancy is 8.
TEST_F(PortalDailyLog, RecordTextsAndCounts) {
  ASSERT_EQ(OpenLog({Event("NH", 1, 2, 3, 4), kBackground, Event("NL", 1, 2, 3, 4), "GH,1,2,3,4",
                     "GS,000010,000020,000030,000040,12:34:56", "NS,000001,000002,000003,000004", Event("GA", 1, 1, 1, 1),
                     Event("NA", 1, 1, 1, 1), Event("GA", 1, 1, 1, 1), "GX,0007,00250", Event("GS", 1, 1, 1, 1),
                     Event("NS", 1, 1, 1, 1), Event("GS", 1, 1, 1, 1), "SG2,1101"}),
            7);
  struct Case {
    int record;
    const char* text;
  } cases[] = {
      {1, "  Background:   High Neutron"},
      {2, "  Background:   High Gamma  +  Low Neutron"},
      {3, "  Occupancy = 1:   No Alarm"},
      {4, "  Occupancy = 1:   Gamma Alarm"},
      {5, "  Occupancy = 1:   Gamma and Neutron Alarm"},
      {6, "  Occupancy = 8:   No Alarm"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(c.record), 1);
    EXPECT_EQ(g_ReadAnalysisText, c.text) << c.record;
    EXPECT_EQ(g_ReadRemark, c.text) << c.record;
  }
  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadStartDate, "17-May-2012");
  EXPECT_EQ(g_ReadStartTime, "12:34:56");
  // The switches apply at the read, even to records scanned before the SG2 line at the end of the
  // log: 10 + 20 + 40 = 70. The neutron sum below leaves out detector 3 in the same way.
  EXPECT_NEAR(g_ReadGammaGrossCounts, 70.0, 1e-4) << "detector 3 is switched off";
  EXPECT_NEAR(g_ReadNeutronCounts, 1 + 2 + 4, 1e-9);
  EXPECT_EQ(g_ReadOccupancy, 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_NEAR(g_ReadLiveTime, 0.2, 1e-6);
  EXPECT_EQ(g_ReadGpsText, "GPS:  Not Available");
  ASSERT_EQ(Read(2), 1);
  // A background record lasts 1 s, a sample in an occupancy 0.2 s.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);
  EXPECT_EQ(g_ReadStartTime, "NA") << "a line without a time field";
}

// In this dialect the date and time come from the line itself; the name tsa.log carries no date. A
// GPS position holds for the records after it, so record 1 has none and record 3 still has 35.1,
// -106.6.
TEST_F(PortalDailyLog, TsaLinesGiveTheirDatesAndPositions) {
  auto tsa = [](const std::string& time, const std::string& event) {
    return "TSA,\"05/17/2012\",\"" + time + "\",0,0," + event;
  };
  const int n = OpenDetected(Write(Lines({tsa("12:00:00", kBackground), "GPS,\"x\",35.1,-106.6,", tsa("12:00:01", kNeutronBackground),
                                  tsa("12:00:02", kBackground), "GPS,\"x\",36.5,-100.0", "TSA,a,b,c,GB",
                                  tsa("12:34:56", kBackground), tsa("12:00:04", kBackground)}),
                           "tsa.log"));
  ASSERT_EQ(n, 4) << "a TSA line with four commas makes no record";
  EXPECT_STREQ(info_.c_str(), " TSA Daily Log File.");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadGpsText, "GPS:  Not Available");
  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadStartDate, "05/17/2012");
  EXPECT_EQ(g_ReadStartTime, "12:34:56");
  EXPECT_EQ(g_ReadGpsText, "GPS Data\r\n   Latitude:   35.100000\r\nLongitude: -106.600000")
      << "a GPS line without its last comma sets nothing";
}

TEST_F(PortalDailyLog, HeldBackSamplesBeyondTheLimitAreReported) {
  // Without an NS line none of these samples can be completed, so they pile up until the held-back
  // limit. The NS line then releases the ones kept, and the status tells that the rest were lost.
  std::vector<std::string> lines(1200, "GS,000010,000020,000030,000040");
  lines.push_back("NS,000001,000002,000003,000004");
  EXPECT_EQ(OpenLog(lines), dailylog::kHeldBackLimit);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

TEST_F(PortalDailyLog, ALogLongerThanTheRecordTablesIsCut) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "GB,000100,000200,000300,000400\r\n";
  EXPECT_EQ(OpenDetected(Write(text, "big_2012-05-17.log")), dailylog::kRecordLimit);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

TEST_F(PortalDailyLog, UnreadableAndRecordlessFiles) {
  // These opens skip detection and pass the device path directly, so the reader itself has to
  // answer 0 for a missing file and for a log with neutron lines alone.
  EXPECT_EQ(Call(READER_OPEN, folder_ / "missing.log", 0, 0, dailylog::kPlainDevice), 0);
  EXPECT_EQ(Call(READER_OPEN, Write(Lines({kNeutronBackground, kNeutronBackground}), "n.log"), 0, 0, dailylog::kPlainDevice),
            0);
  EXPECT_EQ(Call(READER_INFO, Write(Lines({kBackground}), "i.log")), 0);
}

}  // namespace
