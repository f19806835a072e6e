/*
 * Drives the waterfall export through its chart menu command, from the menu id down to the bytes
 * on disk. The fixture swaps the table of record sources for one scripted row, which fills the
 * global read result, and a scripted host answers the save dialog and collects the message boxes.
 * Globals such as the sample count and the loaded file's path are the command's input, so they
 * must be set before it runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartCommands.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallRecords.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using platform::testing::ScratchFolder;

// Records of four channels, 0, 3, 2500 and 150 counts in 2 s; records from `failFrom` on cannot
// be read.
int s_failFrom = 0;

class WaterfallCsvCommand : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The reader below captures nothing and sees this file-level value, which outlives a single
    // test, so it is cleared here. 0 means that no record fails.
    s_failFrom = 0;
    waterfall::RecordSourceRow row;
    row.number = 1;
    row.holds = [] { return true; };
    row.read = [](int record) {
      if (s_failFrom != 0 && record >= s_failFrom) return 0;
      g_ReadChannelCount = 4;
      const double counts[] = {0.0, 3.0, 2500.0, 150.0};
      // The read result counts channels from 1, so the first channel goes to g_ReadCounts[1].
      for (int c = 0; c < 4; ++c) g_ReadCounts[c + 1] = counts[c];
      g_ReadLiveTime = g_ReadRealTime = 2.0;
      return 1;
    };
    // The call hands back the rows it replaced; TearDown needs them to restore the table for later
    // tests.
    saved_ = waterfall::ReplaceRecordSourceRows({row});
    loaded_ = folder_.Path() + "/run.2024.spe";
    ASSERT_TRUE(platform::WriteWholeFile(loaded_, "the loaded file"));
    std::snprintf(g_CurrentFilePath, sizeof g_CurrentFilePath, "%s", loaded_.c_str());
    std::snprintf(g_CurrentFileName, sizeof g_CurrentFileName, "%s", "run.2024.spe");
    g_PrimaryChannelCount = 4;
    g_ChartSampleCount = 2;
  }
  void TearDown() override {
    waterfall::ReplaceRecordSourceRows(std::move(saved_));
    ChartTest::TearDown();
  }
  std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(path, text)) << path;
    return text;
  }

  ScratchFolder folder_;
  std::string loaded_;
  std::vector<waterfall::RecordSourceRow> saved_;
};

TEST_F(WaterfallCsvCommand, TheMenuCommandWritesEveryRecordAsRatesWithCrLf) {
  ScriptedHostGuard host;
  const std::string target = folder_.Path() + "/run.CSV";
  host->QueueSaveFile(target);
  EXPECT_TRUE(OnChartMenuCommand(chart_ids::kSaveWaterfall));
  // Counts are divided by the 2 s of live time: 3 gives 1.5, 2500 gives 1250 and 150 gives 75.
  EXPECT_EQ(Read(target),
            "Spectrum,Livetime,cps,cps,cps,cps\r\n"
            "000001,2.0000,0.00000,1.5000,1250.0,75.000\r\n"
            "000002,2.0000,0.00000,1.5000,1250.0,75.000\r\n");
  const platform::FileDialogRequest& asked = host->LastSaveRequest();
  EXPECT_EQ(asked.title, "Save Waterfall Data (*.CSV)");
  // The proposal stops at the first dot of "run.2024.spe", not at the last one.
  EXPECT_EQ(asked.initialName, "run");
  EXPECT_EQ(asked.defaultExtension, "CSV");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_NE(asked.filters[0].patterns.find("*.csv"), std::string::npos) << "lower-case names too";
  EXPECT_EQ(g_SaveFolder, folder_.Path() + "/");
  EXPECT_TRUE(host->Boxes().empty());
  ASSERT_EQ(host->ProgressWindows().size(), 1u);
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

TEST_F(WaterfallCsvCommand, FilesWithoutSpectraAndAnUnreadableFirstRecordAreRefusedBeforeTheDialog) {
  const struct {
    int countRateProfile, dailyLog, failFrom;
  } cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each case sets one condition and clears the other two. The new host in each pass starts with
  // no boxes, so a count of one belongs to that case alone.
  for (const auto& c : cases) {
    ScriptedHostGuard host;
    g_CountRateProfile = c.countRateProfile;
    g_LoadedByPortalDailyLog = c.dailyLog;
    s_failFrom = c.failFrom;
    OnChartMenuCommand(chart_ids::kSaveWaterfall);
    ASSERT_EQ(host->Boxes().size(), 1u);
    EXPECT_EQ(host->Boxes()[0].text, "Sorry.  File type not supported\nfor waterfall data extraction.");
    EXPECT_EQ(host->Boxes()[0].caption, " File Read Error");
  }
}

TEST_F(WaterfallCsvCommand, TheLoadedFileIsNeverTheTarget) {
  ScriptedHostGuard host;
  // The user picks the loaded file itself; writing there would destroy the data being exported, so
  // its content is compared afterwards.
  host->QueueSaveFile(loaded_);
  OnChartMenuCommand(chart_ids::kSaveWaterfall);
  EXPECT_EQ(Read(loaded_), "the loaded file");
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Export Operation Aborted");
}

TEST_F(WaterfallCsvCommand, ARecordThatCannotBeReadHaltsTheExportKeepingTheLinesBeforeIt) {
  ScriptedHostGuard host;
  // Five samples with failures from record 3 on: the header and records 1 and 2 stay in the file,
  // and one box names record 3.
  g_ChartSampleCount = 5;
  s_failFrom = 3;
  const std::string target = folder_.Path() + "/halted.csv";
  host->QueueSaveFile(target);
  OnChartMenuCommand(chart_ids::kSaveWaterfall);
  EXPECT_EQ(Read(target),
            "Spectrum,Livetime,cps,cps,cps,cps\r\n"
            "000001,2.0000,0.00000,1.5000,1250.0,75.000\r\n"
            "000002,2.0000,0.00000,1.5000,1250.0,75.000\r\n");
  ASSERT_EQ(host->Boxes().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves its ending open.
  EXPECT_EQ(host->Boxes()[0].text.rfind("Error reading Spectrum #3\nData write operation halted.", 0), 0u);
  EXPECT_EQ(host->Boxes()[0].caption, " File Read Error");
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

TEST_F(WaterfallCsvCommand, MoreThanTenThousandSamplesAskFirst) {
  {
    ScriptedHostGuard host;
    // The smallest count that brings up the question; the block below checks its neighbour, 10000.
    g_ChartSampleCount = 10001;
    host->QueueAnswer(platform::IDCANCEL, "Saving 10001 records with 4 channels each.");
    OnChartMenuCommand(chart_ids::kSaveWaterfall);
    ASSERT_EQ(host->Boxes().size(), 1u);
    EXPECT_EQ(host->Boxes()[0].caption, " WARNING");
  }
  {
    // Up to 10,000 nobody is asked (the dialog is cancelled).
    ScriptedHostGuard host;
    g_ChartSampleCount = 10000;
    host->QueueSaveFile("");
    OnChartMenuCommand(chart_ids::kSaveWaterfall);
    EXPECT_TRUE(host->Boxes().empty());
  }
}

}  // namespace
