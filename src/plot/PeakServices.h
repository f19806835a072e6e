// Services of the peak capability that the plot's drawing calls: the ROI fits (peaks/RoiFit.h)
// and the continuum of a search region.
#pragma once

#include "peaks/RoiFit.h"

// The continuum of search region `region` (an index of g_SearchRegions) at `channel`: its cubic
// in the distance from the region's reference channel, never below 0.  0 for an index outside
// the regions held.
double EvaluateContinuumSegment(double channel, int region);
