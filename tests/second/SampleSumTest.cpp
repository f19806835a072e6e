// The summing dialog's run over the chart's samples: progress, Stop and Cancel, the MPS, WFS and
// conversion paths, and what each path does with records it cannot use.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/ManualTimers.h"
#include "second/SampleSum.h"
#include "second/SecondTestSupport.h"
#include "stores/LoadStores.h"
#include "support/LayoutBuilder.h"

namespace {

// Drives SampleSumRun with timers that move only when a test advances them, so progress can be
// checked tick by tick. A test names the chart's file, sample range and system type through Chart,
// then calls Begin and advances time. The system type picks the path: 3 reads MPS records, 4 reads
// WFS channel lists, and 0 converts each record through the faked library. The sum and its times
// land in global stores, and g_SampleSumAccepted tells whether the run ended with a sum to use.
constexpr int64_t kRecordBytes = 10597;
// Each detector's block holds 1024 two-byte counts, 2048 bytes, followed by word A at +2048 and
// word B at +2052. A block with its words thus takes 2054 bytes: the second starts right behind
// the first, at 2184 + 2054 = 4238.
constexpr int64_t kBlockAt[4] = {2184, 4238, 6340, 8394};

class SumDialogScript : public SampleSumView {
 public:
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  void SetProgress(int percent) override { progress = percent; }
  void Close() override { ++closes; }
  std::map<int, std::string> texts;
  // Starts at -1, which tells a bar that was never set from one set to 0.
  int progress = -1;
  int closes = 0;
};

class SampleSum : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    folder_ = platform::GetCurrentFolder();
    // Detector flags count from 1; with all four on, every block of an MPS record goes into the
    // sum.
    for (int d = 1; d <= 4; ++d) g_GammaSumFlags[d] = 1;
  }
  void TearDown() override {
    EXPECT_EQ(platform::GetCurrentFolder(), folder_) << "the working folder comes back";
    SecondFixture::TearDown();
  }
  // An MPS file of `records` records: record r has r counts in every channel of detector 1, 1 in
  // channel 0 of the others, and A and B words a and b after every block.
  std::string MpsFile(int records, uint16_t a = 3, uint16_t b = 2) {
    LayoutBuilder file;
    file.SizeTo(static_cast<size_t>(records * kRecordBytes));
    for (int r = 1; r <= records; ++r) {
      // Records count from 1, so record 5 starts at 4 x 10597 = 42388.
      const int64_t base = (r - 1) * kRecordBytes;
      for (int d = 0; d < 4; ++d) {
        const int64_t at = base + kBlockAt[d];
        if (d == 0) {
          for (int c = 0; c < 1024; ++c) file.Le(at + 2 * c, static_cast<uint16_t>(r));
        } else {
          file.Le(at, static_cast<uint16_t>(1));
        }
        file.Le(at + 2048, a).Le(at + 2052, b);
      }
    }
    const std::string path = files_ / "daily.mps";
    file.Save(path);
    return path;
  }
  void Chart(const std::string& path, int first, int last, int systemType) {
    g_ChartFilePath = path;
    g_ChartFirstShown = first;
    g_ChartLastShown = last;
    g_SystemType = systemType;
  }
  std::string folder_;
  SumDialogScript view_;
  platform::ManualTimers timers_;
};

TEST_F(SampleSum, AnMpsChartSumsFiveRecordsATickUntilAllAreDone) {
  Chart(MpsFile(14), 5, 14, 3);
  g_ChartNeutronTotal.Set(5, 7.0);
  SampleSumRun run(view_, timers_);
  ASSERT_TRUE(run.Begin());
  EXPECT_EQ(view_.texts[kSumTotalText], "Total spectra being summed:  10");
  EXPECT_EQ(view_.texts[kSumFirstText], "5");
  EXPECT_EQ(view_.texts[kSumLastText], "14");
  timers_.Advance(199);
  EXPECT_EQ(g_SampleSumDone, 0) << "the first tick comes after 200 ms";
  // The first tick takes 200 ms and later ones 10 ms, as the next advance shows.
  timers_.Advance(1);
  EXPECT_EQ(g_SampleSumDone, 5);
  EXPECT_DOUBLE_EQ(g_SampleSumLiveTime, 5.0) << "one second a record";
  EXPECT_EQ(view_.texts[kSumPercentText], "50 %");
  timers_.Advance(10);
  EXPECT_EQ(view_.texts[kSumDoneText], "10");
  EXPECT_EQ(view_.texts[kSumPercentText], "100 %");
  EXPECT_EQ(view_.progress, 100);
  EXPECT_EQ(view_.closes, 1);
  EXPECT_EQ(g_SampleSumAccepted, 1);
  // Channel 1 has counts from detector 1 alone, 5 to 14 or 95 in all. Channel 0 also gets one
  // count from each of the other three detectors per record, which makes 125.
  EXPECT_DOUBLE_EQ(g_SampleSum[1], 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14);
  EXPECT_DOUBLE_EQ(g_SampleSum[0], g_SampleSum[1] + 3 * 10);
  EXPECT_DOUBLE_EQ(g_SampleSumNeutrons, 7.0);
  // The real time of a record is the sum of its A words over the sum of its B words: 4 x 3 = 12
  // over 4 x 2 = 8, or 1.5 for each of the ten records.
  EXPECT_NEAR(g_SampleSumRealTime, 10 * (12.0 / 8.0), 1e-5);
  EXPECT_DOUBLE_EQ(g_SampleSumTime, 10.0);
}

