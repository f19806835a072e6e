// Services of the peak capability that the plot's drawing calls.  The plot library sits below the
// peak library, so they are declared here; the peaks capability fills the two ROI fits when it is
// built (until then they take their failure paths, so every caller shows honest "not fitted"
// results), while the continuum of a search region is complete.
#pragma once

// Fits ROI slot `roi` (0 .. 299, 300 the scratch slot) into g_RoiFitResult.  0 = fitted; 1 = not
// fitted (fitting switched off, a bad slot, nothing fitted); 11 = more than 1024 channels.  On any
// non-zero result the peak and region counts of g_RoiFitResult are 0.
//
// Until the peaks capability is built nothing is fitted: the result is 1 with no peaks and no
// regions, and g_RoiFitStale is set.
int FitRoi(int roi);

// Fits ROI `roi` again and picks one fitted peak: `pick` >= 0 that peak, `pick` < 0 with
// `position` > 0 the one nearest that channel, else the highest.  Leaves the chosen centroid in
// g_PickedCentroid (the ROI's middle channel when nothing was fitted), the peak label inside the
// ROI nearest it in g_LinkedLabel (-1 none) and, for the highlighted ROI, the peak in
// g_PickedPeakIndex.
//
// Until the peaks capability is built it always takes the not-fitted path: the middle channel, the
// nearest label inside the ROI, g_PickedPeakIndex -1 and g_FitPeakHighlighted 0.
void FitRoiAndPickPeak(int roi, int pick, double position);

// The continuum of search region `region` (an index of g_SearchRegions) at `channel`: its cubic
// in the distance from the region's reference channel, never below 0.  0 for an index outside
// the regions held.
double EvaluateContinuumSegment(double channel, int region);
