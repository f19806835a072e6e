/*
 * Checks how one waterfall record reaches the global read result, and which source supplies it.
 * ReadWaterfallRecord goes through a table of numbered rows in order; a row whose holds() is true
 * has its read() called, and the read writes channel count, counts and times into the store. Some
 * tests run on scripted rows that log their calls, others on the built table, where flags, the
 * system type or a loaded module select the row. A result of 1 means the record was read, 0 that
 * it was not.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChartFixtures.h"
#include "charts/WaterfallRecords.h"
#include "load/LoadUpcalls.h"
#include "load/RecordNavigation.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using WaterfallRecordsTest = ChartTest;

TEST_F(WaterfallRecordsTest, KitRecordsLandInTheReadResultAndLeaveTheDisplayAlone) {
  g_PrimaryChannelCount = 1024;
  // The lengths differ from record to record, so a channel count left over from the previous one
  // would be noticed.
  std::vector<std::vector<double>> counts = {{1, 2, 3}, {4, 5, 6, 7}, {8}};
  const double live[] = {10.0, 0.02, 0.0};
  const double real[] = {11.0, 30.0, 0.0};
  for (size_t n = 0; n < counts.size(); ++n) {
    SCOPED_TRACE(n);
    QSR_Record_Data record;
    record.number_of_channels = int32_t(counts[n].size());
    record.channel_data = counts[n].data();
    record.live_time = live[n];
    record.real_time = real[n];
    ASSERT_EQ(waterfall::KitRecordToReadResult(record), 1);
    EXPECT_EQ(g_ReadChannelCount, int(counts[n].size()));
    // Kit data starts at index 0 and the store at 1, hence the shift by one.
    for (size_t c = 0; c < counts[n].size(); ++c) EXPECT_DOUBLE_EQ(g_ReadCounts[c + 1], counts[n][c]);
    EXPECT_DOUBLE_EQ(g_ReadRealTime, real[n]);
  }
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);  // neither time usable
  // The count of the displayed spectrum must survive, because these reads happen while it is on
  // screen.
  EXPECT_EQ(g_PrimaryChannelCount, 1024);

  QSR_Record_Data empty;
  EXPECT_EQ(waterfall::KitRecordToReadResult(empty), 0);
}

// A source that writes `channels` channels of `value` and its times, and notes each call.
waterfall::RecordSourceRow Scripted(int number, bool holds, int answer, double value, std::vector<std::string>& log,
                                    double live = 10.0, double real = 11.0) {
  waterfall::RecordSourceRow row;
  row.number = number;
  row.holds = [holds] { return holds; };
  // The settings are copied but the log is held by reference, so it must outlive the row.
  row.read = [=, &log](int record) {
    log.push_back(std::to_string(number) + ":" + std::to_string(record));
    g_ReadChannelCount = 4;
    for (int c = 1; c <= 4; ++c) g_ReadCounts[c] = value;
    g_ReadLiveTime = live;
    g_ReadRealTime = real;
    // The store is filled even when the answer is 0, so a scripted failure can leave its values
    // behind.
    return answer;
  };
  return row;
}

class ScriptedSourcesTest : public ChartTest {
 protected:
  void TearDown() override {
    waterfall::ReplaceRecordSourceRows(std::move(saved_));
    ChartTest::TearDown();
  }
  void Use(std::vector<waterfall::RecordSourceRow> rows) { saved_ = waterfall::ReplaceRecordSourceRows(std::move(rows)); }
  std::vector<std::string> log_;

 private:
  std::vector<waterfall::RecordSourceRow> saved_ = waterfall::RecordSourceRows();
};

TEST_F(ScriptedSourcesTest, EveryRowThatHoldsReadsAndTheLaterOneDecides) {
  // Rows 2 and 8 both hold and both read record 4. The second read overwrites the first, so 7.0
  // remains; row 3 is never asked to read.
  Use({Scripted(2, true, 1, 5.0, log_), Scripted(3, false, 1, 6.0, log_), Scripted(8, true, 1, 7.0, log_)});
  EXPECT_EQ(waterfall::ReadWaterfallRecord(4), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"2:4", "8:4"}));
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 7.0);
}

TEST_F(ScriptedSourcesTest, AFailedReadEndsTheCallAndNothingToReadLeavesTheStoreAlone) {
  Use({Scripted(1, true, 0, 5.0, log_), Scripted(9, true, 1, 7.0, log_)});
  EXPECT_EQ(waterfall::ReadWaterfallRecord(2), 0);
  // Row 9 holds too, but the failure of row 1 ends the call before its turn.
  EXPECT_EQ(log_, std::vector<std::string>{"1:2"});

  log_.clear();
  Use({Scripted(1, false, 1, 5.0, log_)});
  // A marker that no scripted row writes: if it is still there at the end, none of the three
  // refused calls touched the store.
  g_ReadCounts[1] = 42.0;
  EXPECT_EQ(waterfall::ReadWaterfallRecord(2), 0);
  Use({Scripted(1, true, 1, 5.0, log_)});
  EXPECT_EQ(waterfall::ReadWaterfallRecord(-1), 0);
  // With this flag at 0 even a valid record number with a willing source is refused.
  g_RecordRereadAllowed = 0;
  EXPECT_EQ(waterfall::ReadWaterfallRecord(2), 0);
  EXPECT_TRUE(log_.empty());
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 42.0);
}

TEST_F(ScriptedSourcesTest, AShortLiveTimeIsReplacedAfterTheRead) {
  struct Case {
    double live, real, expected;
  };
  // 0.02 s gives way to a real time of 120 s, or to 1 s when the real time is just as short. 0.031
  // s is kept although the real time is far longer.
  for (const Case& c : {Case{0.02, 120.0, 120.0}, Case{0.02, 0.02, 1.0}, Case{0.031, 120.0, 0.031}, Case{5.0, 6.0, 5.0}}) {
    SCOPED_TRACE(c.live);
    Use({Scripted(1, true, 1, 5.0, log_, c.live, c.real)});
    ASSERT_EQ(waterfall::ReadWaterfallRecord(1), 1);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, c.expected);
  }
}

TEST_F(ScriptedSourcesTest, TheSumPeakToolClosesWhateverTheResult) {
  RecordingSumPeakToolView window;
  g_RecordRereadAllowed = 0;
  for (int record : {0, 3}) {
    // The call clears this pointer, so the window has to be attached again for each record. Both
    // reads are refused, and the tool closes all the same.
    PeaksUpcallTable().sumPeakTool = &window;
    EXPECT_EQ(waterfall::ReadWaterfallRecord(record), 0);
    EXPECT_EQ(PeaksUpcallTable().sumPeakTool, nullptr);
  }
  EXPECT_EQ(window.closes_, 2);
}

TEST_F(WaterfallRecordsTest, TheBuiltTableTakesEachReaderRowOnceInOrderThenTheModule) {
  const auto& rows = waterfall::RecordSourceRows();
  std::set<int> numbers;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(numbers.insert(rows[i].number).second) << rows[i].number;
    if (i > 0) {
      // Rows run in table order and a later one overwrites an earlier one, so the order of the
      // numbers decides which source wins.
      EXPECT_LT(rows[i - 1].number, rows[i].number);
    }
  }
  // The portal readers, an N42 2011 reader and the module are among them; nothing holds for a
  // freshly reset program.
  for (int n : {1, 3, 8, 19, 20, 26, 37, 40, 42, 47}) EXPECT_EQ(numbers.count(n), 1u) << n;
  for (const auto& row : rows) EXPECT_FALSE(row.holds()) << row.number;
}

TEST_F(WaterfallRecordsTest, ThePortalFileReadersRowsHoldByTheirFlagOrSystemType) {
  const struct {
    int* flag;
    int systemType;
    int row;
  } cases[] = {
      {&g_LoadedByN42MpsPod, 0, 19}, {&g_LoadedBySpecPortalCsv, 0, 20}, {&g_LoadedByAspDailyFile, 99, 26},
      {nullptr, 3, 40},              {nullptr, 4, 42},
  };
  for (const auto& c : cases) {
    // Clears the flag set by the previous case; otherwise two rows could hold at once.
    ResetAllStores();
    if (c.flag != nullptr) *c.flag = 1;
    g_SystemType = c.systemType;
    std::vector<int> holding;
    for (const auto& row : waterfall::RecordSourceRows()) {
      if (row.holds()) holding.push_back(row.number);
    }
    // Comparing the whole list proves that the expected row holds and that no other row does.
    EXPECT_EQ(holding, std::vector<int>{c.row}) << c.row;
  }
}

TEST_F(WaterfallRecordsTest, TheModuleRecordLandsInTheReadResult) {
  std::vector<double> counts = {3, 0, 9};
  int asked = 0;
  LoadUpcallTable().moduleRequest = [&](SpectrumRecord& r) {
    // The request carries the record number in Action, which is how record 2 arrives here.
    asked = r.Action;
    // A negative answer from the module must turn into a 0 from the read.
    if (r.Action == 5) return -2;
    r.ChannelCount = 3;
    r.Counts = counts.data();
    r.LiveTime = 0.02;
    r.RealTime = 60.0;
    return 0;
  };
  g_ModuleFileLoaded = 1;
  EXPECT_EQ(waterfall::ReadWaterfallRecord(2), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(g_ReadChannelCount, 3);
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCounts[3], 9.0);
  // The module's 0.02 s are too short, so its real time of 60 s takes their place.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 60.0);
  EXPECT_EQ(waterfall::ReadWaterfallRecord(5), 0);
}

}  // namespace
