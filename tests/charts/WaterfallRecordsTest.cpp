#include <gtest/gtest.h>

#include <vector>

#include "ChartFixtures.h"
#include "charts/WaterfallRecords.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using WaterfallRecordsTest = ChartTest;

TEST_F(WaterfallRecordsTest, KitRecordsLandInTheReadResultAndLeaveTheDisplayAlone) {
  g_PrimaryChannelCount = 1024;
  std::vector<std::vector<double>> counts = {{1, 2, 3}, {4, 5, 6, 7}, {8}};
  const double live[] = {10.0, 0.02, 0.0};
  const double real[] = {11.0, 30.0, 0.0};
  for (size_t n = 0; n < counts.size(); ++n) {
    SCOPED_TRACE(n);
    QSR_Record_Data record;
    record.number_of_channels = int32_t(counts[n].size());
    record.channel_data = counts[n].data();
    record.live_time = live[n];
    record.real_time = real[n];
    ASSERT_EQ(waterfall::KitRecordToReadResult(record), 1);
    EXPECT_EQ(g_ReadChannelCount, int(counts[n].size()));
    for (size_t c = 0; c < counts[n].size(); ++c) EXPECT_DOUBLE_EQ(g_ReadCounts[c + 1], counts[n][c]);
    EXPECT_DOUBLE_EQ(g_ReadRealTime, real[n]);
  }
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);  // neither time usable
  EXPECT_EQ(g_PrimaryChannelCount, 1024);

  QSR_Record_Data empty;
  EXPECT_EQ(waterfall::KitRecordToReadResult(empty), 0);
}

}  // namespace
