// The shared neutron engine fed from hit and time tables: time bins, statistics, the read result
// of a histogram and the one-second series.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "load/ReadResult.h"
#include "readers/neutron/NeutronEngine.h"
#include "stores/ChartStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

using neutron::GateBin;

// The engine's fill and publish calls leave their results in global stores, so each test starts
// and ends with them reset. Otherwise the counts or series of one test would show up in the next.
class NeutronEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
};

struct Hit {
  int64_t t;
  int64_t hits;
};
struct BinCase {
  const char* name;
  int64_t width;
  int64_t limit;
  std::vector<Hit> events;  // the last with hits 0 closes the bins at its time
  std::vector<double> expected;
};

// Bins that end at or before a hit's time are closed first, then the hits go into the open bin. In
// the first row [0,10), [10,20) and [40,50) close with 3, 1 and 1 hits and the two between with
// none, which gives {2, 2, 0, 1}.
TEST_F(NeutronEngineTest, TimeBinsFromHitTables) {
  const BinCase cases[] = {
      {"quiet time goes to element 0", 10, 3000, {{3, 1}, {5, 2}, {12, 1}, {45, 1}, {50, 0}}, {2, 2, 0, 1}},
      {"a bin at the limit is left out, the next one counts", 10, 3, {{1, 3}, {11, 1}, {21, 0}}, {0, 1, 0, 0}},
      {"an event exactly at the bin end opens the next bin", 4, 3000, {{4, 2}, {8, 0}}, {1, 0, 1, 0}},
      {"the bin in progress at the end is not counted", 10, 3000, {{1, 1}, {9, 1}}, {0, 0, 0, 0}},
      {"width of one tick", 1, 3000, {{0, 1}, {0, 1}, {3, 1}, {4, 0}}, {2, 1, 1, 0}},
  };
  for (const BinCase& c : cases) {
    SCOPED_TRACE(c.name);
    // CountHits gets a bare pointer and no size, so a new row must keep its fullest bin at three
    // hits, or below its limit, to stay inside these four elements.
    std::vector<double> histogram(4, 0.0);
    GateBin bin;
    bin.width = c.width;
    neutron::RestartBin(bin, 0);
    for (const Hit& e : c.events) neutron::CountHits(bin, histogram.data(), c.limit, e.t, e.hits);
    EXPECT_EQ(histogram, c.expected);
  }
}

// Had the restart kept the old start, the jump from 5 to 1005 would close about a hundred bins and
// fill element 0. Had it kept the old hits, element 1 would stay empty.
TEST_F(NeutronEngineTest, RestartMovesTheBinToTheRestartTime) {
  uint64_t histogram[4] = {};
  GateBin bin;
  bin.width = 10;
  neutron::RestartBin(bin, 0);
  neutron::CountHits(bin, histogram, 3000, 5, 2);
  neutron::RestartBin(bin, 1000);  // a gate end: what the old bin held is dropped
  neutron::CountHits(bin, histogram, 3000, 1005, 1);
  neutron::CountHits(bin, histogram, 3000, 1010, 0);
  EXPECT_EQ(histogram[0], 0u);
  EXPECT_EQ(histogram[1], 1u);
  EXPECT_EQ(histogram[2], 0u);
}

struct StatsCase {
  const char* name;
  std::vector<double> histogram;
  int64_t s0, s1, s2;
  double mean, m2, y;
};

// s0, s1 and s2 sum the bins weighted by 1, n and n squared. For {2, 2, 0, 1} they are 5, 5 and
// 11, so mean = 5/5, m2 = 11/5 and y = m2/mean - mean - 1 = 0.2. In the last row the cut applies
// to each weighted product: s2 takes 1.6 as 1 and 4 * 0.6 = 2.4 as 2, giving 3.
TEST_F(NeutronEngineTest, FeynmanStatisticsTable) {
  const StatsCase cases[] = {
      {"plain", {2, 2, 0, 1}, 5, 5, 11, 1.0, 2.2, 0.2},
      {"no bins", {0, 0, 0}, 0, 0, 0, 0.0, 0.0, 0.0},
      {"only empty bins: undefined", {7, 0}, 7, 0, 0, 0.0, 0.0, neutron::kUndefinedY},
      {"each term cut to a whole number", {1.7, 1.6, 0.6}, 2, 2, 3, 1.0, 1.5, -0.5},
  };
  for (const StatsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = neutron::ComputeFeynman(c.histogram.data(), static_cast<int>(c.histogram.size()));
    EXPECT_EQ(s.s0, c.s0);
    EXPECT_EQ(s.s1, c.s1);
    EXPECT_EQ(s.s2, c.s2);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_DOUBLE_EQ(s.m2, c.m2);
    EXPECT_NEAR(s.y, c.y, 1e-12);
  }
}

