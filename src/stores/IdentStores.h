// Stores of nuclide identification and the nuclide pages: results, continuum, the data libraries'
// tables and the line overlays.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/FixedText.h"
#include "stores/PeakStores.h"

inline constexpr int kCalibSourceLength = 10;   // longest source name
inline constexpr int kUserLineNoteLength = 11;  // longest user note

// Kind letters set by the analyst's edits rather than the library file.
inline constexpr char kRemovedLineKind = '-';
inline constexpr char kUserLineKind = '@';

inline constexpr int kCalibLineCapacity = 2500;
inline constexpr int kUserLineNoteCapacity = 500;
// The calibration lines the line picker offers: the library's own lines first (entries
// 0 .. libraryCount - 1), then the lines the analyst added.  A removed line stays in the table
// with kind '-'.
struct Lib1CalibLines {
  struct Line {
    double energy = 0.0;     // keV
    std::string source;      // nuclide or source name, at most 10 characters
    float intensity = 0.0f;  // yield per decay; 0 = not given
    char kind = 0;           // kind letter
    int noteIndex = 0;       // kind '@' only: the entry of userNotes that labels the line
  };
  // One line of the energy-sorted view that the picker lists.
  struct SortedLine {
    double energy = 0.0;  // equal energies after the first are raised by 1e-6 keV
    std::string source;
    float intensity = 0.0f;
    char kind = 0;
    std::string label;  // the kind's label, or the analyst's note for a user line
    int lineIndex = 0;  // the entry of `lines` it shows
  };

  int count = 0;
  Line lines[kCalibLineCapacity];
  // Lines the library file supplied, and their kind letters as read (before any removal).
  int libraryCount = 0;
  char libraryKinds[kCalibLineCapacity] = {};
  // Notes of the analyst's lines read or added in this run.
  int userLineCount = 0;
  std::string userNotes[kUserLineNoteCapacity];
  // All `count` lines by rising energy, rebuilt by Setup_Calibration_Lib.
  SortedLine byEnergy[kCalibLineCapacity];
};

// The identification results list: the plot reads the first 300 rows.
inline constexpr int kIdentResultRows = 300;

struct IdentResults {
  struct Row {
    int entry = 0;               // the VT_lib3 entry
    int selected = 0;            // 1 = picked
    int colour = 0;              // display order key given when picked; picks the colour class
    double scale = 0.0;          // decays the lines' intensities and efficiencies are multiplied by
    double displayFactor = 1.0;  // the height-adjust slider's multiplier
    char belowStart = 0;         // 1: no counted line above the search's first channel
    std::string name;
    std::string description;     // the library description, or empty
    double score = 0.0;          // -1: added by hand
    unsigned char entryFlag = 0; // the VT_lib3 entry's flag byte
    double savedFactor = 1.0;    // the display factor when a slider drag began
    char blink = 0;
  };
  int count = 0;
  Row rows[kIdentResultRows];
};

// The continuum of the identification analysis, one value per primary channel (channel c at
// element c), with its valid flag and the channel flags (0 = left out of the residuals).
inline constexpr int kIdentContinuumCapacity = 34001;

// Flags: 0 masked (inside a peak window), 1 continuum channel, 2 valley channel (region
// background).  The knots of every fit made are kept for the plot (kind 2 interior, 1 end).
inline constexpr int kIdentKnotCapacity = 999;

struct IdentContinuum {
  struct Knot {
    double channel = 0.0;
    double value = 0.0;
    int kind = 0;
  };
  double values[kIdentContinuumCapacity] = {};
  int valid = 0;
  int shown = 0;
  int channelFlags[kIdentContinuumCapacity] = {};
  int knotCount = 0;
  Knot knots[kIdentKnotCapacity];
};

