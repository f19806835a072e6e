#include "plot/ui/PlotSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <cmath>

#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "platform/qt/QtConvert.h"
#include "plot/PlotServices.h"
#include "support/ScriptedHostGuard.h"

namespace {

using platform::Colour;
using platform::RGB;

constexpr Colour kBackground = RGB(0, 0, 80);

// The main window's side of the plot, reduced to its surface.
class SurfaceHost : public PlotHost {
 public:
  platform::Canvas& Surface() override { return surface.Canvas(); }
  void Present(bool) override { ++presents; }
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override {
    return PlotSurface::CreatePicture(width, height);
  }
  void SetXScrollBar(int, int) override {}
  void ShowTabPage(int) override {}
  void FocusPlotKeys() override {}

  PlotSurface surface{400, 200};
  int presents = 0;
};

Colour SurfacePixel(const SurfaceHost& host, int x, int y) {
  return platform::qt::FromQColor(QColor(host.surface.Image().pixel(x, y)));
}

class PlotSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_AplotState = AplotState();
    SetDefaultColours();
    g_PresentationMode = 0;
    g_StoredCalibrationChoice = 1;
    g_WindowLayout = WindowLayout{0, 400, 0};
    for (int i = 0; i < 9; ++i) g_Log10Table[i] = std::log10(i + 1.0);
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    // Box columns 50 .. 249 and rows 0 .. 99: the picture is 200 x 105 pixels.
    InitPlotBox(50, 0, 249, 99, kBackground);
    SetPlotXRange(0, 1000);
    SetPlotYRange(0, 1000, 0);
  }
  void TearDown() override {
    g_CursorLineRequested = 0;
    g_AplotState = AplotState();
  }

  SurfaceHost host_;
  PlotHostScope scope_{host_};
  ScriptedHostGuard messages_;
};

TEST_F(PlotSurfaceTest, ThePictureIsCopiedIntoTheSurfaceAtThePlotBox) {
  RedrawPlot();
  EXPECT_EQ(SurfacePixel(host_, 50, 0), kBackground);
  EXPECT_EQ(SurfacePixel(host_, 249, 104), kBackground);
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

}  // namespace
