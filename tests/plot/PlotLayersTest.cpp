// The layers of the full draw that belong to the line markers: their order against the ROI
// shading and the traces, their texts, the highlighted marker, the legend, the count-rate windows
// and the per-draw resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/DrawFixture.h"

namespace {

using platform::RGB;

// These tests set the plot state, call Draw and search the recorded operations. The list is in
// drawing order, so an operation with a higher index lies on top of an earlier one where the two
// overlap.
class PlotLayersTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
  }
  // Picture height and the plot's bottom row for the fixture's box.
  static constexpr int kH = kBottom - kTop + 6;

  // Writes row 0 and sets the count to 1, so a second call replaces the ROI instead of adding one.
  // Channel and energy limits get the same numbers, which fits a calibration of 1 keV a channel.
  static void OneRoi(double low, double high) {
    g_RoiCount = 1;
    g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = low;
    g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = high;
  }
};

TEST_F(PlotLayersTest, MarkersLieUnderTheRoiShadingOnlyWhileChannelsAreNarrow) {
  struct Case {
    double xMax;  // over 601 columns: 0.1 or 1 pixel per channel
    bool markersFirst;
  } cases[] = {{6000, true}, {600, false}};
  for (const Case& c : cases) {
    ShowSpectrum(6000, 100, c.xMax);
    OneRoi(100, 200);
    SetMarkers({150}, {3});
    const std::vector<Op> ops = Draw();
    // The marker at 150 falls on column 15 when the axis ends at 6000 and on column 150 when it
    // ends at 600.
    const int column = static_cast<int>(150 * 600 / c.xMax);
    const int marker = FirstIndex(ops, VerticalAt(column, 0, kH));
    const int shading = FirstIndex(ops, [](const Op& op) { return op.kind == Kind::PolyPolygon; });
    const int trace = FirstIndex(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penPlot1));
    ASSERT_GE(marker, 0);
    ASSERT_GE(shading, 0);
    // The first operation of each kind is compared. At 0.1 pixel per channel the marker must come
    // before the shading, at 1 pixel after it; under the trace it lies in both cases.
    EXPECT_EQ(marker < shading, c.markersFirst) << c.xMax;
    EXPECT_LT(marker, trace) << c.xMax;
    EXPECT_EQ(ops[static_cast<size_t>(marker)].pen, g_AplotState.penWeakLine);
    EXPECT_EQ(g_AplotState.categoryShown[3], 1);
  }
}

TEST_F(PlotLayersTest, ACoveredCalibrationMarkerIsDrawnAgainOnTop) {
  // 0.6 pixel per keV: columns 60, 61 and 300.
  SetMarkers({100, 101.7, 500}, {5, 5, 3}, {"Cs", "Co", "K"});
  const std::vector<Op> ops = Draw();
  std::vector<int> columns;
  // A line that ends at kH runs the full picture height, which picks out the marker lines. The
  // calibration line at column 60 has a neighbour one column to its right that covers part of it,
  // so it is drawn a second time at the end. The line at 61 has no such neighbour and is drawn
  // once.
  for (const Op* op : All(ops, [](const Op& op) { return op.kind == Kind::LineTo && op.points[1].y == kH; })) {
    columns.push_back(op->points[1].x);
  }
  EXPECT_EQ(columns, (std::vector<int>{60, 61, 300, 60}));
  // The texts follow the same rule: the left marker's text is written again last.
  std::vector<std::string> firsts;
  // Row 1 holds the first text line of the markers. Texts with a blank in them are skipped, which
  // drops the strings of blanks written to clear the place under a text.
  for (const Op* op : All(ops, [](const Op& op) { return op.kind == Kind::TextOut && op.points[0].y == 1; })) {
    if (op->text.find(' ') == std::string::npos) firsts.push_back(op->text);
  }
  EXPECT_EQ(firsts, (std::vector<std::string>{"Cs", "Co", "K", "Cs"}));
}

TEST_F(PlotLayersTest, TheHighlightedMarkerShowsItsEnergy) {
  // 85.3 keeps its decimal, while 661.7 is rounded to 662. The blank at the end belongs to the
  // text.
  struct Case {
    double energy;
    std::string text;
  } cases[] = {{85.3, "85.3 keV "}, {661.7, "662 keV "}};
  for (const Case& c : cases) {
    SetMarkers({c.energy}, {8}, {"User"});
    const std::vector<Op> ops = Draw();
    EXPECT_EQ(g_HighlightedMarkerDrawnAt, 0);
    EXPECT_EQ(g_AplotState.markerTexts2[0], c.text);
    const Op* text = TextOp(ops, c.text);
    ASSERT_NE(text, nullptr) << c.text;
    // Read after Draw, because the draw is what works out the marker's column.
    const int x = g_LineMarkerImageX[0];
    EXPECT_EQ(text->points[0].x, x + 3);
    EXPECT_EQ(text->points[0].y, 13);
    EXPECT_NE(TextOp(ops, std::string(17, ' ')), nullptr);
    // The red line over the text rows, 3 pixels wide on wide channels.
    const int tick = FirstIndex(ops, VerticalAt(x, 0, 30));
    ASSERT_GE(tick, 0);
    EXPECT_EQ(ops[static_cast<size_t>(tick)].pen, g_PlotScreenPens[kScreenPenRed3]);
    // Category 8 gets no legend row.
    EXPECT_EQ(g_AplotState.categoryShown[8], 1);
  }
}

