// Stores of peak search, fitting and ROIs: found peaks, peak labels, the ROI table, the peak
// finder's search and the last ROI fit.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>


// The peak and region records of the peak analysis engine, the multi-gaussian fitter and the
// analysis driver (peaks/FitRecords.h has the helpers that walk their tables).  Plain data kept in
// the field order the callers rely on.
struct FitPeak {
  double centroid = 0.0;       // channels: absolute in the engine's table, from the region's first channel in a fit
  double startCentroid = 0.0;  // the centroid when the peak was handed to the fitter
  double height = 0.0;         // counts per channel
  double fwhm = 0.0;           // channels
  double startFwhm = 0.0;      // the FWHM when the peak was handed to the fitter
  int32_t updateCount = 0;     // +1 every time the fitter updates the peak
  double tail = 0.0;           // low-side tail parameter t (1.5 means no tail)
  double widthRatio = 0.0;     // fitted FWHM over the FWHM before the fit
  double area = 0.0;           // counts
  uint8_t spare = 0;
  int32_t region = 0;          // boundary marks while grouping, then the index of the peak's fit region
  int32_t flag = 0;            // engine: peak kind; fitter: its per-peak verdict (non-zero = remove)
  int32_t fitterOwn = 0;       // the fitter's own; the engine never touches it
};

struct FitRegion {
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;  // background c0 + c1 u + c2 u^2 + c3 u^3, u from the first channel
  double spare = 0.0;
  double firstChannel = 0.0;
  double lastChannel = 0.0;
  double stepFraction = 0.0;
  double referenceLevel = 0.0;  // 0 or less turns the fitter's background tests off
  double spareAfterLevel = 0.0;
};

// Centroid of the entry that ends the engine's peak table, and of the one that ends the fitter's
// working array.
inline constexpr double kPeakTableEnd = 65536.0;
inline constexpr double kWorkingArrayEnd = 65535.0;
// Last channel of the record after the last region written.
inline constexpr double kRegionListEnd = 65535.0;

inline constexpr int kPeakLabelCapacity = 500;

inline constexpr int kFoundPeakKindFound = 4;
inline constexpr int kFoundPeakKindUserLine = 5;
inline constexpr int kFoundPeakKindCalibrationLine = 6;

inline constexpr int kFoundPeakCapacity = 600;
struct FoundPeak {
  double position = 0.0;  // channel
  double strength = 0.0;  // net area of a found peak; 0 for a user line
  int kind = 0;           // 4 found peak, 5 user line, 6 calibration line
  int source = -1;        // index of the search peak it came from; -1 for a line added by hand
  int region = -1;        // region id of its fit; -1 none
  double roiLow = -1.0;   // fit range, channels
  double roiHigh = 0.0;
};

inline constexpr int kPeakLabelSlots = 502;
struct PeakLabel {
  double position = 0.0;  // channel of the label on the displayed spectrum
  std::string text;
  int peakChannel = 0;    // channel of the largest count near it, written by the label layout
  int layout[2] = {};     // the draw's placement values
};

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

// The sum and escape marks of the sum/escape-peak tool: shown flag and energies (keV).  Sum mode:
// E1 and E2 are the summed peaks.  Escape mode: E1 > 0 shows the double escape, E2 > 0 the single
// escape, of the full-energy peak E3.
struct SumPeakMarkers {
  int shown = 0;
  double e1 = 0.0, e2 = 0.0, e3 = 0.0;
};

extern int g_ClearRoisKeepLabels;
// Entries 0 .. g_FoundPeakCount - 1 count; the last element is a spare that is never counted.
extern FoundPeak g_FoundPeaks[kFoundPeakCapacity + 1];

extern int g_FoundPeakCount;
// Labels 0 .. g_PeakLabelCount - 1 (at most 500) count.
extern PeakLabel g_PeakLabels[kPeakLabelSlots];

extern int g_PeakLabelCount;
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

// The automatic peak finder's last search: peaks, regions, summary ([0] peaks, [1] regions).
extern SearchPeak g_SearchPeaks[kSearchPeakCapacity];

