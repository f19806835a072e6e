/*
 * Tests the tick positions, number texts and titles of the plot's axes, first as computed values
 * and then as drawn on a recorded surface. The computing functions take a value window and a pixel
 * box and return rows, columns and texts, which the tables check by hand-worked numbers. The
 * engine tests send commands in argument arrays to AplotXAxis and AplotYAxis, which draw, pass the
 * range on and can replay it later. A range has to be drawn after InitPlotBox before a replay has
 * anything to show.
 */
#include "plot/PlotAxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"

namespace {

using platform::CanvasOp;

// Each value is computed from its index instead of by repeated adding, so rounding errors do not
// pile up. The slack of 1e-9 keeps the end value: 0 to 1000 by 20 gives 51 values.
std::vector<double> Steps(double from, double to, double step) {
  std::vector<double> values;
  for (int i = 0; from + i * step <= to + 1e-9; ++i) values.push_back(from + i * step);
  return values;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
  // A size mismatch leaves only this helper, which keeps the loop from reading past the shorter
  // list; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " " << i;
}

TEST(XAxisTicks, StepsAndNumbersFollowTheWindow) {
  struct Case {
    double xmin, xmax, step;
    std::vector<std::string> texts;
    double firstMinor, minorStep;
  } cases[] = {
      {0, 1000, 100, {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}, 0, 20},
      {0, 300, 50, {"0", "50", "100", "150", "200", "250", "300"}, 0, 10},
      {0, 150, 20, {"0", "20", "40", "60", "80", "100", "120", "140"}, 0, 4},
      // The first tick comes from adding 0.2 to 0: 3.0 is not quite 3 and keeps its decimal.
      {2.5, 3.5, 0.2, {"2.6", "2.8", "3.0", "3.2", "3.4"}, 2.52, 0.04},
      {-20, 60, 10, {"0", "10", "20", "30", "40", "50", "60"}, 0, 2},  // nothing left of 0
  };
  for (const Case& c : cases) {
    const XAxisTicks ticks = ComputeXAxisTicks(c.xmin, c.xmax, 100, 700, 1.0);
    EXPECT_DOUBLE_EQ(ticks.majorStep, c.step) << c.xmin;
    EXPECT_EQ(ticks.texts, c.texts) << c.xmin;
    ASSERT_FALSE(ticks.minorValues.empty());
    EXPECT_NEAR(ticks.minorValues.front(), c.firstMinor, 1e-6) << c.xmin;
    // In these cases the minor step is a fifth of the major one, such as 20 for 100 or 0.04 for
    // 0.2.
    EXPECT_NEAR(ticks.minorValues[1] - ticks.minorValues[0], c.minorStep, 1e-6) << c.xmin;
  }
  const XAxisTicks ticks = ComputeXAxisTicks(0, 1000, 100, 700, 1.0);
  ExpectNear(ticks.minorValues, Steps(0, 1000, 20), "minor");
  // The 1000 units span columns 100 to 700, so 100 units are 60 pixels and the second tick falls
  // on 160.
  EXPECT_EQ(ticks.majorColumns[1], 160);
  EXPECT_EQ(ticks.textColumns[1], 160 - 7);    // three characters of 2.5 pixels
  EXPECT_EQ(ticks.textColumns[10], 700 - 10);  // four characters
  // The last argument scales the text width: four characters of 2.5 pixels at scale 2 shift the
  // number by 20.
  EXPECT_EQ(ComputeXAxisTicks(0, 1000, 100, 700, 2.0).textColumns[10], 700 - 20);

  // A window far from 0 finds its first tick without counting up all the way; values beyond the
  // int range keep a decimal.
  const XAxisTicks far = ComputeXAxisTicks(1e12, 1e12 + 100, 100, 700, 1.0);
  // A window 100 wide is stepped by 10, which makes eleven ticks with both ends included.
  ASSERT_EQ(far.texts.size(), 11u);
  EXPECT_EQ(far.texts.front(), "1000000000000.0");
  EXPECT_EQ(far.texts.back(), "1000000000100.0");
  EXPECT_EQ(far.majorColumns.front(), 100);
}

TEST(YAxisScale, LinearNumbers) {
  struct Case {
    double ymin, ymax;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 1000, {"0", "200", "400", "600", "800", "1000"}},
      {0, 50000, {"0", "1.0+4", "2.0+4", "3.0+4", "4.0+4", "5.0+4"}},
      {0, 1.5, {"0", "0.20", "0.40", "0.60", "0.80", "1", "1.20", "1.40"}},
  };
  // Whole values drop their decimals even among fractions, hence "1" between "0.80" and "1.20".
  for (const Case& c : cases) {
    const YAxisScale scale = ComputeLinearYAxis(c.ymin, c.ymax, 100, 50, 450, 1.0);
    EXPECT_EQ(scale.majorTexts, c.texts) << c.ymax;
  }
  // Narrow windows far up read with two decimals; tops from 1e10 get a two-digit exponent.
  EXPECT_EQ(ComputeLinearYAxis(100000, 100500, 100, 50, 450, 1.0).majorTexts.front(), "1.00+5");
  // Large numbers read as mantissa, sign and power of ten, so 15000 is "1.5+4". The flag asks for
  // a second decimal, which narrow windows need to keep neighbouring numbers apart.
  EXPECT_EQ(LinearYAxisNumber(15000, false), "1.5+4");
  EXPECT_EQ(LinearYAxisNumber(15000, true), "1.50+4");
  EXPECT_EQ(LinearYAxisNumber(1.5e10, false), "1.5+10");
  // Rounding the mantissa carries into the exponent: 99999 gives "1.0+5" and not "10.0+4".
  EXPECT_EQ(LinearYAxisNumber(99999, false), "1.0+5");
  EXPECT_EQ(LinearYAxisNumber(250, false), "250");
  EXPECT_EQ(LinearYAxisNumber(2.5, false), "2.50");

