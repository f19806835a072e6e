// The FWHM plot's scaling, labels, read-outs and placement.
#include "peaks/FwhmPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"

namespace {

// The default yMax of -1 leaves the top of the range to be worked out from the points and the
// curve, while a positive one, such as the 12 below, is kept as it stands.
FwhmPlotData Points(const std::vector<std::array<double, 2>>& points, double yMax = -1.0) {
  FwhmPlotData d;
  d.xMax = 4096;
  d.yMax = yMax;
  for (const auto& p : points) {
    d.channel[d.count] = p[0];
    d.fwhm[d.count] = p[1];
    ++d.count;
  }
  return d;
}

TEST(FwhmPlot, TheYRangeComesFromThePointsTheCurveOrTheKeptMaximum) {
  struct Case {
    const char* name;
    FwhmPlotData data;
    double yMax;
  };
  FwhmPlotData curve = Points({{100, 4}});
  curve.curveFlag = 1;
  curve.C0 = 2;
  curve.C2 = 0.002;  // 10.192 at channel 4096
  FwhmPlotData labr = Points({{100, 10}});
  // Only the title sets this case apart from plain points: it turns the highest width of 10 into
  // 10 * 1.7 = 17.
  labr.title = " LaBr Test 2";
  const Case cases[] = {
      {"points", Points({{100, 4}, {2000, 9}}), 9.0},
      {"curve above the points", curve, 2 + 0.002 * 4096},
      {"LaBr Test gets 70 % more", labr, 17.0},
      {"a kept maximum stays over higher points", Points({{100, 40}}, 12.0), 12.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ComputeFwhmPlotScale(c.data, 600, 400).yMax, c.yMax, 1e-9) << c.name;
}

TEST(FwhmPlot, YLabelsStepBy2Or5AndStopAt100OrTheTop) {
  const FwhmPlotScale small = ComputeFwhmPlotScale(Points({{100, 10}}), 600, 400);
  // 25 pixels a unit from the top of the area at row 50: 12 would stand at row 0.
  EXPECT_EQ(FwhmPlotYLabels(small), (std::vector<int>{0, 2, 4, 6, 8, 10}));
  // 250 pixels over a range of 400 give 0.625 pixel a unit, so 100 stands only 62.5 pixels above
  // the axis. The list ends there because of the limit of 100, not for want of room.
  const FwhmPlotScale tall = ComputeFwhmPlotScale(Points({{100, 400}}), 600, 400);
  const std::vector<int> labels = FwhmPlotYLabels(tall);
  EXPECT_EQ(labels.front(), 0);
  EXPECT_EQ(labels[1], 5);
  EXPECT_EQ(labels.back(), 100);
}

TEST(FwhmPlot, AZeroRangeDrawsWithoutDividingByZero) {
  // With no points and xMax 0 both ranges are empty, so each scale factor would divide by zero.
  FwhmPlotData d = Points({});
  d.xMax = 0;
  const FwhmPlotScale s = ComputeFwhmPlotScale(d, 600, 400);
  EXPECT_TRUE(std::isfinite(s.sx));
  EXPECT_TRUE(std::isfinite(s.sy));
  platform::RecordingCanvas canvas(600, 400);
  DrawFwhmPlot(canvas, d, 600, 400);
  // Drawing writes the range it used back into the data: the -1 from Points has become 0.
  EXPECT_EQ(d.yMax, 0.0);
}

TEST(FwhmPlot, DrawingKeepsItsYMaximumAndWritesTheCoefficients) {
  FwhmPlotData d = Points({{1000, 8}, {3000, 12}});
  d.curveFlag = 1;
  d.C0 = 1.234;
  d.C1 = 0.1;
  d.C2 = 0.00123;
  platform::RecordingCanvas canvas(600, 400);
  DrawFwhmPlot(canvas, d, 600, 400);
  // The curve at channel 4096, 1.234 + 6.4 + 5.038 = 12.672, tops the highest point of 12.
  EXPECT_NEAR(d.yMax, 1.234 + 0.1 * 64 + 0.00123 * 4096, 1e-9);
  const std::vector<std::string> texts = canvas.Texts();
  for (const char* expected : {"FWHM = C0 + C1*sqrt(chan) + C2*chan", "C0  =  1.23", "C1  =  0.10000", "C2  =  0.00123"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
}

TEST(FwhmPlot, ReadoutsAndPlacement) {
  const FwhmPlotScale s = ComputeFwhmPlotScale(Points({{100, 10}}), 575, 400);  // 500 px for 4096 channels
  // Both positions are whole pixels, 250 along and 125 up, so rounding to a pixel cannot shift the
  // read-outs.
  const auto [fwhm, channel] = FwhmPlotReadouts(s, s.X(2048), s.Y(5));
  EXPECT_EQ(fwhm, "  5.0");
  EXPECT_EQ(channel, "  2048");
  const FwhmPlotPlacement p = ComputeFwhmPlotPlacement(10, 40, 610, 1.25, 1.5);
  EXPECT_EQ(p.x, 10 + 160 - 55);
  EXPECT_EQ(p.y, 66 + 40);
  EXPECT_EQ(p.width, 675);
}

}  // namespace
