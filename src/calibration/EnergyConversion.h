// Channel <-> energy conversion: the only way the program turns a channel into keV or back.
//
// A calibration (calibration/CalibrationStore.h) has three layers from channel to energy: an
// optional per-channel table interpolated linearly, the polynomial (quadratic or quartic), and an
// optional deviation-pair correction.  The inverse peels them off in the reverse order.  Channel c
// is the centre of bin c, counted from 0; channels are fractional.  None of these fails or changes
// the calibration; none is re-entrant (the quartic inverse keeps a cache per spectrum).
//
// Out-of-range results of the inverse:
// - quartic: -0.5 below P(-0.5); N + 2 above the highest energy the calibration reaches before it
//   turns back (or above P(N - 0.5)); a search that ends below 0 gives 0 (N = channel count);
// - quadratic without a real root: N for energies at or above the offset, 0 below;
// - a gain and a quadratic term both 0 (no inverse at all) follow that same rule;
// - tables extrapolate their first or last segment.
//
// Precision of the quartic inverse: a tenth of a screen pixel at the plot's X scale, or 1/100
// channel while g_PreciseInverseLines or g_PreciseInverseRois is 1 (primary only) and whenever the
// plot's scale is not known yet (0).
//
// A table of fewer than 2 entries counts as no table, and a flat table step (two equal
// neighbouring entries) inverts to the step's first channel.  A deviation segment of zero width
// takes its first deviation.
#pragma once

// The primary (displayed) spectrum: g_PrimaryCalibration over g_PrimaryChannelCount channels.
double ChannelToEnergy(double channel);
double EnergyToChannel(double energy);

// The second spectrum: g_SecondCalibration over g_SecondChannelCount channels.  Its inverse
// differs from the primary's on purpose: the deviation is removed with two evaluations on the
// first segment above the energy (no switch to a neighbouring segment), the polynomial counts as
// linear only when its x^2 term is exactly 0, and the precision flags are not read.
double SecondChannelToEnergy(double channel);
double SecondEnergyToChannel(double energy);
