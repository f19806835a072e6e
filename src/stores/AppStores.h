// Stores of the application shell: settings, start-up configuration, the main window's layout and
// state, prompts, undo, recent files and the shell's commands.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "stores/LoadStores.h"

class CProgressBarDlg;

inline constexpr int kSchemeClasses = 8;  // the plot may ask for class 7: a copy of entry 6
// The anchors as the template lays them out (client pixels), and the client size at set-up.
struct MainTemplate {
  int clientWidth = 0, clientHeight = 0;
  platform::Rect xScrollBar;        // 1035, horizontal, above the plot
  platform::Rect yScrollBar;        // 1036, Y zoom
  platform::Rect secondBar;         // 1037, the second spectrum's multiplier
  platform::Rect tabs;              // 1019
  platform::Rect zeroGroup;         // 1053 "Zero Offset"
  platform::Rect gainGroup;         // 1054 "Gain Adjust"
  platform::Rect zeroSlider;        // 1016
  platform::Rect gainSlider;        // 1017
  platform::Rect secondGroup;       // 1205 "Load  Second/Back  Spectrum"
  platform::Rect calibrationGroup;  // 1085 "Calibration Check"
  platform::Rect labelsButton;      // 1267 "Peak Labels On/Off"
  platform::Rect stripSpin;         // 1345, the sigma strip's up-down control
};

// The factors by which the system drew the template larger than its design size; never below
// 1.00001.
struct LayoutScales {
  double x = 1.00001;
  double y = 1.00001;
};

struct PlotBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PlotBox&) const = default;
};

// Where the moved controls stand.
struct MainLayout {
  platform::Rect xScrollBar, yScrollBar, secondBar, tabs, page;
  platform::Rect zeroGroup, gainGroup, zeroSlider, gainSlider;
  platform::Rect labelsButton;
  PlotBox plot;
  // The sigma strip under the plot (only while it is shown): its rows, centre line and up-down
  // control.
  bool strip = false;
  int stripTop = 0, stripBottom = 0, stripCentre = 0;
  platform::Rect stripSpin;
};

// The energy-search page's parameters, written by the start-up and the plot before the page is
// built: energies and tolerances (keV) and the texts its boxes show.
struct EnergySearchState {
  double energy[2] = {0.0, 0.0};  // Energy #1, #2; #2 = 0 is a one-energy search
  double tolerance[2] = {10.0, 10.0};
  std::string energyText[2];
  std::string toleranceText[2];
};

inline constexpr int kRecentFileSlots = 10;  // element 0 unused; 1 is the newest
inline constexpr int kSettingsKeptLineCapacity = 500;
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

inline constexpr int kCalibrationSourceLineCapacity = 50;
inline constexpr int kCalibrationSourceCapacity = 19;  // distinct sources, numbered from 1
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

inline constexpr int kDetCalibCaptionCapacity = 30;
inline constexpr int kContactLineCount = 3;
// The seven reach-back texts, kept in the settings file; the Reachback menu and its set-up
// window show and edit them.
struct ReachbackSettings {
  std::string webLabel[2];
  std::string webAddress[2];
  std::string contactLine[kContactLineCount];
};

inline constexpr int kIdentResultCapacity = 300;
// Per-detector values of the ICD1 portal readers.
inline constexpr int kIcd1PortalDetectorCount = 25;

// One flag per continuous gesture (magnifier clicks, panning, the scroll bars, the wheel, the plot
// keys): a gesture records its step only while its flag is 0 and sets it right after, so a run of
// one gesture makes one step.  Every RecordUndoStep clears all of them.
inline constexpr int kUndoGestureFlagCount = 11;

