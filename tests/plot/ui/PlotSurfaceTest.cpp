#include "plot/ui/PlotSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QWidget>

#include "platform/qt/QtConvert.h"
#include "plot/PlotMouse.h"
#include "plot/ui/SurfacePlotFixture.h"

namespace {

using platform::Colour;
using platform::RGB;

Colour SurfacePixel(const SurfaceHost& host, int x, int y) {
  return platform::qt::FromQColor(QColor(host.surface.Image().pixel(x, y)));
}

using PlotSurfaceTest = SurfacePlotFixture;

TEST_F(PlotSurfaceTest, ThePictureIsCopiedIntoTheSurfaceAtThePlotBox) {
  RedrawPlot();
  // The background inside the black frame of the picture.
  EXPECT_EQ(SurfacePixel(host_, 51, 1), kBackground);
  EXPECT_EQ(SurfacePixel(host_, 248, 103), kBackground);
  EXPECT_EQ(SurfacePixel(host_, 50, 0), RGB(0, 0, 0));
  EXPECT_EQ(SurfacePixel(host_, 249, 104), RGB(0, 0, 0));
  EXPECT_EQ(SurfacePixel(host_, 250, 50), kButtonFaceColour);
  EXPECT_GT(host_.presents, 0);
  // The X axis draws its ticks under the box: the minor tick at 20 (column 53) runs from row 105 to row 108,
  // which it leaves out.
  EXPECT_EQ(SurfacePixel(host_, 53, 105), RGB(0, 0, 0));
  EXPECT_EQ(SurfacePixel(host_, 53, 107), RGB(0, 0, 0));
  EXPECT_EQ(SurfacePixel(host_, 53, 108), kButtonFaceColour);
  // "Counts" reads upwards left of the box: its ink is taller than wide.
  QRect ink;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 12; ++x) {
      if (SurfacePixel(host_, x, y) != kButtonFaceColour) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), 2 * ink.width());
}

TEST_F(PlotSurfaceTest, TheCursorLineLeavesOutItsEndPixel) {
  RedrawPlot();
  g_PlotBoxLeft = 50, g_PlotBoxBottom = 99;
  g_CursorLinePen = platform::Pen{platform::PenStyle::Solid, 1, RGB(155, 155, 155)};
  g_CursorLineRequested = 1;
  g_DragStartX = 150;
  ShowPlot();
  EXPECT_EQ(SurfacePixel(host_, 150, 0), RGB(155, 155, 155));
  EXPECT_EQ(SurfacePixel(host_, 150, 98), RGB(155, 155, 155));
  EXPECT_EQ(SurfacePixel(host_, 150, 99), kBackground);
  EXPECT_EQ(SurfacePixel(host_, 151, 50), kBackground);
}

TEST_F(PlotSurfaceTest, DottedPensShowTheBackgroundInTheirGapsWhenOpaque) {
  RedrawPlot();
  platform::Canvas& picture = *g_AplotState.plotPicture;
  const Colour ink = g_AplotState.penVeryWeakLine.colour;
  ASSERT_EQ(g_AplotState.penVeryWeakLine.style, platform::PenStyle::Dot);
  picture.FillRect(platform::Rect{0, 10, 60, 12}, RGB(255, 255, 255));
  picture.SelectPen(g_AplotState.penVeryWeakLine);
  picture.SetBackgroundColour(g_AplotState.backgroundColor);
  picture.SetBackgroundMode(platform::BackgroundMode::Opaque);
  picture.MoveTo(0, 10);
  picture.LineTo(60, 10);
  picture.SetBackgroundMode(platform::BackgroundMode::Transparent);
  picture.MoveTo(0, 11);
  picture.LineTo(60, 11);
  int dots = 0, gaps = 0, untouched = 0;
  for (int x = 0; x < 60; ++x) {
    const Colour opaque = picture.GetPixel(x, 10), transparent = picture.GetPixel(x, 11);
    dots += opaque == ink;
    gaps += opaque == kBackground;
    untouched += transparent == RGB(255, 255, 255);
  }
  EXPECT_EQ(dots + gaps, 60);
  EXPECT_GT(dots, 20);
  EXPECT_GT(gaps, 20);
  EXPECT_EQ(untouched, gaps);
}

// A plot widget fills the window slots of the plot's table while it lives; once it is gone a call
// must find them empty, not reach a dead window.
TEST(PlotWindowSlotsTest, ThePlotWidgetEmptiesItsSlotsWhenItGoes) {
  auto* plot = new QWidget;
  InstallPlotUpcalls(plot);
  PlotUpcalls& table = PlotInput();
  table.setCursor(kCursorEdge);
  EXPECT_EQ(plot->cursor().shape(), PlotCursorShape(kCursorEdge).shape());
  delete plot;
  EXPECT_FALSE(table.leftButtonDown);
  EXPECT_FALSE(table.setCursor);
  EXPECT_FALSE(table.setCapture);
}

}  // namespace
