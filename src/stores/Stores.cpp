/*
 * Resets each owner's stores in turn; a new owner needs its call here, or its stores keep old
 * values.
 */
#include "stores/Stores.h"

void ResetAllStores() {
  ResetAppStores();
  ResetBinaryStores();
  ResetCalibrationStores();
  ResetChartStores();
  ResetDetectorLayoutStores();
  ResetIdentStores();
  ResetLoadStores();
  ResetModuleStores();
  ResetNeutronStores();
  ResetPeakStores();
  ResetPlotStores();
  ResetReadResultStores();
  ResetSecondStores();
  ResetTextStores();
  ResetWriterStores();
}
