/*
 * Checks the plot engine's life cycle and command dispatch: the first layout, axis ranges, status
 * text, clearing of the second spectrum, and which commands draw, present or refuse. Commands go
 * in as arrays of doubles whose first entry is the code, or through wrapper functions. The effects
 * are seen in the global plot state, in the message boxes of the scripted host, and in two
 * recording canvases: the off-screen picture and the window surface it is copied to. InitPlotBox
 * must come before the axis ranges, and both before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"
#include "support/RecordingUpcalls.h"

namespace {

using platform::CanvasOp;

class PlotEngineTest : public PlotFixture {};

TEST_F(PlotEngineTest, CommandsBeforeTheFirstInitOnlyComplain) {
  const double codes[] = {APLOT_DRAW, APLOT_SHOW, APLOT_STATUS_TEXT, APLOT_LOAD_PRIMARY, APLOT_SET_X_RANGE,
                          APLOT_SET_Y_RANGE, APLOT_SET_LINE_MARKERS, APLOT_SET_COLORS, 7};
  const std::vector<double> values(10, 5.0);
  const std::string texts[] = {"status", ""};
  for (double code : codes) {
    const double cmd[] = {code, 10, 10};
    AplotCommand(cmd, values, texts);
  }
  // The refusal happens once per command, nine codes giving nine boxes, and leaves the stores
  // alone: the checks below find nothing loaded, no picture and the background preference as it
  // was.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(std::size(codes), "APLOT ERROR: Did not initialize plot box yet!"));
  for (const auto& box : host_->Boxes()) EXPECT_EQ(box.caption, "");
  EXPECT_EQ(g_PlotPrimaryLoaded, 0);
  EXPECT_EQ(g_AplotState.xReady + g_AplotState.yReady, 0);
  EXPECT_EQ(g_StatusTextShown, 0);
  EXPECT_FALSE(g_AplotState.plotPicture);
  EXPECT_EQ(plotHost_.PresentCount(), 0);
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackground], platform::RGB(0, 0, 80));

  // The axis engines refuse too, before they know the box.
  host_->ClearRecords();
  SetPlotXRange(0, 10);
  SetPlotYRange(0, 10, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, "APLOT ERROR: Plot box coordinates not initialized yet!"));
}

TEST_F(PlotEngineTest, ALaterInitResizesThePicturesAndKeepsTheFirstBackground) {
  InitPlotBox(10, 20, 109, 219, platform::RGB(1, 2, 3));
  ASSERT_TRUE(g_AplotState.plotPicture);
  EXPECT_EQ(g_AplotState.plotPicture->Width(), 100);
  // The picture is five rows taller than the box: 219 - 20 + 1 = 200 rows plus 5, ending at row 20
  // + 205 - 1 = 224. The plot height is the distance between the edges, 199.
  EXPECT_EQ(g_AplotState.plotPicture->Height(), 205);
  EXPECT_EQ(g_AplotState.plotHeight, 199);
  EXPECT_EQ(g_PlotImageTop, 20);
  EXPECT_EQ(g_PlotImageBottom, 224);
  EXPECT_EQ(g_AplotState.legendTexts[1], "No Peaks");
  EXPECT_EQ(g_AplotState.legendTexts[7], "Peak Search");

  g_AplotState.penPlot1.width = 4;  // a pen as the colour code left it
  InitPlotBox(10, 20, 309, 119, platform::RGB(200, 200, 200));
  EXPECT_EQ(g_AplotState.plotPicture->Width(), 300);
  EXPECT_EQ(g_AplotState.plotPicture->Height(), 105);
  EXPECT_EQ(g_AplotState.backgroundColor, platform::RGB(1, 2, 3));
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackground], platform::RGB(1, 2, 3));
  EXPECT_EQ(g_AplotState.penPlot1.width, 4);
  EXPECT_TRUE(host_->Boxes().empty());

  // Left equals right, so the box is refused and the right edge stays 309.
  InitPlotBox(10, 20, 10, 119, 0);
  EXPECT_EQ(host_->LastText(), "APLOT INITIALIZATION ERROR:  Plot box width or height is zero or negative");
  EXPECT_EQ(g_AplotState.boxRight, 309);
}

TEST_F(PlotEngineTest, TheYWindowFloorsItsLogarithmicBottomAt04) {
  InitPlot();
  struct Case {
    double yMin, logMin;
  } cases[] = {{0, std::log10(0.4)}, {0.4, std::log10(0.4)}, {0.5, std::log10(0.5)}, {200, std::log10(200.0)}};
  for (const Case& c : cases) {
    SetPlotYRange(c.yMin, 1000, 1);
    EXPECT_DOUBLE_EQ(g_PlotLogYMin, c.logMin) << c.yMin;
    EXPECT_DOUBLE_EQ(g_PlotLogYMax, 3.0);
    // The floor affects the logarithmic scale, not the linear one. For a bottom of 0 this is 400 /
    // (3 + 0.398), about 117.7 pixels per decade, while the linear scale stays 400 / 1000.
    EXPECT_DOUBLE_EQ(g_AplotState.logYScale, 400 / (3.0 - c.logMin));
    EXPECT_DOUBLE_EQ(g_PlotScales.log10YMinFloored, c.logMin);
    EXPECT_DOUBLE_EQ(g_PlotScales.yScale, 400 / (1000 - c.yMin));
  }
  SetPlotYRange(0, 5e12, 1);
  EXPECT_EQ(g_AplotState.yMax, 1e12);
  EXPECT_EQ(g_AplotState.logY, 1);
}

TEST_F(PlotEngineTest, EmptyWindowsAreRefusedByTheWrappers) {
  InitPlot();
  // Counting fills on the window surface shows that a refused range draws no axis, besides leaving
  // the limits alone.
  const int xDraws = static_cast<int>(Surface().Count(CanvasOp::Kind::FillRect));
  SetPlotXRange(10, 10);
  SetPlotXRange(10, 5);
  SetPlotYRange(5, 5, 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"APLOT ERROR:  X-axis width is zero or negative",
                                                  "APLOT ERROR:  X-axis width is zero or negative",
                                                  "APLOT ERROR:  Y-axis height is zero or negative"}));
  EXPECT_EQ(g_AplotState.xMin, 0);
  EXPECT_EQ(g_AplotState.xMax, 1000);
  EXPECT_EQ(g_AplotState.yMax, 1000);
  EXPECT_EQ(static_cast<int>(Surface().Count(CanvasOp::Kind::FillRect)), xDraws);

  SetPlotXRange(100, 300);
  EXPECT_DOUBLE_EQ(g_AplotState.xScale, 3.0);
  EXPECT_DOUBLE_EQ(g_PlotScales.xScale, 3.0);
  EXPECT_EQ(g_PlotMarkersStale, 1);
}

TEST_F(PlotEngineTest, TheStatusTextReachesTheWindowOnlyWhenShown) {
  InitPlot();
  const int presents = plotHost_.PresentCount();
  const double cmd[] = {APLOT_STATUS_TEXT};
  const std::string texts[] = {"  Loading  ", ""};
  // The command writes the text into the picture but presents nothing; ShowPlotStatusText below
  // also copies the picture to the window.
  AplotCommand(cmd, {}, texts);
  EXPECT_EQ(Picture().Texts(), std::vector<std::string>{"  Loading  "});
  EXPECT_EQ(plotHost_.PresentCount(), presents);
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 0u);

  ShowPlotStatusText("  Presentation Mode Turned On  ");
  EXPECT_EQ(g_StatusText, "  Presentation Mode Turned On  ");
  EXPECT_EQ(plotHost_.PresentCount(), presents + 1);
  ASSERT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 1u);
  EXPECT_EQ(Surface().Ops().back().kind, CanvasOp::Kind::BitBlt);
  EXPECT_EQ(Surface().Ops().back().rect.left, kLeft);
  EXPECT_EQ(Surface().Ops().back().rect.right, kRight + 1);
  // The right and bottom edges are exclusive, and the picture reaches five rows below the box: 450
  // + 5 + 1 = 456.
  EXPECT_EQ(Surface().Ops().back().rect.bottom, kBottom + 6);

  // A full draw repaints the picture: the status line is gone.
  Picture().Clear();
  RedrawPlot();
  EXPECT_EQ(g_StatusTextShown, 0);
  ASSERT_FALSE(Picture().Ops().empty());
  // The redraw begins by filling the picture with the background, which wipes the status text. The
  // shown flag has to drop with it, or the next status text would first blank a line that is gone.
  EXPECT_EQ(Picture().Ops().front().kind, CanvasOp::Kind::FillRect);
  EXPECT_EQ(Picture().Ops().front().colour, platform::RGB(0, 0, 80));
  EXPECT_EQ(Picture().Texts(), std::vector<std::string>{});
}

TEST_F(PlotEngineTest, ClearingTheSecondSpectrumHidesItsControls) {
  InitPlot();
  struct Case {
    std::string name, after;
  } cases[] = {{"background.spe", " "}, {"Drag & Drop a file here", "Drag & Drop a file here"}};
  for (const Case& c : cases) {
    controls_->ControlAt(kSecondFileNameEditId).text = c.name;
    double record[kPlotDataRecordSize] = {1, 3};
    SetCalibration(0, 1, 0, true);
    SetSecondPlotData(record, std::vector<double>{1, 2, 3});
    EXPECT_TRUE(controls_->ControlAt(kClearSecondButtonId).shown);
    EXPECT_EQ(g_PlotSecondLoaded, 1);
    g_SecondMultiplier = 3;
    // A first entry of 0 clears the second spectrum. It also puts the multiplier back to 1 and
    // hides the clear button and the offset bar.
    record[0] = 0;
    SetSecondPlotData(record);
    EXPECT_EQ(g_PlotSecondLoaded, 0);
    EXPECT_EQ(g_SecondMultiplier, 1.0);
    EXPECT_FALSE(controls_->ControlAt(kClearSecondButtonId).shown);
    EXPECT_FALSE(controls_->ControlAt(kSecondOffsetBarId).shown);
    // A file name is replaced by a single blank, but the drop hint is left as it stands.
    EXPECT_EQ(controls_->ControlAt(kSecondFileNameEditId).text, c.after);
  }
}

TEST_F(PlotEngineTest, TheCommandsThatDrawAndThoseThatDoNot) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 10.0));
  struct Case {
    double code;
    bool draws;
  } cases[] = {{APLOT_PLOT_PRIMARY, true}, {APLOT_RESCALE_Y, true},   {APLOT_SET_LEGEND, true},
               {APLOT_DRAW, true},         {APLOT_CLEAR_PRIMARY, true}, {APLOT_SHOW, false},
               {APLOT_STATUS_TEXT, false}, {APLOT_LAYOUT_PEAK_LABELS, false}};
  for (const Case& c : cases) {
    // The clear command in the table drops this flag, so it is set again for the next command.
    g_PlotPrimaryLoaded = 1;
    const size_t fills = Picture().Count(CanvasOp::Kind::FillRect);
    const int presents = plotHost_.PresentCount();
    const double cmd[] = {c.code, 1};
    AplotCommand(cmd);
    // A new fill on the picture marks a full draw. The picture is not emptied between cases, so
    // the count is compared with the one taken before the command.
    EXPECT_EQ(Picture().Count(CanvasOp::Kind::FillRect) > fills, c.draws) << c.code;
    EXPECT_EQ(plotHost_.PresentCount() - presents, c.code == APLOT_STATUS_TEXT || c.code > 100 ? 0 : 1) << c.code;
  }
  EXPECT_EQ(g_PlotPrimaryLoaded, 1);
  EXPECT_EQ(g_AplotState.legendOn, 1);
  const double clear[] = {APLOT_CLEAR_PRIMARY};
  AplotCommand(clear);
  EXPECT_EQ(g_PlotPrimaryLoaded, 0);
}

TEST_F(PlotEngineTest, BarDisplaysRefuseTheRoiAndFitCommandsButTheErase) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 10.0));
  g_Busy = 1;
  for (int bars : {0, 1}) {
    g_PrimaryBarDisplay = bars;
    // Both passes need the same start, since the first one adds and deletes ROIs.
    g_RoiCount = 1;
    g_RoiTable.lowerEnergy[0] = g_RoiTable.lowerChannel[0] = 100;
    g_RoiTable.upperEnergy[0] = g_RoiTable.upperChannel[0] = 200;
    g_HighlightedRoi = 1;
    g_RoiInfoBoxShown = 0;
    g_DragRangeLow = 300, g_DragRangeHigh = 400;
    g_MarkStartsNewRoi = 1;
    const int presents = plotHost_.PresentCount();
    auto send = [](double code) {
      const double cmd[] = {code};
      AplotCommand(cmd);
    };
    g_RoiShadePointCount = 0;
    send(APLOT_SHADE_DRAG_RANGE);
    EXPECT_EQ(g_RoiShadePointCount > 0, bars == 0);
    send(APLOT_DRAW_ROI_INFO);
    EXPECT_EQ(g_RoiInfoBoxShown, bars == 0 ? 1 : 0);
    send(APLOT_COMMIT_ROI);
    // The drag range 300 to 400 lies clear of the ROI at 100 to 200, so a commit on a line display
    // adds a second one.
    EXPECT_EQ(g_RoiCount, bars == 0 ? 2 : 1);
    send(APLOT_DRAW_PEAK_FIT);
    // The erase works on bar displays too: a range over the whole first ROI deletes it.
    g_EraseTargetRoi = -1;
    g_DragRangeLow = 99, g_DragRangeHigh = 201;
    send(APLOT_ERASE_ROI_RANGE);
    // The range 99 to 201 encloses the ROI from 100 to 200. That leaves one of two on a line
    // display and none on a bar display, where the commit was refused.
    EXPECT_EQ(g_RoiCount, bars == 0 ? 1 : 0);
    EXPECT_EQ(plotHost_.PresentCount(), presents);  // nothing fitted under the cursor: nothing shown
  }
}

TEST_F(PlotEngineTest, RedrawWithAxesShowsThePictureTheAxesAndTheActivePage) {
  InitPlot();
  g_ActiveMainTab = 4;
  // Drops what InitPlot drew, so the single copy and the axis texts come from this call.
  Surface().Clear();
  RedrawPlotWithAxes();
  EXPECT_EQ(plotHost_.ShownTab(), 4);
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::BitBlt), 1u);
  const std::vector<std::string> texts = Surface().Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Counts"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Energy (keV)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1000"), texts.end());

  g_ActiveMainTab = 9;  // not a page: nothing is raised
  RedrawPlotWithAxes();
  EXPECT_EQ(plotHost_.ShownTab(), 4);
}

}  // namespace