// The undo history keeps at most ten steps in twelve slots (the state after the newest undone step
// needs one more, and the shift of a full history one spare).
inline constexpr int kUndoHistoryLimit = 10;
inline constexpr int kUndoSlotCount = 12;
// The owners whose values a step saves; each has one part in every slot.
enum UndoPartId : int {
  kUndoPartShell,          // marker line and its calculator, reach-back texts
  kUndoPartDisplayed,      // displayed spectrum, record and read-outs
  kUndoPartCalibration,    // primary calibration and the view
  kUndoPartPlot,           // plot window and colours
  kUndoPartPeaks,          // ROI table, labels, found peaks and calibration points
  kUndoPartNuclides,       // overlay, nuclide-data markers, energy search and identification
  kUndoPartSecond,         // the second spectrum
  kUndoPartChart,          // the count-rate chart's energy windows
  kUndoPartChartWindow,    // the count-rate chart window itself (saves nothing)
  kUndoPartCount
};
// One owner's values in one slot.  The owner derives its own record; the slot keeps it, and its
// storage, from one step to the next.
class UndoPartRecord {
 public:
  virtual ~UndoPartRecord() = default;
};
struct UndoSlot {
  std::unique_ptr<UndoPartRecord> parts[kUndoPartCount];
  // The pair flag a step of the overlay (back) or of the search results (forward) carries.
  int pairFlag = 0;
};

// The layout values kept for the whole run.
struct MainWindowGeometry {
  MainTemplate anchors;
  LayoutScales scales;
  MainLayout setup;
  MainLayout current;
  int dx = 0, dy = 0;  // client-size change since set-up
  bool measured = false;
};

// Selection flags of the chart's detectors, element d = detector d (1 to 50).
inline constexpr int kChartDetectorSlots = 51;

// Screen x and y of the chart window's top-left corner.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};


// Layout values the axis engines erase by, in client pixels.
struct WindowLayout {
  int leftColumnRight = 0;  // right edge of the left control column (group box 1085)
  int clientWidth = 0;
  int xScrollBarTop = 0;    // top of the horizontal scroll bar 1035
};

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

inline constexpr int kDetCalibCaptionsUsed = 25;

enum SchemeSet : int { kSchemeNone = 0, kSchemeLight = 1, kSchemeDark = 2 };

// The one live progress window, or null.
extern CProgressBarDlg* g_ProgressDialog;

// A screen point to place the next window near (0,0 = centre it on the main window).
extern platform::Point g_ProgressPos;

// 1 when the plot background, read as the number 0x00BBGGRR, is below 6,000,000.  Start-up
// sets it from the settings; the plot engine sets it whenever it takes new colours.
extern int g_DarkBackground;

// The palette built last.
extern platform::Pen g_IdLinePens[kSchemeClasses];        // solid, 2 pixels wide

extern platform::Brush g_IdLineBrushes[kSchemeClasses];   // solid
extern platform::Colour g_IdLineTextColors[kSchemeClasses];  // colour A
extern platform::Colour g_SchemeRowBackColors[kSchemeClasses];  // colour B
extern platform::Colour g_SchemeRowTextColors[kSchemeClasses];  // colour C
extern platform::Colour g_SchemeExtraColour;  // the continuum curve: white on dark, red on light
extern int g_SchemeEntryCount;                // 6, the highest entry the schemes give
extern int g_SchemeBuilt;
// 1 while the hot keys are registered.
extern int g_HotKeysRegistered;
// 1 from the opening of a reference document in its own application until the hot keys are
// registered again (the main window is active again): meanwhile a mouse move over the plot does
// not take the keyboard focus to it.
extern int g_ShellDocumentOpen;

// 1 while a key box erases its own characters after a key release; the plot's change handler
// ignores the changes meanwhile.
extern int g_KeyEditErasing;
// What every key box shares: Ctrl and Shift held down (1), and the characters still to be taken
// from the keyboard's repeat count.
extern int g_KeyEditControlHeld;
extern int g_KeyEditShiftHeld;
extern int g_KeyEditPending;

// Roughly the middle of the plot, in screen pixels; UpdateDialogCentre sets it.
extern int g_DialogCentreX;

extern int g_DialogCentreY;
// 1 once the first tick has begun its start-up work; never cleared.
extern int g_FirstTickDone;

// 1 once the data libraries are in; the settings are saved at close only then.
extern int g_StartupFinished;

// 1 from the end of the main window's layout on: its plot and controls exist.
extern int g_MainWindowReady;

// 1 once the main window has begun to close.
extern int g_ClosingDown;

// Deferred work of timer 1, set by the handlers that asked for it and cleared by the tick that
// does it.
extern int g_AutoscalePending;     // the plot's key handler wants a Y autoscale

extern int g_PositionSavePending;  // the window moved and its position is to be written
// A user line was dropped on the plot and its question (timer 0x19D) is due.
extern int g_UserLinePending;

