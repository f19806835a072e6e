// The identification peak table: the finder's last search reduced to what the comparison with
// library lines and the continuum estimate need.
#pragma once

namespace nuclides {

// Rebuilds g_IdentPeaks and its regions from g_SearchPeaks, g_SearchRegions and g_SearchSummary,
// with each peak's FWHM from g_FwhmCurve at its centroid.
void CopySearchIntoIdentPeaks();

// The background cubic of identification region r at channel x (0 for an unknown region).
double IdentRegionBackground(int region, double channel);

}  // namespace nuclides
