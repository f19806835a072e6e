// Stores of other capabilities that the plot reads and that no capability built so far declares.
// Their owners sit above the plot in the library order, or are not built yet; until each owner
// takes its section over (and includes this header instead of declaring the store again), the
// stores live here with their empty state: no spectrum, no peaks, no labels, no ROIs, no second
// spectrum, no batch running.  Tests fill them by hand.
//
// The displayed spectrum's channel count and the second spectrum's channel count and loaded flag
// are declared by the calibration capability (calibration/NeighbourStores.h).
#pragma once

#include <string>
#include <vector>

#include "calibration/NeighbourStores.h"
#include "platform/Canvas.h"

// ---- The displayed spectrum (owned by the loader) ------------------------------------------------

inline constexpr int kPrimaryCountsCapacity = 34002;
// Counts of the displayed spectrum: channel c (0-based) at element c + 1.
extern double g_PrimaryCounts[kPrimaryCountsCapacity];
// 1 when a real spectrum is shown (not the empty default display).
extern int g_SpectrumLoaded;
// 1 when the loaded file is a neutron multiplicity or list-mode file: drawn as histogram steps.
extern int g_NeutronFileLoaded;
// 1 when the displayed spectrum's channels are energy windows drawn as flat bars.
extern int g_PrimaryBarDisplay;
// Instrument layout code of the loaded file (88: a channel axis for an identity calibration).
extern int g_SystemType;
// 1 when the displayed record's channels are time bins (its X values are seconds); the record
// installers set it.
extern int g_McsData;
// Records in the primary file.
extern int g_RecordCount;
// Files chosen for the batch engine (g_BatchFiles of the load front end); the batch progress
// line shows it.
extern int g_BatchFileCount;

// ---- The main window (owned by the application shell: layout, tabs, undo guard) -------------------

// Horizontal and vertical layout scale of the main window (1.0 at the design size, never 0).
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
// Layout values the axis engines erase by, in client pixels.
struct WindowLayout {
  int leftColumnRight = 0;  // right edge of the left control column (group box 1085)
  int clientWidth = 0;
  int xScrollBarTop = 0;    // top of the horizontal scroll bar 1035
};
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

// ---- Peaks, ROIs and peak labels (owned by the peak capability) -------------------------------

inline constexpr int kFoundPeakCapacity = 600;
inline constexpr int kFoundPeakKindFound = 4;
inline constexpr int kFoundPeakKindUserLine = 5;
inline constexpr int kFoundPeakKindCalibrationLine = 6;
struct FoundPeak {
  double position = 0.0;  // channel
  double strength = 0.0;  // net area of a found peak; 0 for a user line
  int kind = 0;           // 4 found peak, 5 user line, 6 calibration line
  int source = -1;        // index of the search peak it came from; -1 for a line added by hand
  int region = -1;        // region id of its fit; -1 none
  double roiLow = -1.0;   // fit range, channels
  double roiHigh = 0.0;
};
// Entries 0 .. g_FoundPeakCount - 1 count; the last element is a spare that is never counted.
extern FoundPeak g_FoundPeaks[kFoundPeakCapacity + 1];
extern int g_FoundPeakCount;

inline constexpr int kPeakLabelCapacity = 500;
inline constexpr int kPeakLabelSlots = 502;
struct PeakLabel {
  double position = 0.0;  // channel of the label on the displayed spectrum
  std::string text;
  int peakChannel = 0;    // channel of the largest count near it, written by the label layout
  int layout[2] = {};     // the draw's placement values
};
// Labels 0 .. g_PeakLabelCount - 1 (at most 500) count.
extern PeakLabel g_PeakLabels[kPeakLabelSlots];
extern int g_PeakLabelCount;

inline constexpr int kRoiCapacity = 300;
struct RoiTable {
  double upperChannel[kRoiCapacity + 1] = {};
  double lowerChannel[kRoiCapacity + 1] = {};
  double upperEnergy[kRoiCapacity + 1] = {};  // X-axis units
  double lowerEnergy[kRoiCapacity + 1] = {};
  int iterations[kRoiCapacity + 1] = {};
  int gaussians[kRoiCapacity + 1] = {};
  int upperTail[kRoiCapacity + 1] = {};
  int lowerTail[kRoiCapacity + 1] = {};
  int background[kRoiCapacity + 1] = {};
};
// ROI number k in slot k - 1 (k = 1 .. g_RoiCount); slot 300 is the peak finder's scratch ROI.
extern RoiTable g_RoiTable;
extern int g_RoiCount;
// 1-based highlighted ROI; 0 or less is none.
extern int g_HighlightedRoi;
// 1 when no valid ROI fit result is held.
extern int g_RoiFitStale;
// 1 while ROIs keep their energies (a calibration being changed or restored, an ROI file being
// read): the draw then derives their channels from their energies.
extern int g_RoiEnergiesFixed;