// The identification peak table, copied from the finder's last search: per peak its area, FWHM
// (channels, from the FWHM curve), centroid channel, energy, amplitude (gaussian height) and
// region; and the search regions with their background cubics in (channel - reference).
struct IdentPeaks {
  struct Region {
    double reference = 0.0;
    double high = 0.0;
    double low = 0.0;
    double c[4] = {};
  };
  int count = 0;
  double area[kSearchPeakCapacity] = {};
  double fwhm[kSearchPeakCapacity] = {};
  double centroid[kSearchPeakCapacity] = {};
  double energy[kSearchPeakCapacity] = {};
  double amplitude[kSearchPeakCapacity] = {};
  int region[kSearchPeakCapacity] = {};
  int regionCount = 0;
  Region regions[kSearchRegionCapacity];
};

// The identification library (VT_lib3): nuclide entries and their lines.  At most 2000 entries
// and 60000 lines; the tables grow as the library is read.
inline constexpr int kLib3EntryCapacity = 2000;
inline constexpr int kLib3DetectorColumns = 4;  // HPGe, NaI, LaBr3, CZT

struct Lib3Nuclide {
  std::string name;         // at most 10 characters
  unsigned char flag = 0;   // copied into the results when the entry is added by hand
  int lineCount = 0;
  int firstLine = 0;        // into g_Lib3Lines
  std::string description;  // at most 29 characters
};

struct Lib3Line {
  double energy = 0.0;     // keV
  double intensity = 0.0;  // relative
  std::string source;      // at most 11 characters
  char codes[8] = {};      // a (letter, digit) pair per detector column
};

// The nuclide category library (VT_lib1): five categories, then ALL merged from them.  Entries and
// lines are 0-based here (the file's first nuclide is entry 0); an entry's first line indexes the
// lines of its own category.
inline constexpr int kLib1CategoryCount = 5;  // NORM, MED, SNM, IND, OTHER
inline constexpr int kLib1AllEntryCapacity = 450;
inline constexpr int kLib1AllLineCapacity = 3300;

struct Lib1Nuclide {
  std::string name;  // at most 29 characters
  std::string info;  // a Messages-pane line, or empty
  int lineCount = 0;
  int firstLine = 0;
};

struct Lib1Line {
  double energy = 0.0;     // keV
  int strength = 0;        // 1 .. 4; 4 = principal line
  int resolutionMask = 0;  // or-ed 1 high, 2 medium, 4 low resolution
  std::string source;      // at most 10 characters
  std::string label;       // at most 10 characters
};

struct Lib1Category {
  std::vector<Lib1Nuclide> nuclides;
  std::vector<Lib1Line> lines;
};

// The nuclide data library (VT_lib2).  Nuclides 0-based in file order; lines both in the file's
// energy order and in nuclide order (by slot), where a nuclide's lines are contiguous.
inline constexpr int kLib2NuclideCapacity = 500;
inline constexpr int kLib2LineCapacity = 30000;

struct Lib2Nuclide {
  int categories = 0;  // or-ed 1 NORM, 2 MED, 4 SNM, 8 IND, 16 OTHER
  std::string name;
  std::string halfLife;
  std::string defaultAge;
  std::string parents[3];
  std::string info;
  double atomicMass = 0.0;  // g/mol
  double density = 0.0;     // g/cm3
  int lineCount = 0;
  int firstLine = 0;  // slot of the first line in nuclide order
};

// The line texts are held in place at their field widths (the library has tens of thousands of
// lines, read at every start).
struct Lib2Line {
  int slot = 0;          // position in nuclide order
  double energy = 0.0;   // keV; 0 for a placeholder
  double yield = 0.0;    // photons per decay
  platform::FixedText<10> emitter;
  platform::FixedText<4> kind;  // up to three letters
  platform::FixedText<10> decayMode;
  platform::FixedText<11> nuclide;  // the record the line belongs to
  platform::FixedText<15> halfLife;
};

struct Lib2SlotLine {
  double energy = 0.0;
  double yield = 0.0;
  platform::FixedText<10> emitter;
  platform::FixedText<4> kind;
  platform::FixedText<10> decayMode;
};

