#include "app/ui/DialogRunners.h"

#include "calibration/LinePicker.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "calibration/ui/CStoreCalibrationDlg.h"
#include "load/LoadUpcalls.h"
#include "nuclides/ui/CMarkerLinesDlg.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "shell/RemainingCommands.h"
#include "writers/ui/CDescriptionDlg.h"
#include "platform/qt/Desktop.h"
#include "writers/WritersUpcalls.h"
#include "writers/ui/CBatchDlg.h"

void InstallDialogRunners() {
  SetLinePickerRunner(&RunPeakEnergyDialog);
  SetStoreDialogRunner(&RunStoreCalibrationDialog);
  LoadUpcallTable().openDocument = &platform::qt::OpenDocument;
  InstallNuclidePageViews();
  SetMarkerWindowMaker(&MakeMarkerLinesDlg);
  WritersUpcalls& writers = WritersUpcallTable();
  writers.askLibraryDescription = &CDescriptionDlg::Ask;
  writers.runBatchDialog = &RunBatchDialog;
}
