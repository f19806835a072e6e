// Re-binning the displayed spectrum onto a plain quadratic calibration, for the layouts that
// cannot carry a per-channel energy table, deviation pairs or higher-order terms.
//
// Source channel q spans ChannelToEnergy(q - 0.5) .. ChannelToEnergy(q + 0.5) of the displayed
// calibration with all its layers (for a table of lower-edge energies, its entries q and q + 1);
// target channel r spans the same around r on the quadratic
// offset + gain r + second r^2 (cubic and quartic terms are ignored).  Each source count is shared
// among the target channels by the energy overlap, so counts are kept over the common range;
// source counts outside the target's range are lost and target channels outside the source's
// stay 0.
//
// Both scales must rise: the walk ends at the first channel whose edges fall, coincide or are not
// numbers, and the counts not yet placed stay out.  The walk never passes either channel count,
// so any calibration ends.
#pragma once
#include <vector>

#include "stores/CalibrationStores.h"

// The counts a rebin leaves out: those of the source's energies below the target's first channel
// and above its last (a channel partly outside gives the part of its count that lies outside,
// shared by energy as the rebin shares it), with the edges of both ranges.
struct RebinOutside {
  double below = 0.0, above = 0.0;          // counts
  double sourceLow = 0.0, sourceHigh = 0.0;  // keV, the displayed spectrum's outer edges
  double targetLow = 0.0, targetHigh = 0.0;  // keV, the target's outer edges
  bool anyBelow = false, anyAbove = false;   // a count other than 0 lies there
};

// `source` holds the displayed counts (channel q at element q).  Returns `targetChannels` counts
// (none when it is not positive).  Both spectra's calibrations and the second spectrum's channel
// count are as before the call.  `outside`, when given, receives what the target leaves out; an
// overhang of less than a millionth of a target channel (the rounding of the edges) counts as none.
std::vector<double> RebinToPlainCalibration(const std::vector<double>& source, const CalibrationPolynomial& target,
                                            int targetChannels, RebinOutside* outside = nullptr);