TEST_F(PlotLayersTest, TheLegendListsTheCategoriesDrawnFromPeakSearchDown) {
  const double legendOn[] = {APLOT_SET_LEGEND, 1};
  AplotCommand(legendOn);
  // Category 5 is listed as "Calibration" and 7 as "Peak Search"; 8 has no row of its own. The
  // markers are given in rising order while the legend runs from the higher category down, so the
  // rows cannot simply follow the order of the markers.
  SetMarkers({100, 300, 500}, {5, 7, 8});
  const std::vector<Op> ops = Draw();
  const AplotState& s = g_AplotState;
  const Op* search = TextOp(ops, "Peak Search");
  const Op* calibration = TextOp(ops, "Calibration");
  ASSERT_NE(search, nullptr);
  ASSERT_NE(calibration, nullptr);
  EXPECT_EQ(search->points[0], (platform::Point{s.legendLeft + 45, s.legendTop + 1}));
  // The rows are 10.5 pixels apart, which puts the second one at 1 + 10.5, taken as 12.
  EXPECT_EQ(calibration->points[0], (platform::Point{s.legendLeft + 45, s.legendTop + 12}));
  EXPECT_EQ(search->textColour, g_PlotPalette[6]);
  // A category with no marker in the picture gets no row, so the legend holds just the two above.
  EXPECT_EQ(TextOp(ops, "No Peaks"), nullptr);
  // The box for two rows: (2 x 10.5 + 9) pixels high.
  EXPECT_GE(FirstIndex(ops, [&](const Op& op) {
              return op.kind == Kind::FillRect && op.rect.left == s.legendLeft && op.rect.top == s.legendTop &&
                     op.rect.bottom == s.legendTop + 30;
            }),
            0);

  // Without markers there is no legend.
  SetMarkers({}, {});
  EXPECT_EQ(TextOp(Draw(), "Peak Search"), nullptr);
}

TEST_F(PlotLayersTest, NeutronFilesShowTheNeutronLegendUnlessTheTimeIntervalDisplayIsOn) {
  struct Case {
    int legendOn, interval;
    bool shown;
  } cases[] = {{0, 0, true}, {1, 0, true}, {1, 1, false}, {0, 1, false}};
  // A marker of category 7 would normally put "Peak Search" in the legend. With a neutron file
  // loaded that row must be missing in all four cases, even where the neutron legend itself is
  // hidden.
  SetMarkers({300}, {7});
  g_NeutronFileLoaded = 1;
  for (const Case& c : cases) {
    g_AplotState.legendOn = c.legendOn;
    g_TimeIntervalDisplay = c.interval;
    const std::vector<Op> ops = Draw();
    EXPECT_EQ(TextOp(ops, "Feynman Hist") != nullptr, c.shown);
    EXPECT_EQ(TextOp(ops, "Poisson Dist") != nullptr, c.shown);
    EXPECT_EQ(TextOp(ops, "Peak Search"), nullptr);
  }
}

