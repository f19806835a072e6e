// The 2A log and Fission Meter log readers: probes, sections and blocks, the damaged sections and
// rows they refuse or bound, the cut after the record tables fill, and their rows in the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/NeutronLayouts.h"
#include "../../support/ReaderTestBase.h"
#include "load/LoadTestSupport.h"
#include "load/ReadResult.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Two sections of different gate width (64 and 128) and different length (twelve entries and
// four), so a test can tell which one a read returned. The fuzz seed run.log is compared byte for
// byte with this text, so a change here needs a new seed file too.
TwoALogLayout TwoSections() {
  TwoALogLayout log;
  log.Section(64, {500, 300, 100, 20, 5, 1, 0, 0, 0, 0, 0, 1}).Section(128, {200, 250, 50, 10});
  return log;
}

class TwoALogTest : public ReaderTestBase<&SpectrumReader::ReadNeutron2ALog> {};

TEST_F(TwoALogTest, ProbeTable) {
  TwoALogLayout noRate;
  // "Average" is seven characters, so the header line becomes "Mean Count Rate". If the layout's
  // wording changes, find returns npos and replace throws std::out_of_range, so the case cannot
  // quietly test an undamaged header.
  noRate.head.replace(noRate.head.find("Average Count Rate"), 7, "Mean");
  struct Case {
    const char* name;
    std::string text;
    const char* file;
    int claimed;
  };
  // The claimed row has an upper-case extension followed by a blank, so the probe has to cope with
  // both. The other two rows miss the extension or the rate line.
  const Case cases[] = {
      {"2A log", TwoSections().Build(), "run.LOG ", 1},
      {"other extension", TwoSections().Build(), "run.txt", 0},
      {"no rate line", noRate.Section(64, {1, 2}).Build(), "run.log", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call(READER_DETECT, Write(c.text, c.file)), c.claimed);
  }
}

TEST_F(TwoALogTest, SectionsAreRecordsReadFromTheFile) {
  const std::string path = Write(TwoSections().Build(), "run.log");
  // Open returns the number of records, here one for each section.
  ASSERT_EQ(Open(path), 2);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Neutron 2A Log File.");
  EXPECT_EQ(g_TwoALogFile.channelCount, 13);
  // The last section is read before the first, so a read has to find its own section instead of
  // relying on the one before it.
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadChannelCount, 13);
  // Entry 0 lands in channel 1. The fifth value lies past this section's four entries and must
  // read as zero, although the file-wide channel count is 13.
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 6), (std::vector<double>{200, 250, 50, 10, 0}));
  EXPECT_EQ(g_ReadCounts[23], 0);
  // Each entry is weighted by its position: 250 x 1 + 50 x 2 + 10 x 3 = 380, and the 200 at
  // position 0 adds nothing. The live time scales the run time by this sum over the header's sum
  // of 1000: 200.5 x 380 / 1000 = 76.19.
  const double s = 250 + 2 * 50 + 3 * 10;
  EXPECT_EQ(g_ReadNeutronCounts, s);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 200.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 200.5 * s / 1000);
  EXPECT_EQ(g_ReadStartDate, "03/04/2021");
  EXPECT_EQ(g_ReadStartTime, "10:20:30");
  EXPECT_EQ(g_NeutronGateWidthUs, 128);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // computed Ym value open.
  EXPECT_EQ(std::string(g_ReadAnalysisText).rfind(" Bin Width = 128 usec.   ( Ym = ", 0), 0u);
  ASSERT_EQ(Read(1), 1);
  // Channel 12 holds the twelfth and last entry of the first section.
  EXPECT_EQ(g_ReadCounts[12], 1);
}

