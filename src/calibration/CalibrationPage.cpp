#include "calibration/CalibrationPage.h"

#include <string>
#include <vector>

#include "app/StandInCalls.h"

int g_CalibPageLeftInChannels = 0;

void AddCalibrationPoint(int markerIndex) {
  ReportStandInCall("AddCalibrationPoint " + std::to_string(markerIndex));
}

void ClearCalibrationPointTable() { ReportStandInCall("ClearCalibrationPointTable"); }

void RestoreStoredComboText() { ReportStandInCall("RestoreStoredComboText"); }

void BuildCalibrationSourceSummary() { ReportStandInCall("BuildCalibrationSourceSummary"); }

void ToggleChannelEnergyAxis() {
  g_CalibPageLeftInChannels = 0;
  ReportStandInCall("ToggleChannelEnergyAxis");
}

void SaveOverlayState() { ReportStandInCall("SaveOverlayState"); }

void RestoreOverlayState() { ReportStandInCall("RestoreOverlayState"); }

void OnShowCalibrationLines() { ReportStandInCall("OnShowCalibrationLines"); }

void UpdateCalibrationReadout() { ReportStandInCall("UpdateCalibrationReadout"); }

void RefillCalibrationPointList() { ReportStandInCall("RefillCalibrationPointList"); }

void MarkCalibrationPageEmpty() { ReportStandInCall("MarkCalibrationPageEmpty"); }

void ReleaseStoredCalibrations() {
  for (StoredCalibration& slot : g_StoredCalibrations) {
    std::vector<double>().swap(slot.table);
    slot.tableLength = 0;
  }
}
