// A found-peak entry's region and fit range come from the search peak it names, and from nothing
// when it names none: a user line (-1) or a peak a later, shorter search no longer holds.
#include <gtest/gtest.h>

#include "peaks/SearchPeakOrigin.h"
#include "stores/Stores.h"

namespace {

class SearchPeakOriginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    // Peak 0 lies in region 7, which has two stretches; peak 1 in region 9, which has none.
    g_SearchPeaks[0].centroid = 120.5, g_SearchPeaks[0].fwhm = 3, g_SearchPeaks[0].height = 40;
    g_SearchPeaks[0].region = 7;
    g_SearchPeaks[1].centroid = 300, g_SearchPeaks[1].region = 9;
    g_SearchPeakCount = 2;
    g_SearchRegions[0] = SearchRegion{100, 118, 0, 7};
    g_SearchRegions[1] = SearchRegion{200, 260, 0, 8};
    g_SearchRegions[2] = SearchRegion{117, 131, 0, 7};
    g_SearchRegionCount = 3;
  }
  void TearDown() override { ResetAllStores(); }
};

TEST_F(SearchPeakOriginTest, SpansEveryStretchOfItsRegion) {
  const SearchPeakOrigin o = SearchPeakOriginOf(0);
  EXPECT_TRUE(o.found);
  EXPECT_EQ(o.region, 7);
  EXPECT_DOUBLE_EQ(o.roiLow, 100);
  EXPECT_DOUBLE_EQ(o.roiHigh, 131);
  EXPECT_DOUBLE_EQ(o.centroid, 120.5);
  EXPECT_DOUBLE_EQ(o.fwhm, 3);
  EXPECT_DOUBLE_EQ(o.height, 40);
}

TEST_F(SearchPeakOriginTest, ARegionWithoutStretchesKeepsTheStartingBounds) {
  const SearchPeakOrigin o = SearchPeakOriginOf(1);
  EXPECT_EQ(o.region, 9);
  EXPECT_DOUBLE_EQ(o.roiLow, 100000);
  EXPECT_DOUBLE_EQ(o.roiHigh, 0);
}

TEST_F(SearchPeakOriginTest, ASourceOutsideTheLastSearchGivesEmptyFields) {
  for (int source : {-1, 2, kSearchPeakCapacity, 100000}) {
    FoundPeak entry;
    entry.source = source;
    entry.region = 5, entry.roiLow = 10, entry.roiHigh = 20;
    RederiveFromSource(entry);
    EXPECT_FALSE(SearchPeakOriginOf(source).found) << source;
    EXPECT_EQ(entry.region, -1) << source;
    EXPECT_DOUBLE_EQ(entry.roiLow, -1) << source;
    EXPECT_DOUBLE_EQ(entry.roiHigh, 0) << source;
  }
}

}  // namespace
