// The stage of SpectrumReader::AddRebinnedSpectrum: the portal and multi-detector readers put one
// detector's spectrum (the source) and the running sum here, each with its energy calibration,
// and the call adds the source into the sum, re-binned onto the sum's channels by the overlap of
// channel edges.  Counts split in proportion to the overlap, except a channel holding exactly one
// count, which lands whole in one of the sum channels it overlaps, drawn with the C library's
// generator (the callers seed it, so a record is summed the same way each time it is shown).
//
// The source content below the sum's lowest edge is not carried over; the walk stops where either
// scale falls, at the top of either spectrum, and at the sum's last channel.  A stage whose channel
// counts are not 1 .. kRebinChannelCapacity adds nothing.
#pragma once
#include <vector>

#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"

inline constexpr double kSourceEdge = 2.0;
inline constexpr double kSumEdge = 1.0;

// One side of RebinToCalibration: a polynomial in the stage's memory order (x^4, x^3, x^2, gain,
// offset), deviation pairs (applied when `pairs.on` is above 0; no per-channel table) and a
// channel count.
struct RebinScale {
  double coeffs[5] = {};
  DeviationPairs pairs;
  int channels = 0;
};

// Adds `sourceCounts` into `targetCounts` through the same walk as AddRebinnedSpectrum, from the
// source's scale onto the target's; the result has exactly target.channels elements (missing
// elements of either array count as 0).  Scales outside the stage's capacity leave the target
// as it was.  Both
// spectra's calibrations are as before the call; the stage holds the last call's data.
void RebinToCalibration(const RebinScale& target, std::vector<double>& targetCounts, const RebinScale& source,
                        const std::vector<double>& sourceCounts);

// The same, always by the edge walk: the shortcut taken where both scales are one (each source
// channel onto its own sum channel) must give exactly what the walk gives.
void RebinToCalibrationByWalk(const RebinScale& target, std::vector<double>& targetCounts, const RebinScale& source,
                              const std::vector<double>& sourceCounts);
