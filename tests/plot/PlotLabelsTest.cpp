/*
 * Checks how peak labels are split, measured and anchored to a channel, how the batch progress
 * text is built, and what the show step copies to the window. Labels go into the global tables, a
 * layout command runs through AplotCommand, and the result for label i is read from entry i of the
 * layout table. LabelAnchor and BatchProgressText are also called directly, which allows inputs
 * that no loaded spectrum would give. The show test reads the operations recorded by the canvases,
 * so it clears them first.
 */
#include "plot/PlotLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"

namespace {

using platform::CanvasOp;

class PlotLabelsTest : public PlotFixture {
 protected:
  // Labels take slots in the order of the calls, so the n-th call is checked at index n - 1. The
  // slot is reset first so that nothing from an earlier label stays in the fields not set here.
  static void AddLabel(double channel, const std::string& text) {
    PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
    label = PeakLabel{};
    label.position = channel;
    label.text = text;
  }
  static void LayOutLabels() {
    const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(cmd);
  }
};

TEST_F(PlotLabelsTest, LabelsSplitAtTheirFirstCommaOutsideParentheses) {
  InitPlot();
  struct Case {
    std::string text, line1, line2, stored;
  } cases[] = {
      {"Co-60, Cs-137", "Co-60", "Cs-137", "Co-60, Cs-137"},
      {"Th-232 (d, 2614)", "Th-232 (d, 2614)", "", "Th-232 (d, 2614)"},
      {"Ra-226 (d), U-238 (x, y)", "Ra-226 (d)", "U-238 (x, y)", "Ra-226 (d), U-238 (x, y)"},
      {"A (b, c), D (e, f), G", "A (b, c)", "D (e, f), G", "A (b, c), D (e, f), G"},
      {"A (b) C (d, e)", "A (b) C (d, e)", "", "A (b) C (d, e)"},
      {",Cs-137", ",Cs-137", "", ",Cs-137"},
      {"  I-131  ", "I-131", "", "I-131"},  // trimmed where it is stored
      {"Am-241 and a long tail", "Am-241 and a long t", "", "Am-241 and a long tail"},
      {"  U-235  ,  Pu-239 with a long name  ", "U-235", "Pu-239 with a long ", "  U-235  ,  Pu-239 with a long name  "},
      {"Co-57 (", "Co-57 (", "", "Co-57 ("},
  };
  for (const Case& c : cases) AddLabel(100, c.text);
  LayOutLabels();
  const platform::Font& font = g_AplotState.labelFont;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    const LabelLayout& layout = g_PeakLabelLayout[i];
    EXPECT_EQ(layout.line1, c.line1) << c.text;
    EXPECT_EQ(layout.line2, c.line2) << c.text;
    EXPECT_EQ(g_PeakLabels[i].text, c.stored) << c.text;
    EXPECT_EQ(layout.width1, platform::RecordingCanvas::MeasureText(font, c.line1).cx);
    EXPECT_EQ(layout.width2, c.line2.empty() ? 0 : platform::RecordingCanvas::MeasureText(font, c.line2).cx);
    EXPECT_DOUBLE_EQ(layout.xValue, 100.0);
  }
  EXPECT_EQ(g_PeakLabelTextHeight, 15);  // an 8-point line is 13 pixels: the height only grows
  // Layout only measures; it must write no text into the picture.
  EXPECT_TRUE(Picture().Texts().empty());
}

