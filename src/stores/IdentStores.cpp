/*
 * Defines the shared state of nuclide identification and the nuclide pages: results, library
 * tables, overlays, detector model and page settings. Each store gets its start value here or from
 * its type's member initialisers, and the table at the end lists the stores so that one call puts
 * them all back. Several start values are deliberate markers, such as -1 for no selection or a
 * time far in the past, so changing one also changes what a reset means.
 */
#include "stores/IdentStores.h"

#include "stores/StoreReset.h"

int g_FirstAnalysisRun = 0;
int g_SecondAnalysisRun = 0;
int g_ShownResultsAnalysis = 0;
int g_IdentResultsShown = 0;
// Both types start at 2, the last of the three HPGe choices, so the pair begins without a pending
// change of type.
int g_DetectorTypeIndex = 2;
int g_PreviousDetectorType = 2;
std::string g_NuclidePickerChoice;
int g_IdOverlayOn = 0;
int g_IdAnalysisDone = 0;
int g_IdDiagMode = 0;
int g_IdDiagPeaksShown = 0;
IdentResults g_IdentResults;
IdentContinuum g_IdentContinuum;
IdentPeaks g_IdentPeaks;
// An entry finds its lines by position in g_Lib3Lines: firstLine 40 with lineCount 3 means
// elements 40 to 42. The two tables must therefore be filled and emptied together.
std::vector<Lib3Nuclide> g_Lib3Nuclides;
std::vector<Lib3Line> g_Lib3Lines;
int g_Lib3DetectorColumn = 0;
// The detector column comes first, then the entry: NaI is column 1, so entry 7 has its NaI flag at
// [1][7].
unsigned char g_Lib3KeyLineFlags[kLib3DetectorColumns][kLib3EntryCapacity] = {};
unsigned char g_Lib3NoIntensityFlags[kLib3EntryCapacity] = {};
Lib1Category g_Lib1Categories[kLib1CategoryCount];
Lib1Category g_Lib1AllNuclides;
std::vector<std::string> g_Lib1MetastableNames;
std::vector<Lib2Nuclide> g_Lib2Nuclides;
Lib2Lines g_Lib2Lines;
std::vector<std::string> g_OverlayComboItems;
std::string g_OverlayComboText;
std::vector<std::string> g_NuclideDataComboItems;
int g_LineCategory = 0;
std::string g_EnteredNuclideName;
// Starts as the word shown for an empty overlay, so a reset brings back "None" and not a blank
// text.
std::string g_OverlayNuclidesText = "None";
LineOverlayState g_LineOverlay;
SearchPickLines g_SearchPickLines;
// Item 0 is a real choice in the list, so no selection has to be -1.
int g_OverlayComboIndex = -1;
int g_NuclideComboFocused = 0;
int g_NuclideTextPending = 0;
int g_QuietNuclideSelect = 0;
int g_LineListUpdating = 0;
// The previous text starts as a control character, so even an empty edit field differs from it.
// The times start at -100000 ms, which puts the last look-up 100 s back when the clock reads 0.
NuclideTypingState g_NuclideTyping;
NuclideDataState g_NuclideDataState;
std::vector<NuclideLineRow> g_NuclideLineRows;
NuclideLineMarkers g_NuclideLineMarkers;
int g_MarkerUndoWindowOpen = 0;
EnergySearchPageState g_SearchPage;
std::string g_LineListNuclides[kLineListRowCapacity];
std::string g_LineListDecayModes[kLineListRowCapacity];
std::string g_PanelCaption;
std::string g_ShieldMaterialNames[kShieldMaterialCapacity];
std::string g_AddNuclideNames[kAddNuclideCapacity];
int g_AddNuclideEntries[kAddNuclideCapacity] = {};
int g_AddNuclideCount = 0;
// Type 0 is a valid HPGe type, so -1 is what keeps an unbuilt list from matching it.
int g_AddNuclideListType = -1;
std::string g_DetectorTypeNames[kDetectorTypeNameCapacity];
std::string g_DecayDataPath;
// With all three at 0 the curve gives a width of 0 at any channel. As an example, coefficients 1,
// 0.5 and 0.01 give 1 + 5 + 1 = 7 channels at channel 100.
double g_IdentFwhmCoeffs[3] = {};
double g_EscapeRatioSingle[4] = {};
double g_EscapeRatioDouble[4] = {};
// All-zero coefficients mean exp(0) = 1, a flat efficiency, not zero efficiency. At 1000 keV L is
// 0, so c0 alone decides the value there.
double g_EfficiencyCoeffs[7] = {};
double g_EfficiencyDivisor = 0.0;
// Zeros leave C1 at 0 in all four rows, which marks each detector class as not set.
double g_ClassFwhmCoeffs[4][3] = {};
int g_ShieldMaterialIndex = 6;
// Thickness 0 means no shielding, so the material index chosen above has no effect until this is
// raised.
double g_ShieldThickness = 0.0;
double g_ShieldMaxThickness = 5.0;
int g_AbsorberMaterialCount = 0;
int g_ShieldQuestionOff = 0;
int g_IdentResultsTopRow = 0;
int g_IdentBlinkState = 0;
int64_t g_ThicknessSliderReleaseMs = -1000000;
int g_ThicknessSliderDragging = 0;
int64_t g_HeightSliderReleaseMs = -1000000;
int g_HeightSliderDragging = 0;
// Sole owner of the canvas, null until the page makes it. A reset returns it to null and so
// destroys the picture; pointers taken from it must not be kept across one.
std::unique_ptr<platform::Canvas> g_ResultsPanelDC;
IdentLines g_IdentLines;
NuclideScore g_NuclideScore;
// An entry has to score above this, so exactly 0.5 does not make it a candidate.
double g_ScoreThreshold = 0.5;
double g_MinScoreSetting = 0.5;
// 180 degrees is full backscatter, where a photon loses the most energy: a 662 keV line scatters
// down to about 184 keV.
double g_ScatterAngle = 180.0;
int g_ShowScatterLine = 0;
int g_ShowSingleEscapeLine = 0;
int g_ShowDoubleEscapeLine = 0;
int g_ShowSingleEscapeSourceLine = 0;
int g_ShowDoubleEscapeSourceLine = 0;
int g_ShowSumPeakLine = 0;
int g_ShowComptonEdgeLine = 0;
int64_t g_LastAngleSpinMs = 0;
OverlayLines g_OverlayLines;
NuclideMarkerPlotList g_NuclideMarkerPlotList;
Lib1CalibLines g_Lib1CalibLines;

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kIdentStoresResets{
    stores::ResetEntry(g_FirstAnalysisRun),
    stores::ResetEntry(g_SecondAnalysisRun),
    stores::ResetEntry(g_ShownResultsAnalysis),
    stores::ResetEntry(g_IdentResultsShown),
    stores::ResetEntry(g_DetectorTypeIndex),
    stores::ResetEntry(g_PreviousDetectorType),
    stores::ResetEntry(g_NuclidePickerChoice),
    stores::ResetEntry(g_IdOverlayOn),
    stores::ResetEntry(g_IdAnalysisDone),
    stores::ResetEntry(g_IdDiagMode),
    stores::ResetEntry(g_IdDiagPeaksShown),
    stores::ResetEntry(g_IdentResults),
    stores::ResetEntry(g_IdentContinuum),
    stores::ResetEntry(g_IdentPeaks),
    stores::ResetEntry(g_Lib3Nuclides),
    stores::ResetEntry(g_Lib3Lines),
    stores::ResetEntry(g_Lib3DetectorColumn),
    stores::ResetEntry(g_Lib3KeyLineFlags),
    stores::ResetEntry(g_Lib3NoIntensityFlags),
    stores::ResetEntry(g_Lib1Categories),
    stores::ResetEntry(g_Lib1AllNuclides),
    stores::ResetEntry(g_Lib1MetastableNames),
    stores::ResetEntry(g_Lib2Nuclides),
    stores::ResetEntry(g_Lib2Lines),
    stores::ResetEntry(g_OverlayComboItems),
    stores::ResetEntry(g_OverlayComboText),
    stores::ResetEntry(g_NuclideDataComboItems),
    stores::ResetEntry(g_LineCategory),
    stores::ResetEntry(g_EnteredNuclideName),
    stores::ResetEntry(g_OverlayNuclidesText),
    stores::ResetEntry(g_LineOverlay),
    stores::ResetEntry(g_SearchPickLines),
    stores::ResetEntry(g_OverlayComboIndex),
    stores::ResetEntry(g_NuclideComboFocused),
    stores::ResetEntry(g_NuclideTextPending),
    stores::ResetEntry(g_QuietNuclideSelect),
    stores::ResetEntry(g_LineListUpdating),
    stores::ResetEntry(g_NuclideTyping),
    stores::ResetEntry(g_NuclideDataState),
    stores::ResetEntry(g_NuclideLineRows),
    stores::ResetEntry(g_NuclideLineMarkers),
    stores::ResetEntry(g_MarkerUndoWindowOpen),
    stores::ResetEntry(g_SearchPage),
    stores::ResetEntry(g_LineListNuclides),
    stores::ResetEntry(g_LineListDecayModes),
    stores::ResetEntry(g_PanelCaption),
    stores::ResetEntry(g_ShieldMaterialNames),
    stores::ResetEntry(g_AddNuclideNames),
    stores::ResetEntry(g_AddNuclideEntries),
    stores::ResetEntry(g_AddNuclideCount),
    stores::ResetEntry(g_AddNuclideListType),
    stores::ResetEntry(g_DetectorTypeNames),
    stores::ResetEntry(g_DecayDataPath),
    stores::ResetEntry(g_IdentFwhmCoeffs),
    stores::ResetEntry(g_EscapeRatioSingle),
    stores::ResetEntry(g_EscapeRatioDouble),
    stores::ResetEntry(g_EfficiencyCoeffs),
    stores::ResetEntry(g_EfficiencyDivisor),
    stores::ResetEntry(g_ClassFwhmCoeffs),
    stores::ResetEntry(g_ShieldMaterialIndex),
    stores::ResetEntry(g_ShieldThickness),
    stores::ResetEntry(g_ShieldMaxThickness),
    stores::ResetEntry(g_AbsorberMaterialCount),
    stores::ResetEntry(g_ShieldQuestionOff),
    stores::ResetEntry(g_IdentResultsTopRow),
    stores::ResetEntry(g_IdentBlinkState),
    stores::ResetEntry(g_ThicknessSliderReleaseMs),
    stores::ResetEntry(g_ThicknessSliderDragging),
    stores::ResetEntry(g_HeightSliderReleaseMs),
    stores::ResetEntry(g_HeightSliderDragging),
    stores::ResetEntry(g_ResultsPanelDC),
    stores::ResetEntry(g_IdentLines),
    stores::ResetEntry(g_NuclideScore),
    stores::ResetEntry(g_ScoreThreshold),
    stores::ResetEntry(g_MinScoreSetting),
    stores::ResetEntry(g_ScatterAngle),
    stores::ResetEntry(g_ShowScatterLine),
    stores::ResetEntry(g_ShowSingleEscapeLine),
    stores::ResetEntry(g_ShowDoubleEscapeLine),
    stores::ResetEntry(g_ShowSingleEscapeSourceLine),
    stores::ResetEntry(g_ShowDoubleEscapeSourceLine),
    stores::ResetEntry(g_ShowSumPeakLine),
    stores::ResetEntry(g_ShowComptonEdgeLine),
    stores::ResetEntry(g_LastAngleSpinMs),
    stores::ResetEntry(g_OverlayLines),
    stores::ResetEntry(g_NuclideMarkerPlotList),
    stores::ResetEntry(g_Lib1CalibLines),
};

}  // namespace

// Empties the library tables along with the results and page settings, so the libraries have to be
// read again before the next identification.
void ResetIdentStores() { kIdentStoresResets.Apply(); }
