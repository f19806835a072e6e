/*
 * Forwards calls for the calibration page through the function table that Page() returns, so this
 * code need not know the plot or dialog that does the work. Only two functions act here
 * themselves: one saves the coefficients before handing over the ROI bounds, the other frees the
 * stored tables.
 */
#include "calibration/CalibrationPage.h"

#include <string>
#include <vector>

#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationUpcalls.h"

namespace {
CalibrationUpcalls& Page() { return CalibrationUpcallTable(); }
}  // namespace

void AddCalibrationPoint(int markerIndex) { Upcall(Page().addCalibrationPoint, "AddCalibrationPoint", markerIndex); }
void DrawCalibrationLineLabel(int markerIndex) { Upcall(Page().drawCalibrationLineLabel, "DrawCalibrationLineLabel", markerIndex); }
void ClearCalibrationPointTable() { Upcall(Page().clearPointTable, "ClearCalibrationPointTable"); }
void ToggleChannelEnergyAxis() { Upcall(Page().toggleChannelEnergyAxis, "ToggleChannelEnergyAxis"); }
void UpdateCalibrationReadout() { Upcall(Page().updateReadout, "UpdateCalibrationReadout"); }
void RefillCalibrationPointList() { Upcall(Page().refillPointList, "RefillCalibrationPointList"); }

void SaveCalibrationForAnimation() {
  SavePreviousCalibration();
  Upcall(Page().saveRoiBoundsForAnimation, "SaveRoiBoundsForAnimation");
}

void AnimateCalibrationChange() { Upcall(Page().animate, "AnimateCalibrationChange"); }
void RefreshCalibrationEdits() { Upcall(Page().refreshEdits, "RefreshCalibrationEdits"); }
void OnApplyToPrimary() { Upcall(Page().applyToPrimary, "OnApplyToPrimary"); }

void ReleaseStoredCalibrations() {
  for (StoredCalibration& slot : g_StoredCalibrations) {
    // Swapping with an empty temporary gives the buffer back, which clear() would not do; the
    // length drops to 0 with it so that it can't describe freed data.
    std::vector<double>().swap(slot.table);
    slot.tableLength = 0;
  }
}
