// The vertical marker line, its read-out, the Marker Line Calculator, the companion lines, and the
// other steps at the end of the draw: page overlays, frame and sigma strip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plot/DrawFixture.h"
#include "plot/PlotMarkerLine.h"

namespace {

using platform::Point;

// The calculator as a recording fake.
class FakeCalculator : public MarkerCalculatorView {
 public:
  // The fields and boxes are keyed by control id, so a second write replaces the first: the maps
  // hold the state after the last draw, not the sequence of calls.
  void SetFieldText(int id, const std::string& text) override { fields[id] = text; }
  void EnableCheckBox(int id, bool enabled) override { boxes[id] = enabled; }
  void Refresh() override { ++refreshes; }
  std::map<int, std::string> fields;
  std::map<int, bool> boxes;
  int refreshes = 0;
};

// DrawFixture's SetUp has to run before InitPlot. Each test then starts with the marker line on
// and the fake attached, and picks its own marker channel and companion switches.
class PlotMarkerLineTest : public DrawFixture {
 protected:
  // The height the marker line covers in the live picture: the box plus six rows below it.
  // Recorded rows count from the top of the box, so lines run from 0 to kH.
  static constexpr int kH = kBottom - kTop + 6;

  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    g_MarkerLineOn = 1;
    PlotInput().markerCalculator = &calculator_;
  }
  void TearDown() override {
    // The pointer is to a member of this fixture, which gtest destroys after TearDown. Clearing it
    // first keeps PlotInput() from holding a dangling pointer.
    PlotInput().markerCalculator = nullptr;
    DrawFixture::TearDown();
  }

  FakeCalculator calculator_;
};