extern SearchRegion g_SearchRegions[kSearchRegionCapacity];
extern double g_SearchSummary[kSearchSummarySize];
extern int g_SearchRegionCount;
// The finder's search request, and its first pass's results kept aside while the second runs.
inline constexpr int kSearchParamsSize = 601;
extern double g_SearchParams[kSearchParamsSize];
extern SearchPeak g_FirstPassPeaks[kSearchPeakCapacity];
extern SearchRegion g_FirstPassRegions[kSearchRegionCapacity];
extern double g_FirstPassSummary[kSearchSummarySize];
// Peaks of the last completed search (0 while none).
extern int g_SearchPeakCount;

// 1 when the last search fitted low-energy tails.
extern int g_FinderCztMode;

// Beside each peak of the last search: its significance in standard deviations (net area over the
// square root of the background under it) and the index in g_SearchRegions of its region.
extern double g_SearchSignificance[kSearchPeakCapacity];
extern int g_SearchPeakRegionIndex[kSearchPeakCapacity];

// The automatic peak finder's one-call switches, which its callers set around the call:
// identification (-1 afterwards when the run ended without a search result), the sum-peak tool,
// either of them (the analysis rules), undo restore and double binning (the calibration page's
// threshold survives the run), and a rebuild of the found-peak list that must not redraw the
// markers because its caller redraws once itself.
extern int g_FinderCalledByIdentification;
extern int g_FinderCalledBySumTool;
extern int g_FinderForAnalysis;
extern int g_KeepPageThreshold;
extern int g_SuppressMarkerUpdate;

// Lowest channel the automatic search considered.
extern int g_ContinuumStartChannel;

// The FWHM curve of the displayed spectrum, FWHM(ch) = C0 + C1 sqrt(ch) + C2 ch with FWHM and ch
// in channels.  The fields are kept highest order first, the order the curve's other users copy
// it in.
struct FwhmCurve {
  double C2 = 0.0;
  double C1 = 0.0;
  double C0 = 0.0;
};
extern FwhmCurve g_FwhmCurve;

// The detector class the automatic peak finder settled on: 0 NaI decided from the spectrum,
// 1 NaI, 2 HPGe, 3 LaBr3, 4 CZT.
extern int g_FinderDetectorClass;

// The finder's FWHM guesses, in percent of the energy, at the reference energies 60, 80, 661,
// 1461 and 2614 keV in that order.
inline constexpr int kFwhmGuessCount = 5;
extern double g_FwhmGuessPercent[kFwhmGuessCount];

// 1: turning the guesses into a curve plots them and pauses.
extern int g_ShowFwhmGuessPlots;

// 1: the FWHM plot window may be shown; while 0 a request to plot does nothing.
extern int g_ShowFwhmPlots;

// What the FWHM plot window draws: points with error bars and the curve through them.
inline constexpr int kFwhmPlotCapacity = 1024;  // MAXDATA_ZPLOT
struct FwhmPlotData {
  double C2 = 0.0, C1 = 0.0, C0 = 0.0;  // the curve, copied from g_FwhmCurve
  double yMax = -1.0;  // -1: taken from the points
  double yMin = 0.0;
  double xMax = 0.0;   // channels
  double xMin = 0.0;
  double error[kFwhmPlotCapacity] = {};
  double fwhm[kFwhmPlotCapacity] = {};     // channels
  double channel[kFwhmPlotCapacity] = {};
  int count = 0;          // as the caller gave it: may exceed the capacity, which the window refuses
  double keptYMax = 0.0;  // 0: none; else the Y maximum the next plot keeps
  int curveFlag = 0;      // 1: draw the curve
  std::string title;
};
extern FwhmPlotData g_FwhmPlotData;

// The result of the peak-finder page's own Find Peaks: shown flag, summary ([0] peaks,
// [1] regions), peaks, regions, and for each peak the index of its region.
extern int g_FinderPageResultShown;

extern double g_FinderPageSummary[2];
extern SearchPeak g_FinderPagePeaks[kSearchPeakCapacity];
extern SearchRegion g_FinderPageRegions[kSearchRegionCapacity];
extern int g_FinderPagePeakRegion[kSearchPeakCapacity];

