// What a found-peak entry takes from the search peak it came from: the region id, the channel span
// of that region's continuum stretches, and the peak's own shape values.  The undo history uses it
// to rebuild restored entries, the found-peak list to add a search peak.
#pragma once

#include "stores/PeakStores.h"

struct SearchPeakOrigin {
  bool found = false;     // false: the source names no peak of the last search
  int region = -1;        // the search peak's region id
  double roiLow = -1.0;   // least lower bound of the regions with that id (100000 when none has it)
  double roiHigh = 0.0;   // greatest upper bound of the same regions
  double centroid = 0.0, fwhm = 0.0, height = 0.0, tail = 1.5, shapeFactor = 1.5;
};

// Reads g_SearchPeaks and g_SearchRegions.  A source outside the last search (a user line's -1, or
// an index a later, shorter search no longer holds) gives the empty origin.
SearchPeakOrigin SearchPeakOriginOf(int source);

// Writes the entry's region and fit range from its source (the empty values when it has none).
void RederiveFromSource(FoundPeak& entry);
