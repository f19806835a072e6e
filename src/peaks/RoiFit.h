// Fitting the user's regions of interest: one ROI into g_RoiFitResult, one ROI with a chosen
// peak and its label, and every ROI into the text rows of g_RoiResultTable.  The plot calls
// them while it draws and edits ROIs; the ROI windows, the settings file writer and the batch
// engine call the fit of all ROIs.
#pragma once

#include "stores/PeakStores.h"

// Display: a fit the user sees, refused while "Peak Fit Analysis" is switched off.  Internal: a
// fit the program needs for itself (the automatic finder), which runs whatever the display shows.
enum class RoiFitUse { Display, Internal };

// Fits ROI slot `slot` (0 .. 299, 300 the scratch slot) into g_RoiFitResult.  0 = fitted; 1 = not
// fitted (fitting switched off, a bad slot or settings, an empty ROI, nothing fitted); 11 = more
// than 1024 channels; any other driver status is passed through.  On any non-zero result the
// peak and region counts of g_RoiFitResult are 0.  An unchanged ROI with gaussians is taken from
// the cache unless g_RoiFitStale is set; a background-only ROI is refitted every time.
int FitRoi(int slot, RoiFitUse use = RoiFitUse::Display);

// Fits ROI `slot` again and picks one fitted peak: `pick` >= 0 that peak, `pick` < 0 with
// `position` > 0 the one nearest that channel, else the highest.  Leaves the chosen centroid in
// g_PickedCentroid (the ROI's middle channel when nothing was fitted), the peak label inside the
// ROI that belongs to it in g_LinkedLabel (-1 none; a right-clicked label wins) and, for the
// highlighted ROI, the peak in g_PickedPeakIndex.
void FitRoiAndPickPeak(int slot, int pick, double position);

// Fits every ROI and writes g_RoiResultTable from row g_RoiResultStartRow (rows past the
// capacity are dropped), g_RoiResultRowCount and g_RoiFitPeakList (at most 600 peaks).
void FitAllRois();

// The reduced chi-square of the fit in g_RoiFitResult over channels first .. last of `counts`
// (outside the counts reads as 0); 0 when the degrees of freedom are not positive.
double RoiReducedChiSquare(const double* counts, int channelCount, int first, int last);
