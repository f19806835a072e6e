/*
 * Checks that the counting helpers stop at the first terminator, ignoring whatever follows it, and
 * at the array's own size when no entry carries the terminator asked for.
 */
#include "peaks/FitRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(FitRecordsTest, TablesEndAtTheirTerminators) {
  FitPeak peaks[4];
  peaks[0].centroid = kPeakTableEnd;
  EXPECT_EQ(CountPeaks(peaks), 0);
  peaks[0].centroid = 10.0;
  peaks[1].centroid = 20.0;
  peaks[2].centroid = kWorkingArrayEnd;
  EXPECT_EQ(CountPeaks(peaks, kWorkingArrayEnd), 2);
  EXPECT_EQ(CountPeaks(peaks), 4);  // no terminator: never past the table

  FitRegion regions[3];
  regions[0].lastChannel = 100.0;
  regions[1].lastChannel = kRegionListEnd;
  regions[2].lastChannel = 300.0;
  EXPECT_EQ(CountRegions(regions), 1);
}

}  // namespace
