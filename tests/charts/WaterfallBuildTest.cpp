/*
 * Checks building the waterfall image from a loaded file, with a scripted record source in place
 * of a real reader. BuildWaterfall first decides between refusing, showing a kept image, leaving
 * the view and building; a build reads records through the source row, fills the shared model and
 * then asks for the view through an upcall. The fixture notes reads and upcalls in two lists, so a
 * test can tell which path was taken. Source rows, memory limit and model outlive a test and are
 * put back in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartCommands.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallRecords.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using waterfall::ViewEntry;

// A loaded file of `records` records of `channels` channels: record r holds r counts in each
// channel over 10 s.  Record `failAt` cannot be read.
class WaterfallBuildTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    waterfall::RecordSourceRow row;
    row.number = 1;
    // This is the only row and it accepts whatever is loaded, so every record read goes through
    // the lambda below.
    row.holds = [] { return true; };
    // Holds `this`, so the saved rows must be back in place before the fixture is destroyed.
    row.read = [this](int record) {
      reads.push_back(record);
      if (record == failAt) return 0;
      // Taken from readChannels and not from the file's channel count, so a test can let a record
      // differ from its file.
      g_ReadChannelCount = readChannels;
      for (int c = 1; c <= readChannels; ++c) g_ReadCounts[c] = record;
      g_ReadLiveTime = 10.0;
      g_ReadRealTime = 10.0;
      return 1;
    };
    savedRows_ = waterfall::ReplaceRecordSourceRows({row});
    ChartsUpcalls& table = ChartsUpcallTable();
    table.leaveWaterfall = [this] { calls.push_back("leave"); };
    table.showWaterfallView = [this](ViewEntry entry, bool pending) {
      calls.push_back(std::string(entry == ViewEntry::Built ? "built" : entry == ViewEntry::Kept ? "kept" : "recombined") +
                      (pending ? "+pending" : ""));
    };
    table.combineMoreRows = [this] { calls.push_back("more rows"); };
    LoadFile(3, 8);
  }
  void TearDown() override {
    waterfall::ReplaceRecordSourceRows(std::move(savedRows_));
    waterfall::SetMemoryLimit(savedLimit_);
    // The model is shared, so an image built here would otherwise still be there for the next
    // test.
    waterfall::BuiltModel() = waterfall::Model{};
    ChartTest::TearDown();
  }
  void LoadFile(int records, int channels) {
    g_ChartSampleCount = records;
    g_PrimaryChannelCount = channels;
    readChannels = channels;
    std::strcpy(g_CurrentFileName, "run.n42");
  }

  ScriptedHostGuard host_;
  std::vector<int> reads;
  std::vector<std::string> calls;
  int failAt = -1;
  int readChannels = 0;

 private:
  std::vector<waterfall::RecordSourceRow> savedRows_;
  // Runs when the fixture is constructed, before SetUp: it sets a limit of 4 x 2^30, far above
  // what these small files need, and keeps the former one.
  int64_t savedLimit_ = waterfall::SetMemoryLimit(int64_t{4} << 30);
};

TEST_F(WaterfallBuildTest, FilesWithoutSpectraAndSingleRecordsAreRefused) {
  struct Case {
    int* flag;
    int records;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {&g_CountRateProfile, 3, "Sorry.  A waterfall plot cannot be \ncreated for this type of file", " Waterfall Plot Message"},
      {&g_LoadedByPortalDailyLog, 3, "Sorry.  A waterfall plot cannot be \ncreated for this type of file",
       " Waterfall Plot Message"},
      {nullptr, 1, "Need more than one spectra/records.", " Waterfall Plot Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host_->ClearRecords();
    if (c.flag != nullptr) *c.flag = 1;
    g_ChartSampleCount = c.records;
    BuildWaterfall();
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would skip
    // it.
    if (c.flag != nullptr) *c.flag = 0;
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.text);
    EXPECT_EQ(host_->Boxes()[0].caption, c.caption);
  }
  // The refusals come before any record is read, view changed or progress window opened.
  EXPECT_TRUE(reads.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(host_->ProgressWindows().empty());
}

TEST_F(WaterfallBuildTest, ABuildReadsEveryRecordUnderAProgressWindowAndShowsTheNewView) {
  // Makes record 2 the brightest. It is read once ahead of the others and again in its turn, so
  // three records take four reads.
  g_ChartGammaTotal.Set(2, 50.0);
  g_ChartGammaSelected[4] = 1;
  g_ChartUpdateRequired = 1;
  OnToggleWaterfall();
  EXPECT_EQ(reads, (std::vector<int>{2, 1, 2, 3}));  // the brightest first
  EXPECT_EQ(calls, std::vector<std::string>{"built+pending"});
  EXPECT_TRUE(host_->Boxes().empty());
  const waterfall::Model& model = waterfall::BuiltModel();
  EXPECT_EQ(model.rowCount, 3);
  EXPECT_FLOAT_EQ(model.RowCell(3, 7), 3.0f);
  // The build keeps the detector choice it was made with, so a later change of the selection can
  // be noticed.
  EXPECT_EQ(g_WaterfallGammaSelection[4], 1);
  ASSERT_EQ(host_->ProgressWindows().size(), 1u);
  EXPECT_EQ(host_->ProgressWindows()[0]->title, "Creating Waterfall Data ...");
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

TEST_F(WaterfallBuildTest, ABuiltImageIsShownAgainWithoutReadingAndTheToggleLeavesIt) {
  // The same call has three outcomes for a built image: not shown, it is shown again; shown, it is
  // left; and while rows are being recombined it stays and is shown recombined.
  g_WaterfallBuilt = 1;
  g_WaterfallRecolorPending = 1;
  BuildWaterfall();
  EXPECT_EQ(g_WaterfallRecolorPending, 0);
  g_WaterfallShown = 1;
  BuildWaterfall();
  g_WaterfallRecombining = 1;
  BuildWaterfall();
  EXPECT_EQ(calls, (std::vector<std::string>{"kept", "leave", "recombined"}));
  EXPECT_TRUE(reads.empty());
}

TEST_F(WaterfallBuildTest, FailuresShowTheirMessageAndCloseTheProgressWindow) {
  // The failure comes at the last record, after others were read, so the build has already started
  // when it stops.
  failAt = 3;
  BuildWaterfall();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "File Not Recognized\nFile:  run.n42\n\nPlease report to support@vantorel.example.");
  EXPECT_EQ(g_ProgressDialog, nullptr);

  failAt = -1;
  // Records of 16 channels in a file of 8 must be refused.
  readChannels = 16;
  BuildWaterfall();
  EXPECT_NE(host_->LastText().find("different number of channels"), std::string::npos);
  EXPECT_TRUE(calls.empty()) << "a failed build shows no view";

  // The image is counted too: a limit below it refuses the build and restores the curves.
  readChannels = 8;
  // The records themselves read well this time, so it is the memory check that stops the build.
  waterfall::SetMemoryLimit(1000);
  BuildWaterfall();
  EXPECT_EQ(host_->LastText(), "Waterfall Image Too Big.\nNot Enough Memory!");
  EXPECT_EQ(host_->Boxes().back().caption, "Waterfall Plot Error:");
  EXPECT_EQ(calls, std::vector<std::string>{"leave"});
  EXPECT_TRUE(waterfall::BuiltModel().image.empty());
}

TEST_F(WaterfallBuildTest, AnUpdateRebuildsAndCombinesTheRowsAgain) {
  g_WaterfallUpdating = 1;
  g_WaterfallRowsCombined = 3;
  BuildWaterfall();
  EXPECT_EQ(host_->ProgressWindows()[0]->title, "Updating Waterfall Data ...");
  // The rebuild goes back one step, from 3 to 2, and asks for more rows to be combined. The upcall
  // here only takes a note, so the count stays at 2.
  EXPECT_EQ(g_WaterfallRowsCombined, 2);
  EXPECT_EQ(calls, std::vector<std::string>{"more rows"});
}

TEST_F(WaterfallBuildTest, AShortReadLeavesNoCountsOfTheRecordBefore) {
  waterfall::Record record;
  ASSERT_TRUE(waterfall::ReadRecordForBuild(1, record));
  // The second read writes just elements 1 and 2 of the shared read store; the rest still hold the
  // 1s of record 1. The record must keep the file's 8 channels, with zeros after the second.
  readChannels = 2;  // a record without a spectrum
  ASSERT_TRUE(waterfall::ReadRecordForBuild(2, record));
  EXPECT_EQ(record.counts.size(), 8u);
  EXPECT_DOUBLE_EQ(record.counts[1], 2.0);
  EXPECT_DOUBLE_EQ(record.counts[7], 0.0);
}

}  // namespace
