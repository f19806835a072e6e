#include "calibration/CalibrationCommands.h"

#include "app/StandInCalls.h"

int g_CalibrationPageLoading = 0;
int g_CalibLinesShown = 0;
int g_CalibrationButtonsWanted = 0;

void OnImportCalibration() { ReportStandInCall("OnImportCalibration"); }
void OnApplyToPrimary() { ReportStandInCall("OnApplyToPrimary"); }
void EnableCalibrationFileButtons() { ReportStandInCall("EnableCalibrationFileButtons"); }
