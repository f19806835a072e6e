/*
 * Carries deviation pairs between the read result's globals and calibration tables, with both
 * directions bounded by kReadDeviationPairCapacity.
 */
#include "load/ReadDeviationPairs.h"

#include <algorithm>

#include "calibration/DeviationPairEnds.h"
#include "stores/ReadResultStores.h"

void ReadDeviationPairsInto(DeviationPairs& pairs) {
  // The count is clamped before the arrays are read, so a negative one passes as no pairs.
  const int n = std::clamp(g_ReadDeviationPairCount, 0, kReadDeviationPairCapacity);
  SetRealDeviationPairs(pairs, g_ReadDeviationEnergies, g_ReadDeviations, n);
}

void InstallReadDeviationPairs() {
  ReadDeviationPairsInto(g_PrimaryCalibration.pairs);
  ReadDeviationPairsInto(g_FileCalibration.pairs);
}

void SetReadDeviationPairsFrom(const DeviationPairs& pairs) {
  g_ReadDeviationPairsOn = pairs.on;
  g_ReadDeviationPairCount =
      pairs.on > 0 ? CopyRealDeviationPairs(pairs, g_ReadDeviationEnergies, g_ReadDeviations, kReadDeviationPairCapacity)
                   : 0;
}
