/*
 * Fills slots in the shared calibration, shell and writers tables with functions that open Qt
 * windows, and has the nuclide pages install their own views.
 */
#include "app/ui/DialogRunners.h"

#include "calibration/CalibrationUpcalls.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "calibration/ui/CStoreCalibrationDlg.h"
#include "nuclides/ui/CMarkerLinesDlg.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "shell/ShellUpcalls.h"
#include "writers/ui/CDescriptionDlg.h"
#include "writers/WritersUpcalls.h"
#include "writers/ui/CBatchDlg.h"

void InstallDialogRunners() {
  // Taken by reference, because assignments to a copy would never reach the shared table.
  CalibrationUpcalls& calibration = CalibrationUpcallTable();
  calibration.runLinePicker = &RunPeakEnergyDialog;
  calibration.runStoreDialog = &RunStoreCalibrationDialog;
  InstallNuclidePageViews();
  ShellUpcallTable().makeMarkerWindow = &MakeMarkerLinesDlg;
  WritersUpcalls& writers = WritersUpcallTable();
  writers.askLibraryDescription = &CDescriptionDlg::Ask;
  writers.runBatchDialog = &RunBatchDialog;
}