TEST_F(PlotMarkerLineTest, AMarkerAt662KeVWithItsScatterAndComptonLines) {
  ShowSpectrum(3000, 12, 3000);  // 0.2 pixel per keV
  g_MarkerChannel = 661.7;
  g_ShowScatterLine = g_ShowComptonEdgeLine = g_ShowSingleEscapeSourceLine = 1;
  g_ShowSingleEscapeLine = g_ShowDoubleEscapeLine = 1;  // E <= 1022: not drawn
  g_PlotBoxLeft = kLeft;
  // Earlier refreshes must not count: the check further down expects exactly one for the single
  // Draw that follows.
  calculator_.refreshes = 0;
  const std::vector<Op> ops = Draw();
  EXPECT_DOUBLE_EQ(g_MarkerEnergy, 661.7);
  // 661.7 keV x 0.2 is 132.34, cut to 132. The global includes the left edge of the box, while the
  // recorded ops count columns from the box itself.
  EXPECT_EQ(g_MarkerPixel, kLeft + 132);
  // The line, white on the dark background, and the cross at 12 counts (row 400 - 4).
  const int line = FirstIndex(ops, VerticalAt(132, 0, kH));
  // This must be an ASSERT: a negative index cast to size_t would read far outside the vector on
  // the next line.
  ASSERT_GE(line, 0);
  EXPECT_EQ(ops[static_cast<size_t>(line)].pen, g_AplotState.penWhite);
  EXPECT_GE(FirstIndex(ops, [](const Op& op) {
              return op.kind == Kind::LineTo && op.points[0] == Point{129, 393} && op.points[1] == Point{136, 400};
            }),
            0);
  const Op* channel = TextOp(ops, " Chan: 662");
  ASSERT_NE(channel, nullptr);
  // The text starts four pixels right of the line at 132, and the three rows of the read-out are
  // 13 pixels apart: 27, 40, 53.
  EXPECT_EQ(channel->points[0], (Point{136, 27}));
  EXPECT_EQ(channel->backgroundColour, platform::RGB(127, 0, 127));
  EXPECT_EQ(TextOp(ops, " Cnts:  12")->points[0], (Point{136, 40}));
  EXPECT_EQ(TextOp(ops, " 661.7 keV")->points[0], (Point{136, 53}));

  // Companion lines: back-scatter at 184.3 keV, Compton edge at 477.4 keV, S.E. source at 1172.7.
  struct Companion {
    std::string name, energy;
    // The energy x 0.2, cut to a whole pixel: 36.86 gives 36 and 234.54 gives 234. The energy text
    // rounds instead, so 1172.7 reads 1173.
    int column;
  } companions[] = {{" B.S.      ", " 184 keV", 36}, {" Compton Edge", " 477 keV", 95}, {" S.E. Source", " 1173 keV", 234}};
  for (const Companion& c : companions) {
    const Op* name = TextOp(ops, c.name);
    ASSERT_NE(name, nullptr) << c.name;
    EXPECT_EQ(name->points[0], (Point{c.column + 4, 27}));
    EXPECT_EQ(TextOp(ops, c.energy)->points[0], (Point{c.column + 4, 40}));
    const int at = FirstIndex(ops, VerticalAt(c.column, 0, kH));
    ASSERT_GE(at, 0) << c.name;
    EXPECT_EQ(ops[static_cast<size_t>(at)].pen, g_AplotState.penWhiteDotted);
    EXPECT_EQ(ops[static_cast<size_t>(at)].backgroundColour, platform::RGB(127, 0, 127));
  }
  EXPECT_EQ(TextOp(ops, " S.E.          "), nullptr);
  EXPECT_EQ(TextOp(ops, " D.E.          "), nullptr);

  // The calculator: eight fields, escapes "NA" below 1022 keV, the boxes enabled.
  const std::map<int, std::string> fields = {
      {kCalculatorMarkerEnergyEdit, " 661.7 keV"},       {kCalculatorScatterEdit, " 184.3 keV"},
      {kCalculatorSingleEscapeEdit, "NA"},               {kCalculatorDoubleEscapeEdit, "NA"},
      {kCalculatorSingleEscapeSourceEdit, " 1172.7 keV"}, {kCalculatorDoubleEscapeSourceEdit, " 1683.7 keV"},
      {kCalculatorSumPeakEdit, " 1323.4 keV"},           {kCalculatorComptonEdgeEdit, " 477.4 keV"}};
  // The values follow from 661.7: scatter through 180 degrees leaves 661.7 / (1 + 2 x 661.7 / 511)
  // = 184.3, and the Compton edge is the remaining 477.4. The source fields add 511 and 1022, and
  // the sum peak doubles the energy. Comparing whole maps also catches a text sent to an
  // unexpected id.
  EXPECT_EQ(calculator_.fields, fields);
  EXPECT_EQ(calculator_.boxes.size(), 7u);
  for (const auto& [id, enabled] : calculator_.boxes) EXPECT_TRUE(enabled) << id;
  EXPECT_EQ(calculator_.refreshes, 1);
  // Any other angle names the scatter line " Scatter   ".
  g_ScatterAngle = 90;
  EXPECT_NE(TextOp(Draw(), " Scatter   "), nullptr);
}

// The escape lines lie 511 and 1022 keV below the marker. At 0.2 pixel per keV, 2103.5 falls on
// 420.7 and 1592.5 on 318.5, both cut to whole pixels, and the text stands four pixels further
// right.
TEST_F(PlotMarkerLineTest, HighEnergyMarkersGetTheirEscapeLines) {
  ShowSpectrum(3000, 12, 3000);
  g_MarkerChannel = 2614.5;
  g_ShowSingleEscapeLine = g_ShowDoubleEscapeLine = 1;
  const std::vector<Op> ops = Draw();
  EXPECT_EQ(TextOp(ops, " S.E.          ")->points[0].x, 420 + 4);  // 2103.5 keV
  EXPECT_EQ(TextOp(ops, " D.E.          ")->points[0].x, 318 + 4);  // 1592.5 keV
  EXPECT_EQ(calculator_.fields[kCalculatorSingleEscapeEdit], " 2103.5 keV");
}

