/*
 * Exercises moving through the chart's samples by stepping, clicking, typing a number or following
 * the main window. Stepping, picking and jumping choose a sample, place the marker, write the
 * read-outs and ask the main window for that record through the upcall table; following updates
 * the chart but makes no such request. Sample s covers X from s-1 to s, so its marker sits at
 * s-0.5. The functions share the global chart stores and the engine's state, so the fixture resets
 * the engine before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartEngine.h"
#include "charts/ChartStepping.h"
#include "charts/ChartsUpcalls.h"
#include "load/RecordFollowUp.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using namespace chart_ids;

// The box is 200 pixels wide for an X range of 20, so one sample takes 10 pixels and X lies at
// pixel 100 + 10 * X.
constexpr platform::Rect kBox{100, 10, 300, 110};

// The records the main window was asked to show, and whether each came from the chart.
std::vector<int> s_shown;
std::vector<int> s_fromChart;
// Stands in for the main window. It moves g_CurrentRecord on after noting it, so a chart function
// that failed to set the record before each call would be caught by a wrong number in s_shown.
void RecordStep() {
  s_shown.push_back(g_CurrentRecord + 1);
  s_fromChart.push_back(g_ChartRecordStep);
  g_CurrentRecord += 1;
}

class ChartSteppingTest : public ChartTest {
 protected:
  // The engine draws on drawnOn_, while the functions under test get w_, so the texts checked in
  // w_ are those they wrote to the window passed in.
  void SetUp() override {
    ChartTest::SetUp();
    ResetChartEngine();
    ChartsUpcallTable().chartWindow = &drawnOn_;
    s_shown.clear();
    s_fromChart.clear();
    ChartsUpcallTable().showMainWindowRecord = &RecordStep;
    g_ChartSampleCount = 20;
    for (int s = 0; s <= 20; ++s) {
      g_ChartSampleX.Set(s, s);
      g_ChartGammaTotal.Set(s, 99.5);
      g_ChartNeutronTotal.Set(s, 0.5);
    }
    g_ChartXMin = 0;
    g_ChartXMax = 20;
    g_SystemType = 1;  // the gamma read-out is the chart's total
    m_.series.hasGammas = m_.series.hasNeutrons = 1;
    InitChartBox(kBox.left, kBox.top, kBox.right, kBox.bottom);
    SetChartXRange(0, 20);
  }
  void TearDown() override {
    // The pointer is cleared while drawnOn_ still exists, so the table never holds a dead window.
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    ChartTest::TearDown();
  }
  RecordingChartWindow drawnOn_;  // the open window the engine draws on
  RecordingChartWindow w_;
  ChartMembers m_;
};

// The first step goes from 19 to 20 and records an undo step; the second stays on 20 and records
// none, yet the record is requested again. The marker at 19.5 falls on pixel 100 + 195.
TEST_F(ChartSteppingTest, NextOnTheLastSampleRecordsNoUndoStepButReadsItAgain) {
  g_ChartMarkerOn = 1;
  m_.currentSample = 19;
  StepChartSample(w_, m_, +1, kBox);
  EXPECT_EQ(g_UndoDepth, 1);
  StepChartSample(w_, m_, +1, kBox);
  EXPECT_EQ(g_UndoDepth, 1) << "no step beyond the last sample";
  EXPECT_EQ(m_.currentSample, 20);
  EXPECT_EQ(s_shown, (std::vector<int>{20, 20}));
  EXPECT_EQ(s_fromChart, (std::vector<int>{1, 1}));
  EXPECT_EQ(g_ChartRecordStep, 0);
  EXPECT_EQ(w_.texts[kCurrentSample], "20");
  EXPECT_DOUBLE_EQ(g_ChartMarkerX, 19.5);
  EXPECT_EQ(g_ChartMarkerPixel, 100 + 195);
}

TEST_F(ChartSteppingTest, MarkerOffStartsFromTheMiddleOfTheWindow) {
  g_ChartXMin = 4;
  g_ChartXMax = 10;  // middle 7: sample 8
  // X 7 is where sample 8 begins, so stepping back from there gives 7. The step also turns the
  // marker on.
  StepChartSample(w_, m_, -1, kBox);
  EXPECT_EQ(m_.currentSample, 7);
  EXPECT_EQ(g_ChartMarkerOn, 1);
}

// For the same total of 99.5, a step keeps the decimal while following rounds to 100. System type
// 4 shows the neutron value without its unit.
TEST_F(ChartSteppingTest, ReadoutThresholdsDifferBetweenStepAndFollow) {
  StepChartSample(w_, m_, +1, kBox);
  EXPECT_EQ(w_.texts[kGammaReadout], "99.5 cps");
  EXPECT_EQ(w_.texts[kNeutronReadout], "0.50 cps");
  UpdateChartSampleReadouts(w_, m_, 5, kBox);
  EXPECT_EQ(w_.texts[kGammaReadout], "100 cps");
  g_SystemType = 4;
  g_ChartGammaTotal.Set(6, 10);
  StepChartSample(w_, m_, +1, kBox);
  EXPECT_EQ(w_.texts[kNeutronReadout], "0.50");
}

TEST_F(ChartSteppingTest, GammaReadoutDescribesTheSpectrumShown) {
  g_SystemType = 3;
  g_PrimaryChannelCount = 4;
  // Four channels of 50 make 200 counts, and over 2 s of live time that is 100 cps. A live time of
  // zero has to give 0 instead of a division by zero, and a time-binned chart takes the chart's
  // own total, 99.5.
  for (int c = 1; c <= 4; ++c) g_PrimaryCounts[c] = 50;
  g_RecordLiveTimes[1] = 2.0;
  EXPECT_DOUBLE_EQ(ShownGammaRate(3), 100.0);
  g_RecordLiveTimes[1] = 0.0;
  EXPECT_DOUBLE_EQ(ShownGammaRate(3), 0.0);
  g_TimeBinChartFlag = 1;
  EXPECT_DOUBLE_EQ(ShownGammaRate(3), 99.5);
}

TEST_F(ChartSteppingTest, CountRateSeriesLeaveTheMainWindowAlone) {
  // Each flag is cleared at the end of its pass, so each one is shown to be enough by itself.
  for (int* flag : {&g_TimeBinChartFlag, &g_CountRateProfile}) {
    *flag = 1;
    EXPECT_TRUE(CountRateSeriesLoaded());
    const int depth = g_UndoDepth;
    PickChartSample(w_, m_, 100 + 70, kBox);  // X 7: sample 8
    EXPECT_EQ(m_.currentSample, 8);
    EXPECT_EQ(g_UndoDepth, depth);
    StepChartSample(w_, m_, +1, kBox);
    EXPECT_EQ(m_.currentSample, 9);
    EXPECT_TRUE(s_shown.empty());
    *flag = 0;
  }
  EXPECT_FALSE(CountRateSeriesLoaded());
}

TEST_F(ChartSteppingTest, PickShowsTheRecordUnderTheClick) {
  // The click at pixel 165 is the middle of sample 7, which is also where the marker is placed.
  PickChartSample(w_, m_, 100 + 65, kBox);  // X 6.5: sample 7
  EXPECT_EQ(m_.currentSample, 7);
  EXPECT_EQ(s_shown, (std::vector<int>{7}));
  EXPECT_EQ(g_UndoDepth, 1);
  EXPECT_EQ(g_ChartMarkerOn, 1);
  EXPECT_EQ(g_ChartMarkerPixel, 165);
}

// The reads column is a running total, so the cases depend on their order. Typing the current
// sample again, or something that is not a whole number, asks for no record. 99 is clamped to 20
// and -3 to 1, and each adds one read. The box is always rewritten with the sample in force.
TEST_F(ChartSteppingTest, TypedSampleIsClampedAndTextLeavesItAlone) {
  m_.currentSample = 3;
  const struct {
    const char* typed;
    int sample;
    size_t reads;
  } cases[] = {{"12", 12, 1}, {" 12 ", 12, 1}, {"abc", 12, 1}, {"4.5", 12, 1}, {"", 12, 1}, {"99", 20, 2}, {"-3", 1, 3}};
  for (const auto& c : cases) {
    JumpToTypedSample(w_, m_, c.typed, kBox);
    EXPECT_EQ(m_.currentSample, c.sample) << c.typed;
    EXPECT_EQ(s_shown.size(), c.reads) << c.typed;
    EXPECT_EQ(w_.texts[kCurrentSample], std::to_string(c.sample)) << c.typed;
  }
  // While the batch dialog is active, a typed number is ignored and the sample stays at 1.
  g_BatchDialogActive = 1;
  JumpToTypedSample(w_, m_, "5", kBox);
  EXPECT_EQ(m_.currentSample, 1);
}

TEST_F(ChartSteppingTest, RecordBeyondTheSamplesShowsNotAvailable) {
  g_ChartMarkerOn = 1;
  UpdateChartSampleReadouts(w_, m_, 21, kBox);
  EXPECT_EQ(g_ChartMarkerOn, 0);
  EXPECT_EQ(w_.texts[kGammaReadout], "NA");
  EXPECT_EQ(w_.texts[kNeutronReadout], "NA");
  EXPECT_EQ(w_.texts[kGpsText], "GPS: Not Available");
  EXPECT_TRUE(s_shown.empty()) << "following never steps the main window";
}

// Record 21 turns the marker off, which would normally make a step start from the middle, sample
// 8, and reach 9 or 7. Instead it starts from 21: back gives 20, and forward is clamped to 20.
TEST_F(ChartSteppingTest, StepsFromASummedRecordGoOnFromItNotFromTheMiddle) {
  g_ChartXMin = 4;
  g_ChartXMax = 10;
  for (int by : {+1, -1}) {
    s_shown.clear();
    g_ChartMarkerOn = 1;
    UpdateChartSampleReadouts(w_, m_, 21, kBox);  // a sum appended after the 20 samples
    ASSERT_EQ(g_ChartMarkerOn, 0);
    StepChartSample(w_, m_, by, kBox);
    EXPECT_EQ(m_.currentSample, 20) << by;
    EXPECT_EQ(s_shown, (std::vector<int>{20})) << by;
    EXPECT_EQ(g_ChartMarkerOn, 1);
    EXPECT_DOUBLE_EQ(g_ChartMarkerX, 19.5);
  }
}

TEST_F(ChartSteppingTest, RecordNoticesOfDailyLogsAndAspFiles) {
  g_LoadedByPortalDailyLog = 1;
  g_InfoStrings[2] = "Cs-137";
  UpdateChartSampleReadouts(w_, m_, 4, kBox);
  EXPECT_EQ(g_ChartNoticeOn, 1);
  EXPECT_EQ(g_ChartNoticeText, "Cs-137");
  // The daily log flag is taken back so that the notices below come from the occupancy intervals.
  g_LoadedByPortalDailyLog = 0;
  g_LoadedByAspDailyFile = 1;
  g_FileOccupancy = 12;
  g_OccupancyCount = 2;
  // The intervals cover samples 2 to 4 and sample 8 alone. State 4 reads as Red and state 2 as
  // Green.
  g_OccupancyStart[0] = 2, g_OccupancyEnd[0] = 5, g_OccupancyState[0] = 4;
  g_OccupancyStart[1] = 8, g_OccupancyEnd[1] = 9, g_OccupancyState[1] = 2;
  const struct {
    int sample, on;
    const char* text;
  } cases[] = {{4, 1, "Occupancy = 12  (Red)"}, {8, 1, "Occupancy = 12  (Green)"}, {6, 0, ""},
               // An interval holds its first sample and ends before its end sample.
               {2, 1, "Occupancy = 12  (Red)"}, {1, 0, ""}, {5, 0, ""}, {9, 0, ""}};
  for (const auto& c : cases) {
    g_ChartNoticeText.clear();
    UpdateChartSampleReadouts(w_, m_, c.sample, kBox);
    EXPECT_EQ(g_ChartNoticeOn, c.on) << c.sample;
    EXPECT_EQ(g_ChartNoticeText, c.text) << c.sample;
  }
}

// An X value belongs to the sample that starts at or before it: 4.5 lies in sample 5, and 10 is
// the start of sample 11, which is below the limit of 20.
TEST_F(ChartSteppingTest, AfterAnXChangeTheTitleNamesTheSamplesShown) {
  g_ChartXMin = 4.5;
  g_ChartXMax = 10;
  AfterChartXChange(w_);
  EXPECT_EQ(g_ChartFirstShown, 5);
  EXPECT_EQ(g_ChartLastShown, 11 > 20 ? 20 : 11);
  EXPECT_NE(w_.title.find("Displayed Samples: 5 - 11"), std::string::npos) << w_.title;
}

}  // namespace