struct Lib2Lines {
  std::vector<Lib2Line> byEnergy;        // as stored
  std::vector<Lib2SlotLine> byNuclide;   // indexed by slot
};

inline constexpr int kOverlayLineCapacity = 1002;
// Nuclide lines overlaid from the nuclide-line page: the first `count` lines count.
struct OverlayLines {
  struct Line {
    double energy = 0.0;  // keV
    int lineClass = 0;    // 1 .. 4
    int resolutionMask = 0;
    std::string source;
    std::string label;
  };
  int count = 0;
  Line lines[kOverlayLineCapacity];
};

inline constexpr int kNuclideMarkerCapacity = 999;
// Lines picked in the nuclide data page's line list, as the plot shows them.
struct NuclideMarkerPlotList {
  struct Marker {
    double position = 0.0;  // keV (the line's energy + 0.001)
    std::string upperLabel;  // the nuclide
    std::string lowerLabel;  // the energy as text
  };
  int count = 0;
  Marker markers[kNuclideMarkerCapacity];
};

// The two analyses' "has run" flags (cleared on a record change), and the analysis whose results
// are on show (1 the first, button 1032; 2 the second, button 1033).
extern int g_FirstAnalysisRun;

extern int g_SecondAnalysisRun;
extern int g_ShownResultsAnalysis;
// 1 while the panel shows results (their number is g_IdentResults.count).

extern int g_IdentResultsShown;
// Detector type of the identification (0-2 HPGe of three efficiencies, 3 NaI(Tl), 4 LaBr3,
// 5 CZT) and the type it had before.  (The library's detector column, g_Lib3DetectorColumn,
// lives with the plot's stores.)
extern int g_DetectorTypeIndex;

extern int g_PreviousDetectorType;
// The text chosen in the last use of the window: a name, "Background", "Full List", or empty.
extern std::string g_NuclidePickerChoice;

// 1 while nuclides picked on the identification results panel are overlaid on the plot.
extern int g_IdOverlayOn;

// 1 after an identification analysis (or a hand-added nuclide) produced results.
extern int g_IdAnalysisDone;

// The identification page's Diag Mode, and whether it shows the search peaks' diagnostic
// gaussians.
extern int g_IdDiagMode;

extern int g_IdDiagPeaksShown;
extern IdentResults g_IdentResults;
extern IdentContinuum g_IdentContinuum;
extern IdentPeaks g_IdentPeaks;
extern std::vector<Lib3Nuclide> g_Lib3Nuclides;
extern std::vector<Lib3Line> g_Lib3Lines;
// The detector column 0 .. 3 whose code pairs apply.
extern int g_Lib3DetectorColumn;
// Per detector column and entry: 1 when one of the entry's lines is a key line ("M" or "A") there.
extern unsigned char g_Lib3KeyLineFlags[kLib3DetectorColumns][kLib3EntryCapacity];
// Per entry: 1 when none of its lines has a relative intensity above 0.
extern unsigned char g_Lib3NoIntensityFlags[kLib3EntryCapacity];

// VT_lib1: the five categories, ALL (every name once, in byte order, lines copied), and the
// names of the metastable states with the state letter and dashes dropped, upper case.
extern Lib1Category g_Lib1Categories[kLib1CategoryCount];
extern Lib1Category g_Lib1AllNuclides;
extern std::vector<std::string> g_Lib1MetastableNames;
// VT_lib2.
extern std::vector<Lib2Nuclide> g_Lib2Nuclides;
extern Lib2Lines g_Lib2Lines;

