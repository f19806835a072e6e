// The ROI marking commands: shading the dragged range, committing it, sorting, erasing and trimming.
#include <gtest/gtest.h>

#include <vector>

#include "plot/DrawFixture.h"
#include "support/RecordingUpcalls.h"

namespace {

using platform::Point;

class RoiCommandsTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    LoadPrimary(std::vector<double>(1000, 100.0));
  }

  static void Send(double code) {
    const double cmd[] = {code};
    AplotCommand(cmd);
  }
  // Shades [low, high] and commits it, as the mouse code does at a release.
  static void Mark(double low, double high, bool newRoi = true) {
    g_DragRangeLow = low, g_DragRangeHigh = high;
    g_MarkStartsNewRoi = newRoi ? 1 : 0;
    Send(APLOT_SHADE_DRAG_RANGE);
    Send(APLOT_COMMIT_ROI);
  }
  static void Erase(double low, double high) {
    g_DragRangeLow = low, g_DragRangeHigh = high;
    Send(APLOT_ERASE_ROI_RANGE);
  }
  static std::vector<double> Lows() {
    return std::vector<double>(g_RoiTable.lowerEnergy, g_RoiTable.lowerEnergy + g_RoiCount);
  }
};

TEST_F(RoiCommandsTest, ShadingTheDraggedRange) {
  g_DarkBackground = 0;
  Mark(10.7, 10.7);
  EXPECT_EQ(g_RoiShadePointCount, 0);  // ends that coincide shade nothing
  g_DragRangeLow = 10.7, g_DragRangeHigh = 13;
  Send(APLOT_SHADE_DRAG_RANGE);
  EXPECT_DOUBLE_EQ(g_DragRangeLowChannel, 10.7);
  EXPECT_DOUBLE_EQ(g_DragRangeHighChannel, 13);
  const std::vector<Point> expected = {{6, 406}, {6, 360}, {6, 360}, {7, 360}, {7, 360}, {7, 360}, {7, 406}};
  EXPECT_EQ(std::vector<Point>(g_RoiShadePoints, g_RoiShadePoints + g_RoiShadePointCount), expected);
  const platform::CanvasOp& fill = Picture().Ops().back();
  EXPECT_EQ(fill.kind, Kind::Polygon);
  EXPECT_EQ(fill.brush, g_AplotState.brushYellow);
  EXPECT_EQ(fill.pen, g_AplotState.penOlive);
  // Channels beyond the spectrum stop at 32,900.
  g_DragRangeHigh = 1e9;
  Send(APLOT_SHADE_DRAG_RANGE);
  EXPECT_EQ(g_DragRangeHighChannel, 32900);
}

TEST_F(RoiCommandsTest, ANewRoiIsSortedInAndHighlighted) {
  UpcallLog log;
  g_AutoFit = 1;
  Mark(300, 400);
  Mark(100, 150);
  ASSERT_EQ(g_RoiCount, 2);
  EXPECT_EQ(Lows(), (std::vector<double>{100, 300}));
  EXPECT_EQ(g_HighlightedRoi, 1);
  EXPECT_EQ(g_RoiTable.gaussians[0], 2);
  EXPECT_EQ(g_RoiTable.background[0], 2);
  EXPECT_EQ(g_RoiTable.iterations[0], -1);
  EXPECT_EQ(g_RoiTable.lowerChannel[0], 100);
  EXPECT_EQ(log.Calls().front(), "RecordUndoStep 27");

  // An equal lower bound goes before the ROI that has it; peak clicks take the spare iterations.
  g_AutoFit = 0;
  g_CommitWithTail = 1;
  g_CommitFromPeakClick = 1;
  g_RoiTable.iterations[kRoiCapacity] = 7;
  Mark(300, 350);
  EXPECT_EQ(Lows(), (std::vector<double>{100, 300, 300}));
  EXPECT_EQ(g_RoiTable.upperEnergy[1], 350);
  EXPECT_EQ(g_HighlightedRoi, 2);
  EXPECT_EQ(g_RoiTable.iterations[1], 7);
  EXPECT_EQ(g_RoiTable.lowerTail[1], 1);
  EXPECT_EQ(g_RoiTable.gaussians[1], 1);

  // Redefining the highlighted ROI keeps its settings and its place.
  g_RoiTable.gaussians[1] = 4;
  Mark(500, 600, false);
  EXPECT_EQ(Lows(), (std::vector<double>{100, 500, 300}));
  EXPECT_EQ(g_RoiTable.gaussians[1], 4);
  EXPECT_EQ(g_HighlightedRoi, 2);
}

