// Finding good ROI bounds around one peak of the displayed spectrum: the plot's double-click and
// the automatic peak finder hand it a channel on or near a peak.
#pragma once

#include "peaks/RoiFit.h"

// Looks for a peak around `channel` with fits of the scratch ROI slot (kRoiCapacity) and leaves
// the range it settled on in g_DragRangeLowChannel/HighChannel (first channel - 0.49, last
// channel + 0.49) and g_DragRangeLow/High (their energies).  `mode` 1 fits a low-energy tail and
// lets the window grow further to the left.  `use` is handed to every fit.  Returns 1 when the
// range is good and holds the peak, else 0 (the range may still have been written).  Sets
// g_MarkRoiRetry to 1 when a retry as a high-resolution detector may succeed; a caller sets it to
// 2 for that retry.  Channel 0 and below, or no spectrum, return 0 at once.
int MarkRoiAroundPeak(int channel, int mode, RoiFitUse use = RoiFitUse::Display);

// The rise above a valley minimum of `minimum` counts that counts as the counts climbing again.
double ValleyNoiseThreshold(double minimum);
