/*
 * Checks how mouse drags, clicks, scroll bars, the wheel and keys change the visible part of the
 * count-rate chart. The view lives in shared stores: the X window with its first and last shown
 * sample, the gamma maximum and the neutron scale. The fixture lays out 200 samples with a
 * constant total, and a test sets a view, calls one gesture function and compares the result. Drag
 * release and panning return the window they work out, while clicks, paging, scroll bars and the
 * wheel write the stores themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/ChartsUpcalls.h"
#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartInteraction.h"
#include "plot/PlotScrollBars.h"
#include "platform/RecordingCanvas.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {


// A box 100 pixels wide, so a pixel is a tenth of a 10-sample window.
constexpr platform::Rect kBox{100, 10, 200, 110};

class ChartInteractionTest : public ChartTest {
 protected:
  // Both resets come first, since they would otherwise undo the window registration and the
  // samples set up after them.
  void SetUp() override {
    ChartTest::SetUp();
    ResetChartEngine();
    ChartsUpcallTable().chartWindow = &drawnOn_;
    Samples(200, 10.0);
    look_.hasGammas = 1;
    // The engine gets the same box the tests pass to the drag functions, so pixel positions agree.
    InitChartBox(kBox.left, kBox.top, kBox.right, kBox.bottom);
  }
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    ChartTest::TearDown();
  }
  // Fills elements 0 to n, that is n + 1 of them, with X equal to the sample number. A second call
  // with a smaller n lowers the count but leaves the older elements above it in place.
  static void Samples(int n, double gamma) {
    g_ChartSampleCount = n;
    for (int s = 0; s <= n; ++s) {
      g_ChartSampleX.Set(s, s);
      g_ChartGammaTotal.Set(s, gamma);
    }
  }
  // Sets the X bounds and the shown samples together. They can share their numbers because X
  // equals the sample number here.
  static void Window(double a, double b) {
    g_ChartXMin = a;
    g_ChartXMax = b;
    g_ChartFirstShown = static_cast<int>(a);
    g_ChartLastShown = static_cast<int>(b);
  }
  RecordingChartWindow drawnOn_;  // the open window the engine draws on
  ChartLook look_;
};

TEST_F(ChartInteractionTest, DragNoticePreviewsTheRelease) {
  // d is the release position minus the start, so a negative value is a drag to the left. Fewer
  // than 4 pixels either way count as a click and give no notice.
  const struct {
    int d;
    const char* text;
  } cases[] = {{-3, ""}, {0, ""}, {3, ""}, {4, " Zoom In "}, {-4, " Zoom Out: x2 "}, {-29, " Zoom Out: x2 "},
               {-30, " Zoom Out: Full "}, {-200, " Zoom Out: Full "}};
  for (const auto& c : cases) EXPECT_EQ(ChartDragNotice(c.d), c.text) << c.d;
}

TEST_F(ChartInteractionTest, DragReleaseByDistance) {
  Window(100, 110);
  // Release at x = 150: the X value 105.
  const struct {
    int start, x;
    ChartDragAction action;
    double from, to;
  } cases[] = {
      {147, 150, ChartDragAction::Pick, 0, 0},      // 3 pixels: a click
      {153, 150, ChartDragAction::Pick, 0, 0},
      {154, 150, ChartDragAction::Zoom, 95, 115},   // 4 to the left: twice as wide around 105
      {180, 150, ChartDragAction::Zoom, 0, 200},    // 30 to the left: the whole axis
      {120, 150, ChartDragAction::Zoom, 102, 105},  // to the right: the range dragged over
      {146, 150, ChartDragAction::Redraw, 0, 0},    // to the right but under one X unit
  };
  for (const auto& c : cases) {
    // A pixel is 0.1 X units. Starting at 120 gives 100 + 20 * 0.1 = 102, so the range is 102 to
    // 105; starting at 146 gives 104.6, only 0.4 units away, and the chart is just redrawn.
    const ChartDragResult r = ChartDragRelease(c.start, c.x, 50, kBox);
    const ChartDragAction want = c.action;
    EXPECT_EQ(r.action, want) << c.start;
    if (want == ChartDragAction::Zoom) {
      EXPECT_DOUBLE_EQ(r.from, c.from) << c.start;
      EXPECT_DOUBLE_EQ(r.to, c.to) << c.start;
    }
  }
  // A click below the box picks nothing.
  EXPECT_EQ(ChartDragRelease(150, 150, 111, kBox).action, ChartDragAction::None);
}

TEST_F(ChartInteractionTest, ShortLeftDragStaysInsideTheSamples) {
  // Around sample 3 the doubled window is shifted to start at 0.
  Window(0, 10);
  // Release at pixel 130 is X = 3. Doubling the width to 20 gives -7 to 13, which is moved right
  // by 7 so the width is kept.
  const ChartDragResult nearStart = ChartDragRelease(140, 130, 50, kBox);
  EXPECT_DOUBLE_EQ(nearStart.from, 0);
  EXPECT_DOUBLE_EQ(nearStart.to, 20);
  // A file of 10 samples shown whole: the doubled window is wider than the file and gives the
  // whole axis, never an element before the first.
  Samples(10, 10.0);
  Window(0, 10);
  // Here the doubled window would be -5 to 15, and moving it cannot make it fit into 0 to 10.
  const ChartDragResult whole = ChartDragRelease(160, 150, 50, kBox);
  EXPECT_EQ(whole.action, ChartDragAction::Zoom);
  EXPECT_EQ(whole.firstSample, 0);
  EXPECT_EQ(whole.lastSample, 10);
  EXPECT_DOUBLE_EQ(whole.from, 0);
  EXPECT_DOUBLE_EQ(whole.to, 10);
}

TEST_F(ChartInteractionTest, ClickModeZoomsInAQuarterButNotBelowTwoSamples) {
  Window(100, 140);
  // The width goes from 40 to 30, centred on the click: 5 comes off at either side.
  EXPECT_TRUE(ChartClickZoomIn(120, true));
  EXPECT_DOUBLE_EQ(g_ChartXMin, 105);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 135);
  Window(100, 102);
  // Another quarter off a width of 2 would leave 1.5, so the call reports false and the bounds
  // stay.
  EXPECT_FALSE(ChartClickZoomIn(101, true));
  EXPECT_DOUBLE_EQ(g_ChartXMin, 100);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 102);
}

TEST_F(ChartInteractionTest, ClickModeZoomOutStaysInsideTheAxis) {
  Window(100, 140);
  ChartClickZoomOut(120);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 95);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 145);
  Window(0, 40);
  // Widening 40 to 50 around 20 gives -5 to 45. The part before 0 is cut off, not shifted as in a
  // drag, so the window ends up 45 wide.
  ChartClickZoomOut(20);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 0);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 45);
  Window(0, 200);
  ChartClickZoomOut(100);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 0);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 200);
}

TEST_F(ChartInteractionTest, PanMovesTheWindowAndStopsAtTheEnds) {
  Window(100, 110);
  const ChartXWindow same = ChartPanWindow(150, 150, kBox);
  EXPECT_DOUBLE_EQ(same.min, 100);
  EXPECT_DOUBLE_EQ(same.max, 110);
  const ChartXWindow left = ChartPanWindow(150, 130, kBox);  // dragged left: later samples
  EXPECT_DOUBLE_EQ(left.min, 102);
  EXPECT_DOUBLE_EQ(left.max, 112);
  Window(190, 200);
  // Fifty pixels to the left ask for 195 to 205. The window is held at the last sample with its
  // width unchanged.
  const ChartXWindow end = ChartPanWindow(150, 100, kBox);
  EXPECT_DOUBLE_EQ(end.min, 190);
  EXPECT_DOUBLE_EQ(end.max, 200);
  Window(0, 10);
  // Ninety pixels to the right ask for -9 to 1, so the window stays at the start.
  const ChartXWindow start = ChartPanWindow(100, 190, kBox);
  EXPECT_DOUBLE_EQ(start.min, 0);
  EXPECT_DOUBLE_EQ(start.max, 10);
}

TEST_F(ChartInteractionTest, ZoomFloorStopsZoomingIn) {
  // Every total 1 or more: the floor is 1.2 capped to 0.101.
  g_ChartYMax = 0.2;
  // Each step divides by 1.2: 0.167, 0.139, 0.116, and the fourth would be 0.096, below the floor.
  // The remaining steps show that the maximum then stays put.
  for (int k = 0; k < 20; ++k) ChartGammaBarScroll(kScrollLineUp, 0, 0, look_);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 0.101);
  // Below the floor already: it stays.
  g_ChartYMax = 0.05;
  // A page would halve 0.05, but a maximum already under the floor is neither lowered nor raised
  // to it.
  ChartGammaBarScroll(kScrollPageUp, 0, 0, look_);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 0.05);
  // A small total lowers the floor to 1.2 times it.
  g_ChartGammaTotal.Set(7, 0.05);
  g_ChartYMax = 1.0;
  EXPECT_DOUBLE_EQ(ChartZoomFloor(), 0.06);
}

TEST_F(ChartInteractionTest, GammaBarLinesPagesAndTheirCaps) {
  const struct {
    int code;
    double before, after;
  } cases[] = {{kScrollLineDown, 10, 12},   {kScrollPageDown, 10, 20},     {kScrollLineUp, 12, 10},
               {kScrollPageUp, 20, 10},     {kScrollLineDown, 9e9, 1e10},  {kScrollPageDown, 1e10, 1e10}};
  for (const auto& c : cases) {
    g_ChartYMax = c.before;
    // A line step is a factor of 1.2 and a page a factor of 2. The scale moves along with the
    // maximum: 10 with scale 2 becomes 12 with scale 2.4, so the neutron axis still ends at 5.
    g_ChartNeutronScale = 2.0;
    ChartGammaBarScroll(c.code, 0, 0, look_);
    EXPECT_NEAR(g_ChartYMax, c.after, 1e-9 * c.after) << c.code << " " << c.before;
    // The neutron axis keeps its span.
    EXPECT_NEAR(g_ChartYMax / g_ChartNeutronScale, c.before / 2.0, 1e-9 * c.before) << c.code;
  }
}

TEST_F(ChartInteractionTest, NeutronBarMovesTheScaleOrInANeutronFileTheGammaAxis) {
  const struct {
    int neutronFile, code;
    double ymax, scale, wantMax, wantScale;
  } cases[] = {
      {0, kScrollLineDown, 10, 1, 10, 0.8},  {0, kScrollLineUp, 10, 1, 10, 1.25},
      {0, kScrollPageDown, 10, 1, 10, 0.5},  {0, kScrollPageUp, 10, 1, 10, 2},
      {0, kScrollLineUp, 0.0125, 1, 0.0125, 0.0125 / 0.01001},   // the neutron axis stops at 0.01001
      {1, kScrollLineDown, 10, 1, 12.2, 1},  {1, kScrollLineUp, 10, 1, 8, 1},
      {1, kScrollPageDown, 10, 1, 20, 1},    {1, kScrollPageUp, 10, 1, 5, 1},
      {1, kScrollPageDown, 8e9, 1, 1e10, 1}, {1, kScrollPageUp, 0.015, 1, 0.01001, 1},
  };
  // In an ordinary file the neutron axis ends at maximum / scale, so a line down makes the scale
  // 0.8 and the axis 12.5. In a neutron file the scale stays at 1 and the maximum takes the step,
  // held between 0.01001 and 1e10: 0.015 / 2 = 0.0075 becomes 0.01001.
  for (const auto& c : cases) {
    g_NeutronFileLoaded = c.neutronFile;
    g_ChartYMax = c.ymax;
    g_ChartNeutronScale = c.scale;
    ChartNeutronBarScroll(c.code, 0, 0, look_);
    EXPECT_NEAR(g_ChartYMax, c.wantMax, 1e-9 * c.wantMax) << c.neutronFile << " " << c.code;
    EXPECT_NEAR(g_ChartNeutronScale, c.wantScale, 1e-9) << c.neutronFile << " " << c.code;
  }
}

TEST_F(ChartInteractionTest, ThumbDragShowsAWindowAndCommitsItAtTheEnd) {
  g_ChartYMax = 100;
  g_ChartNeutronScale = 2;
  // Above the middle: r = 1.5, the maximum divided by 1.5^8.
  ChartGammaBarScroll(kScrollThumbTrack, 95, 1000, look_);
  EXPECT_EQ(g_ChartYDrag.active, 1);
  EXPECT_NEAR(g_ChartYDrag.maxShown, 100 / std::pow(1.5, 8), 1e-9);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 100);  // taken over only at the end
  // Below the middle: r = 0.5, divided by 0.5^1.5.
  ChartGammaBarScroll(kScrollThumbTrack, 285, 1100, look_);
  // The factor applies to the maximum at the start of the drag, so the first event's 3.90 plays no
  // part: 100 / 0.354 = 282.8.
  const double shown = 100 / std::pow(0.5, 1.5);
  EXPECT_NEAR(g_ChartYDrag.maxShown, shown, 1e-9);
  // The neutron scale follows during the drag, also from its starting value 2, while the gamma
  // maximum waits for the end event.
  EXPECT_NEAR(g_ChartNeutronScale, 2 * shown / 100, 1e-12);
  // The position passed with the end event is 0 and has no effect; the maximum last shown is what
  // gets stored.
  ChartGammaBarScroll(kScrollEnd, 0, 1200, look_);
  EXPECT_EQ(g_ChartYDrag.active, 0);
  EXPECT_NEAR(g_ChartYMax, shown, 1e-9);
}

TEST_F(ChartInteractionTest, TwoMiddleThumbEventsWithinTheTimeAutoscale) {
  Window(0, 200);
  g_ChartYMax = 1000;
  ChartGammaBarScroll(kScrollThumbTrack, kChartScrollMiddle, 10000, look_);
  EXPECT_EQ(g_ChartYDrag.active, 1);  // the first is a drag at factor 1
  // The third argument is a time in milliseconds. The two events are 500 apart, so they count as a
  // pair and replace the drag.
  ChartGammaBarScroll(kScrollThumbTrack, kChartScrollMiddle, 10500, look_);
  EXPECT_NEAR(g_ChartYMax, 11.0, 1e-9);  // 1.1 x the largest total
  // With another position between them they do not.
  g_ChartYMax = 1000;
  // Clears the drag state so the second part starts without a drag in progress.
  g_ChartYDrag = ChartYDrag{};
  ChartGammaBarScroll(kScrollThumbTrack, kChartScrollMiddle, 20000, look_);
  ChartGammaBarScroll(kScrollThumbTrack, 150, 20200, look_);
  // Only 400 ms after the first middle event, but the event at 150 in between breaks the pair.
  ChartGammaBarScroll(kScrollThumbTrack, kChartScrollMiddle, 20400, look_);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1000);
  // Nor when 0.65 s or more apart.
  ChartGammaBarScroll(kScrollThumbTrack, kChartScrollMiddle, 21050, look_);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1000);
}

TEST_F(ChartInteractionTest, NeutronFileKeepsTheNeutronScaleAtOne) {
  g_NeutronFileLoaded = 1;
  g_ChartYMax = 10;
  ChartNeutronBarScroll(kScrollThumbTrack, 95, 1000, look_);
  ChartNeutronBarScroll(kScrollEnd, 0, 1100, look_);
  EXPECT_NEAR(g_ChartYMax, 10 / std::pow(1.5, 8), 1e-9);
  // In an ordinary file the gamma bar changes the neutron scale to hold its axis. With a neutron
  // file loaded these calls, like the thumb drag above, must leave the scale at 1.
  ChartWheel(-120);
  ChartZoomBothIn();
  ChartGammaBarScroll(kScrollLineDown, 0, 0, look_);
  EXPECT_DOUBLE_EQ(g_ChartNeutronScale, 1.0);
}

TEST_F(ChartInteractionTest, WheelMovesTheGammaMaximumByAFifth) {
  g_ChartYMax = 100;
  ChartWheel(-120);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 120);
  ChartWheel(120);
  // Opposite steps do not cancel: 100 * 1.2 = 120, then 120 * 0.8 = 96.
  EXPECT_DOUBLE_EQ(g_ChartYMax, 96);
  g_ChartYMax = 9.9e9;
  // The direction counts, not the size. A step in proportion to a delta of 1 out of 120 would stay
  // near 9.92e9, below the cap.
  ChartWheel(-1);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1e10);
}

TEST_F(ChartInteractionTest, UpAndCtrlUpZoomAlikeAndZoomOutStopsAtTheCap) {
  EXPECT_EQ(ChartKeyFor('[', false), ChartKeyFor('\\', false));
  EXPECT_EQ(ChartKeyFor(']', true), ChartKeyFor('^', true));
  g_ChartYMax = 12;
  g_ChartNeutronScale = 1;
  ChartZoomBothIn();
  EXPECT_NEAR(g_ChartYMax, 10, 1e-12);
  // An unchanged scale means both axes shrink alike, since the neutron axis ends at maximum /
  // scale and also goes from 12 to 10.
  EXPECT_NEAR(g_ChartNeutronScale, 1.2 / 1.2, 1e-12);  // both axes in by 1.2
  ChartZoomBothOut();
  EXPECT_NEAR(g_ChartYMax, 12, 1e-12);
  g_ChartYMax = 9e9;
  ChartZoomBothOut();
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1e10);
}

TEST_F(ChartInteractionTest, KeyTable) {
  const struct {
    char c;
    bool full;
    ChartKeyAction action;
  } cases[] = {
      {'<', true, ChartKeyAction::Previous},    {'<', false, ChartKeyAction::PageLater},
      {'>', true, ChartKeyAction::Next},        {'>', false, ChartKeyAction::PageEarlier},
      {'=', false, ChartKeyAction::Previous},   {'?', false, ChartKeyAction::Next},
      {'H', false, ChartKeyAction::Home},       {'I', true, ChartKeyAction::End},
      {'7', false, ChartKeyAction::Beep},       {';', false, ChartKeyAction::None},
      {':', false, ChartKeyAction::None},       {'{', false, ChartKeyAction::None},
  };
  // '<' and '>' page through a zoomed chart and mean previous and next in full view, whereas '='
  // and '?' give previous and next while zoomed. Some characters without an action stay silent;
  // '7' beeps.
  for (const auto& c : cases) EXPECT_EQ(ChartKeyFor(c.c, c.full), c.action) << c.c << c.full;
}

TEST_F(ChartInteractionTest, FullViewStartsAtElementZero) {
  Window(0, 200);
  EXPECT_TRUE(ChartFullView());
  Window(1, 200);
  EXPECT_FALSE(ChartFullView());
}

TEST_F(ChartInteractionTest, PagingKeepsTheWidthAndStopsAtTheEnds) {
  Window(185, 195);
  g_ChartYMax = 50;
  // The first page already meets the end. A window of width 10 stops at 190 to 200 and the further
  // pages change nothing.
  for (int k = 0; k < 10; ++k) ChartPage(true, look_);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 190);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 200);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 50);  // never lowered by paging
  Window(2, 12);
  for (int k = 0; k < 5; ++k) ChartPage(false, look_);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 0);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 10);
  ChartJumpToEnd(true);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 190);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 200);
  ChartJumpToEnd(false);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 0);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 10);
}

}  // namespace
