// The plot's vertical line markers, gathered from every source that has them.
#pragma once

#include "peaks/FoundPeaks.h"  // ClearFoundPeaks, which redraws through these markers

// Builds the marker table afresh (at most 999 markers: the found-peak list, then the calibration
// lines shown, the overlaid nuclide lines and the picked library lines, later sources cut first)
// and hands it to the plot, which redraws.  Every change of one of the sources calls it.
void UpdatePlotLineMarkers();
