// The traces with their peak labels, the sum and escape marks and the identification continuum.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plot/DrawFixture.h"

namespace {

using platform::Point;
using platform::Rect;

bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PlotTraceLayersTest : public DrawFixture {
 protected:
  static constexpr int kH = kBottom - kTop + 6;

  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    g_PrimaryLabelsShown = 1;
  }

  // Primary labels (channel, text), laid out by the engine.
  static void Labels(const std::vector<std::pair<double, std::string>>& labels) {
    g_PeakLabelCount = static_cast<int>(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
      g_PeakLabels[i].position = labels[i].first;
      g_PeakLabels[i].text = labels[i].second;
    }
    const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(cmd);
  }
};

TEST_F(PlotTraceLayersTest, LabelsStandAboveTheirPeaksOnOneOrTwoLines) {
  std::vector<double> values(1000, 100.0);
  values[500] = 500;
  LoadPrimary(values);
  for (int c = 0; c < 1000; ++c) g_PrimaryCounts[c + 1] = values[static_cast<size_t>(c)];
  Labels({{500, "Co-60, Cs-137"}, {800, "Ba-133"}});
  const std::vector<Op> ops = Draw();
  // Peak at row 400 - 200; the label height is 15 and h = 15: two lines from row 200 - 31.
  const Op* first = TextOp(ops, "Co-60");
  const Op* second = TextOp(ops, "Cs-137");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->points[0], (Point{286, 169}));
  EXPECT_EQ(second->points[0], (Point{283, 183}));
  EXPECT_TRUE(g_PeakLabelBoxes[0] == (Rect{283, 169, 318, 200}));
  // One line: from the peak's row less h + 2.
  EXPECT_EQ(TextOp(ops, "Ba-133")->points[0], (Point{480 - 17, 360 - 17}));
  EXPECT_EQ(first->textColour, platform::RGB(255, 255, 255));  // dark background

  // A label left of the window gets a box of negative columns and no text.
  g_PlotXMin = 600;
  SetPlotXRange(600, 1000);
  const std::vector<Op> moved = Draw();
  EXPECT_EQ(TextOp(moved, "Co-60"), nullptr);
  EXPECT_LT(g_PeakLabelBoxes[0].right, 0);
  EXPECT_NE(TextOp(moved, "Ba-133"), nullptr);
}

TEST_F(PlotTraceLayersTest, OnACrowdedPlotTheSecondOfTwoOverlappingLabelsIsHidden) {
  struct Case {
    int channels;
    double xMax;  // identity calibration: s = xMax channels in the window
    bool crowded;
  } cases[] = {{1024, 50, false}, {1024, 61, true}, {8192, 65, false}, {8192, 71, true}};
  for (const Case& c : cases) {
    ShowSpectrum(c.channels, 100, c.xMax);
    Labels({{20, "Cs-137"}, {21, "Cs-137"}});
    const std::vector<Op> ops = Draw();
    EXPECT_EQ(All(ops, TextIs("Cs-137")).size(), c.crowded ? 1u : 2u) << c.channels << " " << c.xMax;
    EXPECT_EQ(g_PeakLabelHidden[1], c.crowded ? 1 : 0);
    if (c.crowded) {
      EXPECT_TRUE(g_PeakLabelBoxes[1] == (Rect{-100, 0, -100, 0}));
    }
  }
  // While the view is stepped the hidden label stays hidden, crowded or not.
  g_ReuseLabelLayout = 1;
  ShowSpectrum(1024, 100, 50);
  Labels({{20, "Cs-137"}, {21, "Cs-137"}});
  EXPECT_EQ(All(Draw(), TextIs("Cs-137")).size(), 1u);
  EXPECT_EQ(g_PeakLabelHidden[1], 1);
}

TEST_F(PlotTraceLayersTest, SumMarksShowTheirEnergiesAndTheirSum) {
  ShowSpectrum(3000, 10, 3000);  // 0.2 pixel per keV
  g_SumPeakMarkers = SumPeakMarkers{1, 661.7, 1173.2, 0};
  g_SumToolMode = 1;
  const std::vector<Op> ops = Draw();
  struct Text {
    std::string text;
    Point at;
  } texts[] = {{"661.7 keV", {136, 1}}, {"1173 keV", {239, 1}}, {"Sum Peak", {371, 1}}, {"661 + 1173", {371, 13}}};
  for (const Text& t : texts) {
    const Op* op = TextOp(ops, t.text);
    ASSERT_NE(op, nullptr) << t.text;
    EXPECT_EQ(op->points[0], t.at) << t.text;
    EXPECT_EQ(op->textColour, g_SumPeakLineColor);
  }
  // Three dotted lines at each energy, over the full height and again over the text rows.
  for (int x : {131, 132, 133, 234, 235, 236}) {
    const int full = FirstIndex(ops, VerticalAt(x, 0, kH));
    ASSERT_GE(full, 0) << x;
    EXPECT_EQ(ops[static_cast<size_t>(full)].pen, g_SumPeakLinePen);
    EXPECT_GE(FirstIndex(ops, VerticalAt(x, 0, 28)), 0) << x;
  }
  EXPECT_GE(FirstIndex(ops,
                       [](const Op& op) {
                         return op.kind == Kind::FillRect && op.rect.left == 366 && op.rect.right == 369 &&
                                op.colour == g_SumPeakLineColor;
                       }),
            0);
}

