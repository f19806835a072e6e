// The read result's deviation pairs (real pairs only, from element 0) to and from a calibration's
// pairs (the same real pairs between two end entries).
#pragma once

#include "stores/CalibrationStores.h"

// The read result's pairs into `pairs` with their end entries; `pairs.on` is left as it is.
void ReadDeviationPairsInto(DeviationPairs& pairs);

// The read result's pairs into the displayed calibration and the file's copy of it.
void InstallReadDeviationPairs();

// The real pairs of `pairs`, and whether they are applied, into the read result.  Pairs that are
// off leave the read result with none.
void SetReadDeviationPairsFrom(const DeviationPairs& pairs);
