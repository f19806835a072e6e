// The energy windows drawn on the main plot with the mouse, with the dialog open: the plot's press,
// move and release handlers and the dialog's "Use Mouse" rules together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/ChartEnergyDialog.h"
#include "platform/Numbers.h"
#include "plot/PlotInputFixture.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

namespace {

// Keeps only what the tests read back. ShowData overwrites the whole of data, so each check sees
// the state the dialog published last. combo starts at -1, which lets a later 0 prove that the
// dialog really set the selection.
class SilentEnergyView : public EnergyDialogView {
 public:
  void ShowData(const EnergyDialogData& d) override { data = d; }
  void SetPresetSelection(int preset) override { combo = preset; }
  void EnableResolution(bool on) override { radiosEnabled = on; }
  void CheckResolution(int) override {}
  void EnableNormalization(bool) override {}
  void DrawSwatches() override {}
  void Beep() override {}
  void Warn(const std::string&, const std::string&) override {}
  void CloseWindow() override {}
  EnergyDialogData data;
  int combo = -1;
  bool radiosEnabled = false;
};

// Stores the redraw codes instead of acting on them, so no redraw here can alter the windows under
// test.
class CountingChart : public EnergyChart {
 public:
  void RedrawWithTitle(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

class ChartEnergyPickTest : public PlotInputFixture {
 protected:
  void SetUp() override {
    PlotInputFixture::SetUp();
    dialog_.Init();  // the plot's input finds the dialog open
  }
  // ColumnOf rounds a value to a whole pixel column, and X turns a column back into the plot's
  // value. Exact checks therefore compare with X(ColumnOf(v)), while checks against v itself need
  // a tolerance.
  static double X(int column) { return PlotXAt(column); }

  SilentEnergyView view_;
  CountingChart chart_;
  // Declared after view_ and chart_ because it is built from them: members are constructed in the
  // order of their declaration.
  ChartEnergyDialog dialog_{view_, chart_};
  static constexpr int kY = 200;
};

TEST_F(ChartEnergyPickTest, AClickWithoutMovingBringsTheOldWindowBack) {
  dialog_.OnPresetSelected(5);
  dialog_.PickSumWindowWithMouse();
  EXPECT_EQ(view_.data.sumPickDown, 1);
  // The empty move list makes this a press and a release in one column. 640 lies inside the
  // preset's 575 - 740, so a pick that took the click as a window would show up in the bounds
  // below.
  LeftDrag(ColumnOf(640), kY, {});
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_EQ(w.pick_drag, 0);
  EXPECT_EQ(view_.data.sumPickDown, 0);
  EXPECT_DOUBLE_EQ(w.sum_low, 575);
  EXPECT_DOUBLE_EQ(w.sum_high, 740);
  EXPECT_EQ(view_.data.texts[1], "740.0");
}

TEST_F(ChartEnergyPickTest, ADragCoversEveryPlaceThePointerPassed) {
  dialog_.PickSumWindowWithMouse();
  // The pointer goes from 700 to 600 and back to 650. The window must run from the lowest to the
  // highest column passed, 600 - 700, and not from press to release, which would give 650 - 700.
  LeftDrag(ColumnOf(700), kY, {ColumnOf(600), ColumnOf(650)});
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_DOUBLE_EQ(w.sum_low, X(ColumnOf(600)));
  EXPECT_DOUBLE_EQ(w.sum_high, X(ColumnOf(700)));
  EXPECT_NEAR(w.sum_low, 600, 2);
  EXPECT_NEAR(w.sum_high, 700, 2);
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_EQ(w.shown, 1);
  EXPECT_EQ(view_.data.sumPickDown, 0);
  EXPECT_EQ(view_.data.texts[0], platform::FormatPrintf("%.1f", w.sum_low));
}

TEST_F(ChartEnergyPickTest, AnEdgeDragLeavesTheIsotopeDefault) {
  g_AllowEdgeDrag = 1;
  dialog_.OnPresetSelected(5);  // Cs-137: 575 - 740 and 800 - 2800, shown
  // Two pixels beside the edge still count as on it. The move without a button sets hover_edge
  // before the press that starts the drag.
  OnMouseMove(At(ColumnOf(575) + 2, kY));
  EXPECT_EQ(g_ChartEnergyWindows.hover_edge, 1);
  EXPECT_EQ(g_PlotCursor, kCursorEdge);
  LeftDrag(ColumnOf(575) + 2, kY, {ColumnOf(500)});
  // Bounds moved by hand are no longer those of the preset, so the preset, the selection and the
  // resolution radios all have to follow. The upper bound must stay exactly 740, as only the
  // dragged edge is written.
  EXPECT_EQ(g_ChartEnergyWindows.preset, 0);
  EXPECT_EQ(view_.combo, 0);
  EXPECT_FALSE(view_.radiosEnabled);
  EXPECT_NEAR(g_ChartEnergyWindows.sum_low, 500, 2);
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_high, 740);
}

TEST_F(ChartEnergyPickTest, WithoutEdgeDragNoEdgeIsOffered) {
  g_AllowEdgeDrag = 0;
  dialog_.OnPresetSelected(5);
  // This is the very column of the lower edge, so only g_AllowEdgeDrag can be the reason that
  // nothing is offered and that the drag below leaves 575 alone.
  OnMouseMove(At(ColumnOf(575), kY));
  EXPECT_EQ(g_ChartEnergyWindows.hover_edge, 0);
  EXPECT_NE(g_PlotCursor, kCursorEdge);
  LeftDrag(ColumnOf(575), kY, {ColumnOf(500)});
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_low, 575);
}

TEST_F(ChartEnergyPickTest, AClickOnABandBringsItToTheFrontUnlessBandsOverlapThere) {
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.shown = 1, w.norm_mode = 2;
  w.sum_low = 600, w.sum_high = 700, w.norm_low = 650, w.norm_high = 800;
  w.sum_on_top = 0;
  // The steps depend on each other, and undoSteps counts from the start of the test. 675 lies in
  // both bands and changes nothing; 620 lies only in the summation and brings it to the front; 675
  // then leaves it there; 750 lies only in the normalization and puts that in front, which is the
  // second undo step.
  struct Step {
    double at;
    int onTop;
    int undoSteps;
  } steps[] = {{675, 0, 0}, {620, 1, 1}, {675, 1, 1}, {750, 0, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    LeftDrag(ColumnOf(s.at), kY, {});
    EXPECT_EQ(w.sum_on_top, s.onTop);
    EXPECT_EQ(CountCalls("RecordUndoStep 34"), s.undoSteps);
  }
}

TEST_F(ChartEnergyPickTest, AnEdgeDragWritesTheOtherEndWhenThatEndIsZero) {
  g_AllowEdgeDrag = 1;
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  struct Case {
    const char* name;
    const char* lowTyped;  // typed into the summation low field after the preview
    double to;             // where the upper edge is dragged
    const char* lowText;   // the low field afterwards
    double low, high;
  } cases[] = {
      // A typed low bound that reads as 0 is shown as the 0 the window now starts at.
      {"typed text reading as 0", "abc", 700, "0.0", 0, 700},
      {"typed 0", "0", 650, "0.0", 0, 650},
      // A low end that is not 0 keeps the text it has.
      {"typed 600", "600", 700, "600", 600, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before typed over the low bound and dragged the upper edge, so every case first
    // goes back to 575 - 740.
    dialog_.OnPresetSelected(0);
    dialog_.OnPresetSelected(5);  // Cs-137: 575 - 740, shown
    dialog_.OnEdited(0, c.lowTyped);
    OnMouseMove(At(ColumnOf(740), kY));
    ASSERT_EQ(w.hover_edge, 2);
    LeftDrag(ColumnOf(740), kY, {ColumnOf(c.to)});
    // "600" staying as typed, rather than becoming "600.0", shows that a low end other than 0 is
    // not written again. For "abc" and "0" the field is rewritten as "0.0".
    EXPECT_EQ(view_.data.texts[0], c.lowText);
    EXPECT_EQ(view_.data.texts[1], platform::FormatPrintf("%.1f", w.sum_high));
    EXPECT_DOUBLE_EQ(w.sum_low, c.low);
    EXPECT_NEAR(w.sum_high, c.high, 3);
    // The drag writes the upper field itself, and that must not leave the field marked as edited.
    EXPECT_EQ(w.edited[1], 0);
  }
}

TEST_F(ChartEnergyPickTest, DraggingAnEdgeAcrossTheOtherClearsTheWindow) {
  g_AllowEdgeDrag = 1;
  dialog_.OnPresetSelected(5);
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  OnMouseMove(At(ColumnOf(575), kY));
  ASSERT_EQ(w.hover_edge, 1);
  // At 700 the lower edge is still below 740; at 800 it has crossed. Both ends then drop to 0 and
  // the drag ends, instead of the two bounds changing places.
  LeftDrag(ColumnOf(575), kY, {ColumnOf(700), ColumnOf(800)});
  EXPECT_DOUBLE_EQ(w.sum_low, 0);
  EXPECT_DOUBLE_EQ(w.sum_high, 0);
  EXPECT_EQ(w.drag_edge, 0);
  EXPECT_EQ(w.hover_edge, 0);
  EXPECT_EQ(view_.data.texts[0], "0.0");
  EXPECT_EQ(view_.data.texts[1], "0.0");
  EXPECT_EQ(CountCalls("RecordUndoStep 34"), 1) << "one step for the whole drag";
}

TEST_F(ChartEnergyPickTest, TheNormalizationPickDrawsItsWindowOnTopOfTheSummation) {
  dialog_.OnPresetSelected(5);  // Cs-137: 575 - 740 and 800 - 2800
  dialog_.PickNormWindowWithMouse();
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  ASSERT_EQ(w.norm_pick, 1);
  // The order changes as soon as the pick begins, before any button is pressed.
  EXPECT_EQ(w.sum_on_top, 0);
  // The pointer turns back from 950 to 920, so the upper bound must be the farthest column and not
  // the last one.
  LeftDrag(ColumnOf(900), kY, {ColumnOf(950), ColumnOf(920)});
  EXPECT_DOUBLE_EQ(w.norm_low, X(ColumnOf(900)));
  EXPECT_DOUBLE_EQ(w.norm_high, X(ColumnOf(950)));
  EXPECT_EQ(w.norm_mode, 2);
  EXPECT_EQ(w.norm_pick, 0);
  EXPECT_EQ(view_.data.normPickDown, 0);
  EXPECT_EQ(view_.data.texts[3], platform::FormatPrintf("%.1f", w.norm_high));
  EXPECT_DOUBLE_EQ(w.sum_low, 575) << "the summation window stays";
  EXPECT_EQ(w.preset, 0);
  EXPECT_EQ(view_.combo, 0);
}

TEST_F(ChartEnergyPickTest, AReleaseOutsideThePlotEndsThePickAtTheNextMove) {
  dialog_.PickSumWindowWithMouse();
  // The third argument of At marks the button as held during the event.
  OnLButtonDown(At(ColumnOf(600), kY, true));
  OnMouseMove(At(ColumnOf(650), kY, true));
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.pick_drag, 1);
  // The button came up where the plot did not see it: the first move without it ends the pick.
  OnMouseMove(At(ColumnOf(660), kY));
  EXPECT_EQ(w.pick_drag, 0);
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_EQ(view_.data.sumPickDown, 0);
  EXPECT_DOUBLE_EQ(w.sum_low, X(ColumnOf(600)));
  // The move to 660 came without the button, so it only ends the pick: the window stops at 650,
  // the last column passed with the button down.
  EXPECT_DOUBLE_EQ(w.sum_high, X(ColumnOf(650)));
}

TEST_F(ChartEnergyPickTest, NormalizationEdgesWinWhereTheyMeetSummationEdges) {
  g_AllowEdgeDrag = 1;
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.shown = 1, w.norm_mode = 2;
  w.sum_low = 600, w.sum_high = 700, w.norm_low = 700, w.norm_high = 800;
  // Edges 1 and 2 are the summation's low and high ends, 3 and 4 those of the normalization. At
  // 600 an offset of 4 pixels still hits and 5 misses. At 700 edges 2 and 3 share a column and 3
  // is reported, also 4 pixels to the left of it.
  struct Case {
    double at;
    int offset;  // pixels from the value's column
    int edge;
  } cases[] = {{600, 4, 1}, {600, 5, 0}, {700, 0, 3}, {700, -4, 3}, {800, -3, 4}, {650, 0, 0}};
  for (const Case& c : cases) {
    // Packs both inputs into one number for the failure message: 600 with offset 4 reads 600.004.
    SCOPED_TRACE(c.at + c.offset / 1000.0);
    OnMouseMove(At(ColumnOf(c.at) + c.offset, kY));
    EXPECT_EQ(w.hover_edge, c.edge);
    EXPECT_EQ(g_PlotCursor == kCursorEdge, c.edge != 0);
  }
  // No edge is offered while the normalisation window is not in use.
  w.norm_mode = 0;
  // The normalization bounds still hold 700 - 800, so the mode alone decides: the same column now
  // gives the summation's upper edge.
  OnMouseMove(At(ColumnOf(700), kY));
  EXPECT_EQ(w.hover_edge, 2);
}

}  // namespace
