// ROI shading, outlines and the fit curves of the highlighted ROI.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "plot/DrawFixture.h"

namespace {

using platform::Point;
using plotdetail::LayerServices;
using plotdetail::LayerServicesScope;

class PlotRoiLayersTest : public DrawFixture {
 protected:
  static constexpr int kH = kBottom - kTop + 6;

  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
  }

  static void Roi(int i, double lowChannel, double highChannel, int gaussians = 1) {
    g_RoiCount = std::max(g_RoiCount, i + 1);
    g_RoiTable.lowerChannel[i] = lowChannel;
    g_RoiTable.upperChannel[i] = highChannel;
    g_RoiTable.gaussians[i] = gaussians;
  }

  static std::vector<Point> PolygonOf(int roi) {
    const int first = g_RoiPolygons.firstPoints[roi];
    return {g_RoiShadePoints + first, g_RoiShadePoints + first + g_RoiPolygons.pointCounts[roi]};
  }

  // A fitter that succeeds with `peaks` (centroid, height) of FWHM 6 over a flat background of 20.
  static LayerServices StubFit(std::vector<std::pair<double, double>> peaks, int* calls = nullptr) {
    LayerServices services = plotdetail::PlotLayerServices();
    services.fitRoi = [peaks, calls](int) {
      if (calls != nullptr) ++*calls;
      RoiFitResult& r = g_RoiFitResult;
      r = RoiFitResult();
      r.peakCount = static_cast<int>(peaks.size());
      for (size_t k = 0; k < peaks.size(); ++k) {
        r.peaks[k].centroid = peaks[k].first;
        r.peaks[k].height = peaks[k].second;
        r.peaks[k].fwhm = 6;
      }
      r.regionCount = 1;
      r.regions[0] = RoiFitResult::Region{0, 2000, 0, 20, 0, 0, 0};
      return 0;
    };
    return services;
  }
};

TEST_F(PlotRoiLayersTest, TheAreaStartsAtTheTraceHeightOfItsLowerChannel) {
  struct Case {
    int histogram;
    int startRow;
  } cases[] = {{0, 332}, {1, 320}};  // rows of 100 and 200 counts: 360 and 320
  for (const Case& c : cases) {
    g_HistogramMode = c.histogram;
    std::vector<double> values(1000, 100.0);
    for (size_t i = 11; i < 1000; ++i) values[i] = 200;
    LoadPrimary(values);
    ASSERT_EQ(g_PrimaryHistogramDrawn, c.histogram);
    Roi(0, 10.7, 20);
    Draw();
    const std::vector<Point> polygon = PolygonOf(0);
    ASSERT_GE(polygon.size(), 6u);
    EXPECT_EQ(polygon[0], (Point{6, kH}));
    EXPECT_EQ(polygon[1], (Point{6, c.startRow})) << c.histogram;
    EXPECT_EQ(polygon.back(), (Point{6, kH}));
    if (c.histogram == 1) {
      // Steps at the channel boundaries: 11.5 is at column 6.9.
      EXPECT_EQ(polygon[2], (Point{6, 320}));
    } else {
      EXPECT_EQ(polygon[2], (Point{6, 320}));  // channel 11
      EXPECT_EQ(polygon[3], (Point{7, 320}));  // channel 12
    }
  }
}

TEST_F(PlotRoiLayersTest, TheDrawWritesTheDerivedBoundsBack) {
  SetCalibration(0, 2);
  Roi(0, 10, 20);
  g_RoiTable.lowerEnergy[0] = g_RoiTable.upperEnergy[0] = -1;
  Draw();
  EXPECT_EQ(g_RoiTable.lowerEnergy[0], 20);
  EXPECT_EQ(g_RoiTable.upperEnergy[0], 40);
  // While ROIs keep their energies, the channels follow them; far channels stop at 32,900.
  g_RoiEnergiesFixed = 1;
  g_RoiTable.lowerEnergy[0] = 100;
  g_RoiTable.upperEnergy[0] = 1e7;
  Draw();
  EXPECT_EQ(g_RoiTable.lowerChannel[0], 50);
  EXPECT_EQ(g_RoiTable.upperChannel[0], 32901);
  EXPECT_EQ(g_PreciseInverseRois, 0);
}

