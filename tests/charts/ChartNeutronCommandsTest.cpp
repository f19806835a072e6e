// Re-Analyze and the list-mode export of the chart, over a small LMX file.
#include <gtest/gtest.h>

#include <string>

#include "charts/ChartCommands.h"
#include "charts/ChartNeutronCommands.h"
#include "charts/ChartWindow.h"
#include "charts/ChartSumCommand.h"
#include "load/LoadTestSupport.h"
#include "support/NeutronLayouts.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

// An LMX file of four 1-second samples loaded as the user would, with samples 2 to 3 shown.
class ChartNeutronTest : public LoadFixture {
 protected:
  // The base set-up runs first because Write and Load depend on it. Tests rely on the chart state
  // set here: the file path, the shown range and the detector choice.
  void SetUp() override {
    LoadFixture::SetUp();
    LmxLayout lmx;
    lmx.Key("BinaryDataClockTickLength", "100 [MS]");
    // With a 100 ms tick, ten ticks make one sample. Samples 2 to 3 cover ticks 10 to 30 and hold
    // the events at 12, 15 and 25, which are the 3 events the summary test expects.
    lmx.Event(0x1, 1).Event(0x1, 3).Event(0x1, 12).Event(0x1, 15).Event(0x1, 25).Event(0x1, 33).EndOfData(45);
    path_ = Write("run.lmx", lmx.Build());
    Load(path_);
    ASSERT_EQ(g_LoadedByListModeLmx, 1);
    ASSERT_EQ(g_NeutronFileLoaded, 1);
    g_ChartFilePath = path_;
    g_ChartFirstShown = 2;
    g_ChartLastShown = 3;
    g_ChartSampleCount = 4;
    g_ChartNeutronSelected[1] = 1;
    g_ChartNeutronSelected[2] = 0;
    // Loading may itself post lines or boxes, so tests compare against these counts rather than
    // against zero.
    boxesBefore_ = host_->Boxes().size();
    linesBefore_ = host_->Lines().size();
  }
  std::string path_;
  size_t boxesBefore_ = 0, linesBefore_ = 0;
};

TEST_F(ChartNeutronTest, ReAnalyzeShowsTheChosenSamplesAndPostsTheSummary) {
  // No reading yields a negative count, so this marker shows whether the displayed spectrum was
  // replaced.
  g_PrimaryCounts[1] = -5.0;
  OnSumSamples(false);  // the SUM button of a list-mode file
  ASSERT_GT(host_->Lines().size(), linesBefore_);
  // The old line count is the index of the first line posted since loading; the assertion above
  // keeps it in range.
  const std::string& posted = host_->Lines()[linesBefore_];
  EXPECT_EQ(posted.rfind("Re-Analyze Summary:" + std::string(60, ' ') + "--- Events:         3 ", 0), 0u) << posted;
  EXPECT_NE(g_PrimaryCounts[1], -5.0) << "the re-read record is displayed";
  EXPECT_EQ(g_NeutronReanalysis, 0);
  EXPECT_EQ(host_->Boxes().size(), boxesBefore_) << host_->LastText();
}

TEST_F(ChartNeutronTest, ReAnalyzeRefusalsLeaveTheDisplay) {
  struct Case {
    bool detector;
    bool fileThere;
    const char* message;
  } cases[] = {
      {false, true, "Must select detector before re-analyzing."},
      {true, false, "Problem Encounter in Re-Analyzing LMX Data."},
  };
  // Order matters: the second case points the chart at a file that does not exist and never
  // restores the path, so the detector refusal has to run first, while the path is still good.
  for (const Case& c : cases) {
    g_ChartNeutronSelected[1] = c.detector ? 1 : 0;
    if (!c.fileThere) g_ChartFilePath = files_ / "gone.lmx";
    g_PrimaryCounts[1] = -5.0;
    OnReAnalyze();
    EXPECT_EQ(host_->LastText(), c.message);
    EXPECT_EQ(host_->Boxes().back().caption, "Re-Analyze Error");
    EXPECT_EQ(g_PrimaryCounts[1], -5.0);
    EXPECT_EQ(g_NeutronReanalysis, 0);
    EXPECT_EQ(g_ProgressDialog, nullptr);
  }
}

TEST_F(ChartNeutronTest, TheExportCommandHasTheReaderWriteTheShownSamples) {
  struct Case {
    int filter;
    const char* name;
    const char* start;
  } cases[] = {{1, "range.lmx", "ListModeDataFileVersion"}, {2, "range.txt", ""}};
  for (const Case& c : cases) {
    host_->QueueSaveFile(files_ / c.name, c.filter);
    ASSERT_TRUE(OnChartMenuCommand(chart_ids::kExportDisplay));
    // The filter list counts from 0 while the queued filter number counts from 1, so entry 1 is
    // filter 2, the text export.
    EXPECT_EQ(host_->LastSaveRequest().filters.at(1).description, "ASCII Diagnostics Text (*.txt)");
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(files_ / c.name, written)) << c.name;
    EXPECT_EQ(written.rfind(c.start, 0), 0u);
    EXPECT_EQ(g_ListModeExportMode, 0);
  }
  std::string original;
  ASSERT_TRUE(platform::ReadWholeFile(path_, original));
  // The extra "./" spells the input path differently, so a plain comparison of the two strings
  // would miss that they name one file. The contents are compared afterwards to show that the
  // refusal came before any write.
  host_->QueueSaveFile(files_ / "./run.lmx", 1);
  OnChartMenuCommand(chart_ids::kExportDisplay);
  EXPECT_EQ(host_->LastText(), "Output and Input file cannot be the same.\n");
  std::string after;
  ASSERT_TRUE(platform::ReadWholeFile(path_, after));
  EXPECT_EQ(after, original);
}

}  // namespace
