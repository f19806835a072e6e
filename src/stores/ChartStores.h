// Stores of the count-rate chart and the per-sample time series that readers fill.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/BoundedTable.h"
#include "platform/Canvas.h"

// The count-rate chart's energy windows (X units, keV on an energy axis): the summation window
// whose counts the chart plots and the normalisation window they are divided by.  The Energy
// Discrimination dialog and the plot's mouse picking change it; the plot shades it, the readers'
// chart modes test `applied` and `norm_mode`, undo keeps it.  A window is usable only when its
// upper bound is above its lower one; 0 - 0 means none.
struct ChartWindowPickBackup {
  double bounds[4] = {};
  std::string texts[4];  // the dialog's edit texts, at most 10 characters each
  int edited[4] = {};
  int shown = 0;
  int norm_mode = 0;
};

struct ChartEnergyWindows {
  double sum_low = 0.0, sum_high = 0.0;
  double norm_low = 0.0, norm_high = 0.0;
  int normalize_on = 1;  // the dialog's "Normalize using this ROI" check box; on at start
  int norm_mode = 0;     // 2 = the normalisation window is in use
  int shown = 0;         // 1 = shade the windows on the plot
  int applied = 0;       // 1 = the windows are applied to the chart's counts
  int sum_on_top = 0;    // 1 = the summation band is drawn over the normalisation band
  int preset = 0;        // isotope default: 0 Manual Entry, 1 U-235 .. 5 Cs-137
  int resolution = 0;    // 0 Low Res, 1 High Res column of the isotope defaults
  int apply_parity = 0;  // flips at every apply and every reset of an applied state
  int edited[4] = {};    // typed into since the dialog last rewrote the field (sum lo/hi, norm lo/hi)
  double applied_bounds[4] = {};

  // Mouse state: the armed "Use Mouse" picks, the drag that draws a picked window, the window edge
  // under the pointer and the one being dragged (drag_started until its first move), what a pick
  // puts back when it ends without a width, and the plot's status text while a pick is armed.
  int sum_pick = 0;
  int norm_pick = 0;
  int pick_drag = 0;
  int hover_edge = 0;  // 1 sum low, 2 sum high, 3 norm low, 4 norm high
  int drag_edge = 0;
  int drag_started = 0;
  ChartWindowPickBackup pick_backup;
  std::string status_text;

  // Band colours, set once at start-up: on light and on dark plot backgrounds.
  platform::Colour sum_color = 0;
  platform::Colour sum_color_dark = 0;
  platform::Colour norm_color = 0;
  platform::Colour norm_color_dark = 0;
};

// GammaNorm: the gamma rate inside the chart's normalisation window (g_GammaSeriesNormValues);
// its detectors are the gamma ones and it has no counting times of its own.
enum class SeriesKind { Gamma, Neutron, GammaNorm };

inline constexpr int kGammaSeriesDetectors = 40;
// Detectors 1 to 4 of each kind have the long series (the chart's g_ChartRates and g_ChartCounts
// rows 4 - d for the values); detectors from 5 up have short float series.
inline constexpr int kLongSeriesDetectors = 4;

inline constexpr int kLongValueElements = 150001;
inline constexpr int kLongTimeElements = 150002;
inline constexpr int kShortSeriesElements = 100002;
inline constexpr int kSampleTextElements = 150001;
enum GpsAxis : int { kGpsLatitude = 0, kGpsLongitude = 1, kGpsElevation = 2 };

// g_TimeSeries: per detector the value (counts per second unless a reader says otherwise) and
// the counting time of every sample, the position of every sample (g_ChartGps) and one text per
// sample.  Element s belongs to sample s; element 0 is the copy of sample 1.  Writes outside a
// series, or for a detector that has none, write nothing and return false: the caller refuses
// the sample.
class TimeSeries {
 public:
  double Value(SeriesKind kind, int detector, int sample) const;
  bool SetValue(SeriesKind kind, int detector, int sample, double value);
  double Time(SeriesKind kind, int detector, int sample) const;
  bool SetTime(SeriesKind kind, int detector, int sample, double seconds);
  // The last sample the value series of a detector holds (-1 for a detector without one).
  static int LastSample(SeriesKind kind, int detector);

  double Gps(GpsAxis axis, int sample) const;
  bool SetGps(GpsAxis axis, int sample, double value);
  // Samples 0 .. GpsSamples(axis) - 1 may hold a position on the axis; every later one reads 0.
  int GpsSamples(GpsAxis axis) const {
    return (axis >= kGpsLatitude && axis <= kGpsElevation) ? gps_[axis].Size() : 0;
  }

  const std::string& SampleText(int sample) const;
  bool SetSampleText(int sample, std::string text);

