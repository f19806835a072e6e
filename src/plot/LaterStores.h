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

#include "calibration/NeighbourStores.h"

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

// ---- Identification and nuclide pages (owned by the identification capability) -----------------

// 1 while nuclides picked on the identification results panel are overlaid on the plot.
extern int g_IdOverlayOn;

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
