// The paths and tables that start-up fixes before the main window is laid out, the start values
// of later subsystems' state that start-up sets, and LoadStartupConfiguration itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/Canvas.h"

// ---- Folders and files ------------------------------------------------------------------------

// Folders; each ends in '/' except g_ProgramFolder.
extern std::string g_TempPath;        // the system temporary path, then "VantorelData/"
extern std::string g_ZipCopyFolder;   // temporary path + "VTzipfiles.tmp/"
extern std::string g_DataFolder;      // the private data folder
extern std::string g_ProgramFolder;   // folder of the running executable (no trailing '/')
extern std::string g_DefaultLibraryFolder;  // g_ProgramFolder + kLibraryFolderName
extern double g_LibraryVersion;             // the number in kLibraryFolderName: 2.6

inline constexpr const char* kLibraryFolderName = "/VantorelLib(2.6)/";
inline constexpr const char* kDataFolderName = "VantorelData";
inline constexpr const char* kZipCopyFolderName = "VTzipfiles.tmp/";

// Names of the files kept in the data folder.
inline constexpr const char* kSettingsFileName = "VantorelData.ini";
inline constexpr const char* kCalibrationListAddName = "CalibrationListAdd.dat";
inline constexpr const char* kCalibrationListSubName = "CalibrationListSub.dat";
inline constexpr const char* kStoredCalibrationsV2Name = "StoredCalibrationsV2.dat";
inline constexpr const char* kStoredCalibrationsName = "StoredCalibrations.dat";

// Full paths of the files in the data folder, formed once at start-up.  The unpacked files
// (conversion library, data libraries, documents) are named by the unpacking table.
struct FilePaths {
  std::string settings;              // VantorelData.ini
  std::string positions;             // Position.dat (window positions of the running copies)
  std::string calibrationListAdd;    // user-added calibration lines (calibration page)
  std::string calibrationListSub;    // user-removed calibration lines
  std::string storedCalibrationsV2;  // the 25 stored calibration slots
  std::string storedCalibrations;    // their older form, read when the current one is missing
  std::string pictureFolder;         // g_PictureFolder: folder of the last saved picture ("JPEG File Path")
  std::string pictureFilePath;       // g_PictureFilePath: the path a picture is written to
};
extern FilePaths g_FilePaths;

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

inline constexpr int kCalibrationSourceLineCapacity = 50;
inline constexpr int kCalibrationSourceCapacity = 19;  // distinct sources, numbered from 1
// The settings file keeps the selection of sources 1 to 10 (the undo history keeps the same).
inline constexpr int kCalibrationSourcesSaved = 10;

// One line of a calibration source, cut from a fixed-column row.
struct CalibrationSourceLine {
  std::string sourceName;  // columns 0-28, trailing blanks kept
  double energy = 0.0;     // columns 29-38, keV
  std::string shortName;   // columns 39-48 (the nuclide)
  std::string label;       // columns 49-58
  int resolutionMask = 0;  // columns 59-68: 1 HPGe, 2 LaBr3, 4 NaI, summed
  std::string message;     // columns 69-108, only in rows longer than 70 characters
};
struct CalibrationSourceLines {
  int count = 0;
  CalibrationSourceLine lines[kCalibrationSourceLineCapacity];
};
// The distinct source names in row order, with the selection the "Calibration Lines" combo shows.
struct CalibrationSources {
  int count = 0;
  int selected[kCalibrationSourceCapacity + 1] = {};  // element s = source s; element 0 unused
  std::string names[kCalibrationSourceCapacity + 1];  // as in the rows (29 characters, blanks kept)
};
extern CalibrationSources g_CalibrationSources;
extern CalibrationSourceLines g_CalibrationSourceLines;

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

inline constexpr int kDetCalibCaptionCapacity = 30;
inline constexpr int kDetCalibCaptionsUsed = 25;
// The entries of the "Stored Calibration Parameters" combo (calibration page).
extern std::string g_DetCalibCaptions[kDetCalibCaptionCapacity];
extern int g_DetCalibCaptionCount;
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
inline constexpr int kContactLineCount = 3;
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

// The seven reach-back texts, kept in the settings file; the Reachback menu and its set-up
// window show and edit them.
struct ReachbackSettings {
  std::string webLabel[2];
  std::string webAddress[2];
  std::string contactLine[kContactLineCount];
};
extern ReachbackSettings g_ReachbackSettings;
void SetReachbackDefaults();

// ---- Start values of other subsystems' state ------------------------------------------------------

// log10(1) .. log10(9) at elements 0 .. 8: the plot's logarithmic axis reads it.
extern double g_Log10Table[9];
// Standard deviations at the edges of the sigma strip under the plot (2 to 100); the plot
// engine and its residual curve read it.
extern double g_SigmaFullScale;
// The identification page: its results panel's colour and state values, and the display
// factors of its 300 result rows.
extern platform::Colour g_IdentPanelColour;
extern int g_IdentPanelState;
inline constexpr int kIdentResultCapacity = 300;
extern double g_IdentLineFactors[kIdentResultCapacity];
// Per-detector values of the ICD1 portal readers.
inline constexpr int kIcd1PortalDetectorCount = 25;
extern int g_Icd1PortalDetectorTable[kIcd1PortalDetectorCount];
// Switches of the automatic peak finder, on at start: a search is due, and fitted peaks are
// shown ("Peak Fit Analysis").  The peak finder and the plot read them.
extern int g_PeakSearchNeeded;
extern int g_ShowPeakFit;
// Shading of the count-rate chart's energy windows in the plot, set once at start-up: the
// summation and normalisation bands on light and on dark backgrounds.  The count-rate chart
// owns the rest of this record and adds its fields here when it arrives.
struct ChartEnergyWindows {
  platform::Colour sum_color = 0;
  platform::Colour sum_color_dark = 0;
  platform::Colour norm_color = 0;
  platform::Colour norm_color_dark = 0;
};
extern ChartEnergyWindows g_ChartEnergyWindows;
// "Version 4.81", for the about box and the printed pages.
extern std::string g_VersionText;

// ---- Start-up -------------------------------------------------------------------------------------

// Everything the rest of the program takes for granted, before the main window is laid out:
// the data folder and its file names, the calibration-source table, every option, colour,
// path and menu default, then the settings file, the first-run clean-up of a new version and
// the colour scheme's palette.
void LoadStartupConfiguration();