  // Every value back to 0 and every text empty (memory is kept).
  void Clear();
  // Every sample text empty (memory is kept); the series and positions stay.
  void ClearSampleTexts();
  // The positions and texts of every sample, taken aside and put back whole.
  struct SampleMarks {
    BoundedTable<double, kLongValueElements> gps[3];
    BoundedTable<std::string, kSampleTextElements> texts;
  };
  SampleMarks CopySampleMarks() const;
  void PutSampleMarks(SampleMarks&& marks);
  // Element 0 of every value and time series takes element 1 (not the positions, not the texts).
  void CopyFirstSampleToZero();
  // Gives all memory back.
  void Release();

 private:
  using LongValues = BoundedTable<double, kLongValueElements>;
  using LongTimes = BoundedTable<float, kLongTimeElements>;
  using ShortSeries = BoundedTable<float, kShortSeriesElements>;
  struct Kind {
    LongValues longValues[kLongSeriesDetectors];  // detector d in row kLongSeriesDetectors - d
    LongTimes longTimes[kLongSeriesDetectors];    // detector d in row d - 1
    ShortSeries shortValues[kGammaSeriesDetectors - kLongSeriesDetectors];  // detector d at d - 5
    ShortSeries shortTimes[kGammaSeriesDetectors - kLongSeriesDetectors];
  };
  const Kind& Of(SeriesKind kind) const {
    return kind == SeriesKind::Gamma ? gamma_ : kind == SeriesKind::Neutron ? neutron_ : gammaNorm_;
  }
  Kind& Of(SeriesKind kind) {
    return kind == SeriesKind::Gamma ? gamma_ : kind == SeriesKind::Neutron ? neutron_ : gammaNorm_;
  }
  static bool HasDetector(SeriesKind kind, int detector);
  template <typename Fn>
  void ForEachSeries(Fn fn);

  Kind gamma_;
  Kind neutron_;
  Kind gammaNorm_;
  BoundedTable<double, kLongValueElements> gps_[3];
  BoundedTable<std::string, kSampleTextElements> sampleTexts_;
};

extern ChartEnergyWindows g_ChartEnergyWindows;
// 1 while the count-rate chart window is open.
extern int g_ChartOpen;

// The chart's summing-in-progress flag and its own redraw flag.

extern int g_ChartSumRunning;
extern int g_ChartRedrawPending;
extern TimeSeries g_TimeSeries;
// Chart state a reader sets when it fills the series itself (the count-rate chart reads it):
// with g_TimeBinChartFlag 1 the chart takes its sample count from g_TimeBinChartCount instead of
// the record count; g_BackgroundSampleIndex 1 says element 1 of the series holds background
// rates (0: none), g_BackgroundLabelCountdown (readers set 2) lets the chart name that sample,
// g_SigmaShown 1 switches the chart's sigmas above background on.
extern int g_TimeBinChartFlag;

extern int g_TimeBinChartCount;
extern int g_BackgroundSampleIndex;
extern int g_BackgroundLabelCountdown;
extern int g_SigmaShown;  // 1 while the chart shows sigmas above background
// The chart's summation and normalisation windows in channels, the end exclusive.  The readers'
// chart modes clamp them in place to what their spectra hold before they sum.
extern int g_ChartSumChannelLow;
extern int g_ChartSumChannelEnd;
extern int g_ChartNormChannelLow;
extern int g_ChartNormChannelEnd;

// ---- The chart's sample store and view --------------------------------------------------------
// Sample s of N is element s (1 .. N); element 0 is a copy of sample 1 after every load.
inline constexpr int kChartSampleElements = 150001;
inline constexpr int kChartMaxSamples = 150000;
// Files with more than four detectors of a kind keep detectors 5 and up in the short series.
inline constexpr int kChartMaxSamplesShortSeries = 100001;
inline constexpr int kSigmaElements = 51;  // detector d at element d
inline constexpr int kNoSigma = -9999;

