#include "stores/Stores.h"

void ResetAllStores() {
  ResetAppStores();
  ResetBinaryTextStores();
  ResetCalibrationStores();
  ResetChartStores();
  ResetDetectorLayoutStores();
  ResetIdentStores();
  ResetLoadStores();
  ResetPeakStores();
  ResetPlotStores();
  ResetReadResultStores();
  ResetSecondStores();
  ResetWriterStores();
  ResetBinaryTextModuleStores();
}