TEST_F(PlotMarkerLineTest, TheCountsReadOutFollowsTheValue) {
  struct Case {
    double counts;
    std::string text;
  } cases[] = {{12.0, " Cnts:  12"},      {12.5, " Cnts:  12.5"},    {0.5, " Cnts:  0.50"},
               {0.05, " Cnts:  0.050"},   {0.005, " Cnts:  0.0050"}, {-0.5, " Cnts:  -0.5000"},
               {0.0, " Cnts:  0"}};
  // Whole values, 0 included, show no decimals. Otherwise smaller values get more: one for 12.5,
  // two for 0.5, three for 0.05, four for 0.005. The negative -0.5 is treated like the smallest
  // values and gets four.
  for (const Case& c : cases) EXPECT_EQ(plotdetail::MarkerReadoutTexts(5, c.counts, 5).counts, c.text);
  // Through the draw: the rounded channel's value.
  std::vector<double> values(1000, 3.0);
  // Channel 10.5 rounds up to 11. The neighbours hold 3.0, so reading channel 10 instead would
  // show a different count.
  values[11] = 0.05;
  LoadPrimary(values);
  g_MarkerChannel = 10.5;
  EXPECT_NE(TextOp(Draw(), " Cnts:  0.050"), nullptr);
}

// Channel 10.5 reads 11 on a line trace but 10 with bars. A negative channel is held at 0, and
// 1024 is one past the last of the 1024 channels, so it reads "NA".
TEST_F(PlotMarkerLineTest, TheRoundedChannel) {
  LoadPrimary(std::vector<double>(1024, 7.0));
  g_PrimaryChannelCount = 1024;
  struct Case {
    double channel;
    int bars;
    std::string text;
  } cases[] = {{10.5, 0, " Chan: 11"}, {10.5, 1, " Chan: 10"}, {-3, 0, " Chan: 0"}, {1024, 0, " Chan: NA"}};
  for (const Case& c : cases) {
    g_PrimaryBarDisplay = c.bars;
    g_MarkerChannel = c.channel;
    g_MarkerEnergy = 0;  // the last draw's energy decides whether the line is drawn
    const std::vector<Op> ops = Draw();
    EXPECT_NE(TextOp(ops, c.text), nullptr) << c.channel;
    // Past the last channel the count is 0.
    if (c.channel == 1024) {
      EXPECT_NE(TextOp(ops, " Cnts:  0"), nullptr);
    }
  }
}

// The X axis runs to 70000, so 40000 and 65534 lie inside the window yet past the 32768 channels.
// 1e12 is outside both and too large for a 32-bit integer. The last two cases use a log axis,
// where the count of 0 has no logarithm.
TEST_F(PlotMarkerLineTest, AMarkerFarPastTheValuesHeldDrawsSafely) {
  g_PrimaryChannelCount = 32768;
  ShowSpectrum(32768, 5, 70000);
  struct Case {
    double channel;
    int logY;
  } cases[] = {{40000, 0}, {65534, 1}, {1e12, 1}};
  for (const Case& c : cases) {
    SetPlotYRange(1, 1000, c.logY);
    g_AplotState.logY = c.logY;
    g_MarkerChannel = c.channel;
    const std::vector<Op> ops = Draw();
    EXPECT_NE(TextOp(ops, " Chan: NA"), nullptr);
    EXPECT_NE(TextOp(ops, " Cnts:  0"), nullptr);
  }
}

TEST_F(PlotMarkerLineTest, TheChannelAxisShowsTwoLinesAndNoCompanions) {
  g_StoredCalibrationChoice = 0;
  g_MarkerChannel = 661.7;
  g_ShowScatterLine = g_ShowComptonEdgeLine = 1;
  const std::vector<Op> ops = Draw();
  EXPECT_NE(TextOp(ops, " Chan: 662"), nullptr);
  EXPECT_EQ(TextOp(ops, " 661.7 keV"), nullptr);
  EXPECT_EQ(TextOp(ops, " B.S.      "), nullptr);
  for (const auto& [id, text] : calculator_.fields) EXPECT_EQ(text, "NA") << id;
  // The loop above would pass on an empty map, so this check proves that all eight fields were
  // written.
  EXPECT_EQ(calculator_.fields.size(), 8u);
  for (const auto& [id, enabled] : calculator_.boxes) EXPECT_FALSE(enabled) << id;
}

TEST_F(PlotMarkerLineTest, NearTheRightEdgeTheReadOutGoesLeftOfTheLine) {
  g_MarkerChannel = 950;  // column 570: 570 + 65 passes the box width 600
  const std::vector<Op> ops = Draw();
  // The longest text, " 950.0 keV", has 10 characters: 55 pixels left of the line.
  EXPECT_EQ(TextOp(ops, " Chan: 950")->points[0].x, 570 - 55);
}

