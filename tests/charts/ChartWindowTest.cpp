/*
 * Checks drawing, resizing, closing and recomputing the count rate chart against recording windows
 * instead of real ones. OpenMps writes a small MPS file and points the globals at it, DrawChart
 * reads it and fills the window, the chart members and the captured layout, and LayoutChart or
 * RecomputeChartTotals then works on these same three objects, so a draw has to come first. The
 * engine's picture and points, the axis limits and the detector choices are shared state outside
 * the window, so the fixture resets the engine around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartEngine.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "platform/Files.h"
#include "platform/RecordingCanvas.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace chart_ids;
using platform::testing::ScratchFolder;

class ChartWindowTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ResetChartEngine();
    // The table holds a bare pointer to a fixture member, so TearDown clears it before the member
    // is destroyed.
    ChartsUpcallTable().chartWindow = &drawnOn_;
  }
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    ChartTest::TearDown();
  }
  // An MPS file of `records` samples with gamma totals up to 1000 and neutron totals up to 60.
  void OpenMps(int records) {
    std::vector<MpsSample> samples(static_cast<size_t>(records));
    for (int r = 0; r < records; ++r) {
      // Totals climb evenly from 0 in the first sample to exactly 1000 in the last, with integer
      // division between. The divisor is records - 1, so at least two records are needed. Only the
      // first detector of each kind gets counts, which lets a test bring a total to 0 by
      // deselecting one detector.
      samples[r].gamma[0] = static_cast<uint32_t>(r * 1000 / (records - 1));
      samples[r].neutron[0] = static_cast<uint32_t>(r * 60 / (records - 1));
    }
    path_ = folder_.Path() + "/chart.mps";
    ASSERT_TRUE(platform::WriteWholeFile(path_, BuildMps(samples)));
    g_SystemType = 3;
    g_RecordCount = records;
    g_CurrentRecord = 1;
    g_ChartFilePath = path_;
  }

  RecordingChartWindow drawnOn_;  // the open window the engine draws on
  ScratchFolder folder_;
  std::string path_;
};

TEST_F(ChartWindowTest, MpsFileBuildsTitleAxesMenusAndReadouts) {
  OpenMps(200);
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  EXPECT_EQ(w.title, "  Count Rate Chart:      Displayed Samples: 1 - 200");
  // The axis ends a tenth above the largest gamma total: 1000 x 1.1.
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1100.0);
  // Dividing by the neutron scale gives the neutron rate at the top of the axis, here six times
  // the largest neutron total of 60.
  EXPECT_NEAR(g_ChartYMax / g_ChartNeutronScale, 360.0, 1e-9);
  EXPECT_TRUE(w.menu[kEnergyDiscrimination]) << "energy discrimination is offered for MPS files";
  EXPECT_FALSE(w.menu[kUseSampleOne]);
  EXPECT_FALSE(w.menu[kClearSigmas]) << "no background, nothing to clear";
  EXPECT_EQ(w.texts[kXCaption], "Sample Number");
  EXPECT_EQ(w.texts[kGammaReadout], "0.0 cps");
  EXPECT_EQ(w.texts[kNeutronReadout], "0.00 cps");
  EXPECT_EQ(w.texts[kGpsText], "GPS Data\r\n   Latitude:   0.000000\r\nLongitude: 0.000000");
  EXPECT_FALSE(w.shown[kGamma1]) << "MPS detectors are chosen in the layout window";
  EXPECT_EQ(g_ChartMarkerOn, 1);
  // With sample 1 current the marker stands half a sample before its number.
  EXPECT_DOUBLE_EQ(g_ChartMarkerX, 0.5);
  // Two points for each of 200 samples and one more pair.
  EXPECT_EQ(ChartGammaPoints().size(), 2u * 201u);
  ASSERT_NE(ChartPicture(), nullptr);
}

// The first gamma read-out is the displayed spectrum's rate, as the main window shows it, not the
// sample's total in the chart; below 100 cps it keeps a decimal.
TEST_F(ChartWindowTest, TheFirstGammaReadoutIsTheDisplayedSpectrumsRate) {
  OpenMps(200);
  g_CurrentRecord = 3;
  g_PrimaryChannelCount = 4;
  // The counts used are elements 1 to 4; they add up to 199.
  const double counts[] = {0.0, 50.0, 50.0, 50.0, 49.0};
  std::copy(std::begin(counts), std::end(counts), g_PrimaryCounts);
  // The live time is set in slot 1 although record 3 is current. 199 counts in 2 s give 99.5 cps,
  // while the chart's own total for sample 3 is only about 10.
  g_RecordLiveTimes[1] = 2.0;
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  EXPECT_EQ(m.currentSample, 3);
  EXPECT_EQ(w.texts[kGammaReadout], "99.5 cps");
}

TEST_F(ChartWindowTest, EmptySeriesIsReported) {
  ScriptedHostGuard host;
  g_SystemType = 7;
  g_RecordCount = 0;
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Error: Number of spectra found is less than 1!");
  // The missing title shows that drawing stopped at the message and left the window untouched.
  EXPECT_TRUE(w.title.empty());
}

TEST_F(ChartWindowTest, ResizeWidensTheBoxAndMovesTheLowerControls) {
  OpenMps(20);
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  // Positions after the first draw are the base that the moves below are measured from.
  const platform::Point caption = w.positions[kXCaption];
  const platform::Point sum = w.positions[kSum];
  const platform::Rect before = ChartBoxFor(0, 0, true);
  // This client area is 100 wider and 40 higher than the first one, the same growth that is passed
  // to ChartBoxFor below.
  w.client = {1000, 346};
  LayoutChart(w, m, layout, 0);
  const platform::Rect after = ChartBoxFor(100, 40, true);
  EXPECT_EQ(after.right, before.right + 100);
  EXPECT_EQ(after.bottom, before.bottom + 40);
  // The caption stays centred under the box, so it moves by half of the extra width; the SUM
  // button only moves down.
  EXPECT_EQ(w.positions[kXCaption].x, caption.x + 50);
  EXPECT_EQ(w.positions[kXCaption].y, caption.y + 40);
  EXPECT_EQ(w.positions[kSum].y, sum.y + 40);
  EXPECT_EQ(w.positions[kSum].x, sum.x);
  // The engine's picture follows the box.
  EXPECT_EQ(ChartPicture()->Width(), after.right - after.left + 1);
  EXPECT_EQ(layout.minWidth, 916) << "the window never gets smaller than its first size";
}

TEST_F(ChartWindowTest, ReloadKeepsTheLayout) {
  OpenMps(20);
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  w.client = {1000, 346};
  LayoutChart(w, m, layout, 0);
  // A copy, because the next draw writes to the same layout object.
  const ChartLayoutCapture kept = layout;
  OpenMps(30);
  // The flag has to be set while DrawChart runs; the 30-record file then gets a new title but
  // keeps the widened layout.
  g_ChartReloading = 1;
  DrawChart(w, m, layout);
  g_ChartReloading = 0;
  EXPECT_EQ(layout.clientWidth, kept.clientWidth);
  EXPECT_EQ(w.title, "  Count Rate Chart:      Displayed Samples: 1 - 30");
}

TEST_F(ChartWindowTest, ClosingRemovesShadingKeepsSelectionsAndWaitsForTheBatch) {
  g_ChartOpen = 1;
  g_ChartGammaSelected[1] = 0;
  g_ChartGammaSelected[2] = 1;
  g_ChartNeutronSelected[1] = 1;
  g_ChartNeutronSelected[2] = 0;
  g_ChartEnergyWindows.shown = 1;
  ChartMembers m;
  // While the batch dialog is active closing is refused, and chart and shading must be left as
  // they were.
  g_BatchDialogActive = 1;
  EXPECT_FALSE(CloseChart(m));
  EXPECT_EQ(g_ChartOpen, 1);
  EXPECT_EQ(g_ChartEnergyWindows.shown, 1);
  g_BatchDialogActive = 0;
  EXPECT_TRUE(CloseChart(m));
  EXPECT_EQ(g_ChartOpen, 0);
  EXPECT_EQ(g_ChartEnergyWindows.shown, 0);
  // Elements 0 and 1 keep gamma detectors 1 and 2, elements 2 and 3 neutron detectors 1 and 2. The
  // mixed pattern 0, 1, 1, 0 would expose swapped detectors or kinds.
  EXPECT_EQ(g_ChartSavedSelection[0], 0);
  EXPECT_EQ(g_ChartSavedSelection[1], 1);
  EXPECT_EQ(g_ChartSavedSelection[2], 1);
  EXPECT_EQ(g_ChartSavedSelection[3], 0);
}

// ---- Totals after the detector choice changed ----------------------------------------------------

struct RecordStepCall {
  int record, programmatic, fromChart, keepPopup;
};
std::vector<RecordStepCall> s_recordSteps;
void RecordingStep() {
  // The flags are copied during the call because they are back at 0 once RecomputeChartTotals
  // returns.
  s_recordSteps.push_back({g_CurrentRecord, g_ProgrammaticRecordStep, g_ChartRecordStep, g_KeepPopupOnRecordStep});
  g_PrimaryChannelCount = 2;  // a record without a spectrum
}

class ChartTotalsTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    s_recordSteps.clear();
    ChartsUpcallTable().showMainWindowRecord = &RecordingStep;
    // The file is opened and drawn before each test body, so the tests start from a finished chart
    // with its axis at 1100.
    OpenMps(20);
    DrawChart(w_, m_, layout_);
    // Set after the draw, as the full length that the two-channel read in RecordingStep must not
    // replace.
    g_PrimaryChannelCount = 1024;
  }
  void TearDown() override {
    ChartWindowTest::TearDown();
  }
  RecordingChartWindow w_;
  ChartMembers m_;
  ChartLayoutCapture layout_;
};

TEST_F(ChartTotalsTest, GammaChoiceRescalesAndHasTheMainWindowReadItsRecordAgain) {
  g_CurrentRecord = 5;
  g_ChartGammaSelected[1] = 0;
  // The flag still includes detector 1 while the chart's choice leaves it out, so the recompute
  // has to carry the choice over before the record is read again.
  g_GammaSumFlags[1] = 1;
  RecomputeChartTotals(w_, m_, layout_, SeriesKind::Gamma);
  EXPECT_EQ(g_GammaSumFlags[1], 0) << "the record is read again without detector 1";
  EXPECT_EQ(g_GammaSumFlags[2], g_ChartGammaSelected[2]);
  // All gamma counts are in detector 1, so even the last sample, once 1000, drops to 0.
  EXPECT_DOUBLE_EQ(g_ChartGammaTotal.Get(20), 0.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1.01) << "the old axis was more than 20 times the new largest total";
  ASSERT_EQ(s_recordSteps.size(), 1u);
  EXPECT_EQ(s_recordSteps[0].record, 4) << "the step goes to the record after this one";
  // Each flag is 0 or 1, so a sum of 3 means all three were set during the step.
  EXPECT_EQ(s_recordSteps[0].programmatic + s_recordSteps[0].fromChart + s_recordSteps[0].keepPopup, 3);
  EXPECT_EQ(g_ProgrammaticRecordStep + g_ChartRecordStep + g_KeepPopupOnRecordStep, 0);
  EXPECT_EQ(g_PrimaryChannelCount, 1024) << "a shorter read does not shrink the spectrum";
  EXPECT_EQ(m_.currentSample, 5);
  EXPECT_EQ(w_.texts[kGammaReadout], "0.0 cps");
}

TEST_F(ChartTotalsTest, NoRecordReadForTotalsOnlyCountRateSeriesOrNeutrons) {
  // Three calls with a different reason each: totals only, a count rate series, and a neutron
  // choice. The steps are checked once at the end, so a record read in any of them would show.
  g_TotalsOnly = 1;
  RecomputeChartTotals(w_, m_, layout_, SeriesKind::Gamma);
  g_TotalsOnly = 0;
  g_TimeBinChartFlag = 1;
  RecomputeChartTotals(w_, m_, layout_, SeriesKind::Gamma);
  g_TimeBinChartFlag = 0;
  // Sample 20 is the last one and holds the largest neutron total, 60.
  g_CurrentRecord = 20;
  RecomputeChartTotals(w_, m_, layout_, SeriesKind::Neutron);
  EXPECT_TRUE(s_recordSteps.empty());
  EXPECT_EQ(w_.texts[kNeutronReadout], "60.0 cps");
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1100.0) << "the neutron choice leaves the gamma axis";
}

TEST_F(ChartTotalsTest, NeutronChoiceKeepsTheUnitOnWfsFilesToo) {
  g_CurrentRecord = 20;
  g_SystemType = 4;  // where the sample steps write the rate without its unit
  RecomputeChartTotals(w_, m_, layout_, SeriesKind::Neutron);
  EXPECT_EQ(w_.texts[kNeutronReadout], "60.0 cps");
}

TEST_F(ChartWindowTest, DrawingTheChartChecksTheWaterfallAgainstTheNewSelection) {
  OpenMps(20);
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  // The case below rests on detector 1 being selected in the chart; with it off, the two
  // selections would agree.
  ASSERT_EQ(g_ChartGammaSelected[1], 1);
  EXPECT_EQ(g_ChartUpdateRequired, 0) << "no image to be out of date";
  // An image built while gamma detector 1 was left out.
  g_WaterfallBuilt = 1;
  g_WaterfallGammaSelection[1] = 0;
  DrawChart(w, m, layout);
  EXPECT_EQ(g_ChartUpdateRequired, 1);
  // Now both selections agree again, and the draw has to take the flag back as well as set it.
  g_WaterfallGammaSelection[1] = 1;
  DrawChart(w, m, layout);
  EXPECT_EQ(g_ChartUpdateRequired, 0);
}

}  // namespace