  const YAxisScale scale = ComputeLinearYAxis(0, 50000, 100, 50, 450, 1.0);
  // 50000 counts span 400 rows, so each step of 10000 is 80 rows, counted upwards from the bottom
  // at 450.
  EXPECT_EQ(scale.majorRows, (std::vector<int>{450, 370, 290, 210, 130, 50}));
  EXPECT_EQ(scale.majorTextAt[0], (platform::Point{100 - 12, 444}));  // "0": (6 x 1 + 6) pixels left
  // Five characters would sit 6 x 5 + 6 = 36 pixels left by the rule above; the exponent form sits
  // three pixels closer.
  EXPECT_EQ(scale.majorTextAt[1], (platform::Point{100 - 33, 364}));
}

TEST(YAxisScale, LogarithmicDecadesMinorTicksAndFallbacks) {
  // This test runs without a fixture, so it fills the global table itself; entry i holds the
  // logarithm of i + 1.
  for (int i = 0; i < 9; ++i) g_Log10Table[i] = std::log10(i + 1.0);
  // A fixed six pixels per character makes the text positions below computable by hand.
  auto width = [](const std::string& text) { return 6 * static_cast<int>(text.size()); };
  struct Case {
    double ymin, ymax;
    std::vector<std::string> exponents;
    size_t minor;
    std::vector<std::string> fallback;
  } cases[] = {
      {0.4, 100000, {"0", "1", "2", "3", "4", "5"}, 0, {}},  // five decades or more: no minor ticks
      {1, 1000, {"0", "1", "2", "3"}, 24, {}},
      {200, 900, {}, 8, {"200", "300", "400", "500", "600", "700", "800", "900"}},
      {210, 290, {}, 9, {"210", "220", "230", "240", "250", "260", "270", "280", "290"}},
      {2500, 2900, {}, 5, {"2.5+3", "2.6+3", "2.7+3", "2.8+3", "2.9+3"}},
      {2000, 9000, {}, 8, {"2e+3", "3e+3", "4e+3", "5e+3", "6e+3", "7e+3", "8e+3", "9e+3"}},
      {0, 5, {"0", "1"}, 8, {}},  // a top below 10 reads as one decade
  };
  // Each full decade has eight minor ticks, so 1 to 1000 has 24. When no power of ten lies in the
  // window, as in 200 to 900, there are no exponents and the minor ticks are numbered through the
  // fallback texts instead.
  for (const Case& c : cases) {
    const YAxisScale scale = ComputeLogYAxis(c.ymin, c.ymax, 100, 50, 450, 1.0, width);
    EXPECT_EQ(scale.majorTexts, c.exponents) << c.ymin;
    EXPECT_EQ(scale.minorRows.size(), c.minor) << c.ymin;
    EXPECT_EQ(scale.fallbackTexts, c.fallback) << c.ymin;
  }
  // Decade rows, and the exponent placed left of its "10" (further for two digits).
  const YAxisScale decades = ComputeLogYAxis(1, 1e12, 100, 50, 450, 1.0, width);
  // Twelve decades share 400 rows, a third of 100 each, so the third decade lies 100 rows up and
  // the tenth 333.
  EXPECT_EQ(decades.majorRows[3], 450 - 100);
  EXPECT_EQ(decades.majorTextAt[3], (platform::Point{100 - 13 - 2, 350 - 12}));
  EXPECT_EQ(decades.majorTextAt[10], (platform::Point{100 - 13 - 4, 450 - 333 - 12}));
  const YAxisScale fallback = ComputeLogYAxis(200, 900, 100, 50, 450, 1.0, width);
  // Three characters take 18 pixels plus a margin of 6. The form "2e+3" below takes 24 and is
  // moved back right by 2.
  EXPECT_EQ(fallback.fallbackTextAt[0].x, 100 - 6 - 18);
  EXPECT_EQ(ComputeLogYAxis(2000, 9000, 100, 50, 450, 1.0, width).fallbackTextAt[0].x, 100 - 6 - 24 + 2);
}