// Resolution class of the loaded detector: 1 high (HPGe), 2 medium (LaBr3, CZT), 4 low (NaI).
// The loader sets it; calibration, identification and the charts read it.
extern int g_DetectorResolutionMask;

// 1 while the primary spectrum's peak labels are drawn; the display toggles flip it.
extern int g_PrimaryLabelsShown;

// 1 while the analyst types a nuclide name into the page's name box.
extern int g_NuclideNameTyping;

extern EnergySearchState g_EnergySearch;
// 0: the next energy picked on the plot fills Energy #1; 1: Energy #2.
extern int g_SearchEnergyToggle;

// 1 while the "Peak Fit Results and ROI Settings" window is open, and 1 once its "Update" button
// has been enabled again after a change of the ROI table.
extern int g_RoiResultsOpen;

extern int g_RoiResultsUpdateEnabled;
// In: the button set (1 Replace/Cancel, 2 Replace/Append/Cancel, 3 Yes/Cancel, 4 Yes/No
// Shielding/Cancel with a check box, 5 Significant Spectra/One Second Spectra/Both with a check
// box), caption, text, and the point the box is centred 100 pixels above (0,0: where it opens).
extern int g_SpecialMessageKind;

extern std::string g_SpecialMessageTitle;
extern std::string g_SpecialMessageText;
extern platform::Point g_SpecialMessagePos;
// In: the answer Enter gives.  Out: 0 closed or cancelled, else 1, 2 or 3 by the button.
extern int g_SpecialMessageAnswer;

// Out: 1 when the check box was ticked ("always use this answer").
extern int g_SpecialMessageRemember;

// In: 0 two data types (buttons named by g_RpmModelText and g_IdentifierModelText), 1 a run of
// a multi-run file (1 .. g_RpmRunCount), 2 two gains, 6 two binnings.
extern int g_DataSetDialogMode;

extern int g_RpmRunCount;
extern std::string g_RpmModelText;
extern std::string g_IdentifierModelText;
// Out: 0 closed, 1 first, 2 second choice; the run chosen in mode 1; in modes 2 and 6 the choice
// to reuse for the session (0 none); the mode the dialog last ran in.
extern int g_DataSetChoice;

extern int g_SelectedRun;
extern int g_DataSetChoiceMemory;
extern int g_LastDataSetDialogMode;
// In: the text under "WARNING: NO CALIBRATION FOUND IN FILE!".  Out: g_NoCalibrationWarning
// (app/Settings.h), 1 when the analyst asked not to be warned again.
extern std::string g_CalibrationWarningText;

// Out: 1 keep the changed calibration, 0 not; 1 when the same answer is to be used for the rest
// of the session without asking.
extern int g_KeepCalibrationAnswer;

extern int g_NoCalibChangeQuestion;
// In and out: the two check boxes "Clear Second Spectrum" and "Add Livetime and Clocktime".
extern int g_ClearSecondAfterAdd;

extern int g_AddTimesOnAdd;
// In: the two screen points the dialog centres itself between (the caller takes them from the
// main window's scroll bars).
extern platform::Point g_AddSpectraAnchors[2];

// Out: the factor (1 when refused) and 1 when a factor was accepted.
extern double g_AddFactor;

extern int g_AddConfirmed;
// 1 until the settings file turns out to be written by this very version.
extern int g_FirstRunOfVersion;

// 1 when the settings file was written by a later version than this one.
extern int g_NewerVersionSeen;

// 1 while stored display settings are not to be taken.
extern int g_UseDefaultDisplaySettings;

// The highest version that has ever written the settings file ("Latest Version Run").
extern double g_LatestVersionRun;

extern std::string g_LoadFilePath;               // "Load File Path": where the open dialogs start
extern std::string g_SaveFolder;                 // where the save dialogs start (seeded from it)
extern std::string g_LibraryFolder;              // "VantorelLib Path": the spectrum library folder
extern std::string g_BackgroundSubtractionFile;  // "Background Subtraction"
// Element 0: "CSV Results Path" (CSV and PRN exports); element 1: "ROI File Path".
extern std::string g_ReportPaths[2];

