/*
 * Checks what is drawn around the traces: line markers, pens and colours, and the status text.
 * Markers reach the plot either through the wrapper, as parallel arrays, or through
 * UpdatePlotLineMarkers, which gathers them from the found-peak, calibration, overlay and nuclide
 * lists; both ways end in global marker arrays sorted by energy. Colours and pens are read from
 * the plot state, and the status text from the operations the recording picture keeps, which tests
 * clear when they want to see just the next drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "plot/PlotFixture.h"
#include "support/RecordingUpcalls.h"

namespace {

using platform::CanvasOp;
using platform::Pen;
using platform::PenStyle;
using platform::RGB;

class PlotDecorTest : public PlotFixture {
 protected:
  // Sends `count` markers through the wrapper.
  static void SetMarkers(const std::vector<double>& positions, const std::vector<int>& kinds,
                         const std::vector<std::string>& names = {}) {
    const size_t n = positions.size();
    std::vector<int> categories(n, 7), sources(n), searchPeaks(n);
    std::vector<std::string> texts1(n), texts2(n, "x");
    for (size_t i = 0; i < n; ++i) {
      // Sources and search peaks carry the sending index, so a sorted slot reveals which marker it
      // received: search peak 1998 is marker 998.
      sources[i] = static_cast<int>(i);
      searchPeaks[i] = 1000 + static_cast<int>(i);
      texts1[i] = i < names.size() ? names[i] : std::to_string(i);
    }
    SetPlotLineMarkers(static_cast<int>(n), positions, categories, texts1, texts2, kinds, sources, searchPeaks);
  }

  // Sends the colour command with the given background and fixed other colours.
  static void SetColours(platform::Colour background) {
    const double cmd[] = {APLOT_SET_COLORS, double(background), double(RGB(1, 1, 1)), double(RGB(2, 2, 2)),
                          double(RGB(4, 4, 4)), double(RGB(5, 5, 5)), double(RGB(6, 6, 6)), double(RGB(7, 7, 7)),
                          double(RGB(8, 8, 8)), double(RGB(9, 9, 9)), double(RGB(10, 10, 10)),
                          double(RGB(11, 11, 11))};
    AplotCommand(cmd);
  }
};

TEST_F(PlotDecorTest, MarkersAreKeptInEnergyOrderUpTo999) {
  InitPlot();
  std::vector<double> positions;
  for (int i = 0; i < 1200; ++i) positions.push_back(1200.0 - i);
  SetMarkers(positions, std::vector<int>(1200, 1));
  ASSERT_EQ(g_LineMarkerCount, 999);
  // The cut at 999 comes before the sort. Positions run down from 1200, so the first 999 sent end
  // at 202; sorted upwards, 202 moves to slot 0 and keeps its source 998.
  for (int i = 0; i < 999; ++i) ASSERT_EQ(g_LineMarkerXValues[i], 202.0 + i) << i;
  EXPECT_EQ(g_LineMarkerSources[0], 998);
  EXPECT_EQ(g_LineMarkerSearchPeaks[0], 1998);
  EXPECT_EQ(g_LineMarkerSearchPeaks[998], 1000);

  // Equal keys keep their order; keys of a million keV or more still fill their slots.
  SetMarkers({5e6, 300, 2e6, 300, 1e6}, {1, 2, 3, 3, 1}, {"a", "b", "c", "d", "e"});
  ASSERT_EQ(g_LineMarkerCount, 5);
  const std::string order[] = {"b", "d", "e", "c", "a"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_LineMarkerTexts1[i], order[i]) << i;
  EXPECT_EQ(g_LineMarkerKinds[1], 3);
}

TEST_F(PlotDecorTest, FoundPeaksAreSortedAndPlacedByTheirChannelsEnergy) {
  InitPlot();
  SetCalibration(0, 2);
  SetMarkers({100, 150, 250}, {4, 1, 1});  // the found peak at channel 100 is at 200 keV
  // Kind 4 carries a channel as its position, while kind 1 is taken as an energy. Sorting uses the
  // energies, so channel 100 x 2 = 200 keV falls between 150 and 250.
  EXPECT_EQ(g_LineMarkerKinds[1], 4);
  EXPECT_EQ(g_LineMarkerPositions[1], 100);
  EXPECT_EQ(g_LineMarkerXValues[1], 200);
  EXPECT_EQ(g_LineMarkerImageX[1], 120);  // 0.6 pixel per keV
  EXPECT_EQ(g_LineMarkerPixels[1], kLeft + 120);
  EXPECT_EQ(g_LineMarkerImageX[0], 90);
  EXPECT_EQ(g_PlotMarkersStale, 0);

  // A calibration change needs only the pixel recomputation to move it.
  SetCalibration(0, 3);
  g_PlotMarkersStale = 1;
  ShowPlot();
  // The marker stays in slot 1 although 300 keV now exceeds the 250 sent for slot 2: the
  // recomputation moves markers without sorting them again. A marker given as an energy, such as
  // slot 0, does not move.
  EXPECT_EQ(g_LineMarkerXValues[1], 300);
  EXPECT_EQ(g_LineMarkerImageX[1], 180);
  EXPECT_EQ(g_LineMarkerImageX[0], 90);
}

TEST_F(PlotDecorTest, ChoosingColoursLeavesPresentationModeAndSetsTheTextColour) {
  UpcallLog log;
  InitPlot();
  g_PresentationMode = 1;
  RedrawPlot();
  EXPECT_EQ(g_AplotState.backgroundColor, RGB(255, 255, 255));
  EXPECT_EQ(g_AplotState.penPlot1.colour, RGB(0, 0, 0));
  EXPECT_EQ(g_AplotState.penNoneLine, (Pen{PenStyle::Solid, 3, RGB(200, 0, 0)}));

  struct Case {
    platform::Colour background, text;
    int dark;
  } cases[] = {{RGB(255, 255, 255), RGB(0, 0, 0), 0}, {RGB(0, 0, 0), RGB(255, 255, 255), 1}};
  for (const Case& c : cases) {
    log.Clear();
    SetColours(c.background);
    EXPECT_EQ(log.Calls(), std::vector<std::string>{"RecordUndoStep 16"});
    EXPECT_EQ(g_PresentationMode, 0);
    EXPECT_EQ(g_DarkBackground, c.dark);
    EXPECT_EQ(g_AplotState.backgroundColor, c.background);
    EXPECT_EQ(g_ColorPrefs[kColorPrefBackgroundInEffect], c.background);
    EXPECT_EQ(g_AplotState.penPlot1.colour, RGB(1, 1, 1));
    EXPECT_EQ(g_AplotState.penCalibLine, (Pen{PenStyle::Solid, 2, RGB(4, 4, 4)}));
    EXPECT_EQ(g_ColorPrefs[kColorPrefSearchLine], RGB(11, 11, 11));
    EXPECT_EQ(g_AplotState.labelColor, RGB(10, 10, 10));
    ShowPlotStatusText("status " + std::to_string(c.dark));
    const auto& ops = Picture().Ops();
    const auto text = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOp& op) {
      return op.kind == CanvasOp::Kind::TextOut;
    });
    ASSERT_NE(text, ops.rend());
    EXPECT_EQ(text->textColour, c.text);
  }
  g_Busy = 1;  // inside another operation: no undo step
  log.Clear();
  SetColours(RGB(0, 0, 0));
  EXPECT_TRUE(log.Calls().empty());
}

TEST_F(PlotDecorTest, CategoryPensFollowTheChannelWidthAndPresentation) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 10.0));
  struct Case {
    double span;
    int presentation;
    int none, veryWeak, weak, strong, library;
    PenStyle veryWeakStyle;
  } cases[] = {
      {1000, 0, 2, 1, 2, 2, 2, PenStyle::Dot},  {100000, 0, 1, 1, 1, 2, 1, PenStyle::Dot},
      {1000, 1, 3, 1, 3, 3, 3, PenStyle::Dash}, {100000, 1, 2, 1, 2, 2, 2, PenStyle::Dash},
  };
  // A channel is 0.6 pixel wide at a span of 1000 and 0.006 at 100000, where pens get thinner.
  // Presentation mode thickens the none, weak and library pens by one pixel at both spans, but the
  // strong pen just at the short span. The very weak pen stays at 1 and changes from dots to
  // dashes.
  for (const Case& c : cases) {
    g_PresentationMode = c.presentation;
    g_PlotXMin = 0, g_PlotXMax = c.span;
    SetPlotXRange(0, c.span);
    double record[kPlotDataRecordSize] = {2};
    SetPrimaryPlotData(record);
    const AplotState& s = g_AplotState;
    EXPECT_EQ(s.penNoneLine.width, c.none) << c.span << " " << c.presentation;
    EXPECT_EQ(s.penVeryWeakLine.width, c.veryWeak);
    EXPECT_EQ(s.penVeryWeakLine.style, c.veryWeakStyle);
    EXPECT_EQ(s.penWeakLine.width, c.weak);
    EXPECT_EQ(s.penStrongLine.width, c.strong);
    EXPECT_EQ(s.penLibraryLine.width, c.library);
    EXPECT_EQ(g_PlotScreenPens[kScreenPenCalibLine3].width, 3);
    EXPECT_EQ(g_PlotScreenPens[kScreenPenWeakLine], s.penWeakLine);
    EXPECT_EQ(s.penCalibLine.colour, c.presentation ? RGB(0, 128, 0) : g_ColorPrefs[kColorPrefCalibLine]);
  }
}

TEST_F(PlotDecorTest, AStatusTextWiderThanThePictureSplitsAtItsLastBlank) {
  InitPlotBox(0, 0, 99, 50, 0);  // 95 pixels for the text: 14 characters of 6.6 pixels at 9 points
  const int h = platform::RecordingCanvas::MeasureText(g_AplotState.statusFont, "x").cy;
  // The picture is five rows taller than the 51-row box, hence 56. Rows are placed up from its
  // bottom: one text height plus 6 for the lower row, another text height for the upper.
  const int lower = 56 - h - 6, upper = 56 - 2 * h - 6;
  // In the second case the cut falls on the blank after 14 characters, and that blank opens the
  // second row. Where no usable blank exists the lower row takes the whole text, even if it is
  // wider than the picture.
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, int>> rows;
  } cases[] = {
      {"short", {{"short", lower}}},
      {"aaaa bbbb cccc dddd eeee", {{"aaaa bbbb cccc", upper}, {" dddd eeee", lower}}},
      // No blank from character 10 on: the first row stays empty.
      {"aa bb cccccccccccccccccccc", {{"", upper}, {"aa bb cccccccccccccccccccc", lower}}},
      {"xxxxxxxxxxxxxxxxxxxxxxxxx", {{"", upper}, {"xxxxxxxxxxxxxxxxxxxxxxxxx", lower}}},
  };
  for (const Case& c : cases) {
    // Without this the previous case's text would be blanked first, and the blanks would be
    // recorded as extra rows.
    g_StatusTextShown = 0;
    Picture().Clear();
    ShowPlotStatusText(c.text);
    std::vector<std::pair<std::string, int>> rows;
    for (const CanvasOp& op : Picture().Ops()) {
      if (op.kind != CanvasOp::Kind::TextOut) continue;
      rows.emplace_back(op.text, op.points[0].y);
      EXPECT_EQ(op.points[0].x, 5);
    }
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

TEST_F(PlotDecorTest, ANewStatusTextBlanksTheOldOneFirst) {
  InitPlot();
  ShowPlotStatusText("first text");
  Picture().Clear();
  ShowPlotStatusText("first text");  // the same text: drawn again without blanking
  EXPECT_EQ(Picture().Texts(), std::vector<std::string>{"first text"});
  Picture().Clear();
  ShowPlotStatusText("second");
  const std::vector<std::string> texts = Picture().Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].find_first_not_of(' '), std::string::npos);
  // The blanks must be wider than the old text, since the shorter new one would leave its end
  // visible.
  EXPECT_GT(platform::RecordingCanvas::MeasureText(g_AplotState.statusFont, texts[0]).cx,
            platform::RecordingCanvas::MeasureText(g_AplotState.statusFont, "first text").cx);
  EXPECT_EQ(texts[1], "second");
  for (const CanvasOp& op : Picture().Ops()) {
    if (op.kind == CanvasOp::Kind::TextOut) {
      // Blanks erase because the text background is painted; in transparent mode they would leave
      // the old letters standing.
      EXPECT_EQ(op.backgroundMode, platform::BackgroundMode::Opaque);
    }
  }
}

class LineMarkerCollection : public PlotDecorTest {
 protected:
  void SetUp() override {
    // The base set-up resets the stores, so the plot box has to be laid out after it.
    PlotDecorTest::SetUp();
    InitPlot();
  }
  static void AddFoundPeak(double channel, int kind, int source = -1) {
    // Appends at the current count, so the list must still have a free slot below
    // kFoundPeakCapacity. Clearing the slot next removes what an earlier peak left in the other
    // fields.
    FoundPeak& peak = g_FoundPeaks[g_FoundPeakCount++];
    peak = FoundPeak{};
    peak.position = channel;
    peak.kind = kind;
    peak.source = source;
  }
  static int MarkerAt(double position) {
    for (int i = 0; i < g_LineMarkerCount; ++i) {
      // Found peaks keep a channel as position and an energy as X value, so either may match. The
      // comparison is exact, the first match wins, and -1 means none.
      if (g_LineMarkerPositions[i] == position || g_LineMarkerXValues[i] == position) return i;
    }
    return -1;
  }
};

TEST_F(LineMarkerCollection, EachFoundListKindGetsItsTexts) {
  AddFoundPeak(100, 4, 7);
  AddFoundPeak(200, 5);
  AddFoundPeak(300, 6);
  AddFoundPeak(400, 4);
  AddFoundPeak(500, 4);
  g_CalibrationPoints.count = 2;
  g_CalibrationPoints.channels[0] = 400;        // a calibration point on a plain found peak
  g_CalibrationPoints.channels[1] = 500.0001;   // close is not enough
  g_HoveredFoundPeak = 1;
  UpdatePlotLineMarkers();
  ASSERT_EQ(g_LineMarkerCount, 5);
  struct Expect {
    double channel;
    int kind, category;
    const char *text1, *text2;
    int source, searchPeak;
  } expected[] = {{100, 4, 7, "Peak", "Found", 0, 7},
                  {200, 5, 8, "User", "Line", 1, -1},
                  {300, 6, 5, "Calib", "Line", 2, -1},
                  {400, 6, 5, "Calib", "Line", 3, -1},
                  {500, 4, 7, "Peak", "Found", 4, -1}};
  // The peaks were added in rising channel order under the identity calibration, so sorting leaves
  // slot and list index equal. The expected source is that list index; the search peak is the
  // source number given to the peak, -1 by default.
  for (int i = 0; i < 5; ++i) {
    const Expect& e = expected[i];
    EXPECT_EQ(g_LineMarkerPositions[i], e.channel);
    EXPECT_EQ(g_LineMarkerKinds[i], e.kind) << e.channel;
    EXPECT_EQ(g_LineMarkerValues[i], e.category) << e.channel;
    EXPECT_EQ(g_LineMarkerTexts1[i], e.text1) << e.channel;
    EXPECT_EQ(g_LineMarkerTexts2[i], e.text2) << e.channel;
    EXPECT_EQ(g_LineMarkerSources[i], e.source) << e.channel;
    EXPECT_EQ(g_LineMarkerSearchPeaks[i], e.searchPeak) << e.channel;
  }
  // The pointer leaves the user line: it is a plain peak-search marker again.
  g_HoveredFoundPeak = -1;
  UpdatePlotLineMarkers();
  EXPECT_EQ(g_LineMarkerValues[1], 7);
}

TEST_F(LineMarkerCollection, LaterSourcesAreCutFirstAt999) {
  for (int i = 0; i < kFoundPeakCapacity; ++i) AddFoundPeak(1 + i * 0.5, 4);
  g_ShownCalibLines.count = 100;
  for (int i = 0; i < 100; ++i) g_ShownCalibLines.lines[i] = {2000.0 + i, "Cs-137", "661"};
  g_OverlayLines.count = 500;
  for (int i = 0; i < 500; ++i) g_OverlayLines.lines[i] = {3000.0 + i, 1 + i % 4, 4, "Co-60", "1332"};
  g_NuclideMarkerPlotList.count = 10;
  for (int i = 0; i < 10; ++i) g_NuclideMarkerPlotList.markers[i] = {4000.0 + i, "K-40", "1461"};
  UpdatePlotLineMarkers();
  ASSERT_EQ(g_LineMarkerCount, 999);
  int kinds[7] = {};
  for (int i = 0; i < g_LineMarkerCount; ++i) ++kinds[g_LineMarkerKinds[i]];
  EXPECT_EQ(kinds[4], 600);
  EXPECT_EQ(kinds[1], 100);
  EXPECT_EQ(kinds[2], 299);
  EXPECT_EQ(kinds[3], 0);
  const int shown = MarkerAt(2000);
  ASSERT_GE(shown, 0);
  EXPECT_EQ(g_LineMarkerValues[shown], 5);
  EXPECT_EQ(g_LineMarkerTexts1[shown], "Cs-137");
  const int overlay = MarkerAt(3001);
  ASSERT_GE(overlay, 0);
  // The overlay line at 3001 has i = 1, so its category is 1 + 1 % 4 = 2, taken from the line
  // itself.
  EXPECT_EQ(g_LineMarkerValues[overlay], 2);

  g_FoundPeakCount = 0;
  g_OverlayLines.count = 0;
  UpdatePlotLineMarkers();
  // Without found peaks and overlay lines the remaining 100 + 10 markers fit. The marker at 4003
  // is the fourth of its own list, so its source is 3, not its slot in the merged arrays.
  ASSERT_EQ(g_LineMarkerCount, 110);
  const int library = MarkerAt(4003);
  ASSERT_GE(library, 0);
  EXPECT_EQ(g_LineMarkerKinds[library], 3);
  EXPECT_EQ(g_LineMarkerValues[library], 6);
  EXPECT_EQ(g_LineMarkerSources[library], 3);
  EXPECT_EQ(g_LineMarkerTexts2[library], "1461");
}

}  // namespace
