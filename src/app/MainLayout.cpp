/*
 * Turns the template's control rectangles into positions for the main window's bars, slider
 * groups, tabs and plot box. SetupLayout runs first, with the scales from ComputeLayoutScales;
 * ResizeLayout then offsets its result by the total growth, so rounding does not pile up over
 * repeated resizes. Both call PlaceGroups, which needs the tabs and the Y bar already in place.
 * The remaining functions size the window, set the first scroll position and find the dialog
 * centre.
 */
#include "app/MainLayout.h"

#include <algorithm>

#include "app/AppUpcalls.h"

using platform::Rect;

namespace {

Rect Moved(const Rect& r, int x, int y) { return Rect{x, y, x + r.Width(), y + r.Height()}; }

Rect Sized(int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; }

// The groups 1053 and 1054 and their sliders, hung under the plot above the tab control.
void PlaceGroups(MainLayout& l, const MainTemplate& t, int zeroHeight, int gainHeight,
                 const LayoutScales& scales) {
  const int span = l.yScrollBar.right - l.tabs.left;
  // A span of 1000 gives 293 - 4 = 289; the gain group starts 8 further right and takes the rest
  // up to the tabs' right edge.
  const int zeroWidth = static_cast<int>(0.2938 * span) - 4;
  const int y = l.tabs.top - zeroHeight - 10;
  l.zeroGroup = Sized(l.tabs.left, y, zeroWidth, zeroHeight);
  const int gainLeft = l.zeroGroup.right + 8;
  l.gainGroup = Sized(gainLeft, y, l.tabs.right - gainLeft, gainHeight);
  const int sliderDrop = static_cast<int>(13 * scales.y);
  l.zeroSlider = Sized(l.zeroGroup.left + 1, y + sliderDrop, l.zeroGroup.Width() - 4, t.zeroSlider.Height());
  l.gainSlider = Sized(l.gainGroup.left + 1, y + sliderDrop, l.gainGroup.Width() - 4, t.gainSlider.Height());
}

}  // namespace

LayoutScales ComputeLayoutScales(const Rect& group) {
  LayoutScales s;
  // The added 0.00001 keeps later int casts from losing a pixel: 13 * 1.00001 truncates to 13. A
  // group lower than 195 still gives 1.00001, so nothing is scaled down.
  s.y = std::max(1.00001, group.Height() / 195.0 + 0.00001);
  s.x = std::max(1.00001, group.Width() / 191.0 + 0.00001);
  return s;
}

MainLayout SetupLayout(const MainTemplate& t, const LayoutScales& scales) {
  MainLayout l;
  l.secondBar = Moved(t.secondBar, t.clientWidth - t.secondBar.Width() - 4, t.secondBar.top);
  l.yScrollBar = Moved(t.yScrollBar, l.secondBar.left - t.yScrollBar.Width() - 3, t.yScrollBar.top);
  l.xScrollBar = t.xScrollBar;
  l.xScrollBar.right = l.yScrollBar.left - 1;

  const int tabLeft = t.secondGroup.right + 15;
  l.tabs =
      Sized(tabLeft, t.clientHeight - 9 - t.tabs.Height(), l.yScrollBar.right - tabLeft + 5, t.tabs.Height());
  PlaceGroups(l, t, t.zeroGroup.Height() + 2, t.gainGroup.Height() + 2, scales);
  // The bars' bottoms have to wait until PlaceGroups has fixed the groups' top; the plot box is
  // then derived from the finished bars.
  l.yScrollBar.bottom = l.zeroGroup.top - 35;
  l.secondBar.bottom = l.zeroGroup.top - 35;

  l.plot =
      PlotBox{l.xScrollBar.left + 1, l.xScrollBar.bottom + 1, l.yScrollBar.left - 3, l.secondBar.bottom - 6};
  l.labelsButton = Moved(t.labelsButton, l.plot.left + 10, l.plot.bottom - t.labelsButton.Height());

  const int pageTop = l.tabs.top + static_cast<int>(0.123 * l.tabs.Height());
  // Ends 2 above the tab control's bottom, which lies at clientHeight - 9.
  l.page = Sized(l.tabs.left + 4, pageTop, l.tabs.Width() - 6, (t.clientHeight - 9) - pageTop - 2);
  l.stripSpin = t.stripSpin;
  return l;
}