// The peak-finder page: the FWHM presets of its detector types (C0, C1, C2 in channels per row;
// the three spare rows are zero), the selected type, its current model (highest order first, as
// g_FwhmCurve), the C1 and C2 values put aside while their term is off, the term switches (C0,
// C1, C2; C0 is never off), and its "Show FWHM Graph" and "Low Energy Tailing" boxes.
inline constexpr int kFinderDetectorTypes = 7;
extern double g_FinderFwhmPresets[kFinderDetectorTypes][3];
extern int g_FinderDetectorType;
extern FwhmCurve g_FinderPageFwhm;
extern double g_FinderHeldTerms[2];
extern int g_FinderTermEnabled[3];
extern int g_FinderShowFwhmGraph;
extern int g_FinderLowEnergyTailing;
extern RoiFitResult g_RoiFitResult;
// What the last fit-and-pick chose: the centroid (channel), the 0-based peak label it linked
// (-1 none) and, for the highlighted ROI, the fitted peak (-1 none).
extern double g_PickedCentroid;

extern int g_LinkedLabel;
extern int g_PickedPeakIndex;
extern SumPeakMarkers g_SumPeakMarkers;
// 1 sum peaks, anything else escape peaks.
extern int g_SumToolMode;

// The sum/escape-peak tool: its peaks (taken from the automatic peak finder when it opens), its
// results, its settings (kept for the run; every load puts them back), its specific-energy mode
// and the colour chooser's custom colours.
struct SumToolPeak {
  double channel = 0.0;  // centroid
  double energy = 0.0;   // keV
  double area = 0.0;
  double fwhm = 0.0;     // keV
};
inline constexpr int kSumToolPeakCapacity = kSearchPeakCapacity;
extern SumToolPeak g_SumToolPeaks[kSumToolPeakCapacity];
extern int g_SumToolPeakCount;
// Sum search: the two components (lower, higher), the candidate and the components' sum less the
// candidate.  Escape search: the double- and single-escape energies (0 none), the parent as the
// candidate.
struct SumToolResult {
  double low = 0.0;
  double high = 0.0;
  double candidate = 0.0;
  double difference = 0.0;
  int first = 0, second = 0;  // sum search: indexes of the components in g_SumToolPeaks
};
inline constexpr int kSumToolResultCapacity = 5000;
extern SumToolResult g_SumToolResults[kSumToolResultCapacity];
extern int g_SumToolResultCount;
// The tolerance as a fraction of each peak's FWHM (0.1 .. 2.0).
extern double g_SumToolTolerance;
// The largest detector efficiency a sum's components may imply: the factor, and its menu item 1 .. 5.
struct SumToolEfficiency {
  double factor = 0.1;
  int item = 3;
};
extern SumToolEfficiency g_SumToolMaxEfficiency;
// 1 while the search is held to one energy (keV).
struct SumToolSpecific {
  int mode = 0;
  double energy = 0.0;
};
extern SumToolSpecific g_SumToolSpecific;
extern uint32_t g_SumToolCustomColors[16];

extern int g_LabelDialogOpen;
extern int g_RedrawFromLabelDialog;
// The peak-label window's state: the label being edited (1-based; 0 while a ROI is edited), where
// it asked to open (client pixels of the main window), the text its combo box starts with, and 1
// when its fit controls are disabled (a label alone, or "Peak Fit Analysis" off).
extern int g_LabelEditIndex;
extern int g_LabelDialogX, g_LabelDialogY;
extern std::string g_LabelDialogText;
extern int g_LabelFitControlsLocked;

// The peak analysis driver's working tables: the engine's peak table (1023 peaks and the end
// entry) and region table (1023 regions, the end record and a spare).
inline constexpr int kFitPeakTableSize = 1024;
inline constexpr int kFitRegionTableSize = 1025;
extern FitPeak g_FitPeakTable[kFitPeakTableSize];
extern FitRegion g_FitRegionTable[kFitRegionTableSize];

// The curvature significance of the engine's last search, channel c at index c (the binned counts
// pass through its upper third while it is built).
inline constexpr int kSignificanceSize = 65536;
extern double g_SignificanceSpectrum[kSignificanceSize];

// The multiplet fit's memory of the previous region: its first, second, last and second-to-last
// count.
extern double g_MultipletEdgeMemo[4];