// The sums stop at INT64_MAX instead of wrapping to a negative number, and a NaN becomes 0.
TEST_F(NeutronEngineTest, HugeHistogramsHoldTheirSumsInRange) {
  const uint64_t histogram[3] = {UINT64_MAX, UINT64_MAX, UINT64_MAX};
  const auto s = neutron::ComputeFeynman(histogram, 3);
  EXPECT_EQ(s.s0, INT64_MAX);
  EXPECT_EQ(s.s2, INT64_MAX);
  EXPECT_EQ(neutron::WholeInt64(0.0 / 0.0), 0);
}

// Element n of the histogram lands in g_ReadCounts[n + 1]. Four elements are copied, the rest up
// to 10 is zeroed, and the 777 in element 11 shows that nothing is written past that; the 9 lies
// beyond the given size.
TEST_F(NeutronEngineTest, HistogramReadFillsCountsCalibrationAndCaption) {
  std::fill(g_ReadCounts + 1, g_ReadCounts + 20, 777.0);
  const uint64_t histogram[5] = {4, 3, 2, 1, 9};
  neutron::FillHistogramRead(histogram, 4, 10);
  EXPECT_EQ(g_ReadChannelCount, 4);
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 12),
            (std::vector<double>{4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 777}));
  EXPECT_EQ(g_ReadCalibCoeffs[4], 0.5);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 1.0);
  EXPECT_EQ(g_ReadCalibCoeffs[2], 0.0);

  // For {4, 3, 2, 1} the sums are 10, 10 and 20, hence mean 1, second moment 2 and y = 2 - 1 - 1 =
  // 0.
  neutron::PublishFeynman(neutron::ComputeFeynman(histogram, 4));
  EXPECT_EQ(g_ReadNeutronCounts, 10.0);
  EXPECT_DOUBLE_EQ(g_FeynmanMoments[1], 1.0);
  EXPECT_DOUBLE_EQ(g_FeynmanMoments[0], 2.0);
  EXPECT_DOUBLE_EQ(g_FeynmanMoments[2], 0.0);

  EXPECT_EQ(neutron::BinWidthCaption(1, 0.2), " Bin Width = 1 usec.   ( Ym = 0.200000 )   ");
  EXPECT_EQ(neutron::BinWidthCaption(2048, neutron::kUndefinedY), " Bin Width = 2048 usec.   ( Ym = Undefined )   ");
}

// The arguments are the sample, then the hits of detector 1 and of detector 2. Sample numbers
// start at 1, which leaves element 0 free for the copy.
TEST_F(NeutronEngineTest, SamplesGoToTheNeutronSeriesAndElementZeroCopiesSampleOne) {
  neutron::StoreNeutronSample(1, 5, 7);
  neutron::StoreNeutronSample(2, 0, 1);
  neutron::FinishNeutronSeries(2);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 0), 5);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 2, 0), 7);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 2, 2), 1);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 1, 2), 1.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 2, 0), 1.0);
  EXPECT_EQ(g_TimeBinChartFlag, 1);
  EXPECT_EQ(g_TimeBinChartCount, 2);
}

TEST_F(NeutronEngineTest, ThousandsText) {
  EXPECT_EQ(neutron::ThousandsText(0), "0");
  EXPECT_EQ(neutron::ThousandsText(999), "999");
  EXPECT_EQ(neutron::ThousandsText(1000), "1,000");
  EXPECT_EQ(neutron::ThousandsText(-1234567), "-1,234,567");
  // INT64_MIN has no positive counterpart in 64 bits, so the digits cannot come from simply
  // negating the value.
  EXPECT_EQ(neutron::ThousandsText(INT64_MIN), "-9,223,372,036,854,775,808");
}

}  // namespace