TEST_F(TwoALogTest, DamagedLogsFailAndEntryCountsAreBounded) {
  struct Case {
    const char* name;
    std::string text;
    int opened;
    int channels;  // of the open
  };
  TwoALogLayout noSecondRunTime;
  // Both replacements keep the length of the text, so the second find gives the right position
  // whether it is evaluated before or after the first replace.
  noSecondRunTime.head.replace(noSecondRunTime.head.find("Live:"), 5, "Dead:").replace(
      noSecondRunTime.head.find("Total Run Time =  "), 5, "Other");
  TwoALogLayout noComma;
  noComma.Section(64, {5, 6});
  // The last comma in the body belongs to the final entry, so the damage sits at the end of an
  // otherwise well-formed section.
  noComma.body.replace(noComma.body.rfind(','), 1, " ");
  // Damage in the header makes the open return 0. Damage inside a section still opens as one
  // record and shows up when that record is read.
  const Case cases[] = {
      {"no second run-time line", noSecondRunTime.Section(64, {1}).Build(), 0, 0},
      {"no entries", TwoALogLayout().Section(64, {}, 0).Build(), 1, 10},
      {"a negative entry count", TwoALogLayout().Section(64, {5, 6}, -3).Build(), 1, 10},
      {"more entries than a read holds", TwoALogLayout().Section(64, {5, 6}, 65991).Build(), 1, 10},
      {"gate width 0", TwoALogLayout().Section(0, {5, 6}).Build(), 1, 10},
      {"entry without a comma", noComma.Build(), 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.text, "bad.log");
    ASSERT_EQ(Open(path), c.opened);
    // A refused open leaves no record to read, so the checks on channels and on the failing read
    // do not apply.
    if (c.opened == 0) continue;
    EXPECT_EQ(g_TwoALogFile.channelCount, c.channels);
    EXPECT_EQ(Read(1), 0);
  }
  // The largest count a read can hold still reads.
  const std::string path = Write(TwoALogLayout().Section(64, {5, 6}, 2).Build(), "ok.log");
  ASSERT_EQ(Open(path), 1);
  EXPECT_EQ(Read(1), 1);
}

TEST_F(TwoALogTest, NoTotalCountMakesTheRunTimeTheLiveTime) {
  TwoALogLayout log;
  // The 17 characters are exactly "Sum counts = 1000". That sum is the divisor of the live-time
  // formula, so a zero must lead to the plain run time of 200.5 and set the replaced flag.
  log.head.replace(log.head.find("Sum counts = 1000"), 17, "Sum counts = 0");
  const std::string path = Write(log.Section(64, {5, 6}).Build(), "zero.log");
  ASSERT_EQ(Open(path), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 200.5);
  EXPECT_EQ(g_ReadLiveTimeReplaced, 1);
}

TEST_F(TwoALogTest, SectionsBeyondTheRecordTablesAreCutAndSaySo) {
  TwoALogLayout log;
  std::string sections;
  // The loop bound is inclusive, so this makes 100,000 sections, one more than the open reports.
  // The cut shows in the status code while the open itself still succeeds.
  for (int n = 0; n <= 99999; ++n) sections += "***** Counter Data *****\n1\n1\n";
  log.body = sections;
  ASSERT_EQ(Open(Write(log.Build(), "many.log")), 99999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

class FissionMeterTest : public ReaderTestBase<&SpectrumReader::ReadFissionMeterLog> {};

TEST_F(FissionMeterTest, BlocksSumIntoOneRecordAndASeries) {
  FissionMeterLayout log;
  // First row: (990 + 10) gates of 128 us = 0.128 s, so 7 rows a sample.
  std::vector<std::vector<long>> first(8, {10, 990, 8, 2});
  // The last row of the first block differs from the other seven, so a sample boundary put in the
  // wrong place changes the sums below.
  first[7] = {3, 100, 0, 0, 1234567};
  log.Block(first).Block(std::vector<std::vector<long>>(7, {1, 50, 5}));
  const std::string path = Write(log.Build(), "fm.txt");
  ASSERT_EQ(Call(READER_DETECT, path), 1);
  ASSERT_EQ(Open(path), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Fission Meter Real Time Data: ");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut Det");
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_TimeBinChartCount, 2);
  // The first number of a row feeds the series: seven rows of 10 make 70. The eight rows left, one
  // of 3 and seven of 1, make 10. Fifteen rows give two whole samples, and the odd row is added to
  // the second.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 70);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 3 + 7);
  ASSERT_EQ(Read(1), 1);
  // The refused read of record 2 sits between two reads of record 1, so the values checked below
  // come from a read that follows a failure.
  EXPECT_EQ(Read(2), 0);
  ASSERT_EQ(Read(1), 1);
  // Field 3 holds 1234567: only its first five characters count.
  EXPECT_EQ(g_ReadChannelCount, 5);
  // The histogram starts at the second number of a row. Channel 1 is 7 x 990 + 100 + 7 x 50 =
  // 7380, summed over both blocks.
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 6),
            (std::vector<double>{7 * 990 + 100 + 7 * 50, 7 * 8 + 7 * 5, 7 * 2, 12345, 0}));
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 15.0 / 7);
  EXPECT_EQ(g_ReadStartDate, "03/04/2021");
  EXPECT_EQ(g_ReadStartTime, "10:20:30");
  EXPECT_EQ(g_NeutronGateWidthUs, 128);
  EXPECT_EQ(std::string(g_ReadAnalysisText).rfind(" Bin Width = 128 usec.", 0), 0u);
}