// One peak of a peak search, and one stretch of its continuum.
struct SearchPeak {
  double centroid = 0.0;  // channel
  double height = 0.0;    // counts per channel
  double fwhm = 0.0;      // channels
  double spare1 = 0.0;
  double area = 0.0;
  double areaSigma = 0.0;
  double tail = 1.5;      // FWHM units; 1.5 = no tail
  double spare2 = 0.0, spare3 = 0.0;
  double shapeFactor = 1.5;
  double spare4 = 0.0, spare5 = 0.0;
  int region = 0;         // index of its SearchRegion
  int flag = 0;
};
struct SearchRegion {
  double low = 0.0;        // first channel
  double high = 0.0;       // last channel
  double reference = 0.0;  // channel where the cubic's variable is 0
  int index = 0;           // region id
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;  // continuum = c0 + c1 u + c2 u^2 + c3 u^3, u = x - reference
};
inline constexpr int kSearchPeakCapacity = 601;
inline constexpr int kSearchRegionCapacity = 900;
inline constexpr int kSearchSummarySize = 601;
// The automatic peak finder's last search: peaks, regions, summary ([0] peaks, [1] regions).
extern SearchPeak g_SearchPeaks[kSearchPeakCapacity];
extern SearchRegion g_SearchRegions[kSearchRegionCapacity];
extern double g_SearchSummary[kSearchSummarySize];
extern int g_SearchRegionCount;
// Peaks of the last completed search (0 while none).
extern int g_SearchPeakCount;
// 1 when the last search fitted low-energy tails.
extern int g_FinderCztMode;
// Lowest channel the automatic search considered.
extern int g_ContinuumStartChannel;

// The result of the peak-finder page's own Find Peaks: shown flag, summary ([0] peaks,
// [1] regions), peaks, regions, and for each peak the index of its region.
extern int g_FinderPageResultShown;
extern double g_FinderPageSummary[2];
extern SearchPeak g_FinderPagePeaks[kSearchPeakCapacity];
extern SearchRegion g_FinderPageRegions[kSearchRegionCapacity];
extern int g_FinderPagePeakRegion[kSearchPeakCapacity];

// The last ROI fit.
inline constexpr int kRoiFitPeakCapacity = 16;
inline constexpr int kRoiFitRegionCapacity = 40;
struct RoiFitResult {
  struct Peak {
    double centroid = 0.0;  // channel
    double height = 0.0;    // counts per channel at the centroid
    double fwhm = 0.0;      // channels
    double area = 0.0;      // net area
    double areaSigma = 0.0;
    double tail = 1.5;      // FWHM units below the centroid where the tail joins
    double spare = 0.0;
  };
  struct Region {
    double first = 0.0, last = 0.0;  // channels
    double reference = 0.0;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;  // in the distance from the ROI's first channel
  };
  int peakCount = 0;
  Peak peaks[kRoiFitPeakCapacity];
  int regionCount = 0;
  Region regions[kRoiFitRegionCapacity];
  int tailFlag = 0;
  int extraParameters = 0;  // further free background parameters
  double reducedChiSquare = 0.0;
  int firstChannel = 0, lastChannel = 0;
  double selectedPeakEnergy = 0.0;  // as the ROI info box last computed it
};
extern RoiFitResult g_RoiFitResult;
// What the last fit-and-pick chose: the centroid (channel), the 0-based peak label it linked
// (-1 none) and, for the highlighted ROI, the fitted peak (-1 none).
extern double g_PickedCentroid;
extern int g_LinkedLabel;
extern int g_PickedPeakIndex;

// The sum and escape marks of the sum/escape-peak tool: shown flag and energies (keV).  Sum mode:
// E1 and E2 are the summed peaks.  Escape mode: E1 > 0 shows the double escape, E2 > 0 the single
// escape, of the full-energy peak E3.
struct SumPeakMarkers {
  int shown = 0;
  double e1 = 0.0, e2 = 0.0, e3 = 0.0;
};
extern SumPeakMarkers g_SumPeakMarkers;
// 1 sum peaks, anything else escape peaks.
extern int g_SumToolMode;

// The modeless peak-label settings window while it exists (the draw closes it), the main
// window's flag that it is open, and the flag its own handlers set around their redraws.
class ModelessWindow {
 public:
  virtual ~ModelessWindow() = default;
  // Destroys the window; the pointer that held it is cleared by the caller.
  virtual void Destroy() = 0;
};
extern ModelessWindow* g_PeakLabelDlg;
extern int g_LabelDialogOpen;
extern int g_RedrawFromLabelDialog;