// What the nuclide pages' combo boxes list until their widgets exist: page 1's combo 1020 (the
// chosen category's names in table order, and the text of its edit field) and page 2's combo
// 1020 (every VT_lib2 name, kept sorted as the combo box sorts).
extern std::vector<std::string> g_OverlayComboItems;
extern std::string g_OverlayComboText;
extern std::vector<std::string> g_NuclideDataComboItems;
// The category page 1's combo lists: 1 NORM .. 5 OTHER, 6 ALL; 0 before the first choice.
extern int g_LineCategory;

// The nuclide-line and nuclide-data pages' objects.  The text typed in page 1's combo, handed on
// one name at a time; the text page 1's combo shows (the overlaid names joined by ", ", or
// "None"); per row of page 2's line list, its emitting nuclide and its decay mode.
inline constexpr int kLineListRowCapacity = 2000;
extern std::string g_EnteredNuclideName;
extern std::string g_OverlayNuclidesText;
extern std::string g_LineListNuclides[kLineListRowCapacity];
extern std::string g_LineListDecayModes[kLineListRowCapacity];

// Page 1's overlay: up to nine nuclides, each with the library lines of its entry (and the lines
// an energy-search pick added), and the hand-over flags of its handlers, each cleared by the
// handler that consumes it.  The names text is g_OverlayNuclidesText.
inline constexpr int kOverlaySlotCapacity = 9;
inline constexpr int kOverlaySlotLineCapacity = 601;
struct LineOverlayState {
  struct Slot {
    std::string name;  // the entry's name up to its first blank
    int category = 0;  // 1 .. 6, the category listed when the slot was filled
    std::vector<OverlayLines::Line> lines;  // at most kOverlaySlotLineCapacity
  };
  int count = 0;
  int capacity = 1;       // 9 while "Allow Multiple Nuclides Displayed" is ticked
  Slot slot[kOverlaySlotCapacity];  // slot 1 at element 0
  int appendNext = 0;        // the next selection adds a slot instead of replacing the last
  int refreshOnly = 0;       // the next selection only rebuilds the shown lines
  int skipDataPageSync = 0;  // that selection leaves page 2 alone
  int typingGuard = 0;       // close-up notices are ignored while typing switches category
  int lastFromSearch = 0;    // the last slot came from a pick on the energy search page
};
// What an energy-search pick asks the overlay to add besides the library's lines.
struct SearchPickLines {
  int show = 0;
  double energy[2] = {0.0, 0.0};
  std::string source[2];
};
extern LineOverlayState g_LineOverlay;
extern SearchPickLines g_SearchPickLines;
// Page 1's combo 1020: the item selected in its list (-1 none).
extern int g_OverlayComboIndex;
// 1 while combo 1020 has the focus; 1 once the user typed in it since the focus last changed.
extern int g_NuclideComboFocused;
extern int g_NuclideTextPending;
// 1 while a nuclide is shown on page 2 without posting its information line.
extern int g_QuietNuclideSelect;
// 1 while page 2 changes its line list's selection itself.
extern int g_LineListUpdating;
// The typed-name completion of page 1: the edit text it left, the name looked up last and the
// times (ms) of the last look-up and of the last "BACKGROUND" completion.
struct NuclideTypingState {
  std::string previousText = "\x01";
  std::string previousName;
  int64_t lastLookupMs = -100000;
  int64_t lastBackgroundMs = -100000;
};
extern NuclideTypingState g_NuclideTyping;