TEST_F(PlotLabelsTest, TheAnchorIsTheHighestChannelNearTheLabel) {
  InitPlot();
  // Channels 0 and 6 tie at 50, channel 3 has 40, channel 200 is negative and the rest have 10, so
  // ties, clipping and negative counts each decide a case.
  auto counts = [](int c) { return c == 0 ? 50.0 : c == 6 ? 50.0 : c == 3 ? 40.0 : c == 200 ? -1.0 : 10.0; };
  // The search covers 4 channels to each side of the label's whole channel, and the first of equal
  // maxima wins. 5.5 becomes 5, so channels 1 .. 9 are searched and 6 wins. 998 would reach 1002
  // but is clipped at 999, and with all counts equal the first channel, 994, is taken. With no
  // channels held the anchor is 0.
  struct Case {
    double channel;
    int held, anchor;
  } cases[] = {
      {2, 1000, 0},     // raised to 4: channels 0 .. 8, the first of two equal maxima
      {3.9, 1000, 0},
      {5.5, 1000, 6},   // 1 .. 9
      {998, 1000, 994},  // 994 .. 999 only
      {5000, 1000, 999},  // a label past the spectrum stays on its last channel
      {-1e9, 1000, 0},
      {200, 1000, 196},  // a negative count never wins while any channel is higher
      {10, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelAnchor(c.channel, c.held, counts), c.anchor) << c.channel;
  }
  // Through the engine: the counts of the displayed spectrum, channel c at element c + 1.
  g_PrimaryChannelCount = 20;
  // The label at 5 searches channels 1 .. 9, so the 99 counts in channel 7 win. Writing to element
  // 7 instead of 1 + 7 would put them in channel 6.
  g_PrimaryCounts[1 + 7] = 99;
  AddLabel(5, "peak");
  AddLabel(40, "beyond");
  LayOutLabels();
  EXPECT_EQ(g_PeakLabelLayout[0].anchor, 7);
  // The anchor is also written back into the label itself, not just into the layout.
  EXPECT_EQ(g_PeakLabels[0].peakChannel, 7);
  EXPECT_EQ(g_PeakLabelLayout[1].anchor, 19);

  // The second spectrum's labels read its own counts, channel c at element c.
  g_SecondChannelCount = 20;
  g_SecondCounts[12] = 5;
  g_SecondPeakLabels[0] = SecondPeakLabel{10, "Ba-133, Cs-137"};
  g_SecondPeakLabelCount = 1;
  const double cmd[] = {APLOT_LAYOUT_SECOND_LABELS};
  AplotCommand(cmd);
  EXPECT_EQ(g_SecondLabelLayout[0].anchor, 12);
  EXPECT_EQ(g_SecondLabelLayout[0].line2, "Cs-137");
}

// Positions no spectrum holds must neither overflow the anchor search nor reach the counts.
TEST_F(PlotLabelsTest, AbsurdPositionsAnchorWithinTheSpectrum) {
  InitPlot();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  // lowest starts at 0, so it changes only if a negative channel is read. highest starts at -1,
  // which means nothing was read.
  int lowest = 0, highest = -1;
  auto counts = [&](int c) {
    lowest = std::min(lowest, c), highest = std::max(highest, c);
    return 1.0;
  };
  // NaN and minus infinity go to channel 0, and positions past the end go to the last channel.
  // With kMaxInt channels the anchor stops at kMaxInt / 2 - 1, which leaves room to add the search
  // width without overflow.
  struct Case {
    double channel;
    int held, anchor;
  } cases[] = {
      {3000000000.0, 1000, 999}, {kInf, 1000, 999}, {1e300, 1000, 999},   {-kInf, 1000, 0},
      {kNaN, 1000, 0},           {kInf, kMaxInt, kMaxInt / 2 - 1},        {kNaN, 0, 0},
      {2147483647.0, kMaxInt, kMaxInt / 2 - 1},  {2147483640.0, 1, 0},    {-3e9, 1, 0},
  };
  for (const Case& c : cases) {
    // Reset for each case, because the bound checked below depends on that case's channel count.
    highest = -1;
    EXPECT_EQ(LabelAnchor(c.channel, c.held, counts), c.anchor) << c.channel << " of " << c.held;
    EXPECT_GE(lowest, 0);
    EXPECT_LT(highest, std::max(c.held, 1));
  }

  // Laid out and drawn by the engine, with the labels shown.
  g_PrimaryChannelCount = 20;
  for (double position : {3000000000.0, kInf, -kInf, kNaN, 1e308}) AddLabel(position, "Cs-137, K-40");
  LayOutLabels();
  for (int i = 0; i < g_PeakLabelCount; ++i) {
    EXPECT_TRUE(g_PeakLabelLayout[i].anchor >= 0 && g_PeakLabelLayout[i].anchor < 20) << i;
  }
  g_PrimaryLabelsShown = 1;
  LoadPrimary(std::vector<double>(20, 5.0));
  // Nothing is asserted after this: the redraw has to get through labels at infinite and NaN
  // positions.
  RedrawPlot();
}

