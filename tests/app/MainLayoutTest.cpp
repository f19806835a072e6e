/*
 * Checks the main window's geometry rules as plain arithmetic, with no window opened. Most tests
 * take the sample template, turn its calibration group into scales, build a setup layout from
 * both, and compare the rectangles with worked-out pixels or with a resized layout. Resizing takes
 * the setup layout plus a total change in client size, so the setup serves as the fixed reference
 * throughout. The last tests cover screen limits, start-up enlargement, the scroll bar's first
 * setting and the dialog centre, which is the one result read from globals.
 */
#include <gtest/gtest.h>

#include "app/AppUpcalls.h"
#include "app/MainLayout.h"
#include "app/MainTemplateSample.h"

using platform::Rect;

namespace platform {
// Both operators sit in the namespace of Rect so that argument-dependent lookup finds them from
// inside GoogleTest's templates; at global scope EXPECT_EQ could miss them.
bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace platform

std::ostream& operator<<(std::ostream& os, const PlotBox& b) {
  return os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}

namespace {

MainTemplate Template() { return SampleMainTemplate(); }

// Uses EXPECT rather than ASSERT, so one wrong rectangle does not hide the others. The labels
// button and the strip fields are not compared.
void ExpectSameRects(const MainLayout& a, const MainLayout& b) {
  EXPECT_EQ(a.plot, b.plot);
  EXPECT_EQ(a.xScrollBar, b.xScrollBar);
  EXPECT_EQ(a.yScrollBar, b.yScrollBar);
  EXPECT_EQ(a.secondBar, b.secondBar);
  EXPECT_EQ(a.tabs, b.tabs);
  EXPECT_EQ(a.page, b.page);
  EXPECT_EQ(a.zeroGroup, b.zeroGroup);
  EXPECT_EQ(a.gainGroup, b.gainGroup);
  EXPECT_EQ(a.zeroSlider, b.zeroSlider);
  EXPECT_EQ(a.gainSlider, b.gainSlider);
}

}  // namespace

// The expected scale is the group's size over 191 x 195 plus 0.00001. A 100 x 100 group would give
// about 0.52 and is raised to 1 before the small addition, hence 1.00001.
TEST(MainLayout, ScalesComeFromTheCalibrationGroupAndNeverFallBelowOne) {
  const LayoutScales design = ComputeLayoutScales({0, 0, 191, 195});
  EXPECT_DOUBLE_EQ(design.x, 1.00001);
  EXPECT_DOUBLE_EQ(design.y, 1.00001);
  // The offset of 10 shows that width and height count, not the right and bottom edges: 392 / 191
  // would give about 2.05 instead of 2.
  const LayoutScales large = ComputeLayoutScales({10, 10, 10 + 382, 10 + 390});
  EXPECT_DOUBLE_EQ(large.x, 2.00001);
  EXPECT_DOUBLE_EQ(large.y, 2.00001);
  const LayoutScales small = ComputeLayoutScales({0, 0, 100, 100});
  EXPECT_DOUBLE_EQ(small.x, 1.00001);
  EXPECT_DOUBLE_EQ(small.y, 1.00001);
}

TEST(MainLayout, SetupPlacesTheControlsByTheAnchorRules) {
  const MainTemplate t = Template();
  // The sample's calibration group is 191 x 195, so both scales are 1.00001 and the expected
  // pixels are effectively unscaled.
  const MainLayout l = SetupLayout(t, ComputeLayoutScales(t.calibrationGroup));
  EXPECT_EQ(l.secondBar, (Rect{884, 47, 896, 379}));   // 4 from the right edge
  EXPECT_EQ(l.yScrollBar, (Rect{869, 47, 881, 379}));  // 3 left of 1037; bottom 35 above the groups
  EXPECT_EQ(l.xScrollBar, (Rect{240, 32, 868, 45}));   // up to 1 pixel before 1036
  // The tabs keep their height of 156: the bottom is 640 - 9 = 631 and the top 631 - 156 = 475.
  // The left edge is the second group's right edge, 196, plus 15.
  EXPECT_EQ(l.tabs, (Rect{211, 475, 886, 631}));       // 15 right of 1205, 9 above the bottom
  EXPECT_EQ(l.zeroGroup, (Rect{211, 414, 403, 465}));  // 29.38 % of the span less 4, 2 taller
  EXPECT_EQ(l.gainGroup, (Rect{411, 414, 886, 465}));
  EXPECT_EQ(l.zeroSlider, (Rect{212, 427, 400, 450}));
  EXPECT_EQ(l.gainSlider, (Rect{412, 427, 883, 450}));
  EXPECT_EQ(l.plot, (PlotBox{241, 46, 866, 373}));
  // The button keeps its 105 x 23 size and moves with the plot: 10 right of the plot's left edge,
  // with its bottom on the plot's bottom, 373.
  EXPECT_EQ(l.labelsButton, (Rect{251, 350, 356, 373}));
  EXPECT_EQ(l.page, (Rect{215, 494, 884, 629}));
  EXPECT_FALSE(l.strip);
}

TEST(MainLayout, SlidersDropWithTheVerticalScale) {
  const MainTemplate t = Template();
  LayoutScales scales;
  scales.y = 1.5;
  const MainLayout l = SetupLayout(t, scales);
  // At scale 1.00001 the drop is 427 - 414 = 13. At 1.5 it is 19, which is 13 x 1.5 = 19.5 cut to
  // a whole pixel.
  EXPECT_EQ(l.zeroSlider.top, l.zeroGroup.top + 19);
}

TEST(MainLayout, GrowingShiftsByTheChangeAndShrinkingBackRestoresTheSetup) {
  const MainTemplate t = Template();
  const LayoutScales scales = ComputeLayoutScales(t.calibrationGroup);
  const MainLayout setup = SetupLayout(t, scales);
  struct Case {
    int dx, dy;
  };
  // The cases move both axes, each axis alone, both inwards, and by a single pixel, where a
  // rounding slip would show.
  for (const Case c : {Case{100, 50}, Case{0, 200}, Case{37, 0}, Case{-60, -40}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    // The change is measured from the setup layout and not from the previous size, so repeated
    // resizing cannot add up rounding errors.
    const MainLayout grown = ResizeLayout(t, setup, scales, c.dx, c.dy, false);
    EXPECT_EQ(grown.plot.left, setup.plot.left);
    EXPECT_EQ(grown.plot.top, setup.plot.top);
    EXPECT_EQ(grown.plot.right - grown.plot.left, setup.plot.right - setup.plot.left + c.dx);
    EXPECT_EQ(grown.plot.bottom - grown.plot.top, setup.plot.bottom - setup.plot.top + c.dy);
    EXPECT_EQ(grown.tabs.top, setup.tabs.top + c.dy);
    EXPECT_EQ(grown.tabs.Width(), setup.tabs.Width() + c.dx);
    EXPECT_EQ(grown.page.top, setup.page.top + c.dy);
    EXPECT_EQ(grown.page.Width(), setup.page.Width() + c.dx);
    EXPECT_EQ(grown.yScrollBar.left, setup.yScrollBar.left + c.dx);
    EXPECT_EQ(grown.secondBar.Height(), setup.secondBar.Height() + c.dy);
    EXPECT_EQ(grown.xScrollBar.Width(), setup.xScrollBar.Width() + c.dx);
    EXPECT_EQ(grown.zeroGroup.top, setup.zeroGroup.top + c.dy);
    EXPECT_EQ(grown.zeroGroup.Height(), setup.zeroGroup.Height());
    EXPECT_EQ(grown.gainGroup.right, grown.tabs.right);
    ExpectSameRects(ResizeLayout(t, setup, scales, 0, 0, false), setup);
  }
}

TEST(MainLayout, TheSigmaStripLeavesThePlotEightyPercentOfItsHeight) {
  const MainTemplate t = Template();
  const LayoutScales scales = ComputeLayoutScales(t.calibrationGroup);
  const MainLayout setup = SetupLayout(t, scales);
  for (int dy : {0, 120}) {
    SCOPED_TRACE(dy);
    // With dy 0 the full height is 373 - 46 = 327, so the plot keeps 327 x 80 / 100 = 261 and ends
    // at 307. The strip then runs from 323 to 379, with its centre at 351.
    const MainLayout l = ResizeLayout(t, setup, scales, 0, dy, true);
    const int fullHeight = setup.plot.bottom - setup.plot.top + dy;
    EXPECT_TRUE(l.strip);
    EXPECT_EQ(l.plot.bottom - l.plot.top, fullHeight * 80 / 100);
    EXPECT_EQ(l.stripTop, l.plot.bottom + 16);
    EXPECT_EQ(l.stripBottom, setup.plot.bottom + 6 + dy);
    EXPECT_EQ(l.stripCentre, (l.stripTop + l.stripBottom) / 2);
    EXPECT_EQ(l.yScrollBar.Height(), l.plot.bottom - l.plot.top + 8);
    EXPECT_EQ(l.stripSpin, (Rect{l.yScrollBar.left, l.stripTop - 1, l.yScrollBar.left + 12, l.stripBottom}));
    // Leaving the strip gives the full height back.
    EXPECT_EQ(ResizeLayout(t, setup, scales, 0, dy, false).plot.bottom, setup.plot.bottom + dy);
  }
}

TEST(MainLayout, MinimumSizeFollowsTheTabControlAndTheSecondSpectrumGroup) {
  const MainTemplate t = Template();
  LayoutScales scales;
  scales.y = 1.2;
  const MainLayout setup = SetupLayout(t, scales);
  const platform::Size minimum = MinimumClientSize(t, setup, scales);
  // 211 and 675 are the left edge and width of the tabs after setup, so the minimum is 211 + 479 =
  // 690. In the height, 487 is the top of the template's second group.
  EXPECT_EQ(minimum.cx, 211 + static_cast<int>(0.71 * 675));
  EXPECT_EQ(minimum.cy, 72 + 487);
}

TEST(MainLayout, ScreenChecksAndStartUpEnlargement) {
  EXPECT_FALSE(ScreenTooSmall({1280, 1024}, 900, 640));
  EXPECT_TRUE(ScreenTooSmall({900, 1024}, 900, 640));  // not wider than the client
  EXPECT_TRUE(ScreenTooSmall({1280, 640}, 900, 640));
  struct Case {
    platform::Size screen;
    platform::Size expected;
  };
  const platform::Size measured{900, 740};
  // Above a screen height of 1100 each side is decided by itself: it grows only if 1.5 times its
  // length fits the screen. 900 becomes 945 (5 % more) and 740 becomes 799 (8 % more, cut from
  // 799.2).
  for (const Case c : {Case{{1920, 1100}, {900, 740}},     // not taller than 1100: unchanged
                       Case{{1920, 1200}, {945, 799}},     // both sides grow
                       Case{{1300, 1200}, {900, 799}},     // 1.5 x 900 does not fit the width
                       Case{{2560, 1101}, {945, 740}}}) {  // 1.5 x 740 does not fit the height
    SCOPED_TRACE(testing::Message() << c.screen.cx << "x" << c.screen.cy);
    const platform::Size size = EnlargedWindowSize(measured, c.screen);
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
}

TEST(MainLayout, InitialScrollBarAndDialogCentre) {
  const XScrollSetting whole = InitialXScroll(0, 3000);
  EXPECT_EQ(whole.page, 30000);
  EXPECT_EQ(whole.position, 0);
  // Starting at 1500 of 3000 leaves half the axis in view, so page and position are both half of
  // the 30000 range.
  const XScrollSetting half = InitialXScroll(1500, 3000);
  EXPECT_EQ(half.page, 15000);
  EXPECT_EQ(half.position, 15000);
  EXPECT_EQ(InitialXScroll(0, 0).page, 0);  // no division by an empty axis

  // Horizontally the centre lies midway between the left edges of the two bars, 100 and 701.
  // Vertically it lies midway between the bottoms, 63 and 401, which gives (400, 232).
  const platform::Point p = DialogCentre({100, 50, 700, 63}, {701, 65, 713, 401});
  EXPECT_EQ(p.x, 100 + 601 / 2);
  EXPECT_EQ(p.y, 63 + 338 / 2);

  // The upcall must be set before the update, which takes both bars from it. The pair gives 0 + 20
  // / 2 = 10 and 10 + 40 / 2 = 30.
  AppUpcallTable().scrollBarRects = [] { return std::make_pair(Rect{0, 0, 10, 10}, Rect{20, 0, 30, 50}); };
  UpdateDialogCentre();
  EXPECT_EQ(g_DialogCentreX, 10);
  EXPECT_EQ(g_DialogCentreY, 30);
}