TEST_F(SampleSum, StopKeepsThePartialSumCancelDiscardsItAndSampleZeroStartsAtOne) {
  const std::string path = MpsFile(12);
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "Cancel");
    SumDialogScript view;
    Chart(path, 0, 12, 3);
    SampleSumRun run(view, timers_);
    ASSERT_TRUE(run.Begin());
    EXPECT_EQ(view.texts[kSumFirstText], "1");
    timers_.Advance(200);
    stop ? run.Stop() : run.Cancel();
    // Only the accepted flag tells Stop from Cancel; the partial sum of 15 stays in the store
    // after both.
    EXPECT_EQ(g_SampleSumAccepted, stop ? 1 : 0);
    EXPECT_EQ(g_SampleSumDone, 5);
    EXPECT_DOUBLE_EQ(g_SampleSum[1], 1 + 2 + 3 + 4 + 5);
    EXPECT_FALSE(timers_.IsRunning(kSumTimerId));
    timers_.Advance(100);
    EXPECT_EQ(g_SampleSumDone, 5) << "nothing runs after the dialog closed";
  }
}

TEST_F(SampleSum, AnMpsRecordWithoutBWordsAddsNoRealTime) {
  // With B words of 0 the quotient A / B has no value, so the record adds no real time but still
  // counts its one second of live time.
  Chart(MpsFile(1, 7, 0), 1, 1, 3);
  SampleSumRun run(view_, timers_);
  ASSERT_TRUE(run.Begin());
  timers_.Advance(200);
  EXPECT_DOUBLE_EQ(g_SampleSumRealTime, 0.0);
  EXPECT_DOUBLE_EQ(g_SampleSumLiveTime, 1.0);
  EXPECT_EQ(g_SampleSumAccepted, 1);
}

TEST_F(SampleSum, AWfsRecordIsTheChannelListAtItsOffset) {
  const std::string text = "junk<ChannelData>1 2  3<x>9 9</ChannelData><ChannelData>10 20 30 40</ChannelData>";
  const std::string path = Write("log.xml", text);
  // An offset points just behind the opening tag, which is 13 characters long, at the first number
  // of the list.
  g_ChartSampleOffsets.Set(1, text.find('>') + 1);
  g_ChartSampleOffsets.Set(2, text.rfind("<ChannelData>") + 13);
  g_RecordLiveTimes[1] = 2.5;
  Chart(path, 1, 2, 4);
  SampleSumRun run(view_, timers_);
  ASSERT_TRUE(run.Begin());
  timers_.Advance(200);
  // A list ends at the next tag, so the two nines behind the first one are not added, and a double
  // blank separates like a single one. The lists differ in length: channel 3 has only the 40 of
  // the second.
  EXPECT_EQ(std::vector<double>(g_SampleSum, g_SampleSum + 5), (std::vector<double>{11, 22, 33, 40, 0}));
  // The live time stored at index 1 is counted for both records, 2 x 2.5 = 5.
  EXPECT_DOUBLE_EQ(g_SampleSumLiveTime, 5.0);
  EXPECT_DOUBLE_EQ(g_SampleSumTime, 5.0);
  EXPECT_EQ(g_SampleSumAccepted, 1);
}

