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
  form = (p.third != 0.0 || p.fourth != 0.0) ? kQuarticForm : kQuadraticForm;
}

void SavePreviousCalibration() {
  g_PreviousCalibration.primary = g_PrimaryCalibration.Polynomial();
  g_PreviousCalibration.second = g_SecondCalibration.Polynomial();
}

