// The waterfall of a real multi-record file loaded through the program's loader.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallRecords.h"
#include "load/LoadTestSupport.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"

namespace {

class WaterfallFile : public LoadFixture {
 protected:
  void TearDown() override {
    waterfall::BuiltModel() = waterfall::Model{};
    LoadFixture::TearDown();
  }
};

TEST_F(WaterfallFile, ASpectroscopicPortalFileGivesOneRowPerRecord) {
  Load(std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml");
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  ASSERT_EQ(g_RecordCount, 7);

  // Record 1 reads back as the loader showed it, through the reader's own row.
  ASSERT_EQ(waterfall::ReadWaterfallRecord(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 8192);
  EXPECT_NEAR(std::accumulate(g_ReadCounts + 1, g_ReadCounts + 8193, 0.0), 67874.0, 1e-6);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 298.212262);

  int views = 0;
  ChartsUpcallTable().showWaterfallView = [&views](waterfall::ViewEntry, bool) { ++views; };
  g_ChartSampleCount = g_RecordCount;
  BuildWaterfall();
  EXPECT_EQ(views, 1);
  const waterfall::Model& model = waterfall::BuiltModel();
  EXPECT_EQ(model.rowCount, 7);
  // A germanium detector: 1,024 columns of 8 channels.
  EXPECT_EQ(g_DetectorResolutionMask, 1);
  EXPECT_EQ(model.channelsPerColumn, 8);
  EXPECT_EQ(model.columnCount, 1024);
}

}  // namespace