TEST_F(PlotLabelsTest, TheBatchProgressLine) {
  // The record numbers in parentheses appear when there is more than one record, even for a single
  // file. An operation outside 1 .. 4 or a file number of 0 gives an empty text. The trailing
  // blanks are part of the result.
  struct Case {
    int operation, file, record, files, records;
    std::string text;
  } cases[] = {
      {1, 3, 0, 12, 1, "  Summing:  3  of  12             "},
      {4, 12, 0, 12, 1, "  Extracting:  12  of  12             "},
      {2, 1, 0, 5, 1, "  Appending:  1  of  5             "},
      {3, 2, 7, 4, 20, "  Converting:  2(7)  of  4(20)        "},
      {1, 1, 3, 1, 20, "  Summing:  1(3)  of  1(20)        "},
      {0, 1, 0, 5, 1, ""},
      {5, 1, 0, 5, 1, ""},
      {1, 0, 0, 5, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchProgressText(c.operation, c.file, c.record, c.files, c.records), c.text) << c.operation;
  }
}

TEST_F(PlotLabelsTest, TheShowStepCopiesThePictureWithItsCursorAndProgressLines) {
  InitPlot();
  g_PlotBoxLeft = kLeft, g_PlotBoxBottom = kBottom;
  g_CursorLinePen = platform::Pen{platform::PenStyle::Solid, 1, platform::RGB(155, 155, 155)};
  g_CursorLineRequested = 1;
  // A client column; the picture starts at the box's left edge, 100, so the line is expected at
  // picture column 150.
  g_DragStartX = 250;
  g_BatchOperation = 1, g_BatchProgressIndex = 3, g_BatchFileCount = 12;
  Picture().Clear();
  Surface().Clear();
  ShowPlot();
  const auto& ops = Picture().Ops();
  auto line = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.kind == CanvasOp::Kind::LineTo; });
  ASSERT_NE(line, ops.end());
  EXPECT_EQ(line->points[0], (platform::Point{150, 0}));
  EXPECT_EQ(line->points[1], (platform::Point{150, kBottom}));
  EXPECT_EQ(line->pen, g_CursorLinePen);
  EXPECT_EQ(g_CursorLineDrawn, 1);
  auto text = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.kind == CanvasOp::Kind::TextOut; });
  ASSERT_NE(text, ops.end());
  EXPECT_EQ(text->text, "  Summing:  3  of  12             ");
  EXPECT_EQ(text->points[0], (platform::Point{5, g_PlotImageBottom - (72 + 14)}));
  EXPECT_EQ(text->textColour, platform::RGB(255, 255, 255));  // on the dark background
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 1u);

  // With the sigma strip shown its picture is copied too, with its part of the cursor line.
  g_SigmaStripShown = 1, g_SigmaStripTop = 470, g_SigmaStripBottom = 520;
  InitPlotBox(kLeft, kTop, kRight, kBottom, 0);
  EXPECT_EQ(g_SigmaStripHeight, 50);
  ShowPlot();
  // The surface was not cleared after the first show: 1 copy from then plus 2 now, one for the
  // plot and one for the strip.
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 3u);
  EXPECT_EQ(Surface().Ops().back().rect.top, 470);
  EXPECT_EQ(Surface().Ops().back().rect.bottom, 520);
  const auto& sigma = static_cast<platform::RecordingCanvas&>(*g_AplotState.sigmaPicture).Ops();
  ASSERT_FALSE(sigma.empty());
  EXPECT_EQ(sigma.back().kind, CanvasOp::Kind::SelectPen);  // the pen put back after the line

  // While the gain slider drags, the window is left alone.
  g_PlotShowSuppressed = 1;
  // The presents so far are noted first, since the two earlier shows may have added to them.
  const int presents = plotHost_.PresentCount();
  ShowPlot();
  EXPECT_EQ(plotHost_.PresentCount(), presents);
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 3u);
}

}  // namespace
