#include "app/ui/DialogRunners.h"

#include "calibration/CalibrationUpcalls.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "calibration/ui/CStoreCalibrationDlg.h"
#include "load/LoadUpcalls.h"
#include "nuclides/ui/CMarkerLinesDlg.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "shell/ShellUpcalls.h"
#include "writers/ui/CDescriptionDlg.h"
#include "platform/qt/Desktop.h"
#include "writers/WritersUpcalls.h"
#include "writers/ui/CBatchDlg.h"

void InstallDialogRunners() {
  CalibrationUpcalls& calibration = CalibrationUpcallTable();
  calibration.runLinePicker = &RunPeakEnergyDialog;
  calibration.runStoreDialog = &RunStoreCalibrationDialog;
  LoadUpcallTable().openDocument = &platform::qt::OpenDocument;
  InstallNuclidePageViews();
  ShellUpcallTable().makeMarkerWindow = &MakeMarkerLinesDlg;
  WritersUpcalls& writers = WritersUpcallTable();
  writers.askLibraryDescription = &CDescriptionDlg::Ask;
  writers.runBatchDialog = &RunBatchDialog;
}
