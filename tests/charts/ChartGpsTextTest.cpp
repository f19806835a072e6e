/*
 * Checks that a position found while loading a portal file reaches the chart's GPS text. A fixture
 * file is loaded first, then the text is asked for directly, and last the chart is drawn on a
 * recording window whose GPS box must hold the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ChartRecorders.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEngine.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "load/LoadTestSupport.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using namespace chart_ids;

// A portal file whose reader leaves the lane's position in the read result: the chart's GPS box
// shows it for every sample.
class ChartGpsTextOfALoadedFile : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    ResetChartEngine();
    ChartsUpcallTable().chartWindow = &drawnOn_;
  }
  // The pointer to the fixture's window is dropped before the engine and the load fixture are torn
  // down.
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ResetChartEngine();
    LoadFixture::TearDown();
  }
  RecordingChartWindow drawnOn_;
};

TEST_F(ChartGpsTextOfALoadedFile, APortalLanesPositionIsShownInTheGpsBox) {
  Load(std::string(VANTOREL_FIXTURES) + "/portal/specportal_raytheon_three_samples.n42");
  ASSERT_EQ(g_SystemType, 7);
  const std::string position = "GPS Data\r\n   Latitude:   38.500000\r\nLongitude: -77.250000";
  EXPECT_EQ(ChartGpsText(1), position);
  // Samples 1 and 3 give the same text because the position belongs to the file, not to a sample.
  EXPECT_EQ(ChartGpsText(3), position);

  g_ChartFilePath = g_LoadRequestPath;
  RecordingChartWindow w;
  ChartMembers m;
  ChartLayoutCapture layout;
  DrawChart(w, m, layout);
  EXPECT_EQ(w.texts[kGpsText], position);
}

}  // namespace