extern std::string g_RecentFiles[kRecentFileSlots];
extern int g_MaxLastFiles;  // "Max Last Files": how many the File menu shows
extern platform::Colour g_ColorPrefs[kColorPrefCount];
// The scheme number in effect, which the undo history keeps beside g_ColorPrefs.
extern int g_ColorSchemeInEffect;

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
extern std::string g_SettingsKeptLines[kSettingsKeptLineCapacity];
extern int g_SettingsKeptCount;
// Folders; each ends in '/' except g_ProgramFolder.
extern std::string g_TempPath;        // the system temporary path, then "VantorelData/"

extern std::string g_ZipCopyFolder;   // temporary path + "VTzipfiles.tmp/"
extern std::string g_DataFolder;      // the private data folder
extern std::string g_ProgramFolder;   // folder of the running executable (no trailing '/')
extern std::string g_DefaultLibraryFolder;  // g_ProgramFolder + kLibraryFolderName
extern double g_LibraryVersion;             // the number in kLibraryFolderName: 2.6
extern FilePaths g_FilePaths;
extern CalibrationSources g_CalibrationSources;
extern CalibrationSourceLines g_CalibrationSourceLines;
// The entries of the "Stored Calibration Parameters" combo (calibration page).
extern std::string g_DetCalibCaptions[kDetCalibCaptionCapacity];

extern int g_DetCalibCaptionCount;
extern ReachbackSettings g_ReachbackSettings;
// log10(1) .. log10(9) at elements 0 .. 8: the plot's logarithmic axis reads it.
extern double g_Log10Table[9];

// Standard deviations at the edges of the sigma strip under the plot (2 to 100); the plot
// engine and its residual curve read it.
extern double g_SigmaFullScale;

// The identification page: its results panel's colour and state values, and the display
// factors of its 300 result rows.
extern platform::Colour g_IdentPanelColour;

extern int g_IdentPanelState;
extern double g_IdentLineFactors[kIdentResultCapacity];
extern int g_Icd1PortalDetectorTable[kIcd1PortalDetectorCount];
// Switches of the automatic peak finder, on at start: a search is due, and fitted peaks are
// shown ("Peak Fit Analysis").  The peak finder and the plot read them.
extern int g_PeakSearchNeeded;

extern int g_ShowPeakFit;
// "Version 4.81", for the about box and the printed pages.
extern std::string g_VersionText;

// Low 32 bits of the file offset at which the line last returned by text_fgets begins (two
// portal readers keep it as a record position).
extern int g_LastLineStart;

// Steps that can be undone now; the next saved state goes into slot g_UndoDepth.
extern int g_UndoDepth;

// Steps in the history; steps g_UndoDepth + 1 .. g_UndoTop can be redone.
extern int g_UndoTop;

extern int g_UndoGestureFlags[kUndoGestureFlagCount];
// The found-peak entry that a step of action 35 (one found-peak entry) saves.
extern int g_UndoEditedPeak;

// Element k + 1 holds the action code of the state saved in slot k (element 0 is not used).
extern int g_UndoKinds[kUndoSlotCount + 1];
// The slot of the newest saved state of the nuclide-data line markers; moves down with the stack.
extern int g_UndoLastMarkerSlot;
// 1 when the step being recorded is bound to the one before it (one press undoes both), and its
// counterpart, saved with the search results, that lets one press redo both.
extern int g_UndoPairBack;
extern int g_UndoPairForward;
// 1 while undo or redo saves the state it leaves: the position does not move and the steps that
// can be redone stay.
extern int g_UndoReplaying;
// 1 while undo, or redo, saves the state it is about to leave.
extern int g_UndoInProgress;
extern int g_RedoInProgress;
// The action code that undo or redo works on.
extern int g_UndoCurrentKind;
// The saved states.  Slot k holds the state before step k + 1 and, once that step is undone,
// slot k + 1 the state after it.  Each owner keeps its own typed record in its part of a slot.
extern UndoSlot g_UndoSlots[kUndoSlotCount];

// 1 when another copy of the program was running at start-up.
extern int g_AnotherCopyRunning;

// This copy's number, 1 for the first; temporary files carry it.
extern int g_InstanceNumber;

// The main window's last known position, screen pixels.
extern int g_LastWindowLeft;

extern int g_LastWindowTop;
// Room the first placement left on the virtual screen for the count-rate chart window.
extern int g_ChartSpaceWidth;

extern int g_ChartSpaceHeight;
// The command: anchors the window at the main window's top and right edges and asks the window
// to make the colour window when it is not open.  The window installs the opener.
extern int g_ColourWindowOpen;

