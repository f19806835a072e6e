/*
 * Finds or adds names in a detector list and loads a calibration into the shared read result.
 */
#include "readers/common/N42Elements.h"

#include "load/ReadResult.h"
#include "readers/common/N42Conventions.h"

int FindOrAddDetector(std::string names[], int on[], int& count, const std::string& name, int limit) {
  for (int d = 1; d <= count; ++d) {
    if (names[d] == name) return d;
  }
  if (count >= limit) return 0;
  ++count;
  names[count] = name;
  on[count] = 1;
  return count;
}

void ReadCoefficientElement(N42TagScanner& scan) {
  double a[5] = {};
  int n = 0;
  scan.Numbers([&](double v) {
    if (n < 5) a[n++] = v;
  });
  n42::ApplyCoefficients(a, n, g_ReadCalibCoeffs);
  // Fewer than five numbers give form 3 without looking at the coefficients kept from before.
  g_ReadCalibForm = n >= 5 ? n42::CalibFormOf(g_ReadCalibCoeffs) : 3;
}