TEST_F(PlotMarkerLineTest, PresentationModeDrawsThreePixelLinesAndBlackOnPink) {
  g_PresentationMode = 1;
  g_MarkerChannel = 500;
  g_ShowSumPeakLine = 1;
  const std::vector<Op> ops = Draw();
  // 500 keV is column 300, and its sum peak at 1000 keV is column 600, the right edge of the box.
  // A three-pixel line is recorded as three neighbouring verticals, so one lies at 601.
  for (int x : {299, 300, 301, 599, 600, 601}) EXPECT_GE(FirstIndex(ops, VerticalAt(x, 0, kH)), 0) << x;
  const Op* channel = TextOp(ops, " Chan: 500");
  EXPECT_EQ(channel->textColour, platform::RGB(0, 0, 0));
  EXPECT_EQ(channel->backgroundColour, platform::RGB(255, 128, 255));
}

TEST_F(PlotMarkerLineTest, TheSigmaStripHasItsLinesAndFrame) {
  // With no calculator attached the draw must still complete.
  PlotInput().markerCalculator = nullptr;
  g_SigmaStripShown = 1;
  g_SigmaStripTop = 470, g_SigmaStripBottom = 530;
  // SetUp's InitPlot ran before the strip was switched on. This call runs with the strip's rows
  // set, before its picture is fetched below.
  InitPlot();
  g_MarkerChannel = 500;
  g_ShowSumPeakLine = 1;
  auto& strip = static_cast<platform::RecordingCanvas&>(*g_AplotState.sigmaPicture);
  strip.Clear();
  Draw();
  const std::vector<Op>& ops = strip.Ops();
  // The background fill has to come first, as a later one would cover the lines checked below.
  EXPECT_EQ(ops.front().kind, Kind::FillRect);
  EXPECT_GE(FirstIndex(ops, VerticalAt(300, 0, 60)), 0);  // the marker line
  EXPECT_GE(FirstIndex(ops, VerticalAt(600, 0, 60)), 0);  // the sum-peak companion
  EXPECT_GE(FirstIndex(ops, [](const Op& op) {
              return op.kind == Kind::LineTo && op.points[0] == Point{0, 30} && op.points[1] == Point{600, 30};
            }),
            0);  // the zero line
  EXPECT_EQ(ops.back().points[1], (Point{0, 0}));  // the frame closes last
}

TEST_F(PlotMarkerLineTest, ThePageOverlaysOnlyOnTheirPages) {
  g_MarkerLineOn = 0;
  g_FinderPageResultShown = 1;
  g_FinderPageSummary[0] = 1;
  g_FinderPageSummary[1] = 1;
  g_FinderPageRegions[0] = SearchRegion{100, 120, 100, 0, 10, 0, 0, 0};
  g_FinderPagePeaks[0].centroid = 110;
  g_FinderPagePeaks[0].height = 50;
  g_FinderPagePeaks[0].fwhm = 4;
  g_FinderPagePeakRegion[0] = 0;
  // The finder result stays the same for both draws and only the active tab changes, so the tab
  // alone decides whether the overlays appear.
  for (int tab : {5, 0}) {
    g_ActiveMainTab = tab;
    const std::vector<Op> ops = Draw();
    const std::vector<const Op*> continua = All(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penBlue2));
    const std::vector<const Op*> peaks = All(ops, OfKindWithPen(Kind::Polyline, g_AplotState.penRed2));
    ASSERT_EQ(continua.size(), tab == 5 ? 1u : 0u);
    ASSERT_EQ(peaks.size(), tab == 5 ? 1u : 0u);
    if (tab != 5) continue;
    EXPECT_EQ(continua[0]->points.size(), 101u);  // 100 .. 120 in steps of 0.2
    EXPECT_EQ(continua[0]->points[0], (Point{60, 396}));
    // Point 50 of the 0.2 steps is X 110, column 66 at 0.6 pixel per keV. The continuum's 10
    // counts plus the height of 50 make 60, which is 24 rows at 0.4 row per count.
    EXPECT_EQ(peaks[0]->points[50], (Point{66, 400 - 24}));  // 60 counts at the centroid
  }
}

}  // namespace
