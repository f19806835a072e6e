/*
 * Runs the chart engine against recording canvases and checks axis steps, labels, curve points,
 * notices and title texts. Tests that plot fill the sample stores, set the box, then the Y and X
 * ranges, and send the plot command; one test breaks this order on purpose to see the messages.
 * Results are read from the engine's point lists, from the picture it draws into, or from the
 * surface of the window that picture is copied to. The engine keeps its box and ranges between
 * calls, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartAxes.h"
#include "charts/ChartEngine.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "platform/RecordingCanvas.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using platform::CanvasOp;
using platform::Point;
using platform::RecordingCanvas;

class ChartEngineTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ResetChartEngine();
    ChartLookNow() = ChartLook{};
    // The engine reaches its window through this global table. The entry has to be taken out again
    // in TearDown, because the table outlives host_.
    ChartsUpcallTable().chartWindow = &host_;
  }
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    ChartTest::TearDown();
  }
  // N samples on the loaders' axis with the totals given (sample 0 a copy of sample 1).
  static void Samples(const std::vector<double>& gamma, const std::vector<double>& neutron = {}) {
    g_ChartSampleCount = static_cast<int>(gamma.size());
    for (int s = 0; s <= g_ChartSampleCount; ++s) {
      // Samples 0 and 1 both read entry 0, and sample 3 reads entry 2. Samples beyond the end of
      // the neutron list get 0.
      const size_t k = static_cast<size_t>(std::max(s, 1) - 1);
      g_ChartSampleX.Set(s, s);
      g_ChartGammaTotal.Set(s, gamma[k]);
      g_ChartNeutronTotal.Set(s, k < neutron.size() ? neutron[k] : 0.0);
    }
  }
  static void Plot() {
    const double cmd[1] = {CHART_PLOT};
    AplotChartCommand(cmd);
  }
  // The cast relies on the engine having a picture, so a box must be set and something drawn
  // first.
  const RecordingCanvas& Picture() const { return static_cast<const RecordingCanvas&>(*ChartPicture()); }

  RecordingChartWindow host_{platform::Size{900, 306}};
};

TEST(ChartAxesTicks, XSteps) {
  // The ticks include both ends where they fit: 0 to 35 by 5 gives 8. With 150000 and a step of
  // 20000 the last tick is 140000, which also makes 8.
  struct Case {
    double xmin, xmax, step;
    size_t majors;
  } cases[] = {{0, 35, 5, 8}, {0, 150000, 20000, 8}, {0, 7.5, 1, 8}, {3, 10, 1, 8}, {0, 400000, 80000, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChartXStep(c.xmin, c.xmax), c.step) << c.xmax;
    EXPECT_EQ(ChartXTicks(c.xmin, c.xmax, c.step).size(), c.majors) << c.xmax;
  }
  const std::vector<double> minor = ChartXMinorTicks(0, 35, 5);
  // Minor ticks stand at every half step and include the places of the major ones: 0, 2.5, 5 up to
  // 35 makes 15.
  ASSERT_EQ(minor.size(), 15u);
  EXPECT_EQ(minor[1], 2.5);
  // Ticks are multiples of the step, so an axis that starts at 12 has its first one at 15.
  EXPECT_EQ(ChartXTicks(12, 35, 5).front(), 15.0);
  EXPECT_EQ(ChartXLabel(20000), "20000");
}

TEST(ChartAxesTicks, YStepsAndLabels) {
  // No tick is set at 0, so the first label is the step itself. The step also decides the
  // decimals: 0.5 gives "3.0" and 0.01 gives "0.05". In the last row 50000 is still written out
  // while 3e5 takes an exponent.
  struct Case {
    double ymax, step;
    const char* firstLabel;
    const char* lastLabel;
  } cases[] = {
      {1100, 200, "200", "1000"},
      {0.05, 0.01, "0.01", "0.05"},
      {0.005, 0.001, "0.001", "0.005"},
      {3, 0.5, "0.5", "3.0"},
      {1e10, 2e9, "2.0e+9", "1e+10"},
      {3e5, 50000, "50000", "3.0e+5"},
  };
  for (const Case& c : cases) {
    const double step = ChartYStep(0, c.ymax);
    EXPECT_DOUBLE_EQ(step, c.step) << c.ymax;
    const std::vector<double> ticks = ChartYTicks(c.ymax, step);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ChartYLabel(ticks.front(), step), c.firstLabel) << c.ymax;
    EXPECT_EQ(ChartYLabel(ticks.back(), step), c.lastLabel) << c.ymax;
  }
}

// The waterfall's record axis: few enough labels for the image's height, record 1 labelled
// when the window starts there.
TEST(ChartAxesTicks, WaterfallRecordSteps) {
  // Over a height of 166, four records still get a label each, and a fifth raises the step to 2.
  const struct {
    int records, height, step;
  } steps[] = {{7, 166, 2}, {4, 166, 1}, {5, 166, 2}, {200, 400, 20}, {200, 600, 20}, {2000, 400, 175}};
  for (const auto& c : steps) {
    EXPECT_EQ(WaterfallYStep(c.records, c.height), c.step) << c.records << " records over " << c.height;
  }
  EXPECT_EQ(WaterfallYTicks(0.5, 7.5, 1), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  // Record 1 is added to the multiples of 20. The window from 30.5 below does not hold it, so only
  // multiples remain there.
  EXPECT_EQ(WaterfallYTicks(0.5, 60.5, 20), (std::vector<double>{1, 20, 40, 60}));
  EXPECT_EQ(WaterfallYTicks(30.5, 80.5, 20), (std::vector<double>{40, 60, 80}));
  // A million records at step 1 would give a million ticks; the list stops at 100.
  EXPECT_EQ(WaterfallYTicks(0.5, 1e6, 1).size(), 100u);
}

TEST_F(ChartEngineTest, ExponentLabelsDropOnlyLeadingZerosOfTheExponent) {
  struct Case {
    double tick;
    const char* label;
  } cases[] = {{1e5, "1.0e+5"},   {1.2e10, "1.2e+10"}, {2e-9, "2.0e-9"},   {1e15, "1.0e+15"},
               {1e-12, "1.0e-12"}, {3e-4, "3.0e-4"},   {1e10, "1e+10"}};
  for (const Case& c : cases) EXPECT_EQ(ChartYLabel(c.tick, 1e-4), c.label) << c.tick;
  // Over the whole range the label reads back as its tick, with no zero after the sign.
  for (int k = -12; k <= 15; ++k) {
    // The step of 1e-4 passed below brings out the exponent form even for 1.5 itself, so every
    // label of this loop has an 'e' to look for.
    const double tick = 1.5 * std::pow(10.0, k);
    const std::string label = ChartYLabel(tick, 1e-4);
    const size_t e = label.find('e');
    ASSERT_NE(e, std::string::npos) << label;
    // For k = 0 the exponent's only digit is a zero, so that label is exempt. Otherwise e + 2 is
    // the first digit after the sign.
    if (k != 0) {
      EXPECT_NE(label[e + 2], '0') << label;
    }
    EXPECT_EQ(std::stoi(label.substr(e + 1)), k) << label;
    EXPECT_EQ(label.substr(0, e), "1.5") << label;
  }
}

TEST_F(ChartEngineTest, SampleAtXOnTheLoadersAxis) {
  Samples(std::vector<double>(10, 1.0));
  // Sample s covers x from s - 1 to s, so the result is x + 1. Far to the right it stops at 11,
  // one past the last of the 10 samples; -0.5 is passed on as 0.5.
  struct Case {
    double x, sample;
  } cases[] = {{2.5, 3.5}, {10, 11}, {-0.5, 0.5}, {0, 1}, {9.99, 10.99}, {1e9, 11}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SampleAtX(c.x), c.sample) << c.x;
}

TEST_F(ChartEngineTest, ThreeSamplesDrawAsSteps) {
  Samples({10, 20, 30});
  InitChartBox(0, 0, 300, 100);  // 100 pixels per sample, one pixel per count
  SetChartYRange(0, 100, 0);
  SetChartXRange(0, 3);
  Plot();
  // Each sample gives two points, its left and right end at one height, and y is 100 minus the
  // count. Sample 2 with 20 counts runs from (100, 80) to (200, 80). Sample 0 has no width, so
  // both its points lie at x = 0.
  const std::vector<std::pair<int, int>> expected = {{0, 90},   {0, 90},   {0, 90},   {100, 90},
                                                     {100, 80}, {200, 80}, {200, 70}, {300, 70}};
  std::vector<std::pair<int, int>> points;
  for (const Point& p : ChartGammaPoints()) points.emplace_back(p.x, p.y);
  EXPECT_EQ(points, expected);
  EXPECT_EQ(ChartXAxisTicks().step, 1.0);
  EXPECT_EQ(ChartYAxisTicks().labels.front(), "20");
}

TEST_F(ChartEngineTest, CommandsOutOfOrderAreReported) {
  ScriptedHostGuard host;
  Plot();  // no box
  Samples({1, 2});
  InitChartBox(0, 0, 100, 50);
  SetChartXRange(0, 2);
  Plot();  // no Y range
  // A range of width 0 is refused just like the Y range below, whose top lies under its bottom.
  // Each wrong call adds one message, so the list also proves the order.
  SetChartXRange(2, 2);
  SetChartYRange(5, 1, 0);
  ResetChartEngine();
  // The reset has dropped the box set above, so drawing the axis alone must complain about it
  // again.
  const double axis[1] = {CHART_AXIS_REDRAW};
  ChartYAxis(axis);
  std::vector<std::string> texts;
  for (const auto& box : host->Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"APLOT ERROR: Did not initialize plot box yet!",
                                              "APLOT ERROR:  Y Axis not setup yet!",
                                              "APLOT ERROR:  X-axis width is zero or negative",
                                              "APLOT ERROR:  Y-axis height is zero or negative",
                                              "APLOT ERROR: Plot box coordinates not initialized yet!"}));
  EXPECT_TRUE(ChartGammaPoints().empty());
}

TEST_F(ChartEngineTest, HugeNegativeAndMissingRatesStayDrawable) {
  Samples({1e300, -5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
          {std::numeric_limits<double>::quiet_NaN()});
  ChartLookNow().hasGammas = ChartLookNow().hasNeutrons = 1;
  InitChartBox(10, 10, 410, 110);
  SetChartYRange(0, 100, 0);
  SetChartXRange(0, 4);
  Plot();
  const std::vector<Point>& points = ChartGammaPoints();
  // Two points for each of the samples 0 to 4, so points[2 * s] starts sample s. The heights count
  // from the top of the box, which is 100 pixels high, and so the base line is 100 and not 110.
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[2].y, -10000) << "1e300 is clamped above the box";
  EXPECT_EQ(points[4].y, 105) << "-5 lies under the base line";
  EXPECT_EQ(points[6].y, 100) << "NaN sits on the base line";
  EXPECT_EQ(points[8].y, -10000);
  EXPECT_EQ(ChartNeutronPoints()[0].y, 100);
}

TEST_F(ChartEngineTest, LegendListsTheCurvesAndTheMarker) {
  Samples({10, 20, 30});
  g_ShowLegend = 1;
  g_ChartMarkerOn = 1;
  g_ChartMarkerX = 1.5;
  ChartLookNow().hasGammas = 1;
  InitChartBox(55, 4, 855, 176);
  SetChartYRange(0, 100, 0);
  SetChartXRange(0, 3);
  Plot();
  const RecordingCanvas& picture = Picture();
  EXPECT_EQ(picture.Texts(), (std::vector<std::string>{"Gamma", "Marker"}));
  // The legend box: 11 per entry and 5, in design units.
  bool framed = false;
  // Two entries make 2 * 11 + 5 = 27. Neutrons are not switched on and get no entry.
  for (const CanvasOp& op : picture.Ops()) {
    if (op.kind == CanvasOp::Kind::Rectangle && op.rect.bottom - op.rect.top == 27) framed = true;
  }
  EXPECT_TRUE(framed);
  // The box is 800 pixels wide for a range of 3, so 1.5 lies 400 pixels in; the box's left side at
  // 55 is added to give a window position.
  EXPECT_EQ(g_ChartMarkerPixel, 55 + 400);
  // The picture went to the window's surface at the box's corner.
  ASSERT_GE(host_.surface.Count(CanvasOp::Kind::BitBlt), 1u);
}

TEST_F(ChartEngineTest, NoticesCountDown) {
  Samples({1, 2});
  g_BackgroundSampleIndex = 1;
  g_BackgroundLabelCountdown = 2;
  g_ChartAlarmNoticeCount = 1;
  InitChartBox(0, 0, 200, 100);
  SetChartYRange(0, 10, 0);
  SetChartXRange(0, 2);
  Plot();
  EXPECT_EQ(Picture().Texts(), (std::vector<std::string>{"Occupancy shown in yellow", "Sample #1 = Background"}));
  ShowChartNotice("Re-Loading Data ...");
  // The counters began at 2 and 1, and both have run out once the plot and the notice are drawn.
  EXPECT_EQ(g_BackgroundLabelCountdown, 0);
  EXPECT_EQ(g_ChartAlarmNoticeCount, 0);
  EXPECT_EQ(Picture().Texts().back(), "Re-Loading Data ...");
  EXPECT_EQ(g_ChartNoticeOn, 0);
}

TEST_F(ChartEngineTest, YAxisOfTwoScalesAndItsTitles) {
  g_ChartNeutronAxisOn = 1;
  // Gamma counts per neutron count. A left axis up to 1100 thus puts 1100 / scale = 360 at the top
  // of the right one.
  g_ChartNeutronScale = 1100.0 / 360.0;
  InitChartBox(55, 4, 796, 176);
  SetChartYRange(0, 2e10, 0);
  EXPECT_EQ(ChartYAxisTicks().labels.back(), "1e+10");
  SetChartYRange(0, 1100, 0);
  EXPECT_EQ(ChartRightAxisTicks().labels.back(), "350");  // 0 .. 360 every 50
  const std::vector<std::string> texts = host_.surface.Texts();
  EXPECT_EQ(texts.back(), "Neutron Cnts / Sec");
  EXPECT_EQ(ChartLeftTitle(), "Gamma Cnts / Sec");
  ChartLookNow().roiNormalized = 1;
  EXPECT_EQ(ChartLeftTitle(), "ROI Normalized");
  // roiNormalized is still set here, so this shows that the waterfall's title goes before the
  // normalized one.
  g_WaterfallShown = 1;
  EXPECT_EQ(ChartLeftTitle(), "Spectrum (Sample) #");
}

// The title line's place: left of the box, a little further right over the image, and beside
// "Update Required" (a little higher) while that button shows over the image.
TEST_F(ChartEngineTest, TitleStandsBesideUpdateRequiredWhileItShowsOverTheImage) {
  bool buttonShown = true;
  // Captures buttonShown by reference, so each case below can switch the button on or off without
  // setting the call again.
  ChartsUpcallTable().updateButtonEnd = [&buttonShown]() -> std::optional<int> {
    return buttonShown ? std::optional<int>(150) : std::nullopt;
  };
  InitChartBox(55, 30, 796, 176);
  // From the box corner at 55, 30 the title stands 2 to the right and 12 up, or 6 to the right
  // over the image. Only when the image is shown, an update is required and the button reports its
  // end does it move to that end, 150, and up to 15.
  const struct {
    int shown, updateRequired;
    bool button;
    Point at;
  } cases[] = {
      {0, 0, true, {57, 18}}, {1, 0, true, {61, 18}}, {1, 1, true, {150, 15}},
      {0, 1, true, {57, 18}}, {1, 1, false, {61, 18}},
  };
  for (const auto& c : cases) {
    g_WaterfallShown = c.shown;
    g_ChartUpdateRequired = c.updateRequired;
    buttonShown = c.button;
    // The surface still holds what earlier cases drew; without clearing it, a title that was not
    // drawn could pass on an old entry.
    host_.surface.Clear();
    const double cmd[1] = {CHART_TITLE};
    const std::string text[1] = {"Zoom In "};
    AplotChartCommand(cmd, {}, text);
    ASSERT_FALSE(host_.surface.Ops().empty());
    const CanvasOp& op = host_.surface.Ops().back();
    ASSERT_EQ(op.kind, CanvasOp::Kind::TextOut);
    // The engine puts two blanks before the text and three after it. With the opaque background
    // checked below, these blanks also paint over what stood there.
    EXPECT_EQ(op.text, "  Zoom In    ");
    SCOPED_TRACE(testing::Message() << c.shown << c.updateRequired << c.button);
    EXPECT_EQ(op.points.at(0).x, c.at.x);
    EXPECT_EQ(op.points.at(0).y, c.at.y);
    EXPECT_EQ(op.backgroundMode, platform::BackgroundMode::Opaque);
  }
}

}  // namespace
