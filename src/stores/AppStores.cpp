/*
 * Defines the application-wide stores with their start values and can return them all to those
 * values. Other code reads and writes the stores directly, so nothing here guards a range or keeps
 * two related stores in step. The reset table must stay below the definitions: objects of one
 * source file are initialised from top to bottom, and a table placed higher would capture strings
 * and structures before they are built. A new store needs both a definition and a table entry, or
 * it keeps its last value through ResetAppStores.
 */
#include "stores/AppStores.h"

#include "stores/StoreReset.h"

using platform::RGB;

int g_ClearSecondOnLoad = 1;
int g_UndoReloading = 0;
int g_NuclideNameTyping = 0;
// Holds numbers and texts side by side for two search windows. Undoing a search rewrites
// energyText and toleranceText from energy and tolerance, so the numbers are the ones that count
// there.
EnergySearchState g_EnergySearch;
// Set back to 0 when an undo returns to the energy search page.
int g_SearchEnergyToggle = 0;
int g_RoiResultsOpen = 0;
int g_RoiResultsUpdateEnabled = 0;
int g_AnotherCopyRunning = 0;
int g_InstanceNumber = 1;
int g_LastWindowLeft = 0;
int g_LastWindowTop = 0;
int g_ChartSpaceWidth = 0;
int g_ChartSpaceHeight = 0;
std::string g_TempPath;
std::string g_ZipCopyFolder;
std::string g_DataFolder;
std::string g_ProgramFolder;
std::string g_DefaultLibraryFolder;
double g_LibraryVersion = 2.6;
FilePaths g_FilePaths;
CalibrationSources g_CalibrationSources;
CalibrationSourceLines g_CalibrationSourceLines;
std::string g_DetCalibCaptions[kDetCalibCaptionCapacity];
// Starts at the number of captions in use and not at 0, so the captions inside the count are empty
// strings until someone fills them. It must stay within kDetCalibCaptionCapacity.
int g_DetCalibCaptionCount = kDetCalibCaptionsUsed;
ReachbackSettings g_ReachbackSettings;
// Nine zeros at first, since static storage without an initialiser is zeroed. The valid indices
// are 0 to 8, and the values have to be filled in before the table is of use.
double g_Log10Table[9];
double g_SigmaFullScale = 10.0;
platform::Colour g_IdentPanelColour = RGB(255, 255, 255);
int g_IdentPanelState = 0;
// Starts as zeros and not as ones, so a factor used as a multiplier before it is set would wipe
// out its line.
double g_IdentLineFactors[kIdentResultCapacity];
int g_Icd1PortalDetectorTable[kIcd1PortalDetectorCount];
// Starts at 1, so a search is due from the beginning. The calibration undo sets it again before
// FindPeaksAuto, because rebinning makes the earlier result stale.
int g_PeakSearchNeeded = 1;
// The check mark of the peak fit command follows this store: the undo of ROIs and labels checks
// the command only when the value is exactly 1.
int g_ShowPeakFit = 1;
std::string g_VersionText;
// A plain pointer that owns nothing by itself: overwriting it with null, as a reset does, drops
// the address without deleting the dialog.
CProgressBarDlg* g_ProgressDialog = nullptr;
platform::Point g_ProgressPos;
int g_HotKeysRegistered = 0;
int g_ShellDocumentOpen = 0;
int g_SpecialMessageKind = 1;
std::string g_SpecialMessageTitle;
std::string g_SpecialMessageText;
platform::Point g_SpecialMessagePos;
int g_SpecialMessageAnswer = 0;
int g_SpecialMessageRemember = 0;
int g_DataSetDialogMode = 0;
int g_RpmRunCount = 1;
std::string g_RpmModelText;
std::string g_IdentifierModelText;
int g_DataSetChoice = 0;
// Runs count from 1, matching the start value of g_RpmRunCount, so with a single run the selected
// one is also the last. Code that uses it as an array index has to subtract 1.
int g_SelectedRun = 1;
int g_DataSetChoiceMemory = 0;
int g_LastDataSetDialogMode = 0;
std::string g_CalibrationWarningText;
int g_KeepCalibrationAnswer = 1;
int g_NoCalibChangeQuestion = 0;
int g_ClearSecondAfterAdd = 0;
int g_AddTimesOnAdd = 0;
platform::Point g_AddSpectraAnchors[2];
// One is the neutral factor: until another is chosen, multiplying by it leaves counts unchanged.
double g_AddFactor = 1.0;
int g_AddConfirmed = 0;
int g_KeyEditErasing = 0;
int g_KeyEditControlHeld = 0;
int g_KeyEditShiftHeld = 0;
int g_KeyEditPending = 0;
int g_FirstTickDone = 0;
int g_StartupFinished = 0;
int g_MainWindowReady = 0;
int g_ClosingDown = 0;
int g_AutoscalePending = 0;
int g_PositionSavePending = 0;
int g_UserLinePending = 0;
int g_DetectorResolutionMask = 4;
// Starts shown, while g_SecondLabelsShown starts hidden. The check mark of the peak label command
// is taken from this store when ROIs and labels are undone.
int g_PrimaryLabelsShown = 1;
int g_DialogCentreX = 0;
int g_DialogCentreY = 0;
int g_FirstRunOfVersion = 1;
int g_NewerVersionSeen = 0;
int g_UseDefaultDisplaySettings = 1;
double g_LatestVersionRun = 0.0;
std::string g_LoadFilePath;
std::string g_SaveFolder;
std::string g_LibraryFolder;
std::string g_BackgroundSubtractionFile;
std::string g_ReportPaths[2];
std::string g_RecentFiles[kRecentFileSlots];
int g_MaxLastFiles = 4;
platform::Colour g_ColorPrefs[kColorPrefCount];
int g_ColorSchemeInEffect = 2;
int g_ShowLegend = 1;
int g_HistogramMode = 1;
int g_NoCalibrationWarning = 0;
int g_PrintBorder = 1;
int g_ShadedBorder = 1;
int g_AutoColors = 1;
int g_ThickerLines = 1;
int g_AutoNormalizeSecond = 0;
int g_AutoDisplayFileInfo = 0;
int g_AlwaysAllowMultNuclides = 0;
int g_AnimationOn = 1;
int g_AutoscaleAfterDrag = 1;
int g_PresentationMode = 0;
int g_AutoFit = 1;
// HPGe and NaI have separate widths because NaI peaks are much broader; one shared width would
// suit only one of the two detector kinds.
double g_SearchWidthHpge = 3.0;
double g_SearchWidthNai = 10.0;
int g_WaterfallEnergyOn = 1;
int g_DisplayResiduals = 0;
// The same colour is written out again in g_SumPeakLinePen. The pen holds its own copy, so a
// change here shows in the drawn line only after the pen is made anew.
platform::Colour g_SumPeakLineColor = RGB(255, 128, 0);
int g_AllowEdgeDrag = 1;
std::string g_SettingsKeptLines[kSettingsKeptLineCapacity];
int g_SettingsKeptCount = 0;
int g_UndoDepth = 0;
int g_UndoTop = 0;
int g_UndoGestureFlags[kUndoGestureFlagCount] = {};
int g_UndoEditedPeak = 0;
// One element longer than g_UndoSlots. The index kUndoSlotCount is valid here but lies one past
// the end there, so an index must not be carried from one array to the other unchecked.
int g_UndoKinds[kUndoSlotCount + 1] = {};
int g_UndoLastMarkerSlot = 0;
int g_UndoPairBack = 0;
int g_UndoPairForward = 0;
int g_UndoReplaying = 0;
int g_UndoInProgress = 0;
int g_RedoInProgress = 0;
int g_UndoCurrentKind = 0;
// Each slot holds its saved records by UndoPartId, and a part may be null when its owner saved
// nothing. The undo restores borrow pointers into these slots, so a slot must not be refilled
// while one is running.
UndoSlot g_UndoSlots[kUndoSlotCount];
int g_DarkBackground = 1;
// This and the next four arrays share the length kSchemeClasses, so one class index reads the pen,
// brush, line text colour and row colours that belong together.
platform::Pen g_IdLinePens[kSchemeClasses];
platform::Brush g_IdLineBrushes[kSchemeClasses];
platform::Colour g_IdLineTextColors[kSchemeClasses];
platform::Colour g_SchemeRowBackColors[kSchemeClasses];
platform::Colour g_SchemeRowTextColors[kSchemeClasses];
platform::Colour g_SchemeExtraColour = 0;
int g_SchemeEntryCount = 0;
// Starts at kSchemeNone because the pens, brushes and colours above hold only default values until
// a scheme has been built.
int g_SchemeBuilt = kSchemeNone;
int g_LastLineStart = 0;
// The run of spaces and the tab are part of the text. The version number is repeated in
// g_CitationText, so both strings have to change together.
std::string g_AboutVersionText = "Vantorel 4.81        \tReleased: Nov 16, 2015";
// The compiler joins the adjacent literals without adding anything, so the space before each
// closing quote inside the text keeps the words apart.
std::string g_CitationText =
    "When results obtained with Vantorel are published, please cite the program by its name and "
    "version, for example: \"Vantorel spectrum analysis software, version 4.81\".";
