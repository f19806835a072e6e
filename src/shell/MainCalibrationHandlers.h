// The main window's calibration handlers that reach the plot and the loader: combo 1004 "Stored
// Calibration Parameters", the offset and gain sliders, the CALv export and import.  They hold no
// window code: the main window (CVantorelDlg) forwards its notifications here, and tests call them
// directly.  They live in the shell because they call the plot and the loader above calibration;
// the two dialogs they open are reached through runners (RunLinePicker, RunStoreDialog).
#pragma once

#include <string>


// Fills the slots the calibration library's window controls need from above
// (calibration/CalibrationUpcalls.h); InstallUpcalls does it at start-up.
void InstallMainCalibrationHandlers();

// CBN_SELCHANGE of combo 1004 with the newly selected item: 0 toggles the channel axis, 1 the
// file's calibration, 2 .. 26 stored slots 0 .. 24.
void OnStoredCalibrationSelect(int item);

// The sliders: every position change of 1016 / 1017 (drag or keys) and the mouse release.  The
// release handlers return the position the thumb goes back to.
void OnOffsetSliderDraw(int position);
int OnOffsetSliderReleased();
void OnGainSliderDraw(int position);
int OnGainSliderReleased();

// Menu 32875 of the store dialog: the primary calibration to a CALv file the analyst names.
void ExportCurrentCalibration();
// Command 32876, or a CALv file the loader hands over (g_UseLoaderPath): reads and installs it.
void ImportCalibrationCommand();
// The default file name of the export: the displayed file's name cut before its first "." with
// ".CALv" added, when it is 1 to 99 characters long; else empty.
std::string DefaultCalvName(const std::string& displayedName);
