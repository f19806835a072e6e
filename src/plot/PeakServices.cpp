/*
 * Evaluates a search region's cubic continuum around its reference channel, giving 0 for negative
 * results and invalid region indexes.
 */
#include "plot/PeakServices.h"

#include "stores/PeakStores.h"

double EvaluateContinuumSegment(double channel, int region) {
  if (region < 0 || region >= kSearchRegionCapacity) return 0.0;
  const SearchRegion& r = g_SearchRegions[region];
  const double d = channel - r.reference;
  const double v = r.c0 + r.c1 * d + r.c2 * d * d + r.c3 * d * d * d;
  return v < 0.0 ? 0.0 : v;
}
