/*
 * Feeds made-up mouse events to the plot's handlers and checks the globals they leave behind. A
 * press chooses the gesture (zoom, ROI mark, erase, edge drag, marker drag or pan), moves update
 * it, and the release commits or drops it. The X window, the ROI table, the marker and the undo
 * steps are shared globals, so tables of cases call ResetInputState wherever a gesture must start
 * afresh. The box covers columns 100 to 700 and the window starts as 0 .. 1000, so one column is
 * 1.67 in X unless a test sets another range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/PlotInputFixture.h"
#include "stores/LoadStores.h"

namespace {

class PlotMouseTest : public PlotInputFixture {};

// ---- Left button ------------------------------------------------------------------------------------

TEST_F(PlotMouseTest, APressLeftOfTheBoxStartsAtItsEdgeOnlyWithinEightyPixels) {
  struct Case {
    int x;
    int dragStart;
  } cases[] = {{kLeft - 50, kLeft}, {kLeft - 80, kLeft}, {kLeft - 90, 0}, {kRight + 40, kRight}, {kRight + 41, 0}};
  // The reach differs by side: on the right 40 pixels still count and 41 do not, while on the left
  // 80 count and 90 do not. A drag start of 0 means that no drag began, so the mouse is not
  // captured, although the press is still noted as outside the box.
  for (const Case& c : cases) {
    ResetInputState();
    OnLButtonDown(At(c.x, 200, true));
    EXPECT_EQ(g_DragStartX, c.dragStart) << c.x;
    EXPECT_EQ(g_PressOutsideBox, 1) << c.x;
    EXPECT_EQ(g_PlotMouseCaptured, c.dragStart != 0 ? 1 : 0) << c.x;
    OnLButtonUp(At(c.x, 200));
    EXPECT_EQ(g_PlotMouseCaptured, 0);
  }
}

TEST_F(PlotMouseTest, AReleaseWithinFivePixelsIsAClickAndAtSixAZoom) {
  struct Case {
    int distance;
    bool zoomed;
  } cases[] = {{5, false}, {-5, false}, {6, true}};
  // The zooming case must stay last: the checks after the loop read the window it leaves behind.
  for (const Case& c : cases) {
    ResetInputState();
    // The window is stored in the globals and handed to SetPlotXRange in one statement, so the
    // limits and the column mapping agree before the drag.
    SetPlotXRange(g_PlotXMin = 0, g_PlotXMax = 1000);
    LeftDrag(400, 200, {400 + c.distance});
    EXPECT_EQ(g_PlotXMin != 0 || g_PlotXMax != 1000, c.zoomed) << c.distance;
    EXPECT_EQ(g_DragStartX, 0);
  }
  // The zoom went to the dragged range: columns 400 .. 406 are X 500 .. 510.
  EXPECT_DOUBLE_EQ(g_PlotXMin, 500.0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 510.0);
  EXPECT_TRUE(Called("RecordUndoStep 7"));
}

TEST_F(PlotMouseTest, LeftwardDragsShowTheZoomOutKindByTheirShareOfTheBox) {
  // The box is 600 pixels wide: 6 % is 36 pixels.
  struct Case {
    int to;
    const char* hint;
    float amount;
  } cases[] = {{500, "  Zoom In  ", 0.0f}, {390, "  Zoom Out: x2  ", 0.25f}, {364, "  Zoom Out: Full Spectrum  ", 1.0f}};
  // 400 to 390 is 1.7 % of the box and offers the x2 zoom out. 400 to 364 is exactly 6 % and
  // already offers the full spectrum. A drag to the right is a zoom in with an amount of 0.
  for (const Case& c : cases) {
    ResetInputState();
    OnLButtonDown(At(400, 200, true));
    OnMouseMove(At(c.to, 200, true));
    EXPECT_EQ(g_StatusText, c.hint);
    EXPECT_EQ(g_ZoomOutAmount, c.amount);
    EXPECT_EQ(g_ZoomDragMoved, 1);
    OnLButtonUp(At(c.to, 200));
  }
}

TEST_F(PlotMouseTest, ZoomOutByTwoCentresOnTheDragAndStopsAtZeroAndTheSpectrumEnd) {
  // The middle of the drag is X m; the new window is m -/+ the old width, cut at 0 and at the
  // last channel's energy (999).
  struct Case {
    double xmin, xmax;
    int from, to;
  } cases[] = {{400, 600, 430, 410}, {0, 100, 420, 400}, {900, 1000, 420, 400}};
  for (const Case& c : cases) {
    ResetInputState();
    g_PlotXMin = c.xmin, g_PlotXMax = c.xmax;
    SetPlotXRange(c.xmin, c.xmax);
    const double s = c.xmax - c.xmin;
    // First case: the drag's middle is column 420, 320 pixels into the box, so m = 400 + 320 x 200
    // / 600 = 506.67 and the window becomes 306.67 .. 706.67. The second case would start at
    // -48.33 and is cut to 0, and the third would end at 1051.67 and is cut to 999.
    const double m = c.xmin + ((c.from + c.to) / 2 - kLeft) * s / (kRight - kLeft);
    LeftDrag(c.from, 200, {c.to});
    EXPECT_NEAR(g_PlotXMin, std::max(0.0, m - s), 1e-9) << c.xmin;
    EXPECT_NEAR(g_PlotXMax, std::min(m + s, 999.0), 1e-9) << c.xmin;
    EXPECT_EQ(g_ZoomOutAmount, 1.0f);
  }
}

TEST_F(PlotMouseTest, AFullZoomOutGoesToTheWrapScanEnd) {
  g_PlotXMin = 200, g_PlotXMax = 300;
  SetPlotXRange(200, 300);
  // 100 pixels to the left is 16.7 % of the box, past the 6 % at which a zoom out becomes a full
  // one.
  LeftDrag(400, 200, {300});
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 999);  // the identity calibration over 1000 channels
}

TEST_F(PlotMouseTest, CtrlDragOnANaiSpectrumShadesUntilTheEarlyCommitWidthThenCommits) {
  // 3 keV a channel, the window 0 .. 3000 keV: 5 keV a pixel.  At 662 keV a NaI detector's
  // early-commit width is 25 channels, 75 keV.
  SetCalibration(0, 3);
  g_DetectorResolutionMask = 4;
  g_PlotXMin = 0, g_PlotXMax = 3000;
  SetPlotXRange(0, 3000);
  LoadPrimary(std::vector<double>(1000, 100.0));
  const int start = ColumnOf(662);
  PlotMouseEvent press = At(start, 200, true);
  press.ctrl = true;
  OnLButtonDown(press);
  EXPECT_EQ(g_MarkingRoi, 1);
  EXPECT_EQ(g_StatusText, " Marking ROI");
  int widthAtCommit = -1;
  for (int x = start + 1; x <= start + 30; ++x) {
    PlotMouseEvent move = At(x, 200, true);
    move.ctrl = true;
    OnMouseMove(move);
    const double width = g_DragRangeHigh - g_DragRangeLow;
    // Taken once, at the first move that finds an ROI in the table. Later moves widen the range
    // further and must not overwrite it.
    if (g_RoiCount == 1 && widthAtCommit < 0) widthAtCommit = static_cast<int>(std::lround(width));
    if (g_RoiCount == 0) {
      EXPECT_LE(width, 75.0 + 1e-9);
    }
  }
  // The range starts at the first move and grows 5 keV with each one after it. The 16th move
  // reaches 75, which does not yet exceed the limit, and the 17th reaches 80 and commits.
  EXPECT_EQ(widthAtCommit, 80);
  EXPECT_EQ(g_MarkStartsNewRoi, 0);  // the rest of the drag redefines the new ROI
  // The trailing blank is the only difference from the text shown at the press, and tells that the
  // ROI has been committed.
  EXPECT_EQ(g_StatusText, " Marking ROI ");
  // The range runs from the first move's column on: 29 columns of 5 keV.
  EXPECT_NEAR(g_RoiTable.upperEnergy[0] - g_RoiTable.lowerEnergy[0], 145.0, 1e-6);
  PlotMouseEvent up = At(start + 30, 200);
  up.ctrl = true;
  OnLButtonUp(up);
  // The release ends a mark that is already in the table and must not add a second ROI.
  EXPECT_EQ(g_RoiCount, 1);
  EXPECT_EQ(g_MarkingRoi, 0);
}

TEST_F(PlotMouseTest, WithPeakFitOffACtrlDragOnlyShadesUntilTheRelease) {
  g_ShowPeakFit = 0;
  PlotMouseEvent press = At(300, 200, true);
  press.ctrl = true;
  OnLButtonDown(press);
  // The drag spans 99 columns, about 165 in X, and the table must stay empty at each move: with
  // the peak fit off there is no early commit.
  for (int x = 301; x <= 400; x += 3) {
    PlotMouseEvent move = At(x, 200, true);
    move.ctrl = true;
    OnMouseMove(move);
    ASSERT_EQ(g_RoiCount, 0);
  }
  // The release carries no Ctrl, yet the mark is committed. The gesture was settled at the press,
  // so letting go of the key first does not lose the ROI.
  OnLButtonUp(At(400, 200));
  EXPECT_EQ(g_RoiCount, 1);
}

TEST_F(PlotMouseTest, ACtrlPressWithAFullTableOrNoSpectrumIsAZoomDrag) {
  // Each pass sets up one obstacle: first no spectrum with an empty table, then a full table with
  // a spectrum loaded. Either is enough to turn the Ctrl press into an ordinary zoom drag.
  for (int full = 0; full < 2; ++full) {
    ResetInputState();
    g_RoiCount = full ? kRoiCapacity : 0;
    g_SpectrumLoaded = full ? 1 : 0;
    PlotMouseEvent press = At(300, 200, true);
    press.ctrl = true;
    OnLButtonDown(press);
    EXPECT_EQ(g_MarkingRoi, 0);
    EXPECT_EQ(g_DragStartX, 300);
    OnLButtonUp(At(300, 200));
  }
}

TEST_F(PlotMouseTest, ANarrowMarkBeepsAndCommitsNothing) {
  PlotMouseEvent press = At(300, 200, true);
  press.ctrl = true;
  OnLButtonDown(press);
  // The range starts at the first move: columns 301 .. 302 are 1.67 channels.
  for (int x : {301, 302}) {
    PlotMouseEvent move = At(x, 200, true);
    move.ctrl = true;
    OnMouseMove(move);
  }
  OnLButtonUp(At(302, 200));
  EXPECT_EQ(g_RoiCount, 0);
  // The refusal is signalled by exactly one beep, not one for each move.
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(PlotMouseTest, DraggingAnEdgePastTheOtherEdgeDeletesTheRoi) {
  AddRoi(400, 500);
  AddRoi(600, 700);
  g_HighlightedRoi = 1;
  g_PlotChannelWidth = 1.0;
  // The hover has to come before the press, which is meant to turn it into an edge drag. Two
  // pixels beside the edge is still near enough.
  OnMouseMove(At(ColumnOf(400) + 2, 200));
  ASSERT_EQ(g_RoiEdgeHover, 1);
  EXPECT_EQ(g_PlotCursor, kCursorEdge);
  OnLButtonDown(At(ColumnOf(400) + 2, 200, true));
  EXPECT_EQ(g_RoiEdgeDrag, 1);
  OnMouseMove(At(ColumnOf(450), 200, true));
  // The edge goes to the pointer itself. Had the two pixels between press and edge been kept, it
  // would be off by 3.3, more than the tolerance.
  EXPECT_NEAR(g_RoiTable.lowerEnergy[0], 450, 1.0);
  EXPECT_EQ(CountCalls("RecordUndoStep 27"), 1);
  // X 520 lies past the ROI's upper edge at 500, so the ROI is deleted in mid-drag. Edge drag and
  // highlight must end with it, or further moves would act on the ROI that took its place in the
  // table.
  OnMouseMove(At(ColumnOf(520), 200, true));
  EXPECT_EQ(g_RoiCount, 1);
  EXPECT_DOUBLE_EQ(g_RoiTable.lowerEnergy[0], 600);  // the other ROI moved down
  EXPECT_EQ(g_HighlightedRoi, -1);
  EXPECT_EQ(g_RoiEdgeDrag, 0);
  OnLButtonUp(At(ColumnOf(520), 200));
  // The edge move and the deletion share the step recorded at the first change, so one undo covers
  // the whole drag.
  EXPECT_EQ(CountCalls("RecordUndoStep 27"), 1);
}

TEST_F(PlotMouseTest, AShiftDragErasesTheRoiItCoversAndTheReleaseEndsTheErase) {
  AddRoi(400, 450);
  // The drag starts left of the ROI, stops inside it at 420 and ends beyond it at 470, so it
  // covers the whole of 400 .. 450. The last argument holds Shift down.
  LeftDrag(ColumnOf(380), 200, {ColumnOf(420), ColumnOf(470)}, true);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_ErasingRoi, 0);
  EXPECT_EQ(g_EraseTargetRoi, -1);
}

TEST_F(PlotMouseTest, ReleasesLostOutsideTheWindowEndTheGestureAtTheNextMove) {
  // A Ctrl drag whose release was lost commits what it marked; a Shift drag just ends.
  PlotMouseEvent press = At(300, 200, true);
  press.ctrl = true;
  OnLButtonDown(press);
  PlotMouseEvent move = At(330, 200, true);
  move.ctrl = true;
  OnMouseMove(move);
  // A move without the button is the only sign that the release was lost, so it has to finish the
  // gesture as the release would have.
  OnMouseMove(At(331, 200));  // the button is up
  EXPECT_EQ(g_RoiCount, 1);
  EXPECT_EQ(g_MarkingRoi, 0);

  PlotMouseEvent erase = At(200, 200, true);
  erase.shift = true;
  OnLButtonDown(erase);
  OnMouseMove(At(210, 200));
  EXPECT_EQ(g_ErasingRoi, 0);
  EXPECT_EQ(g_DragStartX, 0);
  // Columns 200 to 210 are X 167 .. 183, away from the ROI just marked, so the abandoned erase
  // leaves it alone.
  EXPECT_EQ(g_RoiCount, 1);
}

// Left and right presses, the move and the double click are all ignored without a beep. Even the
// last mouse position stays at -1, so the move leaves no trace for later ones.
TEST_F(PlotMouseTest, NothingHappensWhileAReaderOpensAFile) {
  g_ReadInProgress = 1;
  OnLButtonDown(At(300, 200, true));
  OnMouseMove(At(320, 200, true));
  OnRButtonDown(At(300, 200, false, true));
  OnLButtonDblClk(At(300, 200, true));
  EXPECT_EQ(g_DragStartX, 0);
  EXPECT_EQ(g_PanStartX, 0);
  EXPECT_EQ(g_LastMouseX, -1);
  EXPECT_TRUE(host_->Beeps().empty());
}

TEST_F(PlotMouseTest, TheMarkerLineFollowsAPressAndDragNearIt) {
  g_MarkerLineOn = 1;
  // Pixel and energy are set by hand and must agree: X 500 is column 400. The press five pixels
  // away grabs the line and brings it to the pointer at once.
  g_MarkerPixel = 400;
  g_MarkerEnergy = 500;
  OnLButtonDown(At(405, 200, true));
  EXPECT_EQ(g_MarkerLineDrag, 1);
  EXPECT_EQ(g_MarkerPixel, 405);
  OnMouseMove(At(500, 200, true));
  EXPECT_NEAR(g_MarkerPixel, 500, 1);  // the draw places the line from its channel
  EXPECT_NEAR(g_MarkerEnergy, 666.67, 0.01);
  OnLButtonUp(At(500, 200));
  EXPECT_EQ(g_MarkerLineDrag, 0);
  EXPECT_EQ(CountCalls("RecordUndoStep 5"), 1);
}

// ---- Magnifier, right button, wheel ------------------------------------------------------------------

TEST_F(PlotMouseTest, MagnifierClicksShrinkTheWindowToThreeQuartersUnlessItWouldBeTooNarrow) {
  g_ClickZoomMode = 1;
  OnLButtonDown(At(402, 200, true));  // X(400) = 500
  // The click takes the point two pixels left of the pointer as its centre. Three quarters of 1000
  // is 750, centred on 500: 125 .. 875. Column 402 itself would be X 503.3.
  EXPECT_DOUBLE_EQ(g_PlotXMin, 125);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 875);
  EXPECT_EQ(g_PlotCursor, kCursorMagnifierDark);
  OnLButtonUp(At(402, 200));
  OnLButtonDown(At(402, 200, true));
  EXPECT_EQ(CountCalls("RecordUndoStep 7"), 1);  // one step for a run of clicks

  // Three quarters of a window only 1 wide would be too narrow, so the click must leave both
  // limits untouched.
  g_PlotXMin = 500, g_PlotXMax = 501;
  OnLButtonDown(At(402, 200, true));
  EXPECT_DOUBLE_EQ(g_PlotXMin, 500);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 501);
}

TEST_F(PlotMouseTest, PanningStopsAtZeroAndAtOneAndThreeQuartersOfTheLastEnergy) {
  struct Case {
    double xmin, xmax;
    int to;
    double wantMin, wantMax;
  } cases[] = {{100, 300, 700, 0, 200}, {1500, 1700, 100, 1548.25, 1748.25}, {400, 600, 430, 390, 590}};
  // The window is 200 wide, so a pixel is a third of a unit and 300 pixels move it by 100. The
  // first case lands exactly on 0. The second would reach 1600 .. 1800 and is stopped at 1.75 x
  // 999 = 1748.25, keeping its width. The third moves by 10.
  for (const Case& c : cases) {
    ResetInputState();
    g_PlotXMin = c.xmin, g_PlotXMax = c.xmax;
    SetPlotXRange(c.xmin, c.xmax);
    OnRButtonDown(At(400, 200, false, true));
    EXPECT_EQ(g_PlotCursor, kCursorHandDark);
    OnMouseMove(At(c.to, 200, false, true));
    EXPECT_DOUBLE_EQ(g_PlotXMin, c.xmin);  // committed only at the release
    OnRButtonUp(At(c.to, 200));
    EXPECT_NEAR(g_PlotXMin, c.wantMin, 1e-9) << c.xmin;
    EXPECT_NEAR(g_PlotXMax, c.wantMax, 1e-9) << c.xmin;
    EXPECT_EQ(g_PanStartX, 0);
  }
}

TEST_F(PlotMouseTest, ARightClickWithoutMovingRunsTheRightClickActionsAndKeepsTheWindow) {
  AddRoi(400, 500);
  OnRButtonDown(At(ColumnOf(450), 200, false, true));
  EXPECT_EQ(g_RightClickRoi, 1);
  // The press on an ROI has already given up the capture, so no pan is running at the release.
  // That leaves the window alone, records no undo step and goes on to the highlight and the label
  // window.
  EXPECT_EQ(g_PlotMouseCaptured, 0);  // the ROI hit ends the press
  OnRButtonUp(At(ColumnOf(450), 200));
  EXPECT_EQ(g_HighlightedRoi, 1);
  EXPECT_TRUE(Called("ShowLabelWindow")) << "the peak-label window opens";
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 1000);
  EXPECT_EQ(CountCalls("RecordUndoStep"), 0);
}

TEST_F(PlotMouseTest, TheMagnifierRightClickZoomsOutAroundThePoint) {
  g_ClickZoomMode = 1;
  g_PlotXMin = 400, g_PlotXMax = 600;
  SetPlotXRange(400, 600);
  OnRButtonDown(At(400, 200, false, true));
  OnRButtonUp(At(400, 200));
  // The width grows by a quarter, from 200 to 250, centred on X 500. Unlike the left click, the
  // pointer's own column 400 is the centre.
  EXPECT_DOUBLE_EQ(g_PlotXMin, 375);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 625);
}

TEST_F(PlotMouseTest, WheelStepsZoomTheCountsAxis) {
  struct Case {
    int log;
    double lo, hi;
    int delta;
    double wantLo, wantHi;
  } cases[] = {
      {0, 0, 9, 120, 0, 8.01},       // 9 / 1.25 is below 8
      {0, 0, 7, -120, 0, 8.75},
      {0, 0, 100, -120, 0, 125},
      {0, 0, 100, 120, 0, 80},
      {1, 0, 1000, -120, 0.4, std::pow(10.0, 3 + (3 - std::log10(0.4)) / 10)},
      {1, 1, 10000, 120, 1, std::pow(10.0, 3.6)},
  };
  // On a linear axis a step multiplies or divides the top by 1.25, but never goes below 8.01. On a
  // log axis the top's exponent moves by a tenth of the decades shown: 1 .. 10000 spans 4, so 4
  // becomes 3.6. A lower limit of 0 has no logarithm and is replaced by 0.4 first.
  for (const Case& c : cases) {
    g_PlotLogY = c.log, g_PlotYMin = c.lo, g_PlotYMax = c.hi;
    OnMouseWheel(c.delta);
    EXPECT_NEAR(g_PlotYMin, c.wantLo, 1e-9) << c.hi;
    EXPECT_NEAR(g_PlotYMax, c.wantHi, 1e-6) << c.hi;
  }
  EXPECT_EQ(CountCalls("RecordUndoStep 7"), 1);
}

TEST_F(PlotMouseTest, AWheelRunIsOneStepUntilAnotherStepComesBetween) {
  g_PlotLogY = 0, g_PlotYMin = 0, g_PlotYMax = 1000;
  for (int i = 0; i < 100; ++i) OnMouseWheel(i % 2 == 0 ? 120 : -120);
  // The 100 wheel steps in both directions share one undo step, so undoing returns to the window
  // before the first of them.
  EXPECT_EQ(g_UndoDepth, 1);
  RecordUndoStep(kUndoRoisAndLabels);  // an ROI marked in between
  OnMouseWheel(120);
  OnMouseWheel(120);
  // The ROI step ends the first run, so the next wheel turn records a new step and the one after
  // joins it: 1 + 1 + 1 = 3. The kinds are read from index 1 up to the depth.
  EXPECT_EQ(g_UndoDepth, 3);
  EXPECT_EQ(g_UndoKinds[1], kUndoPlotWindow);
  EXPECT_EQ(g_UndoKinds[2], kUndoRoisAndLabels);
  EXPECT_EQ(g_UndoKinds[3], kUndoPlotWindow);
}

// ---- Move: read-out and hover -----------------------------------------------------------------------

TEST_F(PlotMouseTest, TheReadOutFollowsThePointerAndShowsNAOutsideTheChannels) {
  // The window reaches 100 past either end of the 1000 channels. The pointer can so be inside the
  // plot without a channel under it, where the energy is still shown but channel and counts read
  // "NA".
  g_PlotXMin = -100, g_PlotXMax = 1100;
  SetPlotXRange(-100, 1100);
  g_PlotPrimaryValues[500] = 1234.5;
  struct Case {
    double x;
    const char* channel;
    const char* counts;
    const char* energy;
  } cases[] = {{500, "500", "1,234.5", "500.0 keV"}, {-50, "NA", "NA", "-50.0 keV"}, {1050, "NA", "NA", "1050.0 keV"}};
  for (const Case& c : cases) {
    OnMouseMove(At(ColumnOf(c.x), 200));
    EXPECT_EQ(controls_->ControlAt(1295).text, c.channel) << c.x;
    EXPECT_EQ(controls_->ControlAt(1294).text, c.counts) << c.x;
    EXPECT_EQ(controls_->ControlAt(1297).text, c.energy) << c.x;
  }
  // The same point again does nothing.
  const int updates = controls_->ControlAt(1295).textUpdates;
  OnMouseMove(At(ColumnOf(1050), 200));
  EXPECT_EQ(controls_->ControlAt(1295).textUpdates, updates);
  // Channel view: no energy.
  g_StoredCalibrationChoice = 0;
  OnMouseMove(At(ColumnOf(500), 200));
  EXPECT_EQ(controls_->ControlAt(1297).text, "NA");
  // Outside the plot everything reads "NA".
  OnMouseMove(At(50, 200));
  EXPECT_EQ(controls_->ControlAt(1295).text, "NA");
  EXPECT_EQ(g_ReadoutIsNA, 1);
}

TEST(PlotReadoutFormat, CountsReadAsTheirSizeAsks) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1234.5, "1,234.5"}, {0.05, "0.050"}, {123456.7, "123,456"}, {5, "5"},         {999.25, "999.2"},
               {0.5, "0.50"},       {0.005, "0.0050"}, {25000, "25,000"},   {1000.04, "1,000.0"}};
  // From 123456.7 the decimals are cut, not rounded, giving 123,456. A value just off a whole
  // number keeps its decimal, so 1000.04 reads 1,000.0 while 5 has none.
  for (const Case& c : cases) EXPECT_EQ(FormatCountReadout(c.v), c.text) << c.v;
}

TEST_F(PlotMouseTest, AMarkerIsHighlightedFromFourLeftToNineteenRightAndReleasedBeyondFiveAndTwenty) {
  g_FoundPeakCount = 1;
  g_FoundPeaks[0] = FoundPeak{500.0, 0.0, 4, -1};
  const double positions[] = {500};
  const int categories[] = {7}, kinds[] = {4}, sources[] = {0}, search[] = {-1, 0, 0, 0};
  const std::string t1[] = {"a"}, t2[] = {"b"};
  SetPlotLineMarkers(1, positions, categories, t1, t2, kinds, sources, search);
  ASSERT_EQ(g_LineMarkerPixels[0], 400);
  struct Step {
    int x;
    int highlighted;
  } steps[] = {{395, -1}, {396, 0}, {419, 0}, {420, 0}, {421, -1}, {419, 0}, {395, 0}, {394, -1}};
  // The order of the steps matters. A marker at 400 is picked up from 396 to 419 but, once
  // highlighted, held from 395 to 420. So 395 gives -1 on the first step and 0 when reached from
  // 419, which stops flicker at the limits.
  for (const Step& s : steps) {
    OnMouseMove(At(s.x, 200));
    EXPECT_EQ(g_HighlightedMarker, s.highlighted) << s.x;
  }
}

}  // namespace
