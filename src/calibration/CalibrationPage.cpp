#include "calibration/CalibrationPage.h"

#include <string>

#include "app/StandInCalls.h"

void AddCalibrationPoint(int markerIndex) {
  ReportStandInCall("AddCalibrationPoint " + std::to_string(markerIndex));
}

void ClearCalibrationPointTable() { ReportStandInCall("ClearCalibrationPointTable"); }

void RestoreStoredComboText() { ReportStandInCall("RestoreStoredComboText"); }

void BuildCalibrationSourceSummary() { ReportStandInCall("BuildCalibrationSourceSummary"); }