class AxisEngineTest : public PlotFixture {
 protected:
  std::vector<std::string> SurfaceTexts() { return Surface().Texts(); }
  // Whole texts are compared, so looking for "5" is not satisfied by "500".
  bool Shows(const std::string& text) {
    const std::vector<std::string> texts = SurfaceTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(AxisEngineTest, TheXTitleFollowsCalibrationInstrumentAndFile) {
  struct Case {
    int choice, system, timeAxis, neutron;
    double gain;
    std::string title;
    int forced;
  } cases[] = {
      {1, 0, 0, 0, 3, "Energy (keV)", 0},       {0, 0, 0, 0, 3, "Channel Number", 0},
      {2, 88, 0, 0, 1, "Channel Number", 1},    {2, 88, 0, 0, 2, "Energy (keV)", 0},
      {1, 0, 1, 0, 3, "Seconds", 0},            {0, 0, 1, 0, 3, "Channel Number", 0},
      {1, 0, 1, 1, 3, "Channel Number", 1},
  };
  // The forced flag is 1 only where channel numbers appear although the stored choice is not 0.
  // With choice 2 on system 88, a gain of 1 forces them and a gain of 2 does not.
  for (const Case& c : cases) {
    g_StoredCalibrationChoice = c.choice;
    g_SystemType = c.system;
    g_McsData = c.timeAxis;
    g_NeutronFileLoaded = c.neutron;
    SetCalibration(0, c.gain);
    EXPECT_EQ(ChooseXAxisTitle(), c.title) << c.choice << " " << c.system;
    EXPECT_EQ(g_XAxisForcedChannels, c.forced);
  }
}

TEST_F(AxisEngineTest, TheAxesAreDrawnForwardedAndReplayed) {
  InitPlotBox(kLeft, kTop, kRight, kBottom, 0);
  Surface().Clear();
  // The command comes first and its window after it. The call moves the window down over the
  // command, so an array must be filled again before it is reused.
  double args[] = {APLOT_SET_X_RANGE, 0, 1000};
  AplotXAxis(args);
  // The window went on to the engine in the argument array.
  EXPECT_EQ(args[0], 0);
  EXPECT_EQ(args[1], 1000);
  EXPECT_EQ(g_AplotState.xMax, 1000);
  // The background fill has to be the first operation, or it would wipe out the ticks and numbers.
  EXPECT_EQ(Surface().Ops().front().kind, CanvasOp::Kind::FillRect);
  EXPECT_EQ(Surface().Ops().front().rect.left, 10);   // the left control column's edge
  EXPECT_EQ(Surface().Ops().front().rect.top, kBottom + 6);
  EXPECT_EQ(Surface().Ops().front().rect.right, 800);  // the client width
  EXPECT_EQ(Surface().Ops().front().rect.bottom, kBottom + 41);
  // Steps of 100 give 11 major ticks and steps of 20 give 51 minor ones; a minor tick is also
  // drawn where a major one stands.
  EXPECT_EQ(Surface().Count(CanvasOp::Kind::LineTo), 11u + 51u);
  EXPECT_TRUE(Shows("500"));
  EXPECT_TRUE(Shows("Energy (keV)"));

  double yArgs[] = {APLOT_SET_Y_AXIS, 0.4, 100000, 1};
  AplotYAxis(yArgs);
  EXPECT_EQ(yArgs[0], 0.4);
  EXPECT_EQ(yArgs[1], 100000);
  EXPECT_EQ(yArgs[2], 1);
  EXPECT_EQ(g_AplotState.logY, 1);
  // A decade is drawn as two texts, "10" and its exponent, so they are looked up separately.
  EXPECT_TRUE(Shows("10"));
  EXPECT_TRUE(Shows("5"));
  EXPECT_TRUE(Shows("Counts"));

  // A repaint replays both axes as they were drawn, with the title chosen afresh.
  const std::vector<std::string> drawn = SurfaceTexts();
  Surface().Clear();
  // Changing the state between drawing and replay shows that the title is not stored with the
  // ticks; the number of texts still has to match.
  g_NeutronFileLoaded = 1;
  double redraw[] = {APLOT_AXIS_REDRAW};
  AplotYAxis(redraw);
  AplotXAxis(redraw);
  std::vector<std::string> replayed = SurfaceTexts();
  EXPECT_EQ(replayed.size(), drawn.size());
  EXPECT_TRUE(Shows("Channel Number"));
  EXPECT_FALSE(Shows("Energy (keV)"));
  EXPECT_EQ(g_AplotState.xMax, 1000);  // a replay sends nothing to the engine

  // A new box draws nothing until the next range.
  Surface().Clear();
  InitPlotBox(kLeft, kTop, kRight + 100, kBottom, 0);
  EXPECT_EQ(Surface().Ops().size(), 0u);
}

TEST_F(AxisEngineTest, TheSigmaStripScale) {
  InitPlotBox(kLeft, kTop, kRight, kBottom, 0);
  // DrawSigmaAxis takes no arguments and reads the strip's place and scale from these globals, so
  // they must be set first.
  g_PlotBoxLeft = kLeft;
  g_SigmaStripTop = 470, g_SigmaStripBottom = 530;
  g_SigmaFullScale = 20;
  Surface().Clear();
  DrawSigmaAxis();
  EXPECT_EQ(Surface().Texts(), (std::vector<std::string>{"+ 20", "  0", "- 20", "Sigma"}));
  const auto& ops = Surface().Ops();
  EXPECT_EQ(ops.front().rect.left, 10);
  // The cleared area reaches ten rows above the strip and six below it, beyond the outermost
  // ticks.
  EXPECT_EQ(ops.front().rect.top, 460);
  EXPECT_EQ(ops.front().rect.bottom, 536);
  std::vector<int> tickRows;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::LineTo) tickRows.push_back(op.points[0].y);
    if (op.kind == CanvasOp::Kind::TextOut && op.text == "Sigma") {
      // Escapement counts tenths of a degree, so 900 turns the title to read upwards.
      EXPECT_EQ(op.font.escapement, 900);
    }
  }
  // The lowest tick is at 529, one row above the strip's bottom of 530, and the middle one at (470
  // + 530) / 2 = 500.
  EXPECT_EQ(tickRows, (std::vector<int>{470, 500, 529}));
}

}  // namespace
