// The count-rate chart window's logic, over the few things it needs of the window itself
// (ChartControls): building the chart for the loaded file, following a resize, and closing.
// The Qt window (charts/ui/) implements OpenChartWindow and forwards its events here.
#pragma once

#include <memory>
#include <string>

#include "charts/ChartLoaders.h"
#include "charts/ChartSigmas.h"
#include "platform/Canvas.h"
#include "platform/HostServices.h"
#include "stores/ChartStores.h"

// Control and menu ids of the chart window.
namespace chart_ids {
inline constexpr int kPrevious = 1006, kNext = 1003, kCurrentSample = 1025;
inline constexpr int kGammaReadout = 1010, kNeutronReadout = 1011, kGammasLabel = 1019, kNeutronsLabel = 1020;
inline constexpr int kGpsText = 1029, kMarkerGroup = 1017, kDetectorsGroup = 1021;
inline constexpr int kGamma1 = 1066, kGamma2 = 1067, kNeutron1 = 1083, kNeutron2 = 1084;
inline constexpr int kDetectorGraphics = 1202, kAlarms = 1295;
inline constexpr int kSum = 1023, kSumLabel = 1026, kSumGroup = 1028, kAddToDisplayed = 1027, kCursorEnergy = 1024;
inline constexpr int kGammaScroll = 1071, kNeutronScroll = 1072, kGammaScrollLabel = 1076, kNeutronScrollLabel = 1075;
inline constexpr int kXCaption = 1110, kKeyCatcher = 1030, kSpare1018 = 1018;
inline constexpr int kWaterfallScroll = 1073, kSpectrumNumberLabel = 1312, kSpectrumNumber = 1314;
inline constexpr int kChannelLabel = 1316, kChannel = 1317, kUpdateRequired = 1318, kRowsCombined = 1319;
inline constexpr int kRowsLess = 1007, kRowsMore = 1004, kRowsLabel = 1320, kColourSlider = 1321, kColourLabel = 1322;
inline constexpr int kHigher = 1077, kLower = 1078, kWaterfallGammas = 1022;

inline constexpr int kSaveCountRates = 32819, kSaveGps = 32860, kExit = 32772, kCopyGraphics = 32888;
inline constexpr int kExportDisplay = 32812, kSetBackground = 32856, kUseSampleOne = 32855;
inline constexpr int kLoadBackground = 32858, kSaveBackground = 32857, kClearSigmas = 32859;
inline constexpr int kEnergyDiscrimination = 32864, kWaterfallToggle = 32886, kSaveWaterfall = 32885;
}  // namespace chart_ids

// The controls that move with the bottom edge when the window grows, in the order the layout
// records them.
inline constexpr int kChartMovedControls[] = {1017, 1028, 1026, 1018, 1019, 1020, 1006, 1003, 1010, 1011,
                                              1025, 1023, 1027, 1066, 1067, 1083, 1084, 1021, 1202, 1029,
                                              1295, 1312, 1316, 1314, 1024, 1317, 1022, 1318};

// What the chart's logic needs of its window.
class ChartControls {
 public:
  virtual ~ChartControls() = default;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual void Show(int id, bool shown) = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual void SetCheck(int id, int state) = 0;
  virtual int Check(int id) const = 0;
  // Menu item by command id: enabled (true) or greyed.
  virtual void EnableMenuItem(int id, bool enabled) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Client-area top-left of a control, and moving it (size kept).
  virtual platform::Point ControlPos(int id) const = 0;
  virtual void MoveControl(int id, platform::Point topLeft) = 0;
  // Moves and sizes a scroll bar.
  virtual void PlaceControl(int id, const platform::Rect& r) = 0;
  virtual platform::Size ClientSize() const = 0;
  virtual platform::Size WindowSize() const = 0;
  virtual void Repaint() = 0;
  // The row scroll bar of the waterfall: its range 1 .. 1000 with `page`, and its thumb.
  virtual void SetScrollBar(int /*id*/, int /*page*/, int /*position*/) {}
  // Whether a menu item is enabled (the waterfall greys one and gives it back as it was).
  virtual bool MenuItemEnabled(int /*id*/) const { return true; }
};

// The window's members (one set while the window is open).
struct ChartMembers {
  ChartSeriesFlags series;
  int currentSample = 0;
  std::string gammaReadout, neutronReadout, gpsText;
};

// The open count-rate chart window as everything outside it reaches it: its controls and members
// (the chart's logic and menu commands), the surface the chart engine draws on, and what the main
// window's commands, the record step and the windows beside the chart ask of it.  The window sets
// itself as ChartsUpcalls::chartWindow when it is made and clears it when it closes.
class OpenChartWindow : public ChartControls {
 public:
  virtual const ChartMembers& Members() const = 0;

