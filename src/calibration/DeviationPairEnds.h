// Deviation pairs as files and the read result carry them (the real pairs only, from element 0)
// and as a calibration holds them (the same pairs from entry 1, between two end entries that keep
// the correction flat outside them).  Every copy between the two goes through here, so a pair is
// never lost or doubled on its way from a file to the display and back to a file.
#pragma once

#include "stores/CalibrationStores.h"

// How far the end entries lie below and above the spectrum (keV); a real pair beyond that
// distance gets its end entry that far beyond itself.
inline constexpr double kDeviationEndEntryDistance = 100000.0;

// Puts `n` real pairs into `pairs` between two end entries, each repeating its neighbour's
// deviation: count = n + 2.  Beyond the room for real pairs the rest are left out; no pairs leave
// count 0.  `pairs.on` is left as it is.  Returns the number of real pairs kept.
int SetRealDeviationPairs(DeviationPairs& pairs, const double* energies, const double* deviations, int n);

// The real pairs held between the end entries: count - 2, or 0 for fewer than three entries.
int RealDeviationPairCount(const DeviationPairs& pairs);

// Copies at most `room` real pairs of `pairs` to element 0 on of the two arrays and returns how
// many it copied.
int CopyRealDeviationPairs(const DeviationPairs& pairs, double* energies, double* deviations, int room);
