#include "calibration/CalibrationStore.h"

namespace {

EnergyCalibration StartCalibration() {
  EnergyCalibration c;
  c.coeffs[EnergyCalibration::kGainTerm] = 3.0;
  return c;
}

}  // namespace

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

EnergyCalibration g_PrimaryCalibration = StartCalibration();
EnergyCalibration g_SecondCalibration;
FileCalibrationCopy g_FileCalibration;
PreviousCalibration g_PreviousCalibration;

void SavePreviousCalibration() {
  g_PreviousCalibration.primary = g_PrimaryCalibration.Polynomial();
  g_PreviousCalibration.second = g_SecondCalibration.Polynomial();
}

int g_CalibrationTarget = 1;
int g_StoredCalibrationChoice = 1;
int g_KeepCalibration = 0;
std::string g_StoredComboText;
int g_PreciseInverseLines = 0;
int g_PreciseInverseRois = 0;
int g_PrimaryPairsOffByHand = 0;
int g_PrimaryTableOffByHand = 0;

CalibrationPoints g_CalibrationPoints;
ShownCalibLines g_ShownCalibLines;
AxisToggleSaved g_AxisToggleSaved;

int g_LinePickerMode = 0;
double g_LinePickerEnergy = 0.0;
int g_PopupAnchorX = 0;
int g_PopupAnchorSide = 0;
int g_LinePickerAction = 0;
double g_LinePickerChosenEnergy = 0.0;
std::string g_LinePickerChosenName;

StoredCalibration g_StoredCalibrations[kStoredCalibrationCount];

NewCalibrationLine g_NewCalibrationLine;
int g_RestoreDeletedCalibLines = 1;
int g_DeleteUserCalibLines = 1;