// The plot's pending label value, which the peak-label window takes; Ctrl+P sets it to 0 first.
extern double g_PendingLabelValue;

// Results selected in the identification results panel, and 1 while the panel shows labels of
// its own (the labels button then does nothing).
extern int g_SelectedResultCount;

extern int g_ResultLabelMode;
// 1 while the calculator window is open (PlotUpcalls::markerCalculator holds it once the window
// exists).
extern int g_MarkerWindowOpen;

// 1 while the chart window is minimised.
extern int g_ChartMinimised;

extern MainWindowGeometry g_MainWindowGeometry;
// The first page's "Allow Multiple Nuclides Displayed" box (1021) and its handler; the
// identification capability takes both over.  Until then the box state is kept here and the
// handler reports its call.
extern int g_AllowMultipleNuclides;

// The texts as they stood before the last set-up changed them; the undo step of a set-up
// (action 6) keeps these.
extern ReachbackSettings g_ReachbackBackup;

extern int g_ChartGammaSelected[kChartDetectorSlots];
extern int g_ChartNeutronSelected[kChartDetectorSlots];
// Gamma 1, gamma 2, neutron 1, neutron 2 as the chart last had them; 1 at start.
extern int g_ChartSavedSelection[4];

extern ScreenPoint g_ChartWindowPos;
extern std::string g_ChartFilePath;
extern int g_ChartDrawingState;
// 1 while the layout window exists; 1 while it is minimised; 1 once a layout window was made
// since the chart was last opened afresh (the next window takes the saved selection back).
extern int g_DetectorLayoutOpen;
extern int g_DetectorLayoutMinimized;
extern int g_LayoutSelectionSaved;
// The truncate dialog's result: the accepted channel count, 0 when none.
extern int g_TruncateChannelCount;

// The open sum-peak / escape-peak tool window (null when closed); the tool clears it as it closes.

// The version line and the citation text the box shows.
extern std::string g_AboutVersionText;

extern std::string g_CitationText;
// "Clear secondary spectrum when loading primary spectrum." (1 at start, not saved).
extern int g_ClearSecondOnLoad;

// 1 while an undo step reloads a file: the calibration question of the load is not asked.
extern int g_UndoReloading;

// Horizontal and vertical layout scale of the main window (1.0 at the laid-out size, never 0).
extern double g_LayoutScaleX;

extern double g_LayoutScaleY;
// The plot box in client pixels.
extern int g_PlotBoxLeft;

extern int g_PlotBoxTop;
extern int g_PlotBoxRight;
extern int g_PlotBoxBottom;
// The sigma strip under the plot: shown flag, and its top and bottom client rows.
extern int g_SigmaStripShown;

extern int g_SigmaStripTop;
extern int g_SigmaStripBottom;
extern WindowLayout g_WindowLayout;
// Index 0 .. 5 of the tab page shown.
extern int g_ActiveMainTab;

// 1 while one operation runs inside another: nothing records an undo step.
extern int g_Busy;

// 1 when Auto Zoom Out (zooming out on each newly loaded file) is switched off; not saved.
extern int g_NoAutoZoomOut;

// 1 while the second spectrum's peak labels are shown.
extern int g_SecondLabelsShown;

// A status hint that some modes keep on the plot, and whether it is shown; a full draw clears
// both unless the mouse-move code is redrawing.
extern std::string g_StickyStatusHint;

extern int g_StickyStatusHintShown;
// 1 while the neutron time-interval display is on (the plot then shows no neutron legend).
extern int g_TimeIntervalDisplay;

// 1 while the labels of the identification overlay's lines are shown.
extern int g_ResultLabelsShown;

// The vertical marker line: shown flag, its X value (recomputed by every draw from its channel),
// the channel it stands on, and its column in client pixels.
extern int g_MarkerLineOn;

extern double g_MarkerEnergy;
extern double g_MarkerChannel;
extern int g_MarkerPixel;
// The dotted 1-pixel pen of the sum and escape marks, in g_SumPeakLineColor; the main window
// makes it again when it is initialised.
extern platform::Pen g_SumPeakLinePen;

// The font of the identification overlay's labels (Arial 8.5 points, 11 pixels like 8 points).
extern platform::Font g_IdLabelFont;

// Puts every store of this header back to its start value.
void ResetAppStores();