int g_ChartGammaSelected[kChartDetectorSlots] = {};
int g_ChartNeutronSelected[kChartDetectorSlots] = {};
// All four ones are written out because an initialiser list fills the rest with zeros: {1} would
// give 1, 0, 0, 0.
int g_ChartSavedSelection[4] = {1, 1, 1, 1};
ScreenPoint g_ChartWindowPos;
std::string g_ChartFilePath;
int g_ChartDrawingState = 0;
int g_DetectorLayoutOpen = 0;
int g_DetectorLayoutMinimized = 0;
int g_LayoutSelectionSaved = 0;
int g_TruncateChannelCount = 0;
// A separate object of the same type as g_ReachbackSettings. Both start from the same defaults,
// and later changes to one do not reach the other.
ReachbackSettings g_ReachbackBackup;
// The overlay undo writes the saved value first and then runs OnAllowMultipleNuclides, and it does
// so only when the value differs.
int g_AllowMultipleNuclides = 0;
int g_ColourWindowOpen = 0;
double g_PendingLabelValue = 0.0;
int g_SelectedResultCount = 0;
int g_ResultLabelMode = 0;
// Kept by hand beside the calculator pointer in PlotInput(): the marker undo sets it to 1 just
// before it makes the window and to 0 just after deleting it. Code that opens or closes the window
// another way has to keep the two in step.
int g_MarkerWindowOpen = 0;
int g_ChartMinimised = 0;
MainWindowGeometry g_MainWindowGeometry;
// Scales start at 1.0, so sizes multiplied by them before the first layout stay as they are; a
// zero would collapse them.
double g_LayoutScaleX = 1.0;
double g_LayoutScaleY = 1.0;
// Four zero edges make an empty box. Code that divides by its width or height needs the real edges
// first.
int g_PlotBoxLeft = 0;
int g_PlotBoxTop = 0;
int g_PlotBoxRight = 0;
int g_PlotBoxBottom = 0;
int g_SigmaStripShown = 0;
int g_SigmaStripTop = 0;
int g_SigmaStripBottom = 0;
WindowLayout g_WindowLayout;
// Page index from 0 to 5, where 2 is the energy search page. Undo helpers branch on it, so it is
// set before the handlers of a new page run.
int g_ActiveMainTab = 0;
// While it is 1 the command handlers record no undo step, which lets a restore run them freely.
// The loader clears it on its exits, so it has to be set again after a load made inside a restore.
int g_Busy = 0;
int g_NoAutoZoomOut = 0;
int g_SecondLabelsShown = 0;
std::string g_StickyStatusHint;
int g_StickyStatusHintShown = 0;
int g_TimeIntervalDisplay = 0;
int g_ResultLabelsShown = 0;
// The marker undo compares it with the saved state and lets ToggleMarkerLine change it, as the
// toggle also handles the calculator window.
int g_MarkerLineOn = 0;
// The marker's energy, channel and pixel are three separate stores, and nothing here ties them
// together. After a change of calibration or zoom, values written earlier may no longer describe
// the same place.
double g_MarkerEnergy = 0.0;
double g_MarkerChannel = 0.0;
int g_MarkerPixel = 0;
// A dotted pen one unit wide, built from its own copy of the colour in g_SumPeakLineColor.
platform::Pen g_SumPeakLinePen{platform::PenStyle::Dot, 1, platform::RGB(255, 128, 0)};
platform::Font g_IdLabelFont{"Arial", 8};

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kAppStoresResets{
    stores::ResetEntry(g_ClearSecondOnLoad),
    stores::ResetEntry(g_UndoReloading),
    stores::ResetEntry(g_NuclideNameTyping),
    stores::ResetEntry(g_EnergySearch),
    stores::ResetEntry(g_SearchEnergyToggle),
    stores::ResetEntry(g_RoiResultsOpen),
    stores::ResetEntry(g_RoiResultsUpdateEnabled),
    stores::ResetEntry(g_AnotherCopyRunning),
    stores::ResetEntry(g_InstanceNumber),
    stores::ResetEntry(g_LastWindowLeft),
    stores::ResetEntry(g_LastWindowTop),
    stores::ResetEntry(g_ChartSpaceWidth),
    stores::ResetEntry(g_ChartSpaceHeight),
    stores::ResetEntry(g_TempPath),
    stores::ResetEntry(g_ZipCopyFolder),
    stores::ResetEntry(g_DataFolder),
    stores::ResetEntry(g_ProgramFolder),
    stores::ResetEntry(g_DefaultLibraryFolder),
    stores::ResetEntry(g_LibraryVersion),
    stores::ResetEntry(g_FilePaths),
    stores::ResetEntry(g_CalibrationSources),
    stores::ResetEntry(g_CalibrationSourceLines),
    stores::ResetEntry(g_DetCalibCaptions),
    stores::ResetEntry(g_DetCalibCaptionCount),
    stores::ResetEntry(g_ReachbackSettings),
    stores::ResetEntry(g_Log10Table),
    stores::ResetEntry(g_SigmaFullScale),
    stores::ResetEntry(g_IdentPanelColour),
    stores::ResetEntry(g_IdentPanelState),
    stores::ResetEntry(g_IdentLineFactors),
    stores::ResetEntry(g_Icd1PortalDetectorTable),
    stores::ResetEntry(g_PeakSearchNeeded),
    stores::ResetEntry(g_ShowPeakFit),
    stores::ResetEntry(g_VersionText),
    stores::ResetEntry(g_ProgressDialog),
    stores::ResetEntry(g_ProgressPos),
    stores::ResetEntry(g_HotKeysRegistered),
    stores::ResetEntry(g_ShellDocumentOpen),
    stores::ResetEntry(g_SpecialMessageKind),
    stores::ResetEntry(g_SpecialMessageTitle),
    stores::ResetEntry(g_SpecialMessageText),
    stores::ResetEntry(g_SpecialMessagePos),
    stores::ResetEntry(g_SpecialMessageAnswer),
    stores::ResetEntry(g_SpecialMessageRemember),
    stores::ResetEntry(g_DataSetDialogMode),
    stores::ResetEntry(g_RpmRunCount),
    stores::ResetEntry(g_RpmModelText),
    stores::ResetEntry(g_IdentifierModelText),
    stores::ResetEntry(g_DataSetChoice),
    stores::ResetEntry(g_SelectedRun),
    stores::ResetEntry(g_DataSetChoiceMemory),
    stores::ResetEntry(g_LastDataSetDialogMode),
    stores::ResetEntry(g_CalibrationWarningText),
    stores::ResetEntry(g_KeepCalibrationAnswer),
    stores::ResetEntry(g_NoCalibChangeQuestion),
    stores::ResetEntry(g_ClearSecondAfterAdd),
    stores::ResetEntry(g_AddTimesOnAdd),
    stores::ResetEntry(g_AddSpectraAnchors),
    stores::ResetEntry(g_AddFactor),
    stores::ResetEntry(g_AddConfirmed),
    stores::ResetEntry(g_KeyEditErasing),
    stores::ResetEntry(g_KeyEditControlHeld),
    stores::ResetEntry(g_KeyEditShiftHeld),
    stores::ResetEntry(g_KeyEditPending),
    stores::ResetEntry(g_FirstTickDone),
    stores::ResetEntry(g_StartupFinished),
    stores::ResetEntry(g_MainWindowReady),
    stores::ResetEntry(g_ClosingDown),
    stores::ResetEntry(g_AutoscalePending),
    stores::ResetEntry(g_PositionSavePending),
    stores::ResetEntry(g_UserLinePending),
    stores::ResetEntry(g_DetectorResolutionMask),
    stores::ResetEntry(g_PrimaryLabelsShown),
    stores::ResetEntry(g_DialogCentreX),
    stores::ResetEntry(g_DialogCentreY),
    stores::ResetEntry(g_FirstRunOfVersion),
    stores::ResetEntry(g_NewerVersionSeen),
    stores::ResetEntry(g_UseDefaultDisplaySettings),
    stores::ResetEntry(g_LatestVersionRun),
    stores::ResetEntry(g_LoadFilePath),
    stores::ResetEntry(g_SaveFolder),
    stores::ResetEntry(g_LibraryFolder),
    stores::ResetEntry(g_BackgroundSubtractionFile),
    stores::ResetEntry(g_ReportPaths),
    stores::ResetEntry(g_RecentFiles),
    stores::ResetEntry(g_MaxLastFiles),
    stores::ResetEntry(g_ColorPrefs),
    stores::ResetEntry(g_ColorSchemeInEffect),
    stores::ResetEntry(g_ShowLegend),
    stores::ResetEntry(g_HistogramMode),
    stores::ResetEntry(g_NoCalibrationWarning),
    stores::ResetEntry(g_PrintBorder),
    stores::ResetEntry(g_ShadedBorder),
    stores::ResetEntry(g_AutoColors),
    stores::ResetEntry(g_ThickerLines),
    stores::ResetEntry(g_AutoNormalizeSecond),
    stores::ResetEntry(g_AutoDisplayFileInfo),
    stores::ResetEntry(g_AlwaysAllowMultNuclides),
    stores::ResetEntry(g_AnimationOn),
    stores::ResetEntry(g_AutoscaleAfterDrag),
    stores::ResetEntry(g_PresentationMode),
    stores::ResetEntry(g_AutoFit),
    stores::ResetEntry(g_SearchWidthHpge),
    stores::ResetEntry(g_SearchWidthNai),
    stores::ResetEntry(g_WaterfallEnergyOn),
    stores::ResetEntry(g_DisplayResiduals),
    stores::ResetEntry(g_SumPeakLineColor),
    stores::ResetEntry(g_AllowEdgeDrag),
    stores::ResetEntry(g_SettingsKeptLines),
    stores::ResetEntry(g_SettingsKeptCount),
    stores::ResetEntry(g_UndoDepth),
    stores::ResetEntry(g_UndoTop),
    stores::ResetEntry(g_UndoGestureFlags),
    stores::ResetEntry(g_UndoEditedPeak),
    stores::ResetEntry(g_UndoKinds),
    stores::ResetEntry(g_UndoLastMarkerSlot),
    stores::ResetEntry(g_UndoPairBack),
    stores::ResetEntry(g_UndoPairForward),
    stores::ResetEntry(g_UndoReplaying),
    stores::ResetEntry(g_UndoInProgress),
    stores::ResetEntry(g_RedoInProgress),
    stores::ResetEntry(g_UndoCurrentKind),
    stores::ResetEntry(g_UndoSlots),
    stores::ResetEntry(g_DarkBackground),
    stores::ResetEntry(g_IdLinePens),
    stores::ResetEntry(g_IdLineBrushes),
    stores::ResetEntry(g_IdLineTextColors),
    stores::ResetEntry(g_SchemeRowBackColors),
    stores::ResetEntry(g_SchemeRowTextColors),
    stores::ResetEntry(g_SchemeExtraColour),
    stores::ResetEntry(g_SchemeEntryCount),
    stores::ResetEntry(g_SchemeBuilt),
    stores::ResetEntry(g_LastLineStart),
    stores::ResetEntry(g_AboutVersionText),
    stores::ResetEntry(g_CitationText),
    stores::ResetEntry(g_ChartGammaSelected),
    stores::ResetEntry(g_ChartNeutronSelected),
    stores::ResetEntry(g_ChartSavedSelection),
    stores::ResetEntry(g_ChartWindowPos),
    stores::ResetEntry(g_ChartFilePath),
    stores::ResetEntry(g_ChartDrawingState),
    stores::ResetEntry(g_DetectorLayoutOpen),
    stores::ResetEntry(g_DetectorLayoutMinimized),
    stores::ResetEntry(g_LayoutSelectionSaved),
    stores::ResetEntry(g_TruncateChannelCount),
    stores::ResetEntry(g_ReachbackBackup),
    stores::ResetEntry(g_AllowMultipleNuclides),
    stores::ResetEntry(g_ColourWindowOpen),
    stores::ResetEntry(g_PendingLabelValue),
    stores::ResetEntry(g_SelectedResultCount),
    stores::ResetEntry(g_ResultLabelMode),
    stores::ResetEntry(g_MarkerWindowOpen),
    stores::ResetEntry(g_ChartMinimised),
    stores::ResetEntry(g_MainWindowGeometry),
    stores::ResetEntry(g_LayoutScaleX),
    stores::ResetEntry(g_LayoutScaleY),
    stores::ResetEntry(g_PlotBoxLeft),
    stores::ResetEntry(g_PlotBoxTop),
    stores::ResetEntry(g_PlotBoxRight),
    stores::ResetEntry(g_PlotBoxBottom),
    stores::ResetEntry(g_SigmaStripShown),
    stores::ResetEntry(g_SigmaStripTop),
    stores::ResetEntry(g_SigmaStripBottom),
    stores::ResetEntry(g_WindowLayout),
    stores::ResetEntry(g_ActiveMainTab),
    stores::ResetEntry(g_Busy),
    stores::ResetEntry(g_NoAutoZoomOut),
    stores::ResetEntry(g_SecondLabelsShown),
    stores::ResetEntry(g_StickyStatusHint),
    stores::ResetEntry(g_StickyStatusHintShown),
    stores::ResetEntry(g_TimeIntervalDisplay),
    stores::ResetEntry(g_ResultLabelsShown),
    stores::ResetEntry(g_MarkerLineOn),
    stores::ResetEntry(g_MarkerEnergy),
    stores::ResetEntry(g_MarkerChannel),
    stores::ResetEntry(g_MarkerPixel),
    stores::ResetEntry(g_SumPeakLinePen),
    stores::ResetEntry(g_IdLabelFont),
};

}  // namespace

// Applies the table and nothing else: no handler or redraw is called from here, so open windows
// and menu checks do not follow by themselves. A g_ActiveMainTab of 2, for example, goes back to 0
// while a tab control would still show its page. The undo slots and g_Busy are in the table as
// well, so a call in the middle of a restore would drop both the saved records and the guard
// against recording.
void ResetAppStores() { kAppStoresResets.Apply(); }
