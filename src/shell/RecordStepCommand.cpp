#include "shell/RecordStepCommand.h"

#include "load/EnterKey.h"
#include "load/RecordNavigation.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/ChartLayoutWindows.h"
#include "stores/AppStores.h"

void ReactToRecordStep(const RecordStepOutcome& step) {
  // The calibration page shows the record's calibration.
  CalibrationPageWork page = step.page;
  DoCalibrationPageWork(page);
  // The record brought its own calibration, so the double-binned view and the marker line placed
  // on it end; no undo step of its own, the step's covers it.
  if (step.markerLineOff && g_MarkerLineOn == 1) {
    const int busy = g_Busy;
    g_Busy = 1;
    ToggleMarkerLine();
    g_Busy = busy;
  }
  if (step.chartFollows && g_ChartDlg != nullptr) {
    g_ChartDlg->UpdateSampleReadouts(step.chartSample);
    if (step.repaintChart) g_ChartDlg->RepaintNow();
  }
}

void OnNextRecord() { ReactToRecordStep(ReadNextRecord()); }

void OnPreviousRecord() { ReactToRecordStep(ReadPreviousRecord()); }

void OnEnterKey() { ReactToRecordStep(ApplyEnterKey()); }

void OnRecordNumberKillFocus() { ReactToRecordStep(ApplyRecordNumberKillFocus()); }
