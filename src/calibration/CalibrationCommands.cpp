#include "calibration/CalibrationCommands.h"

#include "app/StandInCalls.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationWindow.h"

void OnImportCalibration() {
  if (CalibrationWindow().importCalibration) {
    CalibrationWindow().importCalibration();
  } else {
    ReportStandInCall("OnImportCalibration");
  }
}
// OnApplyToPrimary is the calibration page's (calibration/CalibrationPage.cpp).
void EnableCalibrationFileButtons() {
  PageView().EnableControl(calib_page::kResetButton, true);
  PageView().EnableControl(calib_page::kStoreButton, true);
}
