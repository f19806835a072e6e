#include "stores/Stores.h"

void ResetAllStores() {
  ResetAppStores();
  ResetCalibrationStores();
  ResetChartStores();
  ResetIdentStores();
  ResetLoadStores();
  ResetPeakStores();
  ResetPlotStores();
  ResetReadResultStores();
  ResetSecondStores();
  ResetWriterStores();
  ResetBinaryTextModuleStores();
}
