/*
 * Checks how zooming and autoscaling move the chart's axes, with waits recorded instead of slept
 * and the clock passed in as a function. The axes are globals, so each test reads the final range
 * there.
 */
#include <gtest/gtest.h>

#include "charts/ChartsUpcalls.h"
#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartAnimation.h"
#include "charts/ChartEngine.h"
#include "platform/RecordingCanvas.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "support/NoWaitGuard.h"

namespace {


class ChartAnimationTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ResetChartEngine();
    // The table keeps a pointer to a member of the fixture, so TearDown has to clear it before the
    // member goes away.
    ChartsUpcallTable().chartWindow = &drawnOn_;
    g_ChartSampleCount = 100;
    for (int s = 0; s <= 100; ++s) {
      g_ChartSampleX.Set(s, s);
      // The peak is 50 up to sample 10 and 10 after it. With a tenth of headroom the axis top is
      // 55 or 11, depending on the range shown.
      g_ChartGammaTotal.Set(s, s <= 10 ? 50.0 : 10.0);
    }
    look_.hasGammas = 1;
    InitChartBox(55, 4, 855, 176);
    g_ChartXMin = 0;
    g_ChartXMax = 20;
    g_ChartYMax = 55;
    SetChartYRange(0, g_ChartYMax, 0);
    SetChartXRange(g_ChartXMin, g_ChartXMax);
  }
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    ChartTest::TearDown();
  }
  RecordingChartWindow drawnOn_;  // the open window the engine draws on
  ChartLook look_;
};

TEST_F(ChartAnimationTest, ZoomRunsNineFramesThenTheTarget) {
  NoWaitGuard waits;
  g_AnimationOn = 1;
  int64_t now = 1000;
  AnimateZoomTo(0, 100, look_, [&now] { return now += 10; });  // 10 ms pass between readings
  // Eight waits lie between the nine frames.
  EXPECT_EQ(waits.Waits(), std::vector<int>(8, 20));
  EXPECT_EQ(g_ChartXMin, 0.0);
  EXPECT_EQ(g_ChartXMax, 100.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 55.0);
  EXPECT_EQ(ChartXAxisTicks().step, 20.0);
}

TEST_F(ChartAnimationTest, ZoomWithoutAnimationJumpsAtOnce) {
  NoWaitGuard waits;
  g_AnimationOn = 0;
  AnimateZoomTo(20, 60, look_, [] { return int64_t{0}; });
  EXPECT_TRUE(waits.Waits().empty());
  EXPECT_EQ(g_ChartXMin, 20.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 11.0);
}

TEST_F(ChartAnimationTest, AutoscaleNeverLowersTheAxis) {
  NoWaitGuard waits;
  g_ChartXMin = 50;
  g_ChartXMax = 60;
  // Samples 50 .. 60 need only 11, so 55 stays; from 5 the axis rises to 11.
  AnimateAutoscale(look_, [] { return int64_t{0}; });
  EXPECT_EQ(waits.Waits().size(), 8u);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 55.0);
  g_ChartYMax = 5;
  AnimateAutoscale(look_, [] { return int64_t{0}; });
  EXPECT_DOUBLE_EQ(g_ChartYMax, 11.0);
}

}  // namespace
