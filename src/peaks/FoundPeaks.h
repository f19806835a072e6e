// The found-peak list (g_FoundPeaks, g_FoundPeakCount): the vertical line markers of the primary
// spectrum.  Found peaks (kind 4) come from the automatic peak finder's last search; user lines
// (kind 5) and calibration lines (kind 6) are placed by the user and survive every rebuild.
#pragma once

#include "stores/PeakStores.h"

// Empties the list and redraws the markers; an empty list is left alone (no undo step, no
// redraw).  While a file is loaded on the calibration page (g_UseLoaderPath set), the calibration
// lines stay, in their order, cut loose from the search peak and fit region they came from.
// Records the undo action 30 unless the program is busy.
void ClearFoundPeaks();

// Drops every found peak and moves the user and calibration lines to the front, in their order,
// each without its region and fit range.  Both rebuilds begin with it; so does a run of the
// finder that ends without peaks.
void KeepLinesOnly();

// Adds peak `index` of the last search to the list: nothing when an entry already came from it,
// or when an entry lies within 0.1 channel of its centroid (a weaker found peak there is replaced
// instead).  A full list (600 entries) takes nothing more.
void AddSearchPeakToList(int index);

// Rebuilds the found peaks from every search peak whose significance is strictly above the
// calibration page's threshold.  Redraws the markers unless g_SuppressMarkerUpdate is set.
void ListSearchPeaksAboveThreshold();

// The "Auto" rebuild: walks the search peaks from the highest channel down and keeps a peak whose
// top (height plus the continuum under it) reaches that of the last one kept, or that is the
// partner of a line pair or the start of a triplet.  Redraws unless g_SuppressMarkerUpdate is set.
void MergeSearchPeaks();