MainLayout ResizeLayout(const MainTemplate& t, const MainLayout& setup, const LayoutScales& scales, int dx,
                        int dy, bool strip) {
  MainLayout l = setup;
  l.strip = strip;
  l.plot.right = setup.plot.right + dx;
  l.plot.bottom = setup.plot.bottom + dy;
  if (strip) {
    // A plot 500 high keeps 400. The strip starts 16 below it and ends where the bars would end
    // without a strip.
    l.plot.bottom = l.plot.top + (l.plot.bottom - l.plot.top) * kPlotPercentWithStrip / 100;
    l.stripTop = l.plot.bottom + 16;
    l.stripBottom = setup.plot.bottom + 6 + dy;
    l.stripCentre = (l.stripTop + l.stripBottom) / 2;
  }

  const int barHeight = strip ? (l.plot.bottom - l.plot.top) + 8 : setup.yScrollBar.Height() + dy;
  l.secondBar = Sized(setup.secondBar.left + dx, setup.secondBar.top, setup.secondBar.Width(), barHeight);
  l.yScrollBar = Sized(setup.yScrollBar.left + dx, setup.yScrollBar.top, setup.yScrollBar.Width(), barHeight);
  if (strip) {
    l.stripSpin =
        Rect{l.yScrollBar.left, l.stripTop - 1, l.yScrollBar.left + t.stripSpin.Width(), l.stripBottom};
  }
  l.xScrollBar.right = setup.xScrollBar.right + dx;

  l.tabs = Sized(setup.tabs.left, setup.tabs.top + dy, setup.tabs.Width() + dx, setup.tabs.Height());
  // The page keeps its set-up width plus dx, so that shrinking back gives the set-up page again.
  l.page = Sized(setup.page.left, setup.page.top + dy, setup.page.Width() + dx, setup.page.Height());
  // The set-up heights already contain the 2 added by SetupLayout, so they are passed on
  // unchanged.
  PlaceGroups(l, t, setup.zeroGroup.Height(), setup.gainGroup.Height(), scales);
  return l;
}

platform::Size MinimumClientSize(const MainTemplate& t, const MainLayout& setup, const LayoutScales& scales) {
  return platform::Size{setup.tabs.left + static_cast<int>(0.71 * setup.tabs.Width()),
                        static_cast<int>(60 * scales.y) + t.secondGroup.top};
}

bool ScreenTooSmall(platform::Size screen, int clientWidth, int clientHeight) {
  // An exact fit in either direction already counts as too small.
  return screen.cx <= clientWidth || screen.cy <= clientHeight;
}

platform::Size EnlargedWindowSize(platform::Size measured, platform::Size screen) {
  platform::Size size = measured;
  if (screen.cy <= 1100) return size;
  // Each side is tested alone: 1000 x 900 on a 1920 x 1200 screen becomes 1050 x 900, because 1350
  // is not below 1200.
  if (1.5 * measured.cx < screen.cx) size.cx = static_cast<int>(measured.cx * 1.05);
  if (1.5 * measured.cy < screen.cy) size.cy = static_cast<int>(measured.cy * 1.08);
  return size;
}

XScrollSetting InitialXScroll(double xmin, double xmax) {
  XScrollSetting s;
  // The negated test also catches a NaN xmax, leaving page and position 0. For 500 .. 2000 the
  // page is 22500 and the position 7500, the end of the range.
  if (!(xmax > 0.0)) return s;
  s.page = static_cast<int>(30000.0 * (xmax - xmin) / xmax);
  s.position = 30000 - s.page;
  return s;
}

platform::Point DialogCentre(const Rect& xBar, const Rect& yBar) {
  return platform::Point{xBar.left + (yBar.left - xBar.left) / 2,
                         xBar.bottom + (yBar.bottom - xBar.bottom) / 2};
}

void UpdateDialogCentre() {
  const auto [xBar, yBar] = Upcall(AppUpcallTable().scrollBarRects, "ScrollBarRects");
  const platform::Point p = DialogCentre(xBar, yBar);
  g_DialogCentreX = p.x;
  g_DialogCentreY = p.y;
}