TEST_F(PlotTraceLayersTest, EscapeMarksNameTheEscapesAndTheSource) {
  ShowSpectrum(3000, 10, 3000);
  g_SumPeakMarkers = SumPeakMarkers{1, 1, 1, 2614};
  g_SumToolMode = 2;
  const std::vector<Op> ops = Draw();
  EXPECT_EQ(TextOp(ops, "Double")->points[0], (Point{322, 1}));
  EXPECT_EQ(TextOp(ops, "Single")->points[0], (Point{425, 1}));
  EXPECT_EQ(TextOp(ops, "Source")->points[0], (Point{527, 1}));
  EXPECT_EQ(TextOp(ops, "Peak")->points[0], (Point{527, 13}));
  EXPECT_EQ(All(ops, TextIs("Escape")).size(), 2u);

  // Marks near the right edge keep their lines but get no texts; no energies, no marks.
  g_SumPeakMarkers = SumPeakMarkers{1, 2990, 5, 0};
  g_SumToolMode = 1;
  const std::vector<Op> edge = Draw();
  EXPECT_GE(FirstIndex(edge, VerticalAt(598, 0, kH)), 0);
  EXPECT_EQ(TextOp(edge, "2990 keV"), nullptr);
  EXPECT_EQ(TextOp(edge, "Sum Peak"), nullptr);
  EXPECT_NE(TextOp(edge, "5.0 keV"), nullptr);
  g_SumPeakMarkers = SumPeakMarkers{1, 0, 0, 2614};
  g_SumToolMode = 2;
  const std::vector<Op> none = Draw();
  EXPECT_EQ(TextOp(none, "Source"), nullptr);
}

TEST_F(PlotTraceLayersTest, TracesAndTheSecondSpectrumsLabels) {
  ShowSpectrum(1000, 100, 1000);
  g_SecondPeakLabelCount = 1;
  g_SecondPeakLabels[0].position = 300;
  g_SecondPeakLabels[0].text = "K-40";
  g_SecondLabelsShown = 1;
  g_SecondChannelCount = 1000;
  SetCalibration(0, 1, 0, true);
  const double layout[] = {APLOT_LAYOUT_SECOND_LABELS};
  AplotCommand(layout);
  // Without a second spectrum its labels are not drawn.
  EXPECT_EQ(TextOp(Draw(), "K-40"), nullptr);
  double record[kPlotDataRecordSize] = {1, 1000};
  SetSecondPlotData(record, std::vector<double>(1000, 50.0));
  const std::vector<Op> ops = Draw();
  const Op* label = TextOp(ops, "K-40");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textColour, g_ColorPrefs[kColorPrefPlot2InEffect]);

  // In presentation mode each trace is drawn twice, one row apart.
  g_PresentationMode = 1;
  const std::vector<Op> presented = Draw();
  const std::vector<const Op*> primary = All(presented, OfKindWithPen(Kind::Polyline, g_AplotState.penPlot1));
  ASSERT_EQ(primary.size(), 2u);
  EXPECT_EQ(primary[1]->points[5].y, primary[0]->points[5].y - 1);
  EXPECT_EQ(All(presented, OfKindWithPen(Kind::Polyline, g_AplotState.penPlot2)).size(), 2u);
}

TEST_F(PlotTraceLayersTest, TheIdentificationContinuumIsDrawnWhileTheOverlayIsOn) {
  ShowSpectrum(1000, 100, 1000);
  for (int c = 0; c < 1000; ++c) g_IdentContinuum.values[c] = 50;
  g_IdAnalysisDone = 1;
  g_IdentContinuum.valid = 1;
  g_IdOverlayOn = 0;
  EXPECT_TRUE(All(Draw(), OfKindWithPen(Kind::Polyline, g_AplotState.penWhiteThin)).empty());
  g_IdOverlayOn = 1;
  const std::vector<Op> ops = Draw();
  const std::vector<const Op*> curves = All(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penWhiteThin));
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0]->points.size(), 1000u);
  EXPECT_EQ(curves[0]->points[500], (Point{300, 380}));
}

}  // namespace
