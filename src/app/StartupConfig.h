// The paths and tables that start-up fixes before the main window is laid out, the start values
// of later subsystems' state that start-up sets, and LoadStartupConfiguration itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/Canvas.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

// ---- Folders and files ------------------------------------------------------------------------

inline constexpr const char* kLibraryFolderName = "/VantorelLib(2.6)/";
inline constexpr const char* kDataFolderName = "VantorelData";
inline constexpr const char* kZipCopyFolderName = "VTzipfiles.tmp/";

// Names of the files kept in the data folder.
inline constexpr const char* kSettingsFileName = "VantorelData.ini";
inline constexpr const char* kCalibrationListAddName = "CalibrationListAdd.dat";
inline constexpr const char* kCalibrationListSubName = "CalibrationListSub.dat";
inline constexpr const char* kStoredCalibrationsV2Name = "StoredCalibrationsV2.dat";
inline constexpr const char* kStoredCalibrationsName = "StoredCalibrations.dat";

// The data folder for a temporary path: the folder beside the last "TEMP" component of the
// path (found without regard to case, with '/' or '\\' around it) followed by "VantorelData"
// and that separator; or, when the path has no such component, the temporary path itself
// followed by "VantorelData" and a separator.  Nothing is upper-cased.
std::string DataFolderFromTempPath(std::string_view tempPath);

// The version number of a library folder: the number between the "(" and ")" that follow its
// "VANTORELLIB" component (found without regard to case, after '/' or '\\'); -1 when the
// component or its brackets are missing or out of order.
double LibraryFolderVersion(std::string_view folder);

// ---- Calibration sources ----------------------------------------------------------------------

// The settings file keeps the selection of sources 1 to 10 (the undo history keeps the same).
inline constexpr int kCalibrationSourcesSaved = 10;

// The built-in rows (23 lines and the "END" row), each exactly as its columns give it.
inline constexpr int kBuiltInCalibrationRowCount = 24;
const std::string* BuiltInCalibrationRows();

// Fills both tables from rows; stops at a row whose first three characters are "END" (any
// case) or at the capacity.  A row with a tab, or shorter than 50 characters, in its leading 50
// shows "Error 016" and ends the program; the result is then false.
bool BuildCalibrationSourceTable(const std::string* rows, int count);

// Clears the selection, then selects every source whose trimmed name begins with "Background".
void SelectBackgroundCalibrationSources();

// ---- Stored-calibration captions ----------------------------------------------------------------

// The start text of caption `slot` (0 toggle, 1 restore from file, 2 and up "Empty Slot").
std::string DefaultDetCalibCaption(int slot);
void SetDefaultDetCalibCaptions();

// ---- Reach-back menu ----------------------------------------------------------------------------

// The preset web entries and contact lines that the reach-back menu set-up offers and resets to.
struct WebPreset {
  const char* label;
  const char* address;
};
inline constexpr int kWebPresetCount = 5;
struct ReachbackPresets {
  WebPreset web[kWebPresetCount];
  const char* contactLines[kContactLineCount];
  int webEntry1Preset;  // 0-based preset of web entry 1 (the table of nuclides)
  int webEntry2Preset;  // and of web entry 2 (the triage data input)
  // An address on this host belongs to the former triage site and is replaced by the triage
  // preset's address when the settings are read.
  const char* formerTriageHost;
};
extern const ReachbackPresets kReachbackPresets;

void SetReachbackDefaults();

// ---- Start values of other subsystems' state ------------------------------------------------------

// ---- Start-up -------------------------------------------------------------------------------------

// Everything the rest of the program takes for granted, before the main window is laid out:
// the data folder and its file names, the calibration-source table, every option, colour,
// path and menu default, then the settings file, the first-run clean-up of a new version and
// the colour scheme's palette.
void LoadStartupConfiguration();