// ---- Identification and nuclide pages (owned by the identification capability) -----------------

// 1 while nuclides picked on the identification results panel are overlaid on the plot.
extern int g_IdOverlayOn;
// 1 after an identification analysis (or a hand-added nuclide) produced results.
extern int g_IdAnalysisDone;
// The identification page's Diag Mode, and whether it shows the search peaks' diagnostic
// gaussians.
extern int g_IdDiagMode;
extern int g_IdDiagPeaksShown;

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
  };
  int count = 0;
  Row rows[kIdentResultRows];
};
extern IdentResults g_IdentResults;

// The continuum of the identification analysis, one value per primary channel (channel c at
// element c), with its valid flag and the channel flags (0 = left out of the residuals).
inline constexpr int kIdentContinuumCapacity = 34001;
struct IdentContinuum {
  double values[kIdentContinuumCapacity] = {};
  int valid = 0;
  int channelFlags[kIdentContinuumCapacity] = {};
};
extern IdentContinuum g_IdentContinuum;

// The identification peak table: per peak its FWHM (channels) and amplitude (gaussian height).
struct IdentPeaks {
  double fwhm[kSearchPeakCapacity] = {};
  double amplitude[kSearchPeakCapacity] = {};
};
extern IdentPeaks g_IdentPeaks;

// The identification library (VT_lib3): nuclide entries and their lines.  At most 2000 entries
// and 60000 lines; the tables grow as the library is read.
struct Lib3Nuclide {
  std::string name;
  int lineCount = 0;
  int firstLine = 0;
};
struct Lib3Line {
  double energy = 0.0;     // keV
  double intensity = 0.0;  // relative
  std::string source;      // at most 11 characters
  char codes[8] = {};      // a (letter, digit) pair per detector column
};
extern std::vector<Lib3Nuclide> g_Lib3Nuclides;
extern std::vector<Lib3Line> g_Lib3Lines;
// The detector column 0 .. 3 whose code pairs apply.
extern int g_Lib3DetectorColumn;
// The identification detector model: FWHM(ch) = C0 + C1 sqrt(ch) + C2 ch in channels, and the
// single- and double-escape fractions a0 + a1 E + a2 E^2 + a3 E^3 of a line at E keV.
extern double g_IdentFwhmCoeffs[3];
extern double g_EscapeRatioSingle[4];
extern double g_EscapeRatioDouble[4];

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
extern OverlayLines g_OverlayLines;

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
extern NuclideMarkerPlotList g_NuclideMarkerPlotList;

// ---- The second spectrum (owned by the second-spectrum capability) -------------------------------

inline constexpr int kSecondCountsCapacity = 34001;
// Counts of the second spectrum: channel c at element c.
extern double g_SecondCounts[kSecondCountsCapacity];
// Display transform: multiplier and its log10, counts added on a linear plot, decades added on a
// logarithmic plot.
extern double g_SecondMultiplier;
extern double g_SecondMultiplierLog10;
extern double g_SecondOffset;
extern double g_SecondLogShift;
// 1 when the second spectrum's channels are energy windows: drawn as flat bars, and as histogram
// steps even while the histogram setting is off.
extern int g_SecondHistogramStyle;
struct SecondPeakLabel {
  double position = 0.0;  // channel of the second spectrum
  std::string text;
};
extern SecondPeakLabel g_SecondPeakLabels[kPeakLabelSlots];
extern int g_SecondPeakLabelCount;

// ---- The batch engine (owned by the writers' batch capability) --------------------------------

// 1 sum, 2 append, 3 convert, 4 extract ROI data, 0 none.
extern int g_BatchOperation;
// 1-based file the batch engine works on, 0 when no batch runs; and the record within it
// (0 when each file holds one record).
extern int g_BatchProgressIndex;
extern int g_BatchRecordStep;
// 1 while the batch engine extracts ROI data: ROIs then follow their energies.
extern int g_BatchRoiMode;

// ---- The count-rate chart's energy windows (owned by the count-rate chart) ------------------------

// The windows the plot shades (X units).  The chart takes these fields into g_ChartEnergyWindows,
// beside the shades kept there, when it arrives.
struct ChartEnergyWindowBounds {
  int shown = 0;       // 1 = shade the windows on the plot
  int sum_on_top = 0;  // 1 = the summation window is the one selected (drawn last)
  double sum_low = 0.0, sum_high = 0.0;
  double norm_low = 0.0, norm_high = 0.0;
  int norm_mode = 0;   // 2 = the normalisation window is in use
};
extern ChartEnergyWindowBounds g_ChartEnergyWindowBounds;
