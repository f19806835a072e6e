// The identification overlay: model curve and residuals, line shapes by colour class, escape
// peaks, labels and their collisions, and its place among the layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/DrawFixture.h"
#include "plot/IdOverlay.h"

namespace {

using platform::Point;

class IdOverlayTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    SetupSchemeBrushes();
    g_IdentResults = IdentResults();
    ShowSpectrum(3000, 0, 3000);  // identity calibration, 0.2 pixel per keV, no counts
    g_IdOverlayOn = 1;
    g_ResultLabelsShown = 1;
    g_IdentFwhmCoeffs[0] = 3, g_IdentFwhmCoeffs[1] = g_IdentFwhmCoeffs[2] = 0;  // 3 channels
    for (double& a : g_EscapeRatioSingle) a = 0;
    for (double& a : g_EscapeRatioDouble) a = 0;
    for (int c = 0; c < 3000; ++c) {
      g_IdentContinuum.values[c] = 0;
      g_IdentContinuum.channelFlags[c] = 1;
    }
  }

  // A nuclide of lines (energy keV, intensity), code 'M', picked with display key `key`.
  static void Nuclide(const std::string& name, const std::vector<std::pair<double, double>>& lines, int key,
                      double scale = 1) {
    Lib3Nuclide nuclide;
    nuclide.name = name;
    nuclide.lineCount = static_cast<int>(lines.size());
    nuclide.firstLine = static_cast<int>(g_Lib3Lines.size());
    for (const auto& [energy, intensity] : lines) {
      Lib3Line line{energy, intensity, name, {}};
      for (int col = 0; col < 4; ++col) line.codes[2 * col] = 'M';
      g_Lib3Lines.push_back(line);
    }
    IdentResults::Row& row = g_IdentResults.rows[g_IdentResults.count++];
    row = IdentResults::Row{};
    row.entry = static_cast<int>(g_Lib3Nuclides.size());
    row.selected = 1;
    row.colour = key;
    row.scale = scale;
    g_Lib3Nuclides.push_back(nuclide);
  }

  std::vector<Op> Overlay(double efficiency = 1.0) {
    Picture().Clear();
    plotdetail::DrawIdentificationOverlay(plotdetail::LiveRenderProfile(),
                                          [efficiency](double) { return efficiency; });
    return Picture().Ops();
  }

  // Copies of the polygon operations.
  static std::vector<Op> Shapes(const std::vector<Op>& ops) {
    std::vector<Op> shapes;
    for (const Op& op : ops) {
      if (op.kind == Kind::Polygon) shapes.push_back(op);
    }
    return shapes;
  }
};

TEST_F(IdOverlayTest, KeysPickTheColourClassesInTurnFromOneToSeven) {
  struct Case {
    int key, colourClass;
  } cases[] = {{1, 1}, {7, 7}, {8, 1}, {16, 2}, {0, 1}};
  for (const Case& c : cases) {
    g_IdentResults.count = 0;
    g_Lib3Nuclides.clear();
    g_Lib3Lines.clear();
    Nuclide("Cs-137", {{661.7, 1}}, c.key, 100);
    const std::vector<Op> shapes = Shapes(Overlay());
    ASSERT_EQ(shapes.size(), 1u) << c.key;
    EXPECT_EQ(shapes[0].brush, g_IdLineBrushes[c.colourClass]) << c.key;
    EXPECT_EQ(shapes[0].pen, g_IdLinePens[c.colourClass]) << c.key;
  }
  // Keys of 1000 or more, unpicked rows and rows past the 300th are not drawn.
  g_IdentResults.rows[0].colour = 1000;
  EXPECT_TRUE(Shapes(Overlay()).empty());
  g_IdentResults.rows[0].colour = 1;
  g_IdentResults.rows[0].selected = 0;
  EXPECT_TRUE(Shapes(Overlay()).empty());
  g_IdentResults.count = kIdentResultRows + 100;  // only the first 300 rows count
  g_IdentResults.rows[kIdentResultRows - 1] = g_IdentResults.rows[0];
  g_IdentResults.rows[kIdentResultRows - 1].selected = 1;
  EXPECT_EQ(Shapes(Overlay()).size(), 1u);
}

TEST_F(IdOverlayTest, AStrongLineGetsItsSingleEscapeShapeWhenItIsLargeEnough) {
  // Area 100: height 31.3, sig 31.3 on no continuum; P_single x A x hf = 6 or 4.
  struct Case {
    double single;
    bool escape;
  } cases[] = {{0.06, true}, {0.04, false}};
  Nuclide("Co-60", {{1173.2, 100}}, 1);
  for (const Case& c : cases) {
    g_EscapeRatioSingle[0] = c.single;
    const std::vector<Op> ops = Overlay();
    EXPECT_EQ(Shapes(ops).size(), c.escape ? 2u : 1u);
    EXPECT_EQ(TextOp(ops, "S.E.") != nullptr, c.escape);
    EXPECT_NE(TextOp(ops, "Co-60"), nullptr);
    ASSERT_EQ(g_IdOverlayLineTops.count, c.escape ? 2 : 1);
    if (c.escape) {
      EXPECT_NEAR(g_IdOverlayLineTops.channels[1], 662.2, 1e-9);
    }
  }
  // A weak main line never gets escape shapes, however large its escape fractions.
  g_EscapeRatioSingle[0] = g_EscapeRatioDouble[0] = 10;
  g_IdentResults.rows[0].scale = 0.05;  // area 5: sig 1.6
  const std::vector<Op> weak = Overlay();
  EXPECT_EQ(Shapes(weak).size(), 1u);
  EXPECT_EQ(TextOp(weak, "D.E."), nullptr);
}