  // ---- The drawing surface and the pictures the engine blits from ----
  virtual platform::Canvas& Surface() = 0;
  virtual std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) = 0;
  // The system's button-face colour the axis strips are erased with.
  virtual platform::Colour FaceColour() const { return 0x00F0F0F0; }

  // ---- What the commands and windows outside the chart ask ----
  virtual void RecomputeGammaTotals() = 0;
  virtual void RecomputeNeutronTotals() = 0;
  // Re-reads an MPS file's gamma series under the energy windows, then its gamma totals.
  virtual void ReloadTimeSeries() {}
  virtual void RefreshAfterOpen() = 0;
  virtual void ShowAllSamples() = 0;
  // Shows the minimised window again (SW_RESTORE).
  virtual void Restore() = 0;
  // The controls from the members (the four check boxes among them).
  virtual void UpdateControls() = 0;
  // Builds the chart again, in place, for the file at g_ChartFilePath (g_ChartReloading is 1).
  virtual void RebuildForFile() = 0;
  // Closes the window as its close box does (nothing while the batch dialog is up).
  virtual void CloseWindow() = 0;
  // The window's frame, screen pixels.
  virtual platform::Rect FrameRect() const = 0;
  // The main window moved to record `sample`: the marker and read-outs follow.
  virtual void UpdateSampleReadouts(int /*sample*/) {}
  // Paints the window at once.
  virtual void RepaintNow() {}
  // "Det1 (+8)", "Det2 (+8)", "Det1N (+8)", "Det2N (+8)".
  int detectorChecks[4] = {1, 1, 1, 1};
};

// The layout captured at the first build: client size, the moved controls' positions and the X
// caption's.  Kept while the window is open, across the files shown in it.
struct ChartLayoutCapture {
  int clientWidth = 0, clientHeight = 0;
  int minWidth = 0, minHeight = 0;
  platform::Point controls[std::size(kChartMovedControls)] = {};
  platform::Point xCaption;
  bool justCaptured = false;
  bool hasData = false;
  bool neutronRoom = false;
};

// The chart box for a client-size change of dx, dy since the capture.
platform::Rect ChartBoxFor(int dx, int dy, bool rightAxisRoom);

// Builds the whole chart for g_ChartFilePath (again, in place, with g_ChartReloading 1).
void DrawChart(ChartControls& window, ChartMembers& members, ChartLayoutCapture& layout);
// Follows a new client size (type 0 restored, 1 minimised).
void LayoutChart(ChartControls& window, const ChartMembers& members, ChartLayoutCapture& layout, int type);
// File > Exit, the close box and Esc.  False (nothing done) while the batch dialog is up;
// otherwise the caller destroys the window after this.
bool CloseChart(const ChartMembers& members);

// The chart window's Ctrl+W, Ctrl+C, Ctrl+Z and Ctrl+F: taken once (g_ChartHotKeysRegistered)
// after a build, a resize and an activation, given back on deactivation, minimising and closing,
// through the chart window's slots (charts/ChartsUpcalls.h); while it is closed only the flag
// changes.
void RegisterChartHotKeys();
void UnregisterChartHotKeys();

// "Detector Graphics" of the detector layout window (charts/ChartsUpcalls.h).
void ToggleLayoutWindow();

// The four detector check boxes take the sigma captions a computation set.
void ApplySigmaCaptions(ChartControls& w, const SigmaCheckCaptions& boxes);
// The main window shows record `sample` through its next-record step (charts/ChartsUpcalls.h),
// recording no undo step of its own.
void ShowSampleInMainWindow(int sample);
// The detector layout window's boxes and captions again (mode 2), when it is open.
void RefreshLayoutWindowCaptions();
// The detector layout window repainted whole from the chart (mode 0), when it is open.
void RepaintLayoutWindowBoxes();

// The totals of one kind after the detector choice changed (check boxes 1066 .. 1084, the layout
// window, the Count Rate Chart command): the sums again, and once the chart holds data the gamma
// axis rescaled when the new largest total no longer fits it, the main window's record read again
// summed over the new choice (not while g_TotalsOnly is 1 nor for count-rate series), the chart
// plotted and the read-out, sigmas and layout window's captions refreshed.
void RecomputeChartTotals(ChartControls& window, ChartMembers& members, const ChartLayoutCapture& layout,
                          SeriesKind kind);

// The chart's per-file view state back to its start for a newly loaded file: the Y axis's 1.01
// and energy windows no longer applied.
void ResetChartViewForNewFile();
