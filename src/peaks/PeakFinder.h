// The automatic peak finder: two searches of the displayed spectrum with the detector's presets,
// the two filters, the FWHM curve refitted between them and an extra peak at the low-energy edge.
// It leaves the surviving peaks in g_SearchPeaks, g_SearchRegions and g_SearchSummary and, when
// the user (not identification or the sum-peak tool) runs it, rebuilds the found-peak list.
#pragma once

#include "peaks/FinderRun.h"

// The whole run; reports only through the stores, the plot's status line and the found-peak list.
void FindPeaksAuto();

// The pieces of a run, for the tests.
// Refits g_FwhmCurve through the status-3 peaks: C0 and (above two points) C2 with C1 held, C2
// kept within 0.5 to 1.6 times its old value, a negative C0 mended, and 1.08 C0 for HPGe.
void RefitFwhmCurve(const FinderRun& run);
// Looks for a peak right at the start channel that the searches missed, and on an accepted fit of
// ROI slot 300 inserts it as peak 0.  The final form also inserts its region.  True when added.
bool AddLowEnergyEdgePeak(FinderRun& run, bool finalForm);
// The edge scan's z value of the last AddLowEnergyEdgePeak (0 when the scan stopped early).
double LastEdgeScanZ();
