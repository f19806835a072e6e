// The UI layer's half of the start-up wiring: the runners through which logic opens a Qt dialog or
// a desktop service without including Qt.  The program calls InstallDialogRunners once at start-up,
// beside InstallUpcalls (shell/Upcalls.h); tests of the logic script these runners instead.  Runners
// that need the main window as their parent are installed by the window itself.
#pragma once

// Installs, for the life of the program:
//  - the line picker (SetLinePickerRunner: CPeakEnergyDlg) and the store dialog
//    (SetStoreDialogRunner: CStoreCalibrationDlg), window slots of calibration/CalibrationUpcalls.h,
//  - the desktop's document opener (openDocument, a window slot of load/LoadUpcalls.h),
//  - the views of the nuclide pages 1 to 3 (InstallNuclidePageViews),
//  - the Marker Line Calculator's maker (SetMarkerWindowMaker: CMarkerLinesDlg),
//  - the library file's description dialog and the batch dialog (writers/WritersUpcalls.h).
void InstallDialogRunners();