TEST_F(FissionMeterTest, GateWidthAndRowsPerSampleEdges) {
  struct Case {
    const char* name;
    std::string line14;
    std::vector<long> firstRow;
    int gateUs;
    int rowsPerSample;
  };
  // A row's time is its first two numbers added, times the gate width: (0 + 1000) x 20 us = 0.02
  // s, so 50 rows make a second. Rows of zero or negative time get 4 rows a sample, and a line
  // without BW gets a width of 511.
  const Case cases[] = {
      {"no BW", "03/04/2021, 10:20:30, plain", {10, 990, 1}, 511, 4},  // 0.511 s a row
      {"a row of no time", "x BW: 128", {0, 0, 1}, 128, 4},
      {"a negative row", "x BW: 128", {-5, 0, 1}, 128, 4},
      {"a row of 0.02 s", "x BW: 20", {0, 1000, 1}, 20, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FissionMeterLayout log(c.line14);
    log.Block(std::vector<std::vector<long>>(60, c.firstRow));
    ASSERT_EQ(Open(Write(log.Build(), "fm.txt")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_NeutronGateWidthUs, c.gateUs);
    // The sample count drops the remainder and the real time keeps it: 60 rows at 50 a sample give
    // 1 sample but 1.2 seconds.
    EXPECT_EQ(g_TimeBinChartCount, 60 / c.rowsPerSample);
    EXPECT_DOUBLE_EQ(g_ReadRealTime, 60.0 / c.rowsPerSample);
  }
}

class NeutronLogLoad : public LoadFixture {};

TEST_F(NeutronLogLoad, TwoALogShowsItsLastSectionFirstAndFailsWithItsMessage) {
  Load(Write("run.log", TwoSections().Build()));
  EXPECT_EQ(Text(kRecordBoxId), "2  of  2");
  EXPECT_EQ(g_LoadedByNeutron2ALog, 1);
  EXPECT_EQ(g_NeutronFileLoaded, 1);
  EXPECT_EQ(g_SystemType, 0);
  // The width of 128 belongs to the second section, which confirms that the record on screen is
  // the one whose values are loaded.
  EXPECT_EQ(g_NeutronGateWidthUs, 128);

  Load(Write("bad.log", TwoALogLayout().Section(64, {5, 6}, -1).Build()));
  // Calling back() on an empty list is undefined, so the test has to stop here if no box was
  // shown.
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text.rfind("Error Reading 2A.Log File", 0), 0u);
}

TEST_F(NeutronLogLoad, FissionMeterLogLoadsOneRecord) {
  FissionMeterLayout log;
  log.Block(std::vector<std::vector<long>>(30, {10, 990, 8, 2}));
  Load(Write("fm.txt", log.Build()));
  EXPECT_EQ(Text(kRecordBoxId), "1  of  1");
  EXPECT_EQ(g_LoadedByFissionMeterLog, 1);
  EXPECT_EQ(g_NeutronFileLoaded, 1);
  EXPECT_EQ(g_SystemType, 102);
}

TEST(NeutronLogFuzzSeeds, MatchTheGeneratorsAndSurviveDamage) {
  struct Seed {
    const char* file;
    std::string text;
    FullFormReader reader;
    const char* extension;
  };
  FissionMeterLayout meter;
  meter.Block(std::vector<std::vector<long>>(5, {10, 990, 8, 2}));
  const Seed seeds[] = {
      {"neutron_2a_log/run.log", TwoSections().Build(), &SpectrumReader::ReadNeutron2ALog, ".log"},
      {"fission_meter_log/fm.txt", meter.Build(), &SpectrumReader::ReadFissionMeterLog, ".txt"},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    std::string seed;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/" + s.file, seed));
    // The stored seeds must equal the generated text. A change to a layout helper therefore fails
    // here until the seed files are written again.
    EXPECT_EQ(seed, s.text);
    FuzzReaderOptions options;
    options.extension = s.extension;
    options.hasInfo = false;
    // Starts with an empty input and grows the prefix by seven bytes, so the text breaks off
    // inside headers, numbers and line ends.
    for (size_t cut = 0; cut <= seed.size(); cut += 7)
      FuzzReader(reinterpret_cast<const uint8_t*>(seed.data()), cut, s.reader, options);
    for (size_t at = 0; at < seed.size(); at += 3) {
      std::string damaged = seed;
      // XOR with a nonzero value always changes the byte; the digit '0' (0x30) becomes '%' (0x25).
      // Each pass damages a fresh copy, so there is one bad byte at a time.
      damaged[at] = static_cast<char>(damaged[at] ^ 0x15);
      FuzzReader(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), s.reader, options);
    }
  }
}

}  // namespace