TEST_F(PlotLayersTest, TheSelectedCountRateWindowIsShadedLast) {
  g_ChartEnergyWindows.sum_color = RGB(1, 1, 1);
  g_ChartEnergyWindows.sum_color_dark = RGB(2, 2, 2);
  g_ChartEnergyWindows.norm_color = RGB(3, 3, 3);
  g_ChartEnergyWindows.norm_color_dark = RGB(4, 4, 4);
  // A reference, so the changes to w further down act on the global that the draw reads.
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.shown = w.sum_on_top = 1;
  // At 0.6 pixel per keV the sum window 600 .. 700 covers columns 360 .. 420 and the norm window
  // 650 .. 800 covers 390 .. 480. They overlap in 390 .. 420, so the order of the two fills
  // decides which colour shows there.
  w.sum_low = 600, w.sum_high = 700, w.norm_low = 650, w.norm_high = 800, w.norm_mode = 2;
  struct Case {
    platform::Colour background;  // 0x500000 is dark, white light
    platform::Colour sum, norm;
  } cases[] = {{RGB(0, 0, 80), RGB(2, 2, 2), RGB(4, 4, 4)}, {RGB(255, 255, 255), RGB(1, 1, 1), RGB(3, 3, 3)}};
  for (const Case& c : cases) {
    g_ColorPrefs[kColorPrefBackgroundInEffect] = c.background;
    const std::vector<Op> ops = Draw();
    // Fills that start at column 0, such as one over the whole picture, are left out, so only the
    // window shades remain.
    const std::vector<const Op*> fills =
        All(ops, [](const Op& op) { return op.kind == Kind::FillRect && op.rect.top == 0 && op.rect.left > 0; });
    ASSERT_EQ(fills.size(), 2u);
    // The sum window is on top, so the norm shade comes first and the sum shade covers it.
    EXPECT_EQ(fills[0]->rect.left, 390);
    EXPECT_EQ(fills[0]->rect.right, 480);
    EXPECT_EQ(fills[0]->colour, c.norm);
    EXPECT_EQ(fills[1]->rect.left, 360);
    EXPECT_EQ(fills[1]->rect.right, 420);
    EXPECT_EQ(fills[1]->rect.bottom, kH);
    EXPECT_EQ(fills[1]->colour, c.sum);
    EXPECT_EQ(g_SumWindowShadeUsed, c.sum);
  }
  // An empty window, or one outside the picture, is not shaded.
  w.sum_on_top = 0;
  // The sum window has its low end above its high end, and the norm window lies wholly left of the
  // axis start at 0.
  w.sum_low = 700, w.sum_high = 600, w.norm_low = -500, w.norm_high = -100;
  const std::vector<Op> ops = Draw();
  EXPECT_TRUE(All(ops, [](const Op& op) { return op.kind == Kind::FillRect && op.rect.left > 0; }).empty());
}

TEST_F(PlotLayersTest, ADrawResetsItsStateAndClosesThePeakLabelWindow) {
  // Counts the calls to Destroy. Destroy also clears the table's pointer, as long as it still
  // points to this window, so the null expected below does not depend on the draw clearing it.
  struct Window : ModelessWindow {
    int destroyed = 0;
    void Destroy() override {
      ++destroyed;
      if (PeaksUpcallTable().peakLabelWindow == this) PeaksUpcallTable().peakLabelWindow = nullptr;
    }
  } window;
  // Each flag guards its own state: mouseMove the status hint, keepHighlight the highlighted
  // marker, and ownRedraw the label window together with its open flag. The ROI info box has no
  // such guard and is reset in both cases.
  struct Case {
    int mouseMove, keepHighlight, ownRedraw;
  } cases[] = {{0, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    // All the state is set again for each case, because the draw of the case before may have
    // cleared it.
    g_StickyStatusHint = "hint";
    g_StickyStatusHintShown = 1;
    g_MouseMoveRedraw = c.mouseMove;
    g_HighlightedMarker = 4;
    g_MarkerHighlightShown = 1;
    g_KeepMarkerHighlight = c.keepHighlight;
    PeaksUpcallTable().peakLabelWindow = &window;
    g_LabelDialogOpen = 1;
    g_RedrawFromLabelDialog = c.ownRedraw;
    window.destroyed = 0;
    g_RoiInfoBoxShown = 1;
    Draw();
    const bool kept = c.mouseMove == 1;
    EXPECT_EQ(g_StickyStatusHintShown, kept ? 1 : 0);
    EXPECT_EQ(g_StickyStatusHint, kept ? "hint" : "");
    EXPECT_EQ(g_HighlightedMarker, c.keepHighlight == 1 ? 4 : -1);
    EXPECT_EQ(window.destroyed, c.ownRedraw == 1 ? 0 : 1);
    EXPECT_EQ(PeaksUpcallTable().peakLabelWindow, c.ownRedraw == 1 ? &window : nullptr);
    EXPECT_EQ(g_LabelDialogOpen, c.ownRedraw == 1 ? 1 : 0);
    EXPECT_EQ(g_RoiInfoBoxShown, 0);
  }
  // The pen and font in the picture before the draw are in it again after it.
  const platform::Pen pen{platform::PenStyle::Dash, 4, RGB(1, 2, 3)};
  // An unusual pen and font are chosen so that the check cannot pass by chance with ones the draw
  // selects for itself.
  Picture().SelectPen(pen);
  Picture().SelectFont(platform::Font{"Courier", 12});
  Draw();
  EXPECT_EQ(Picture().CurrentPen(), pen);
  EXPECT_EQ(Picture().CurrentFont().face, "Courier");
}

}  // namespace
