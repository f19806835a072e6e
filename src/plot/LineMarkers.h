// The plot's vertical line markers, gathered from every source that has them.
#pragma once

// Builds the marker table afresh (at most 999 markers: the found-peak list, then the calibration
// lines shown, the overlaid nuclide lines and the picked library lines, later sources cut first)
// and hands it to the plot, which redraws.  Every change of one of the sources calls it.
void UpdatePlotLineMarkers();

// Empties the found-peak list and redraws the markers; an empty list is left alone.  While a file
// is loaded on the calibration page (g_UseLoaderPath set), the calibration lines stay, in their
// order, cut loose from the search peak and fit region they came from.  Records the undo action 30
// unless the program is busy.
void ClearFoundPeaks();
