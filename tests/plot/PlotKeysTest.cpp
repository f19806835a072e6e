/*
 * Feeds single characters to OnPlotKeyEdit and checks what each does to the axis window, the found
 * peaks, the ROIs and the marker line. A key's effect depends on the global plot state, so a test
 * first sets the window, marker or highlight it needs and then reads the same globals back. Side
 * effects are read elsewhere: undo steps from the fixture's call log, the delayed autoscale from
 * the manual timers, and refused keys from the host's list of beeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/PlotInputFixture.h"

namespace {

class PlotKeysTest : public PlotInputFixture {};

TEST_F(PlotKeysTest, CountsAxisKeysZoomAndMoveTheYWindow) {
  // On a linear axis '[' and ']' divide or multiply the top by 1.2, and the other two shift by 5%
  // of the span. On a log axis the same steps are taken in decades: 1 .. 10000 spans 4, so '['
  // lowers the top by a fifth, 0.8, to 10^3.2, and '^' shifts both ends by 0.2. A log bottom of 0
  // has no logarithm and counts as 0.4. The top stops at 1e12, where 9e11 x 1.2 would pass it.
  struct Case {
    int log;
    double lo, hi;
    char key;
    double wantLo, wantHi;
  } cases[] = {
      {0, 0, 100, '[', 0, 100 / 1.2},
      {0, 0, 100, ']', 0, 120},
      {0, 0, 100, '\\', 0, 95},
      {0, 0, 100, '^', 5, 105},
      {0, 0, 10.5, '[', 0, 8.75},
      {0, 0, 10, '[', 0, 10},  // Up at a top of 10 or less does nothing
      {0, 0, 9e11, ']', 0, 1e12},
      {1, 1, 10000, '[', 1, std::pow(10.0, 3.2)},
      {1, 1, 10000, '^', std::pow(10.0, 0.2), std::pow(10.0, 4.2)},
      {1, 0, 1000, ']', 0.4, std::pow(10.0, 3 + (3 - std::log10(0.4)) / 5)},
  };
  for (const Case& c : cases) {
    g_PlotLogY = c.log, g_PlotYMin = c.lo, g_PlotYMax = c.hi;
    OnPlotKeyEdit(c.key);
    EXPECT_NEAR(g_PlotYMin, c.wantLo, 1e-9) << c.key << " " << c.hi;
    EXPECT_NEAR(g_PlotYMax, c.wantHi, 1e-6 * c.wantHi) << c.key << " " << c.hi;
  }
}

TEST_F(PlotKeysTest, ARunOfOneKindOfCountsKeyRecordsOneUndoStep) {
  for (int i = 0; i < 3; ++i) OnPlotKeyEdit(']');
  OnPlotKeyEdit('^');  // the same guard as Down
  EXPECT_EQ(CountCalls("RecordUndoStep 7"), 1);
  // '[' belongs to another kind of key than the run before it, so it opens a second undo step.
  OnPlotKeyEdit('[');
  EXPECT_EQ(CountCalls("RecordUndoStep 7"), 2);
}

TEST_F(PlotKeysTest, LeftPansByTenPixelsAndAutoscalesSixHundredMillisecondsLater) {
  g_PlotBoxRight = kLeft + 1000;  // a 1000-pixel box over 0 .. 1000 keV
  OnPlotKeyEdit('<');
  EXPECT_DOUBLE_EQ(g_PlotXMin, 10);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1010);
  EXPECT_EQ(timers_.Remaining(kMainTimerId), 600);
  EXPECT_EQ(g_AutoscalePending, 1);
  OnPlotKeyEdit('=');  // Ctrl+Left: 50 pixels, the timer starts over
  EXPECT_DOUBLE_EQ(g_PlotXMin, 60);
  EXPECT_EQ(timers_.Remaining(kMainTimerId), 600);
  EXPECT_EQ(CountCalls("RecordUndoStep 7"), 1);
}

TEST_F(PlotKeysTest, RightStopsAtZeroAndHomeGoesBackToZero) {
  g_PlotBoxRight = kLeft + 1000;
  // The window already starts at 0, so the key changes nothing and starts no autoscale timer.
  OnPlotKeyEdit('>');
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1000);
  EXPECT_FALSE(timers_.IsRunning(kMainTimerId));

  g_PlotXMin = 500, g_PlotXMax = 700;
  // Home keeps the width: 500 .. 700 becomes 0 .. 200.
  OnPlotKeyEdit('H');
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 200);
}

TEST_F(PlotKeysTest, DigitsBeepAndEndDoesNothing) {
  OnPlotKeyEdit('7');
  OnPlotKeyEdit('I');
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
}

TEST_F(PlotKeysTest, DeleteRemovesTheHighlightedLineOrHandsTheRoiToTheEscErase) {
  g_FoundPeakCount = 2;
  g_FoundPeaks[0] = FoundPeak{300.0, 0.0, 5, -1};
  g_FoundPeaks[1] = FoundPeak{600.0, 0.0, 6, -1};
  const double positions[] = {300, 600};
  const int categories[] = {7, 5}, kinds[] = {5, 6}, sources[] = {0, 1}, search[8] = {-1, 0, 0, 0, -1};
  const std::string t1[] = {"a", "b"}, t2[] = {"", ""};
  SetPlotLineMarkers(2, positions, categories, t1, t2, kinds, sources, search);
  g_HighlightedMarker = 0;
  OnPlotKeyEdit('{');
  EXPECT_EQ(g_FoundPeakCount, 1);
  EXPECT_DOUBLE_EQ(g_FoundPeaks[0].position, 600.0);
  EXPECT_EQ(g_HighlightedMarker, -1);

  // A calibration line cannot be deleted: a beep, and the ROI step follows.
  AddRoi(100, 200);
  // g_HighlightedRoi counts from 1, with 0 for none, so 1 means row 0 of the ROI table.
  g_HighlightedRoi = 1;
  g_HighlightedMarker = 0;  // the calibration line is marker 0 now
  ASSERT_EQ(g_LineMarkerKinds[0], 6);
  OnPlotKeyEdit('{');
  EXPECT_EQ(g_FoundPeakCount, 1);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_EQ(g_RoiCount, 0);  // the Esc key's erase took the ROI
  EXPECT_EQ(g_HighlightedRoi, 0);

  AddRoi(100, 200);
  g_HighlightedRoi = 0;
  g_HighlightedMarker = -1;
  OnPlotKeyEdit('{');
  EXPECT_EQ(g_RoiCount, 1);
}

TEST_F(PlotKeysTest, ShiftArrowsStepThroughTheRoisAndBeepAtTheEnds) {
  AddRoi(100, 200);
  AddRoi(600, 700);
  g_LastHighlightedRoiDrawn = 0;
  OnPlotKeyEdit(':');
  EXPECT_EQ(g_HighlightedRoi, 1);
  OnPlotKeyEdit(':');
  EXPECT_EQ(g_HighlightedRoi, 2);
  OnPlotKeyEdit(':');
  EXPECT_EQ(g_HighlightedRoi, 2);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  OnPlotKeyEdit(';');
  EXPECT_EQ(g_HighlightedRoi, 1);
  OnPlotKeyEdit(';');
  EXPECT_EQ(host_->Beeps().size(), 2u);

  // An ROI outside the window brings the window to it, keeping the width.
  g_PlotXMin = 0, g_PlotXMax = 300;
  SetPlotXRange(0, 300);
  // The ROI 600 .. 700 has its centre at 650, and the width of 300 is laid evenly around it: 500
  // .. 800.
  OnPlotKeyEdit(':');
  EXPECT_EQ(g_HighlightedRoi, 2);
  EXPECT_DOUBLE_EQ(g_PlotXMin, 500);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 800);
}

TEST_F(PlotKeysTest, RightMovesTheMarkerLineByAChannelOrAPixelWhicheverIsFurther) {
  // Gain 1 keV a channel, a 1000-pixel box.
  g_PlotBoxRight = kLeft + 1000;
  // With the marker line on, the arrow keys move the line instead of panning the window.
  g_MarkerLineOn = 1;
  struct Case {
    double xmax;
    double energy;
    double wantEnergy;
  } cases[] = {
      {100, 50.3, 51.0001},  // 0.1 keV a pixel: to the start of the next channel
      {8000, 500, 508},      // 8 keV a pixel: one pixel
  };
  for (const Case& c : cases) {
    g_PlotXMin = 0, g_PlotXMax = c.xmax;
    SetPlotXRange(0, c.xmax);
    g_MarkerEnergy = c.energy;
    g_MarkerChannel = c.energy;
    // The pixel is cut to a whole column: 500 keV over 8000 gives 62.5, so column 62. The expected
    // 508 is the old energy plus one pixel's 8 keV, not the energy of column 63, which would be
    // 504.
    g_MarkerPixel = kLeft + static_cast<int>(c.energy * 1000 / c.xmax);
    OnPlotKeyEdit('>');
    EXPECT_NEAR(g_MarkerEnergy, c.wantEnergy, 1e-9) << c.xmax;
  }
  // Left at channel 0 does nothing.
  g_MarkerChannel = 0;
  g_MarkerEnergy = 0;
  OnPlotKeyEdit('<');
  EXPECT_DOUBLE_EQ(g_MarkerEnergy, 0);
}

}  // namespace
