// The one place that connects the lower libraries to what they call above themselves.  A library
// low in the order (the loader, calibration, the plot, app) reaches code above it only through a
// hook it declares; InstallUpcalls fills every such hook with the shell's, the writers' or the
// higher subsystems' function.  The program calls it once at start-up, before the main window is
// built; tests that need the real wiring call it in their set-up.  The Qt dialogs' runners are
// installed beside it by the UI layer (InstallDialogRunners, app/ui/DialogRunners.h).
#pragma once

// Installs, for the life of the program:
//  - the loader's Clear Display and marker-line toggle (SetDisplayCommandHandlers),
//  - the loader's histogram toggle (SetHistogramToggle),
//  - the loader's count-rate chart opener (SetCountRateChartOpener),
//  - the detector layout window's close and repaint (SetDetectorLayoutServices),
//  - the loader's batch engine (SetBatchRunner),
//  - the hot keys' registration observer (SetHotKeysRegisteredObserver),
//  - the calibration window services (SetCalibrationWindowServices),
//  - the calibration page's commands (InstallCalibrationPageActions),
//  - the plot input's services of the loader and the shell (PlotInput()),
//  - the ROI commands' and fits' redraw (RoiServices()),
//  - the plot picture's and printed page's views of the loaded file (SetPictureFileInfoSource,
//    SetPrintPageInputsSource),
//  - the loader's built-in reader kit (SetRecordSources: its load, record read and frees, with the
//    displayed pair g_QsrFile, g_QsrRecord),
//  - the owners' capture and put-back pairs of the undo history (InstallUndoParts).
void InstallUpcalls();

// Registers every owner's capture and put-back pair of the undo history (RegisterUndoPart), and
// removes them again.
void InstallUndoParts();
void RemoveUndoParts();

// Puts every hook above back to its empty state, for tests that wired the program for a while.
void RemoveUpcalls();
