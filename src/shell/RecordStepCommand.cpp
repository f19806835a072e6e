#include "shell/RecordStepCommand.h"

#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "load/RecordNavigation.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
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
  OpenChartWindow* chart = ChartsUpcallTable().chartWindow;
  if (step.chartFollows && chart != nullptr) {
    chart->UpdateSampleReadouts(step.chartSample);
    if (step.repaintChart) chart->RepaintNow();
  }
}

void OnNextRecord() { ReactToRecordStep(ReadNextRecord()); }

void OnPreviousRecord() { ReactToRecordStep(ReadPreviousRecord()); }