// MPS and WFS runs give the library its work folder too, and need nothing else of it.
TEST_F(SampleSum, DirectRunsSetTheLibraryFolderAndGoOnWithoutIt) {
  const std::string path = MpsFile(2);
  for (bool loadFails : {false, true}) {
    SCOPED_TRACE(loadFails ? "no library" : "library");
    // The fake keeps its counters between passes, so it is reset before each.
    FakeMorvil() = {};
    FakeMorvil().loadFails = loadFails;
    SumDialogScript view;
    Chart(path, 1, 2, 3);
    SampleSumRun run(view, timers_);
    ASSERT_TRUE(run.Begin());
    EXPECT_EQ(FakeMorvil().loads, 1);
    EXPECT_EQ(FakeMorvil().specialPath, loadFails ? "" : MorvilWorkFolder());
    timers_.Advance(200);
    EXPECT_EQ(g_SampleSumAccepted, 1);
    EXPECT_DOUBLE_EQ(g_SampleSum[1], 1 + 2);
    EXPECT_EQ(FakeMorvil().frees, loadFails ? 0 : 1) << "freed with the run";
    EXPECT_EQ(FakeMorvil().calls, 0);
  }
  FakeMorvil() = {};
}

TEST_F(SampleSum, TheConversionPathAddsEachConvertedRecord) {
  FakeMorvil().outputs = {
      "$MEAS_TIM:\n10 0\n$DATA:\n0 2\n1\n2\n3\n",
      "-",  // the library fails on the second record: its old output must not count again
      "$MEAS_TIM:\n5 0\n$DATA:\n1 2\n4\n5\n",
  };
  // The charted file is of a kind whose first value is its file's channel 0: each record is added
  // from channel 0, where the record step shows it.
  std::snprintf(g_FileInstrumentInfo, sizeof g_FileInstrumentInfo, "%s", "Parent file type: QRDL TK-3");
  Chart(files_ / "any.dat", 1, 3, 0);
  SampleSumRun run(view_, timers_);
  ASSERT_TRUE(run.Begin());
  // One record is converted per tick on this path, so three records need three advances.
  timers_.Advance(200);
  timers_.Advance(10);
  timers_.Advance(10);
  EXPECT_EQ(g_SampleSumAccepted, 1);
  EXPECT_EQ(FakeMorvil().calls, 3);
  EXPECT_EQ(FakeMorvil().loads, 1) << "loaded once for the whole run";
  EXPECT_EQ(FakeMorvil().frees, 1);
  // The third record declares channels 1 to 2 but is added from channel 0, giving 1 + 4, 2 + 5 and
  // 3 + 0. Had the failed second record reused the first output, its counts would appear twice.
  EXPECT_EQ(std::vector<double>(g_SampleSum, g_SampleSum + 4), (std::vector<double>{5, 7, 3, 0}))
      << "each record at the channels it is shown at";
  EXPECT_DOUBLE_EQ(g_SampleSumLiveTime, 15.0);
  EXPECT_DOUBLE_EQ(g_SampleSumTime, 15.0) << "real time 0 keeps the live-time sum";
  ASSERT_FALSE(FakeMorvil().jobs.empty());
  EXPECT_NE(FakeMorvil().jobs[1].find("RecordNumber=2"), std::string::npos);
  // The instrument text is global and affects where records are placed, so it is emptied for later
  // tests.
  g_FileInstrumentInfo[0] = '\0';
}

TEST_F(SampleSum, TheConversionPathEndsCancelledWithAMessageWhenItCannotRun) {
  struct Case {
    const char* name;
    bool loadFails, noExport;
    std::string path;
    const char* message;
  } cases[] = {
      {"no library", true, false, "any.dat", "Error 739r: Internal Morvil Error."},
      {"no export", false, true, "any.dat", "ERROR 749r: Internal Morvil Error."},
      {"a path with a line break", false, false, "any\nSaveAsFileSpec=x.dat", "Error S108: Could Not Create MorvilDll.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMorvil().loadFails = c.loadFails;
    FakeMorvil().withoutConversionExport = c.noExport;
    FakeMorvil().calls = 0;
    SumDialogScript view;
    Chart(files_ / c.path, 1, 3, 0);
    SampleSumRun run(view, timers_);
    // A run may fail in Begin or on its first tick; in both cases it has to close its view once,
    // cancelled, without calling the conversion.
    if (run.Begin()) timers_.Advance(200);
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().text, c.message);
    EXPECT_TRUE(run.Closed());
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(g_SampleSumAccepted, 0);
    EXPECT_EQ(FakeMorvil().calls, 0);
  }
  // The fake is shared with other tests, so its failures are switched off again.
  FakeMorvil().loadFails = false;
  FakeMorvil().withoutConversionExport = false;
}

}  // namespace