// One expected line of the line-table evaluation: energy (0 at a block boundary), emission
// probability times efficiency summed over lines of equal energy, and the index of the strongest
// line so far in its block.
struct ExpectedLine {
  double energy = 0.0;
  double intensity = 0.0;
  int strongest = 0;
};
inline constexpr int kExpectedLineCapacity = 32768;
extern ExpectedLine g_ExpectedLines[kExpectedLineCapacity];

// One record of a gamma-line table: a block's name on each of its lines, energy (keV) and yield
// per decay.  A separator {"0", 0, 0} opens every block, and two in a row end the table.
struct GammaLine {
  std::string nuclide;
  double energy = 0.0;
  double yield = 0.0;
};
// The gamma-line table the line-table evaluation reads, as records and their count.  It starts as
// an empty table (two separators); the nuclide data installs the real one at start-up.
struct GammaLineTableView {
  const GammaLine* records = nullptr;
  int count = 0;
};
extern GammaLineTableView g_GammaLineView;

// The ROI fit's cache: the key of the last fit (first and last channel, background code, lower
// tail, upper tail, gaussians, iterations; all -1 at start, matching no ROI), its status and
// whether that fit dropped its tails.
struct RoiFitCache {
  int key[7] = {-1, -1, -1, -1, -1, -1, -1};
  int status = 0;
  int tailsDropped = 0;
};
extern RoiFitCache g_RoiFitCache;
// The driver's records of the cached fit (mode 3 returns at most 64 peaks and, with a step
// background, one stretch more than twice that), from which a cache hit rebuilds the result.
inline constexpr int kRoiDriverPeakCapacity = 64;
inline constexpr int kRoiDriverRegionCapacity = 2 * kRoiDriverPeakCapacity + 2;
struct RoiDriverRecords {
  double summary[3] = {};
  SearchPeak peaks[kRoiDriverPeakCapacity];
  SearchRegion regions[kRoiDriverRegionCapacity];
};
extern RoiDriverRecords g_RoiDriverRecords;

// The text last typed in the label box of the ROI settings window.
extern std::string g_LastLabelText;

// One row of the ROI results table: one fitted peak, or one ROI without a fit.
struct RoiResultRow {
  std::string centroid, netArea, uncertainty, cps, fwhm, fwhmPercent, reducedChiSquare, roiTotal, roiNumber, label,
      fileName, background;
};
inline constexpr int kRoiResultRowCapacity = 10000;
// Rows 0 to kRoiResultRowCapacity - 1, made together on first use: built at start, the 120,000
// empty texts cost the program a noticeable part of its start-up.  A reset frees them again.
class RoiResultTable {
 public:
  RoiResultRow& operator[](int row);

 private:
  std::unique_ptr<RoiResultRow[]> rows_;
};
extern RoiResultTable g_RoiResultTable;
// Rows in use after the last fill, and the row the next fill starts at (the batch engine keeps
// the rows of earlier files by raising it; otherwise 0).
extern int g_RoiResultRowCount;
extern int g_RoiResultStartRow;

// Every peak the last fit of all ROIs found: channel, FWHM (channels), net area, 1-based ROI.
struct RoiFitPeak {
  double centroid = 0.0;
  double fwhm = 0.0;
  double area = 0.0;
  int roi = 0;
};
inline constexpr int kRoiFitPeakListCapacity = 600;
extern RoiFitPeak g_RoiFitPeakList[kRoiFitPeakListCapacity];
extern int g_RoiFitPeakCount;

// 1 while every ROI is being fitted: picking a peak then neither highlights nor redraws.
extern int g_FittingAllRois;
// 1 while the plot's fitted-peak hover asks for the fit (the too-many-gaussians notice is for it).
extern int g_RoiFitForHover;
// The notices a ROI fit shows once per run.
extern int g_RoiTooWideShown;
extern int g_RoiTooManyPeaksShown;

// The outcome of the last ROI settings read, for the batch engine: 1 loaded, 0 not.
extern int g_RoiFileLoadStatus;
// A loader state that stops the ROI settings read after its file dialog (no loader sets it yet).
extern int g_RoiReadStopFlag;

// Puts every store of this header back to its start value.
void ResetPeakStores();