TEST_F(IdOverlayTest, OverlappingLabelsKeepTheFirst) {
  Nuclide("Ra-226", {{600, 100}, {601, 100}}, 1);
  const std::vector<Op> ops = Overlay();
  EXPECT_EQ(Shapes(ops).size(), 2u);
  EXPECT_EQ(All(ops, TextIs("Ra-226")).size(), 1u);
  EXPECT_EQ(g_IdOverlayLabelAttempts, 2);
  EXPECT_EQ(g_IdOverlayLabelShown[0], 1);
  EXPECT_EQ(g_IdOverlayLabelShown[1], 0);
  // The label one text height above the shape's top (31.3 counts), centred on the line.
  const Op* label = TextOp(ops, "Ra-226");
  const int width = platform::RecordingCanvas::MeasureText(g_IdLabelFont, "Ra-226").cx;
  EXPECT_EQ(label->points[0], (Point{120 - width / 2, 400 - 12 - 26}));
  EXPECT_EQ(g_PeakLabelBoxes[0].right, 120 - width / 2 + width);
  EXPECT_EQ(label->textColour, g_IdLineTextColors[1]);
}

TEST_F(IdOverlayTest, WeakLinesAndDiagMode) {
  // Three lines of a nuclide, area 2 each: sig 0.63, below 1.
  Nuclide("Eu-152", {{300, 2}, {700, 2}, {1100, 2}}, 1);
  struct Case {
    int loaded, diag, logY;
    size_t shapes;
  } cases[] = {{1, 0, 0, 0}, {0, 0, 0, 3}, {0, 0, 1, 3}, {1, 1, 0, 3}};
  for (const Case& c : cases) {
    g_SpectrumLoaded = c.loaded;
    g_IdDiagMode = c.diag;
    g_PlotLogY = c.logY;
    EXPECT_EQ(Shapes(Overlay()).size(), c.shapes) << c.loaded << c.diag << c.logY;
  }
  // With no spectrum, 0.5 counts high is enough on a linear view, not on a logarithmic one.
  g_IdDiagMode = 0;
  g_SpectrumLoaded = 0;
  g_IdentResults.rows[0].scale = 0.4;  // height 0.25
  g_PlotLogY = 0;
  EXPECT_EQ(Shapes(Overlay()).size(), 3u);
  g_PlotLogY = 1;
  EXPECT_EQ(Shapes(Overlay()).size(), 0u);
  // In Diag Mode shapes stand on the baseline: the last point before closing is at the row of 0.
  g_IdDiagMode = 1;
  const std::vector<Op> shapes = Shapes(Overlay());
  ASSERT_FALSE(shapes.empty());
  const std::vector<Point>& points = shapes[0].points;
  EXPECT_EQ(points[points.size() - 2].y, 400);
}

TEST_F(IdOverlayTest, TheModelAndItsResiduals) {
  g_SigmaStripHeight = 60;
  g_SigmaFullScale = 10;
  for (int c = 0; c < 3000; ++c) {
    g_IdentContinuum.values[c] = 100;
    g_PrimaryCounts[c + 1] = 100;
  }
  g_PrimaryCounts[501] = 400;  // 15 sigma above the model
  g_IdentContinuum.channelFlags[502] = 0;
  g_PrimaryCounts[503] = 200;  // excluded
  const std::vector<Op> ops = Overlay();
  const std::vector<const Op*> model = All(ops, [](const Op& op) { return op.kind == Kind::Polyline; });
  ASSERT_EQ(model.size(), 2u);  // two pixels thick
  EXPECT_EQ(model[0]->pen, g_AplotState.penYellow2nd);
  EXPECT_EQ(model[1]->points[0].y, model[0]->points[0].y + 1);
  EXPECT_EQ(model[0]->points[0].y, 400 - 40);
  // One strip point per channel sample from channel 1 on; 10 sigma reach the strip's edge.
  const std::vector<Point> strip(g_SigmaStripPoints, g_SigmaStripPoints + g_SigmaStripPointCount);
  ASSERT_EQ(strip.size(), 2999u);
  EXPECT_EQ(strip[0].y, 30);
  EXPECT_EQ(strip[499].y, 30 - 45);
  EXPECT_EQ(strip[501].y, 30);
}

TEST_F(IdOverlayTest, ItsPlaceAmongTheLayersFollowsThePeakWidth) {
  plotdetail::LayerServicesScope efficiency(plotdetail::LayerServices{
      plotdetail::PlotLayerServices().fitRoi, plotdetail::PlotLayerServices().fitRoiAndPickPeak,
      [](double) { return 1.0; }});
  Nuclide("Cs-137", {{661.7, 100}}, 1);
  ShowSpectrum(3000, 10, 3000);
  struct Case {
    double fwhm;  // 0.2 pixel per channel: r = 0.2 x fwhm / 3
    int late;
  } cases[] = {{3, 1}, {30, 0}};
  for (const Case& c : cases) {
    g_IdentFwhmCoeffs[0] = c.fwhm;
    const std::vector<Op> ops = Draw();
    EXPECT_EQ(g_IdOverlayDrawnLate, c.late);
    const int shape = FirstIndex(ops, [](const Op& op) { return op.kind == Kind::Polygon; });
    const int trace = FirstIndex(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penPlot1));
    ASSERT_GE(shape, 0);
    EXPECT_EQ(shape > trace, c.late == 1);
  }
  // Off: nothing drawn, and the lists keep what the last pass left.
  g_IdOverlayOn = 0;
  const int tops = g_IdOverlayLineTops.count;
  EXPECT_TRUE(Shapes(Draw()).empty());
  EXPECT_EQ(g_IdOverlayLineTops.count, tops);
}

}  // namespace
