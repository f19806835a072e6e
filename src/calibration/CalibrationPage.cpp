#include "calibration/CalibrationPage.h"

#include <string>
#include <vector>

#include "app/StandInCalls.h"
#include "calibration/CalibrationCommands.h"

namespace {

const CalibrationPageActions* s_actions = nullptr;

// The installed action, or nullptr (the caller then reports a stand-in call).
template <typename F>
F Action(F CalibrationPageActions::*member) {
  return s_actions != nullptr ? s_actions->*member : nullptr;
}

}  // namespace

const CalibrationPageActions* InstallCalibrationPageActions(const CalibrationPageActions* actions) {
  const CalibrationPageActions* previous = s_actions;
  s_actions = actions;
  return previous;
}

void AddCalibrationPoint(int markerIndex) {
  if (auto f = Action(&CalibrationPageActions::addCalibrationPoint)) return f(markerIndex);
  ReportStandInCall("AddCalibrationPoint " + std::to_string(markerIndex));
}

void DrawCalibrationLineLabel(int markerIndex) {
  if (auto f = Action(&CalibrationPageActions::drawCalibrationLineLabel)) return f(markerIndex);
  ReportStandInCall("DrawCalibrationLineLabel " + std::to_string(markerIndex));
}

void ClearCalibrationPointTable() {
  if (auto f = Action(&CalibrationPageActions::clearPointTable)) return f();
  ReportStandInCall("ClearCalibrationPointTable");
}

void ToggleChannelEnergyAxis() {
  if (auto f = Action(&CalibrationPageActions::toggleChannelEnergyAxis)) return f();
  g_CalibPageLeftInChannels = 0;
  ReportStandInCall("ToggleChannelEnergyAxis");
}

void SaveOverlayState() {
  if (auto f = Action(&CalibrationPageActions::saveOverlayState)) return f();
  ReportStandInCall("SaveOverlayState");
}

void RestoreOverlayState() {
  if (auto f = Action(&CalibrationPageActions::restoreOverlayState)) return f();
  ReportStandInCall("RestoreOverlayState");
}

void UpdateCalibrationReadout() {
  if (auto f = Action(&CalibrationPageActions::updateReadout)) return f();
  ReportStandInCall("UpdateCalibrationReadout");
}

void RefillCalibrationPointList() {
  if (auto f = Action(&CalibrationPageActions::refillPointList)) return f();
  ReportStandInCall("RefillCalibrationPointList");
}

void MarkCalibrationPageEmpty() {
  if (auto f = Action(&CalibrationPageActions::markPageEmpty)) return f();
  ReportStandInCall("MarkCalibrationPageEmpty");
}

void SaveCalibrationForAnimation() {
  if (auto f = Action(&CalibrationPageActions::saveForAnimation)) return f();
  // Without the page there is no plot whose ROIs could move: the coefficients are enough.
  SavePreviousCalibration();
}

void AnimateCalibrationChange() {
  if (auto f = Action(&CalibrationPageActions::animate)) return f();
  ReportStandInCall("AnimateCalibrationChange");
}

void RefreshCalibrationEdits() {
  if (auto f = Action(&CalibrationPageActions::refreshEdits)) return f();
  ReportStandInCall("RefreshCalibrationEdits");
}

void OnApplyToPrimary() {
  if (auto f = Action(&CalibrationPageActions::applyToTarget)) return f(1);
  ReportStandInCall("OnApplyToPrimary");
}

void OnApplyToSecond() {
  if (auto f = Action(&CalibrationPageActions::applyToTarget)) return f(2);
  ReportStandInCall("OnApplyToSecond");
}

void OnApplyToBoth() {
  if (auto f = Action(&CalibrationPageActions::applyToTarget)) return f(3);
  ReportStandInCall("OnApplyToBoth");
}

void ReleaseStoredCalibrations() {
  for (StoredCalibration& slot : g_StoredCalibrations) {
    std::vector<double>().swap(slot.table);
    slot.tableLength = 0;
  }
}
