/*
 * Converts between bare arrays of real pairs and the framed form, where two synthetic entries
 * surround them; storing and reading both skip entry 0, so indices shift by one.
 */
#include "calibration/DeviationPairEnds.h"

#include <algorithm>

#include "calibration/CalibrationStore.h"

int SetRealDeviationPairs(DeviationPairs& pairs, const double* energies, const double* deviations, int n) {
  n = std::clamp(n, 0, kMaxRealDeviationPairs);
  if (n == 0 || energies == nullptr || deviations == nullptr) {
    pairs.count = 0;
    return 0;
  }
  std::copy(energies, energies + n, pairs.energies + 1);
  std::copy(deviations, deviations + n, pairs.deviations + 1);
  // A pair that itself lies that far out pushes its end entry further, so the entries keep
  // ascending.
  const double first = energies[0];
  const double last = energies[n - 1];
  const double far = kDeviationEndEntryDistance;
  // With real energies 59.5 and 1332.5 the end entries lie at -100000 and 100000; a first pair at
  // -100000 itself pushes its end entry to -200000.
  pairs.energies[0] = first > -far ? -far : first - far;
  pairs.deviations[0] = deviations[0];
  pairs.energies[n + 1] = last < far ? far : last + far;
  pairs.deviations[n + 1] = deviations[n - 1];
  pairs.count = n + 2;
  return n;
}

int RealDeviationPairCount(const DeviationPairs& pairs) {
  return std::clamp(pairs.count - 2, 0, kMaxRealDeviationPairs);
}

int CopyRealDeviationPairs(const DeviationPairs& pairs, double* energies, double* deviations, int room) {
  // A negative room counts as 0, so nothing is written.
  const int n = std::min(RealDeviationPairCount(pairs), std::max(room, 0));
  std::copy(pairs.energies + 1, pairs.energies + 1 + n, energies);
  std::copy(pairs.deviations + 1, pairs.deviations + 1 + n, deviations);
  return n;
}
