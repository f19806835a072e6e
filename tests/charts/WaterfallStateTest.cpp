/*
 * Checks that ResetChartViewForNewFile clears the waterfall's shown, built and update-required
 * flags and returns the rows combined to 1, whatever the previous file left there.
 */
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "charts/ChartWindow.h"
#include "stores/ChartStores.h"

namespace {

using WaterfallStateTest = ChartTest;

TEST_F(WaterfallStateTest, ANewFileForgetsThePreviousImage) {
  g_WaterfallShown = 1;
  g_WaterfallBuilt = 1;
  g_ChartUpdateRequired = 1;
  g_WaterfallRowsCombined = 4;
  ResetChartViewForNewFile();
  EXPECT_EQ(g_WaterfallShown, 0);
  EXPECT_EQ(g_WaterfallBuilt, 0);
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_EQ(g_WaterfallRowsCombined, 1);
}

}  // namespace