TEST_F(PlotRoiLayersTest, RoisOutsideTheWindowGetNoPolygon) {
  Roi(0, 100, 200);
  Roi(1, 700, 800);
  g_PlotXMin = 500;
  SetPlotXRange(500, 1000);
  const std::vector<Op> ops = Draw();
  EXPECT_EQ(g_RoiPolygons.pointCounts[0], 0);
  EXPECT_GT(g_RoiPolygons.pointCounts[1], 0);
  const int set = FirstIndex(ops, [](const Op& op) { return op.kind == Kind::PolyPolygon; });
  ASSERT_GE(set, 0);
  EXPECT_EQ(ops[static_cast<size_t>(set)].polygons.size(), 1u);
  EXPECT_EQ(ops[static_cast<size_t>(set)].brush, g_AplotState.brushRed);
  // One outline along the trace.
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penRed)).size(), 1u);
}

TEST_F(PlotRoiLayersTest, ThreeFittedPeaksGiveThreeCurvesASumAndTheirBackgrounds) {
  int fits = 0;
  LayerServicesScope stub(StubFit({{140, 300}, {150, 500}, {160, 300}}, &fits));
  LoadPrimary(std::vector<double>(1000, 50.0));
  Roi(0, 135, 165, 3);
  g_HighlightedRoi = 1;
  g_PickedPeakIndex = 1;
  const std::vector<Op> ops = Draw();
  EXPECT_EQ(fits, 1);
  const AplotState& s = g_AplotState;
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penRed2)).size(), 2u);
  const std::vector<const Op*> picked = All(ops, OfKindWithPen(Kind::Polyline, s.penRed5));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penPurple2)).size(), 1u);
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penBlue2)).size(), 3u);
  EXPECT_EQ(g_FitPeakHighlighted, 1);
  EXPECT_EQ(g_HighlightedFitPeak, 1);
  EXPECT_EQ(g_LastHighlightedRoiDrawn, 1);
  // The picked curve peaks at 500 + 20 counts over channel 150: row 400 - 208.
  int top = kH;
  for (const Point& p : picked[0]->points) top = std::min(top, p.y);
  EXPECT_EQ(top, 192);
  // The outer peaks reach beyond the ROI: dashed continuations of peak and background.
  EXPECT_GT(g_RoiFitCurves.leftCount, 1);
  EXPECT_GT(g_RoiFitCurves.rightCount, 1);
  EXPECT_FALSE(All(ops, OfKindWithPen(Kind::LineTo, s.penRed2)).empty());
  // The highlighted ROI is filled over the red set and outlined in yellow (dark background).
  const int fill = FirstIndex(ops, [](const Op& op) { return op.kind == Kind::Polygon; });
  ASSERT_GE(fill, 0);
  EXPECT_EQ(ops[static_cast<size_t>(fill)].brush, s.brushShade);
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penYellow)).size(), 1u);
}

TEST_F(PlotRoiLayersTest, ABackgroundOnlyRoiShowsOnlyItsBackground) {
  LayerServicesScope stub(StubFit({{150, 300}}));
  LoadPrimary(std::vector<double>(1000, 50.0));
  Roi(0, 130, 170, 0);
  g_HighlightedRoi = 1;
  const std::vector<Op> ops = Draw();
  const AplotState& s = g_AplotState;
  EXPECT_TRUE(All(ops, OfKindWithPen(Kind::Polyline, s.penRed2)).empty());
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penBlue2)).size(), 1u);
  EXPECT_EQ(All(ops, OfKindWithPen(Kind::Polyline, s.penRed)).size(), 1u);  // its outline stays red
  EXPECT_TRUE(All(ops, OfKindWithPen(Kind::LineTo, s.penRed2)).empty());
}

TEST_F(PlotRoiLayersTest, AHighlightedRoiOutOfViewIsNeitherFilledNorFitted) {
  int fits = 0;
  LayerServicesScope stub(StubFit({{150, 300}}, &fits));
  Roi(0, 130, 170);
  Roi(1, 600, 700);
  g_HighlightedRoi = 1;
  g_PlotXMin = 500;
  SetPlotXRange(500, 1000);
  const std::vector<Op> ops = Draw();
  EXPECT_EQ(fits, 0);
  EXPECT_EQ(FirstIndex(ops, [](const Op& op) { return op.kind == Kind::Polygon; }), -1);
  // A highlighted number past the table is no ROI.
  g_HighlightedRoi = 7;
  g_LastHighlightedRoiDrawn = 0;
  Draw();
  EXPECT_EQ(g_LastHighlightedRoiDrawn, 0);
  EXPECT_EQ(fits, 0);
}

}  // namespace
