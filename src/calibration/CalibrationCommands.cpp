#include "calibration/CalibrationCommands.h"

#include "app/StandInCalls.h"
#include "calibration/CalibrationWindow.h"

int g_CalibrationPageLoading = 0;
int g_CalibLinesShown = 0;
int g_CalibrationButtonsWanted = 0;

void OnImportCalibration() {
  if (CalibrationWindow().importCalibration) {
    CalibrationWindow().importCalibration();
  } else {
    ReportStandInCall("OnImportCalibration");
  }
}
// OnApplyToPrimary is the calibration page's (calibration/CalibrationPage.cpp).
void EnableCalibrationFileButtons() { ReportStandInCall("EnableCalibrationFileButtons"); }