// Page 2, the nuclide data page: the nuclide shown (0-based into g_Lib2Nuclides, -1 none), the
// combo item it came from, the list's sort and filters, and the texts of its read-only boxes.
struct NuclideDataState {
  int selected = -1;
  int comboIndex = -1;          // the combo's current item
  int previousComboIndex = -1;  // the item of the last nuclide shown
  int sortColumn = 1;           // 0 energy, 1 photons per decay, 2 nuclide, 3 decay mode
  int sortDirection = 1;        // 1: lowest energy, strongest line, A to Z at the top
  int listMode = 4;             // 4 lines, 1 the information layout
  int excludeDaughters = 0;
  int excludeXrays = 0;
  int saveShown = 0;            // "Save Library" shown once a nuclide was
  int markerButtonsShown = 0;   // "Clear Last" and "Clear\nLines" shown once a marker was
  std::string halfLife, age, doseRate, density, curiesPerGram, parents;
  // The list as shown, top first: column titles with widths (pixels before scaling), items.
  std::vector<std::pair<std::string, int>> columns;
  std::vector<std::vector<std::string>> items;
};
// One line row of page 2's list (item i of the list shows row i).
struct NuclideLineRow {
  int lineId = 0;  // index into g_Lib2Lines.byNuclide
  double energy = 0.0;
  double yield = 0.0;
  std::string emitter;
  std::string decayMode;
};
// The lines picked in page 2's list, in picking order (a removal moves the last one into the
// freed place); the plot shows them through g_NuclideMarkerPlotList.
struct NuclideLineMarkers {
  struct Marker {
    int lineId = 0;
    double energy = 0.0;
    std::string nuclide;
  };
  int count = 0;
  Marker markers[kNuclideMarkerCapacity];
};
extern NuclideDataState g_NuclideDataState;
extern std::vector<NuclideLineRow> g_NuclideLineRows;
extern NuclideLineMarkers g_NuclideLineMarkers;
// 1 while the 100 ms window that folds a burst of marker changes into one undo step is open.
extern int g_MarkerUndoWindowOpen;

// Page 3, the energy search page: the result rows (one per parent nuclide), the list as shown,
// its sort, the pick and the page's flags.  Energies and tolerances are g_EnergySearch.
inline constexpr int kSearchResultRowCapacity = 500;
struct EnergySearchPageState {
  struct Line {
    double energy = 0.0;
    double difference = 0.0;
    double yield = 0.0;
    std::string emitter;
    std::string decayMode;
  };
  struct Row {
    std::string parent;
    std::string halfLife;
    Line line[2];
    double rank = 0.0;
  };
  std::vector<Row> rows;
  int energies = 1;          // of the last search
  std::vector<int> listed;   // the row each list position shows, top first
  std::vector<int> highlighted;  // per list item: 1 drop-highlighted (a nuclide on display)
  int currentItem = -1;      // the list item holding the pick
  int sortColumn = 3;
  int sortDirection = 1;
  int noMatches = 0;         // the list shows "No Matches Found"
  int alwaysShowLine = 0;    // check box 1025
  int stepping = 0, columnClick = 0, reShow = 0, listUpdating = 0;
  double lastSearch[4] = {0.0, 0.0, 10.0, 10.0};  // energies and tolerances, for undo
};
extern EnergySearchPageState g_SearchPage;

// The identification page's objects: the one-line caption its results panel draws when cleared
// with one, the shielding materials of its material combo, the entries of its Add Nuclide combo
// and the labels of its detector types (six used).
inline constexpr int kShieldMaterialCapacity = 100;
inline constexpr int kAddNuclideCapacity = 2000;
inline constexpr int kDetectorTypeNameCapacity = 10;
extern std::string g_PanelCaption;
extern std::string g_ShieldMaterialNames[kShieldMaterialCapacity];
extern std::string g_AddNuclideNames[kAddNuclideCapacity];
// The Add Nuclide list beside its names: each name's VT_lib3 entry, the count, and the detector
// type it was built for (-1 before the first build).
extern int g_AddNuclideEntries[kAddNuclideCapacity];
extern int g_AddNuclideCount;
extern int g_AddNuclideListType;
extern std::string g_DetectorTypeNames[kDetectorTypeNameCapacity];
// The path of the decay-series data file (its stream is nuclides/DecayData.h); empty until a
// calculation names it.
extern std::string g_DecayDataPath;

// The identification detector model: FWHM(ch) = C0 + C1 sqrt(ch) + C2 ch in channels, and the
// single- and double-escape fractions a0 + a1 E + a2 E^2 + a3 E^3 of a line at E keV.
extern double g_IdentFwhmCoeffs[3];

