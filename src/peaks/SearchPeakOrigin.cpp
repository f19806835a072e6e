/*
 * Looks up a search peak by its index and gathers its region id, shape values and the channel span
 * of its region; RederiveFromSource writes the region and span back into a found-peak entry.
 */
#include "peaks/SearchPeakOrigin.h"

#include <algorithm>

SearchPeakOrigin SearchPeakOriginOf(int source) {
  SearchPeakOrigin origin;
  const int peaks = std::clamp(g_SearchPeakCount, 0, kSearchPeakCapacity);
  if (source < 0 || source >= peaks) return origin;
  const SearchPeak& peak = g_SearchPeaks[source];
  origin.found = true;
  origin.region = peak.region;
  origin.roiLow = 100000.0;
  origin.roiHigh = 0.0;
  const int regions = std::clamp(g_SearchRegionCount, 0, kSearchRegionCapacity);
  for (int k = 0; k < regions; ++k) {
    const SearchRegion& r = g_SearchRegions[k];
    // Several stretches can share one id, so the scan goes on after a match: 100 to 120 and 115 to
    // 140 give 100 to 140.
    if (r.index != peak.region) continue;
    origin.roiLow = std::min(origin.roiLow, r.low);
    origin.roiHigh = std::max(origin.roiHigh, r.high);
  }
  origin.centroid = peak.centroid;
  origin.fwhm = peak.fwhm;
  origin.height = peak.height;
  origin.tail = peak.tail;
  origin.shapeFactor = peak.shapeFactor;
  return origin;
}

void RederiveFromSource(FoundPeak& entry) {
  const SearchPeakOrigin origin = SearchPeakOriginOf(entry.source);
  entry.region = origin.region;
  entry.roiLow = origin.roiLow;
  entry.roiHigh = origin.roiHigh;
}
