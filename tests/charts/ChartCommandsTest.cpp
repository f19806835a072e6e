/*
 * Checks which menu commands the chart handles itself, and the global state it holds while one
 * runs. Results are observed through a scripted host, a log of upcalls and a replaced upcall.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartCommands.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

using namespace chart_ids;
using ChartCommandsTest = ChartTest;

TEST_F(ChartCommandsTest, ExportOfAFileWithoutASimilarLayoutDoesNothing) {
  ScriptedHostGuard host;
  UpcallLog log;
  g_SystemType = 7;
  g_ChartFirstShown = 1;
  g_ChartLastShown = 3;
  EXPECT_TRUE(OnChartMenuCommand(kExportDisplay));
  EXPECT_EQ(host->LastSaveRequest().title, "") << "no save dialog";
  EXPECT_TRUE(host->Boxes().empty());
  EXPECT_TRUE(log.Calls().empty());
  // False hands the command back to the window; the export above returned true although it did
  // nothing.
  for (int handledByTheWindow : {kExit, kCopyGraphics, 32807}) EXPECT_FALSE(OnChartMenuCommand(handledByTheWindow));
  EXPECT_TRUE(log.Calls().empty());
}

TEST_F(ChartCommandsTest, WaterfallToggleHoldsItsRequestFlagAroundTheBuild) {
  // Stays -1 if the upcall never runs, so a skipped build cannot pass as a cleared flag.
  int flagDuringBuild = -1;
  ChartsUpcallTable().leaveWaterfall = [&flagDuringBuild] { flagDuringBuild = g_WaterfallToggleRequest; };
  g_WaterfallShown = 1;
  EXPECT_TRUE(OnChartMenuCommand(kWaterfallToggle));
  EXPECT_EQ(flagDuringBuild, 1);
  EXPECT_EQ(g_WaterfallToggleRequest, 0);
}

}  // namespace
