#include "calibration/CalibrationCommands.h"

#include "app/StandInCalls.h"
#include "calibration/CalibrationWindow.h"

void OnImportCalibration() {
  if (CalibrationWindow().importCalibration) {
    CalibrationWindow().importCalibration();
  } else {
    ReportStandInCall("OnImportCalibration");
  }
}
// OnApplyToPrimary is the calibration page's (calibration/CalibrationPage.cpp).
void EnableCalibrationFileButtons() { ReportStandInCall("EnableCalibrationFileButtons"); }