using ChartSampleTable = BoundedTable<double, kChartSampleElements>;
extern int g_ChartSampleCount;
extern ChartSampleTable g_ChartSampleX;
extern ChartSampleTable g_ChartSampleTimes;
extern ChartSampleTable g_ChartGammaTotal;
extern ChartSampleTable g_ChartNeutronTotal;
// File offset of sample s's record; element N + 1 may hold the file size.
extern BoundedTable<int64_t, kChartSampleElements + 1> g_ChartSampleOffsets;
extern int g_ChartFirstShown;
extern int g_ChartLastShown;
extern double g_ChartXMin;
extern double g_ChartXMax;
extern double g_ChartYMin;
extern double g_ChartYMax;
// Neutron totals times this factor are drawn against the gamma axis.
extern double g_ChartNeutronScale;
// Marker position in X units and in client pixels; 1 while the marker is drawn.
extern double g_ChartMarkerX;
extern int g_ChartMarkerPixel;
extern int g_ChartMarkerOn;
// Alarm shading (check box "Display Alarms"); the right-hand neutron axis.
extern int g_ChartShowAlarms;
extern int g_ChartNeutronAxisOn;
// A one-off text at the chart's top left while g_ChartNoticeOn is 1.
extern int g_ChartNoticeOn;
extern std::string g_ChartNoticeText;
// Draws still to write "Occupancy shown in yellow".
extern int g_ChartAlarmNoticeCount;
// Client pixels per design unit (the design client area is 900 x 306).
extern double g_ChartScaleX;
extern double g_ChartScaleY;
// 1 while a live pan sets the X window: the X axis keeps its tick step.
extern int g_ChartPanning;
// A thumb drag on the "G" or "N" scroll bar: the Y window it shows (g_ChartYMax is taken over
// when the drag ends), the neutron factor and zoom floor at its start, and when the thumb last
// stood at the middle (0 after an event elsewhere).
struct ChartYDrag {
  int active = 0;
  double maxShown = 0.0;
  double minShown = 0.0;
  double savedScale = 1.0;
  double floor = 0.0;
  int64_t lastMiddleMs = 0;
};
extern ChartYDrag g_ChartYDrag;
// 1 while the chart window holds its Ctrl+W, Ctrl+C, Ctrl+Z and Ctrl+F hot keys.
extern int g_ChartHotKeysRegistered;
// 1 while the chart shows the waterfall image in place of the curves.
extern int g_WaterfallShown;
// 1 while the chart is rebuilt in place for a newly loaded file.
extern int g_ChartReloading;
// 1 while the batch engine's dialog is open: the chart then refuses to close.
extern int g_BatchDialogActive;
// Counting time of one sample of a WFS file (its reader sets it); the chart divides by it.
extern double g_WfsSampleTime;

// Sigma above background per detector (element d, kNoSigma when none) and the captions that
// carry it.
extern int g_GammaSigma[kSigmaElements];
extern int g_NeutronSigma[kSigmaElements];
extern std::string g_GammaChartLabels[kSigmaElements];
extern std::string g_NeutronChartLabels[kSigmaElements];
extern int g_GammaSigmaActive;
extern int g_NeutronSigmaActive;
extern int g_SigmaBothKinds;
// 1 while the detector layout window only wants the chart's totals: no record read, no redraw.
extern int g_TotalsOnly;
// 0: the detector layout window shows its gamma tab, 1: its neutron tab.
extern int g_LayoutTabIndex;

// Re-analysis and export of a sample range of a neutron list-mode file: 1 while the chart re-runs
// the loaded file's reader over samples g_ChartFirstShown .. g_ChartLastShown; the export kind
// (0 none, 1 binary list-mode file, 2 text dump) and its output path.  The list-mode reader also
// writes the path of its diagnostics file into g_ListModeExportPath.
extern int g_NeutronReanalysis;
extern int g_ListModeExportMode;
extern std::string g_ListModeExportPath;

// The waterfall image's state beside the chart: whether an image matching the loaded file
// exists, the records per row it was drawn with, whether the detector selection has moved away
// from the one it was built with, and the passes that rebuild it in place.
extern int g_WaterfallBuilt;
extern int g_WaterfallRowsCombined;  // 1 to 10
extern int g_ChartUpdateRequired;
extern int g_WaterfallRecolorPending;  // the chart was drawn: recolour before showing again
extern int g_WaterfallUpdating;
extern int g_WaterfallRecombining;
// The shown window of the image: first column (0-based), columns, first row (1-based), rows; and
// the window a rebuild carries over.
struct WaterfallWindow {
  int firstColumn = 0;
  int columnsShown = 0;
  int firstRow = 1;
  int rowsShown = 3;
};
extern WaterfallWindow g_WaterfallView;
extern WaterfallWindow g_WaterfallSavedView;
// keV at the left and right edges of the shown columns.
extern double g_WaterfallEnergyMin;
extern double g_WaterfallEnergyMax;
// 1: the image's columns are placed by energy between those edges, 0: by channel.
extern int g_WaterfallEnergyAxis;
// Spectrum channels summed into one column of the image, at least 1.
extern int g_WaterfallChannelsPerColumn;
// 1 while the chart window builds or removes the image: the main window's hot keys are not
// registered again meanwhile.
extern int g_WaterfallToggleRequest;
// The gamma detector selection (elements 1 to 50) the image was built from.
extern int g_WaterfallGammaSelection[51];
// The colour-range trackbar position last acted on.
extern int g_ColorRangeLastPos;
// Top-left corner of the cursor label on the chart, 0, 0 when none is drawn.
extern int g_CursorLabelX;
extern int g_CursorLabelY;

// Where the chart's background rates came from: a *.sig file (1) or samples (0); the one sample
// they were taken from (0: a range), the range they were derived from, and 1 while an
// energy-window change re-derives them from sample 1 (the source sample is then kept).
extern int g_BackgroundFromFile;
extern int g_BackgroundSourceSample;
extern int g_BackgroundFirstSample;
extern int g_BackgroundLastSample;
extern int g_KeepBackgroundSourceSample;

// Puts every store of this header back to its start value.
void ResetChartStores();
