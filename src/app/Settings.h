// The options kept in the settings file, VantorelData.ini, in the data folder, the version
// state read from it, and its reader and writer.
//
// The file is 8-bit text, one "<Key>value" line per option, ending with "<END>".  Each option
// is owned by the part of the program named beside it; that part reads the value from here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"

// ---- Version state ------------------------------------------------------------------------------

// 1 until the settings file turns out to be written by this very version.
extern int g_FirstRunOfVersion;
// 1 when the settings file was written by a later version than this one.
extern int g_NewerVersionSeen;
// 1 while stored display settings are not to be taken.
extern int g_UseDefaultDisplaySettings;
// The highest version that has ever written the settings file ("Latest Version Run").
extern double g_LatestVersionRun;

// ---- Paths -------------------------------------------------------------------------------------

extern std::string g_LoadFilePath;               // "Load File Path": where the open dialogs start
extern std::string g_SaveFolder;                 // where the save dialogs start (seeded from it)
extern std::string g_LibraryFolder;              // "VantorelLib Path": the spectrum library folder
extern std::string g_BackgroundSubtractionFile;  // "Background Subtraction"
// Element 0: "CSV Results Path" (CSV and PRN exports); element 1: "ROI File Path".
extern std::string g_ReportPaths[2];

// ---- Recent files (File menu) ---------------------------------------------------------------------

inline constexpr int kRecentFileSlots = 10;  // element 0 unused; 1 is the newest
extern std::string g_RecentFiles[kRecentFileSlots];
extern int g_MaxLastFiles;  // "Max Last Files": how many the File menu shows

// ---- Colours ----------------------------------------------------------------------------------

// g_ColorPrefs: the colour settings as 0x00BBGGRR values, in the order the plot engine keeps
// them.  The "in effect" colours are those the plot draws with: the preferences, or the fixed
// presentation colours in presentation mode.
enum ColorPref : int {
  kColorPrefScheme = 0,  // "Color Scheme Number": 1 to 4 a preset, 5 custom
  kColorPrefLabel,       // "Color Label"
  kColorPrefLibraryLine,
  kColorPrefNoneLine,
  kColorPrefVeryWeakLine,
  kColorPrefWeakLine,
  kColorPrefStrongLine,
  kColorPrefSearchLine,
  kColorPrefCalibLine,
  kColorPrefPlot2InEffect,
  kColorPrefPlot1InEffect,
  kColorPrefBackgroundInEffect,
  kColorPrefPlot2,       // "Color Plot2"
  kColorPrefPlot1,       // "Color Plot1"
  kColorPrefBackground,  // "Color Background"
  kColorPrefCount
};
extern platform::Colour g_ColorPrefs[kColorPrefCount];
// The scheme number in effect, which the undo history keeps beside g_ColorPrefs.
extern int g_ColorSchemeInEffect;

// ---- Options (the part of the program that reads each) ---------------------------------------------

extern int g_ShowLegend;                 // "Legends On": the plot legend
extern int g_HistogramMode;              // "Histogram Flag": spectra drawn as histogram steps (plot)
extern int g_NoCalibrationWarning;       // "No Calib Warning": 1 hides the missing-calibration warning (loading)
extern int g_PrintBorder;                // "Print Border": border on graphics output (plot picture)
extern int g_ShadedBorder;               // "Shaded Border": colour in that border
extern int g_AutoColors;                 // "Auto Colors": standard colours for graphics output
extern int g_ThickerLines;               // "Thicker Lines": thicker traces on graphics output
extern int g_AutoNormalizeSecond;        // "Auto Normalize": normalise a new second spectrum (second spectrum)
extern int g_AutoDisplayFileInfo;        // "Auto Display File Info": file parameters window after each load
extern int g_AlwaysAllowMultNuclides;    // "Always Allow Mult Nuclides": several nuclides in the line overlay
extern int g_AnimationOn;                // "Animation On": animated calibration changes and zooms
extern int g_AutoscaleAfterDrag;         // "Autoscale After Drag": autoscale Y after scrolling (plot)
extern int g_PresentationMode;           // "Presentation Mode": presentation colours and notice
extern int g_AutoFit;                    // "Auto Fit": a new ROI starts with automatic gaussians (peaks)
extern double g_SearchWidthHpge;         // "Search Width HPGe": energy-search width, keV (identification)
extern double g_SearchWidthNai;          // "Search Width NAI": the same for low-resolution detectors
extern int g_WaterfallEnergyOn;          // "Waterfall Energy On": energy axis of the waterfall chart
extern int g_DisplayResiduals;           // "Display Residuals": fit residuals shown (identification page)
extern platform::Colour g_SumPeakLineColor;  // "Sum Peak Line Color": sum-peak marks and the dotted pen
extern int g_AllowEdgeDrag;              // "Allow Edge Drag": ROI and window edges can be dragged (plot)

// ---- Lines kept for a later version ------------------------------------------------------------

inline constexpr int kSettingsKeptLineCapacity = 500;
extern std::string g_SettingsKeptLines[kSettingsKeptLineCapacity];
extern int g_SettingsKeptCount;

// ---- Defaults, reading, writing ----------------------------------------------------------------

// The colour scheme number 2 and its colours, preferences and colours in effect alike.
void SetDefaultColours();
// Every option above with its default, and the paths whose default is empty; the paths taken
// from the program folder, the captions, the reach-back texts and the recent files have steps of
// their own in the start-up.  Also g_FirstRunOfVersion = 1, stored display settings not to be
// taken, and no version read yet.
void SetOptionDefaults();

// Reads the settings file (g_FilePaths.settings) over the defaults.  A file that cannot be
// opened leaves every default.
void ReadSettingsFile();

// Writes the whole settings file: to a temporary file in the data folder, renamed over the old
// file only after a complete write.  A read-only file is made writable by its owner first.
// Access denied fails silently; any other failure shows "Error #<errno>: Could not save
// settings to VantorelData.ini" and leaves the old file as it was.
void SaveSettingsFile();
