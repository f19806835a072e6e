// The UI layer's half of the start-up wiring: the runners through which logic opens a Qt dialog or
// a desktop service without including Qt.  The program calls InstallDialogRunners once at start-up,
// beside InstallUpcalls (shell/Upcalls.h); tests of the logic script these runners instead.  The dialogs
// that need the main window as their parent are the window's own slots of app/AppUpcalls.h and
// shell/ShellUpcalls.h, which it fills when it is made.
#pragma once

// Installs, for the life of the program:
//  - the line picker (CPeakEnergyDlg) and the store dialog (CStoreCalibrationDlg), the runLinePicker
//    and runStoreDialog slots of calibration/CalibrationUpcalls.h,
//  - the views of the nuclide pages 1 to 3 (InstallNuclidePageViews),
//  - the Marker Line Calculator's maker (CMarkerLinesDlg), the makeMarkerWindow slot of
//    shell/ShellUpcalls.h,
//  - the library file's description dialog and the batch dialog (writers/WritersUpcalls.h).
void InstallDialogRunners();