TEST_F(RoiCommandsTest, ATableOf300RoisTakesNoNewOne) {
  g_Busy = 1;
  for (int i = 0; i < 299; ++i) Mark(i + 1, i + 1.5);
  ASSERT_EQ(g_RoiCount, 299);
  Mark(400, 401);
  ASSERT_EQ(g_RoiCount, 300);
  EXPECT_EQ(g_HighlightedRoi, 300);
  const RoiTable before = g_RoiTable;
  g_HighlightedRoi = 12;
  Mark(0.2, 0.4);
  EXPECT_EQ(g_RoiCount, 300);
  EXPECT_EQ(g_HighlightedRoi, 12);
  for (int i = 0; i <= kRoiCapacity; ++i) {
    ASSERT_EQ(g_RoiTable.lowerEnergy[i], before.lowerEnergy[i]) << i;
    ASSERT_EQ(g_RoiTable.iterations[i], before.iterations[i]) << i;
  }
  // Merging makes room: two ROIs inside the range go, the new one comes in.
  g_CommitRemovesContained = 1;
  Mark(49.9, 51.5);
  EXPECT_EQ(g_RoiCount, 299);
  EXPECT_EQ(g_RoiTable.lowerEnergy[49], 49.9);
}

TEST_F(RoiCommandsTest, MergingRemovesOnlyTheRoisStrictlyInside) {
  g_Busy = 1;
  for (double low : {100, 200, 250, 290, 400}) Mark(low, low + 40);  // 290 .. 330 reaches out
  g_HighlightedRoi = 3;                                                // 250 .. 290 is kept
  g_CommitRemovesContained = 1;
  Mark(150, 310);
  EXPECT_EQ(Lows(), (std::vector<double>{100, 150, 250, 290, 400}));
  EXPECT_EQ(g_HighlightedRoi, 2);
  // An ROI at the range's own lower bound is not inside; the highlighted one stays too.
  Mark(250, 450);
  EXPECT_EQ(Lows(), (std::vector<double>{100, 150, 250, 250}));
  EXPECT_EQ(g_RoiTable.upperEnergy[2], 450);
  EXPECT_EQ(g_RoiTable.upperEnergy[3], 290);
}

TEST_F(RoiCommandsTest, ErasingInsideTrimmingAndDeleting) {
  g_Busy = 1;
  Mark(100, 200);
  Mark(300, 400);
  g_HighlightedRoi = 0;
  // Inside an ROI: nothing changes.
  Erase(120, 150);
  EXPECT_EQ(g_EraseTargetRoi, 0);
  EXPECT_EQ(g_RoiTable.upperEnergy[0], 200);
  // Dragged on past its upper end: the end is cut back to the drag's start.
  Erase(120, 210);
  EXPECT_EQ(g_RoiTable.upperEnergy[0], 120);
  EXPECT_EQ(g_RoiTable.upperChannel[0], 120);
  EXPECT_EQ(g_HighlightedRoi, 1);
  EXPECT_EQ(g_EraseTrimmedRoi, 1);

  // Across the whole ROI, within 1.5 channels of each end: deleted, and the drag goes on doing
  // nothing.
  g_EraseTargetRoi = -1;
  g_HighlightedRoi = 2;
  Erase(301, 400);
  EXPECT_EQ(g_RoiCount, 1);
  EXPECT_EQ(g_HighlightedRoi, 0);
  EXPECT_EQ(g_EraseTargetRoi, kEraseTargetDone);
  Erase(50, 500);
  EXPECT_EQ(g_RoiCount, 1);
  // From the right: the lower end moves up to the drag's end.
  g_EraseTargetRoi = -1;
  Erase(90, 110);
  EXPECT_EQ(g_RoiTable.lowerEnergy[0], 110);
  // With no ROI under the range nothing is chosen.
  g_EraseTargetRoi = -1;
  Erase(700, 800);
  EXPECT_EQ(g_EraseTargetRoi, -1);
}

TEST_F(RoiCommandsTest, TheLast300thRoiCanBeTrimmedByAWholeDrag) {
  g_Busy = 1;
  for (int i = 0; i < 299; ++i) Mark(2 * i + 1, 2 * i + 1.9);
  Mark(700, 800);
  ASSERT_EQ(g_RoiCount, 300);
  // A drag inside ROI 300 (slot 299), then on past its upper end, trims it.
  Erase(750, 760);
  EXPECT_EQ(g_EraseTargetRoi, 299);
  Erase(750, 850);
  EXPECT_EQ(g_RoiTable.upperEnergy[299], 750);
  EXPECT_EQ(g_RoiCount, 300);
}

}  // namespace
