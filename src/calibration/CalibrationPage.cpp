#include "calibration/CalibrationPage.h"

#include "app/StandInCalls.h"

std::string g_StoredComboText;

void AddCalibrationPoint(int markerIndex) {
  ReportStandInCall("AddCalibrationPoint " + std::to_string(markerIndex));
}

void RestoreStoredComboText() { ReportStandInCall("RestoreStoredComboText"); }