extern double g_EscapeRatioSingle[4];
extern double g_EscapeRatioDouble[4];
// The efficiency curve in force, exp(c0 + c1 L + ... + c6 L^6) with L = ln(E / 1000 keV), and the
// divisor the gamma-line table evaluation scales it by.
extern double g_EfficiencyCoeffs[7];
extern double g_EfficiencyDivisor;
// The FWHM triple last used per detector class (HPGe, NaI, LaBr3, CZT), carried across a change
// of class; C1 = 0 means not set.
extern double g_ClassFwhmCoeffs[4][3];
// The lines of one library entry collected for scoring (shares normalised over its key lines),
// and the score of the last entry scored.
inline constexpr int kIdentLineCapacity = 600;
inline constexpr int kScoredLineCapacity = 30;
struct IdentLines {
  struct Line {
    double intensity = 0.0;
    double share = 0.0;
    double channel = 0.0;
    double energy = 0.0;  // keV
    char code = 0;
    double weight = 0.0;
    double fwhm = 0.0;    // channels
  };
  int count = 0;
  Line lines[kIdentLineCapacity];
};
struct NuclideScore {
  double total = 0.0;
  double heightSum = 0.0;
  int accepted = 0;
  double scale = 0.0;
  double activity = 0.0;
  double peakEnergy[kScoredLineCapacity] = {};
  int peakIndex[kScoredLineCapacity] = {};
  double lineScore[kScoredLineCapacity] = {};
};
extern IdentLines g_IdentLines;
extern NuclideScore g_NuclideScore;
// The page's score settings: a library entry scoring above g_ScoreThreshold becomes a candidate;
// Background and K-40 both above g_MinScoreSetting drop K-40.
extern double g_ScoreThreshold;
extern double g_MinScoreSetting;
// Shielding: the material (index into the absorber table), its thickness in cm (0 = none), the
// thickness at the slider's right end, and the number of materials listed.
extern int g_ShieldMaterialIndex;
extern double g_ShieldThickness;
extern double g_ShieldMaxThickness;
extern int g_AbsorberMaterialCount;
// 1 once the shielding question before the first analysis was answered with its check box
// ticked: the shielding then applies without asking for the rest of the session.
extern int g_ShieldQuestionOff;
// The results panel: the first row shown, and the blink phase (0 none; 1 and 2 alternate).
extern int g_IdentResultsTopRow;
extern int g_IdentBlinkState;
// The page's two sliders while dragged: the time of the last release (ms of platform::NowMs), so
// that drags closer together than 0.65 s share one undo step, and 1 while a drag is under way.
extern int64_t g_ThicknessSliderReleaseMs;
extern int g_ThicknessSliderDragging;
extern int64_t g_HeightSliderReleaseMs;
extern int g_HeightSliderDragging;
// The results panel's off-screen picture (the page makes it once, the size of the panel).
extern std::unique_ptr<platform::Canvas> g_ResultsPanelDC;
// The Marker Line Calculator's settings: the scattering angle (degrees, 0 to 180) and the seven
// companion lines of the marker line (1 = shown).
extern double g_ScatterAngle;

extern int g_ShowScatterLine;
extern int g_ShowSingleEscapeLine;
extern int g_ShowDoubleEscapeLine;
extern int g_ShowSingleEscapeSourceLine;
extern int g_ShowDoubleEscapeSourceLine;
extern int g_ShowSumPeakLine;
extern int g_ShowComptonEdgeLine;
// When the calculator's angle was last spun (ms of the process clock).
extern int64_t g_LastAngleSpinMs;
extern OverlayLines g_OverlayLines;
extern NuclideMarkerPlotList g_NuclideMarkerPlotList;

extern Lib1CalibLines g_Lib1CalibLines;

// Puts every store of this header back to its start value.
void ResetIdentStores();
