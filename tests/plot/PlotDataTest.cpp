/*
 * Checks how spectrum values pass through the load wrappers into stored values and logarithms, and
 * from there into the pixel points of the primary and second traces. Tests lay out the box with
 * InitPlot, load with a record that starts with 1, then change window, calibration or display
 * flags and send a record that starts with 2, which recomputes the points from the stored values.
 * Results are read back from global plot stores, so a calibration has to be set before the load or
 * re-plot that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"

namespace {

class PlotDataTest : public PlotFixture {
 protected:
  // X window [xmin, xmax] and its points.
  void PlotWindow(double xmin, double xmax) {
    g_PlotXMin = xmin, g_PlotXMax = xmax;
    SetPlotXRange(xmin, xmax);
    double record[kPlotDataRecordSize] = {2};
    SetPrimaryPlotData(record);
  }
};

TEST_F(PlotDataTest, ValuesKeepTheirLogarithmsWithFloors) {
  InitPlot();
  LoadPrimary({7.0, 0.4, 0.2, 0.0, -5.0});
  // Zero and negative counts share the floor log10(0.4). A positive count below 0.4, here 0.2,
  // becomes log10(0.41), so it still lies a little above an empty channel.
  const double expected[] = {std::log10(7.0), std::log10(0.4), std::log10(0.41), std::log10(0.4), std::log10(0.4)};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(g_PlotPrimaryLog[i], expected[i]) << i;
  EXPECT_EQ(g_PlotPrimaryCount, 5);
  EXPECT_EQ(g_RoiFitStale, 1);

  LoadPrimary(std::vector<double>(1024, 3.0));
  EXPECT_EQ(g_PlotPrimaryValues[1023], 3.0);
  for (int i : {1024, 20000, 33999}) {
    EXPECT_EQ(g_PlotPrimaryValues[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(g_PlotPrimaryLog[i], std::log10(0.4)) << i;
  }

  // A neutron file's second spectrum floors at 0.1 instead.
  SetCalibration(0, 1, 0, true);
  g_NeutronFileLoaded = 1;
  double record[kPlotDataRecordSize] = {1, 3};
  SetSecondPlotData(record, std::vector<double>{0.2, 0.0, 0.5});
  EXPECT_DOUBLE_EQ(g_PlotSecondLog[0], std::log10(0.2));
  EXPECT_DOUBLE_EQ(g_PlotSecondLog[1], -1.0);
  EXPECT_FALSE(controls_->Touched(kClearSecondButtonId));  // not shown for a neutron file
}

TEST_F(PlotDataTest, TheLoadWrapperChecksCountAndGain) {
  InitPlot();
  double record[kPlotDataRecordSize] = {1, 40000};
  SetPrimaryPlotData(record, std::vector<double>(40000, 1.0));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"APLOT ERROR: Number of Data Points Exceeds 32k! Data Truncated!"});
  // The wrapper writes the cut count back into the caller's record: 40000 becomes 32900, so index
  // 32899 is the last one filled and 32900 reads zero.
  EXPECT_EQ(record[1], 32900);
  EXPECT_EQ(g_PlotPrimaryCount, 32900);
  EXPECT_EQ(g_PlotPrimaryValues[32899], 1.0);
  EXPECT_EQ(g_PlotPrimaryValues[32900], 0.0);

  host_->ClearRecords();
  record[1] = 1;
  SetPrimaryPlotData(record, std::vector<double>{9.0});
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of spectra channels is less than 2.");
  EXPECT_EQ(host_->Boxes()[0].caption, "File Read Error");
  EXPECT_EQ(host_->Boxes()[0].style & platform::MB_ICONMASK, static_cast<unsigned>(platform::MB_ICONWARNING));
  EXPECT_EQ(g_PlotPrimaryCount, 32900);

  host_->ClearRecords();
  SetCalibration(100, 0);  // no positive gain or higher term
  record[1] = 10;
  SetPrimaryPlotData(record, std::vector<double>(10, 2.0));
  // Re-plotting checks the gain as loading does, which is why two identical messages are expected.
  // The refused load leaves the earlier 32900 channels in place.
  record[0] = 2;
  SetPrimaryPlotData(record);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, "APLOT ERROR: Gain coefficient is zero or negative!"));
  EXPECT_EQ(g_PlotPrimaryCount, 32900);
  SetCalibration(100, 0, 0.001);  // a positive second-order term will do
  record[0] = 1;
  SetPrimaryPlotData(record, std::vector<double>(10, 2.0));
  EXPECT_EQ(g_PlotPrimaryCount, 10);
}

TEST_F(PlotDataTest, TheTraceStartsOneChannelLeftOfTheWindow) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 100.0));
  struct Case {
    double xmin;
    int first;
  } cases[] = {{-50, 0}, {0.5, 0}, {1, 0}, {40.5, 40}, {41, 40}, {998.5, 998}};
  // The first index is the last channel strictly below the window's left edge, but at least 0.
  // With energy equal to channel, 41 gives 40 and 40.5 also gives 40, while 0.5 and -50 give 0.
  for (const Case& c : cases) {
    PlotWindow(c.xmin, c.xmin + 100);
    EXPECT_EQ(g_PlotPrimaryFirstIndex, c.first) << c.xmin;
  }
  // The line includes one channel past each end of the window.
  PlotWindow(40.5, 50.5);
  EXPECT_EQ(g_PlotPrimaryLastIndex, 51);
  EXPECT_EQ(g_AplotState.primaryPointCount, 12);
  EXPECT_EQ(PrimaryPoints().front(), (platform::Point{-30, 400 - 40}));  // (40 - 40.5) x 60 px per unit
}

TEST_F(PlotDataTest, AWindowPastTheLastChannelGivesAnEmptyTrace) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 100.0));
  double record[kPlotDataRecordSize] = {1, 3};
  SetCalibration(0, 1, 0, true);
  g_SecondChannelCount = 3;
  SetSecondPlotData(record, std::vector<double>{1, 2, 3});
  // The last channel is 999, so even 999.5 leaves no channel inside the window. The traces must
  // then be empty, although the first index still stops at the valid channel 999.
  for (double xmin : {999.5, 1500.0, 1e9}) {
    g_PlotXMin = xmin, g_PlotXMax = xmin + 50;
    SetPlotXRange(xmin, xmin + 50);
    double replot[kPlotDataRecordSize] = {2};
    SetSecondPlotData(replot);
    SetPrimaryPlotData(replot);
    EXPECT_EQ(g_AplotState.primaryPointCount, 0) << xmin;
    EXPECT_EQ(g_AplotState.secondPointCount, 0) << xmin;
    EXPECT_EQ(g_PlotPrimaryFirstIndex, 999);
  }
}

TEST_F(PlotDataTest, HistogramStepsNeedChannelsWiderThanHalfAPixel) {
  g_HistogramMode = 1;
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 100.0));
  struct Case {
    double span, width;
    int histogram, wide;
  } cases[] = {{1500, 0.4, 0, 1}, {1000, 0.6, 1, 1}, {5000, 0.12, 0, 0}};
  for (const Case& c : cases) {
    PlotWindow(0, c.span);
    // The 600 pixels over the span give the width: 600 / 1500 = 0.4 is too narrow for steps yet
    // still counts as wide, 600 / 1000 = 0.6 passes both tests, and 600 / 5000 = 0.12 fails both.
    EXPECT_NEAR(g_PlotChannelWidth, c.width, 1e-9) << c.span;
    EXPECT_EQ(g_PrimaryHistogramDrawn, c.histogram) << c.span;
    EXPECT_EQ(g_WideChannels, c.wide) << c.span;
  }
  // Steps: two points per channel at its boundaries, sharing the channel's row.
  PlotWindow(100, 110);
  const std::vector<platform::Point> points = PrimaryPoints();
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(points[0], (platform::Point{-90, 360}));  // channel 99 from 98.5 to 99.5, 60 px per keV
  EXPECT_EQ(points[1], (platform::Point{-30, 360}));
  // The next channel starts at the column where this one ended, which makes the riser between them
  // vertical.
  EXPECT_EQ(points[2].x, -30);

  // Bars: each channel flat from its energy to the next channel's.
  g_PrimaryBarDisplay = 1;
  PlotWindow(100, 110);
  EXPECT_EQ(PrimaryPoints()[0], (platform::Point{-60, 360}));
  EXPECT_EQ(PrimaryPoints()[1], (platform::Point{0, 360}));
  EXPECT_EQ(g_AplotState.primaryPointCount, 2 * (g_PlotPrimaryLastIndex - g_PlotPrimaryFirstIndex + 1));
}

TEST_F(PlotDataTest, ACalibrationThatTurnsBackEndsTheTrace) {
  InitPlot();
  LoadPrimary(std::vector<double>(1000, 100.0));
  // E = c - c^2 / 400 rises to channel 200 and falls after it.
  SetCalibration(0, 1, -1.0 / 400);
  PlotWindow(0, 150);
  EXPECT_EQ(g_PrimaryWraps, 1);
  // The slope 1 - c / 200 is zero at channel 200, where the energy is 200 - 200^2 / 400 = 100.
  // Channels 0 to 200 make the 201 points; drawing on would take the line back to the left.
  EXPECT_EQ(g_PrimaryWrapChannel, 200);
  EXPECT_NEAR(g_PrimaryWrapEnergy, 100.0, 1e-4);
  EXPECT_EQ(g_AplotState.primaryPointCount, 201);

  // A fall that starts before channel 100 is not a turn-back: the energies never rose past it.
  SetCalibration(0, 1, -1.0 / 100);
  PlotWindow(0, 150);
  EXPECT_EQ(g_PrimaryWraps, 0);
  EXPECT_EQ(g_AplotState.primaryPointCount, 1000);
}

TEST_F(PlotDataTest, TheYRescaleMovesOnlyTheRows) {
  InitPlot();
  std::vector<double> values(1000, 100.0);
  values[10] = 1000;
  LoadPrimary(values);
  PlotWindow(0, 100);
  // With the window starting at 0 the first index is 0, so a point's index equals its channel.
  const std::vector<platform::Point> before = PrimaryPoints();
  EXPECT_EQ(before[10].y, 0);  // 1000 counts at the top
  EXPECT_EQ(before[11].y, 360);
  SetPlotYRange(0, 2000, 0);
  RescalePlotY();
  const std::vector<platform::Point> after = PrimaryPoints();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, before[i].x);
  EXPECT_EQ(after[10].y, 200);
  EXPECT_EQ(after[11].y, 380);

  SetPlotYRange(1, 10000, 1);  // logarithmic: 100 per decade
  RescalePlotY();
  EXPECT_EQ(PrimaryPoints()[10].y, 400 - 300);
  EXPECT_EQ(PrimaryPoints()[11].y, 400 - 200);
}

TEST_F(PlotDataTest, TheSecondTraceGoesThroughItsDisplayTransform) {
  InitPlot();
  SetCalibration(0, 1, 0, true);
  g_SecondChannelCount = 100;
  double record[kPlotDataRecordSize] = {1, 100};
  SetSecondPlotData(record, std::vector<double>(100, 100.0));
  EXPECT_EQ(g_PlotSecondPoints[5].y, 360);
  g_SecondMultiplier = 2;
  g_SecondOffset = 50;
  RescalePlotY();
  // The multiplier comes before the offset: 100 x 2 + 50 = 250 counts, which at 0.4 pixel per
  // count is 100 rows. Adding first would give 300 counts and 120 rows.
  EXPECT_EQ(g_PlotSecondPoints[5].y, 400 - 100);

  // The re-plot mode computes the points and leaves the window to the caller.
  const int presents = plotHost_.PresentCount();
  SetPlotXRange(0, 50);
  double replot[kPlotDataRecordSize] = {2};
  SetSecondPlotData(replot);
  // 600 pixels over 50 units are 12 per unit, so channel 5 lands at 60.
  EXPECT_EQ(g_PlotSecondPoints[5].x, 60);
  EXPECT_EQ(plotHost_.PresentCount(), presents + 1);  // the axis only
}

}  // namespace
