// The N42 save of a displayed record read back through File › Open: the spectrum and the record's
// position come back as they were saved.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "writers/SaveDispatcher.h"

namespace {

using N42SaveReadBack = LoadFixture;

TEST_F(N42SaveReadBack, ThePositionOfTheSavedRecordReadsBack) {
  Load(Write("placed.spe", MultiRecordSpeText(1)));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_CurrentRecord, 1);
  g_TimeSeries.SetGps(kGpsLatitude, 1, 45.5);
  g_TimeSeries.SetGps(kGpsLongitude, 1, -73.25);
  g_TimeSeries.SetGps(kGpsElevation, 1, 120.5);

  const std::string saved = files_ / "placed.n42";
  host_->QueueSaveFile(saved);
  SaveSpectrumAs(kSaveN42);
  ASSERT_TRUE(platform::FileExists(saved));

  g_TimeSeries.Clear();
  Load(saved);
  ASSERT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(g_PrimaryCounts[1], 10.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 45.5);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLongitude, 1), -73.25);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsElevation, 1), 120.5);
}

}  // namespace
