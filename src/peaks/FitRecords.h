// The peak and region records that the peak analysis engine, the multi-gaussian fitter and the
// analysis driver hand each other, and the helpers that walk their tables.  The records themselves
// sit with the stores (stores/PeakStores.h), whose global tables hold them.
#pragma once

#include <span>

#include "stores/PeakStores.h"

// Peaks before the first entry whose centroid is `end` (never more than the table holds).
inline int CountPeaks(std::span<const FitPeak> table, double end = kPeakTableEnd) {
  int n = 0;
  while (n < static_cast<int>(table.size()) && table[n].centroid != end) ++n;
  return n;
}

// Regions before the first record whose last channel is kRegionListEnd.
inline int CountRegions(std::span<const FitRegion> regions) {
  int n = 0;
  while (n < static_cast<int>(regions.size()) && regions[n].lastChannel != kRegionListEnd) ++n;
  return n;
}
