/*
 * Moves the five coefficients between the stored array and the named polynomial, and picks the
 * calibration form and the target spectrum.
 */
#include "calibration/CalibrationStore.h"

CalibrationPolynomial EnergyCalibration::Polynomial() const {
  return CalibrationPolynomial{coeffs[kOffsetTerm], coeffs[kGainTerm], coeffs[kQuadraticTerm],
                               coeffs[kCubicTerm], coeffs[kQuarticTerm]};
}

void EnergyCalibration::SetPolynomial(const CalibrationPolynomial& p) {
  coeffs[kOffsetTerm] = p.offset;
  coeffs[kGainTerm] = p.gain;
  coeffs[kQuadraticTerm] = p.second;
  coeffs[kCubicTerm] = p.third;
  coeffs[kQuarticTerm] = p.fourth;
  // Worked out last, because FormForTerms reads the coefficients just written.
  form = FormForTerms(*this);
}

// The comparison with zero is exact: an x^3 term of 1e-20 already gives quartic.
int FormForTerms(const EnergyCalibration& c) {
  return c.coeffs[EnergyCalibration::kCubicTerm] != 0.0 || c.coeffs[EnergyCalibration::kQuarticTerm] != 0.0
             ? kQuarticForm
             : kQuadraticForm;
}

EnergyCalibration& TargetCalibration() {
  return g_CalibrationTarget == 2 ? g_SecondCalibration : g_PrimaryCalibration;
}

// Deviation pairs, tables and form are not kept here.
void SavePreviousCalibration() {
  g_PreviousCalibration.primary = g_PrimaryCalibration.Polynomial();
  g_PreviousCalibration.second = g_SecondCalibration.Polynomial();
}

