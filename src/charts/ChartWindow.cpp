/*
 * Builds, lays out and closes the count-rate chart, reaching its window through ChartControls and
 * the other windows through upcalls. DrawChart clears the old state, loads the series, scales the
 * axes, lays out the controls and then puts the marker on the current sample. LayoutChart works
 * from positions captured at the first build, and RecomputeChartTotals sums again after a changed
 * detector choice. They share the g_ stores; g_ChartReloading tells a rebuild in an open window,
 * which keeps the captured layout, from a first build, which takes a new one.
 */
#include "charts/ChartWindow.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartAxes.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEngine.h"
#include "charts/ChartBackground.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartSigmas.h"
#include "charts/ChartStepping.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "load/RecordFollowUp.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

using namespace chart_ids;

namespace {

// The client size at which the chart's fixed coordinates apply at scale 1; the first build divides
// the real client size by it.
constexpr double kDesignWidth = 900.0;
constexpr double kDesignHeight = 306.0;
// Detector tables are indexed from 1, so the loops here run 1 .. 50 and leave element 0 alone.
constexpr int kDetectorSlots = 50;

ChartsUpcalls& Up() { return ChartsUpcallTable(); }

constexpr int kWaterfallControls[] = {kWaterfallScroll, kSpectrumNumberLabel, kChannelLabel, kSpectrumNumber,
                                      kCursorEnergy,    kChannel,             kUpdateRequired, kRowsLabel,
                                      kRowsLess,        kRowsMore,            kRowsCombined,   kColourSlider,
                                      kColourLabel,     kHigher,              kLower,          kWaterfallGammas};
constexpr int kDetectorChecks[] = {kGamma1, kGamma2, kNeutron1, kNeutron2};

int Trunc(double v) { return static_cast<int>(v); }
bool DailyLog() { return g_LoadedByPortalDailyLog == 1; }

// Must run before LoadChartSeries, because it empties the series flags, totals and sample
// boundaries. Only names beyond the detector count are cleared: with 2 gamma detectors, slots 3 ..
// 50 go and names 1 and 2 stay. The lower bound of 1 holds even for a negative count.
void ResetForBuild(ChartControls& w, ChartMembers& m) {
  w.SetCheck(kWaterfallToggle, 0);
  for (int id : kWaterfallControls) w.Show(id, false);
  g_WaterfallShown = 0;
  g_ChartGammaTotal.Clear();
  g_ChartNeutronTotal.Clear();
  g_ChartSampleX.Clear();
  for (int d = std::max(g_GammaDetectorCount + 1, 1); d <= kDetectorSlots; ++d) g_GammaDetectorNames[d].clear();
  for (int d = std::max(g_NeutronDetectorCount + 1, 1); d <= kDetectorSlots; ++d) g_NeutronDetectorNames[d].clear();
  m.series = ChartSeriesFlags{};
  static constexpr const char* kCaptions[] = {"Gam Det#1", "Gam Det#2", "Neut Det#1", "Neut Det#2"};
  for (int k = 0; k < 4; ++k) {
    w.SetText(kDetectorChecks[k], kCaptions[k]);
    w.Show(kDetectorChecks[k], false);
  }
  w.SetText(kGammasLabel, "Gammas:");
  w.SetText(kMarkerGroup, "Marker Information");
  w.Show(kAlarms, false);
}

// Collects the file's state into one input, lets ChartMenuRules decide, and applies the answer. It
// runs after DrawChart has enabled the sum controls, so its decision on them is the one that
// stands.
void ApplyMenuRules(ChartControls& w) {
  ChartMenuInput in;
  in.systemType = g_SystemType;
  in.countRateSeries = CountRateSeriesLoaded();
  // MPS files are known by their system type, 3.
  in.mpsFile = g_SystemType == 3;
  in.dailyLog = DailyLog();
  in.variantL = g_PortalVariantL == 1;
  in.listMode = g_LoadedByQmtList == 1 || g_LoadedByListModeLmx == 1;
  // Builds on in.listMode, which must therefore be set first.
  in.exportReaderFile = in.listMode || g_LoadedByRsvBinary == 1 || g_LoadedByFlexSpecMobile == 1;
  in.neutronListMode = g_NeutronFileLoaded == 1;
  in.fileBackgroundSample = g_BackgroundSampleIndex;
  in.energyWindows = g_EnergyWindowsAvailable == 1;
  in.icd1Ortec = g_LoadedByN42Icd1Ortec == 1;
  const ChartMenuState s = ChartMenuRules(in);
  w.EnableMenuItem(kExportDisplay, s.exportDisplay);
  w.EnableMenuItem(kEnergyDiscrimination, s.energyDiscrimination);
  w.EnableMenuItem(kUseSampleOne, s.useSampleOne);
  w.EnableMenuItem(kSetBackground, s.setBackground);
  w.EnableMenuItem(kLoadBackground, s.loadBackground);
  w.Enable(kDetectorGraphics, s.detectorGraphicsEnabled);
  w.Show(kDetectorGraphics, s.detectorGraphicsShown);
  w.SetText(kDetectorGraphics, s.detectorGraphicsCaption);
  w.Enable(kAddToDisplayed, s.addToDisplayed);
  w.Enable(kSum, s.sumButton);
  w.Enable(kSumLabel, s.sumLabel);
  w.SetText(kSum, s.sumCaption);
}

// Three rules in order: the detector counts decide, system type 1 then shows all four boxes, and
// the listed types hide all four unless variant L is set. One gamma and two neutron detectors, for
// example, show boxes 1066, 1083 and 1084.
void ShowDetectorChecks(ChartControls& w) {
  bool shown[4] = {g_GammaDetectorCount >= 1, g_GammaDetectorCount >= 2, g_NeutronDetectorCount >= 1,
                   g_NeutronDetectorCount >= 2};
  if (g_SystemType == 1) std::fill(std::begin(shown), std::end(shown), true);
  const int t = g_SystemType;
  if ((t == 3 || t == 7 || t == 9 || t == 18 || t == 24 || t == 88 || t == 99) && g_PortalVariantL != 1) {
    std::fill(std::begin(shown), std::end(shown), false);
  }
  for (int k = 0; k < 4; ++k) w.Show(kDetectorChecks[k], shown[k]);
}

// With sigmas shown, g_SigmaBothKinds is up only around ComputeSigmas, and a kind becomes active
// once one of its detectors has a value other than kNoSigma. With sigmas off, the chart labels are
// the plain detector names. The loops stop at kSigmaElements - 1 however many detectors the file
// has.
void BuildSigmas(ChartControls& w) {
  g_BackgroundSourceSample = BackgroundSourceForNewChart();
  g_GammaSigmaActive = g_NeutronSigmaActive = 0;
  if (g_SigmaShown == 1) {
    g_SigmaBothKinds = 1;
    ApplySigmaCaptions(w, ComputeSigmas());
    g_SigmaBothKinds = 0;
    for (int d = 1; d <= std::min(g_GammaDetectorCount, kSigmaElements - 1); ++d) {
      if (g_GammaSigma[d] != kNoSigma) g_GammaSigmaActive = 1;
    }
    for (int d = 1; d <= std::min(g_NeutronDetectorCount, kSigmaElements - 1); ++d) {
      if (g_NeutronSigma[d] != kNoSigma) g_NeutronSigmaActive = 1;
    }
  } else {
    for (int d = 1; d <= std::min(g_GammaDetectorCount, kSigmaElements - 1); ++d) {
      g_GammaChartLabels[d] = g_GammaDetectorNames[d];
    }
    for (int d = 1; d <= std::min(g_NeutronDetectorCount, kSigmaElements - 1); ++d) {
      g_NeutronChartLabels[d] = g_NeutronDetectorNames[d];
    }
  }
}

void PlotNow() {
  const double cmd[1] = {CHART_PLOT};
  AplotChartCommand(cmd);
}
void DrawNow() {
  const double cmd[1] = {CHART_DRAW};
  AplotChartCommand(cmd);
}

}  // namespace

// A box whose set flag is off keeps the caption it has.
void ApplySigmaCaptions(ChartControls& w, const SigmaCheckCaptions& boxes) {
  for (int k = 0; k < 4; ++k) {
    if (boxes.set[k]) w.SetText(kDetectorChecks[k], boxes.text[k]);
  }
}

void ToggleLayoutWindow() { Upcall(Up().toggleLayoutWindow, "ToggleLayoutWindow"); }
// The upcall steps to the next record, so the current record is first put one before the wanted
// one: sample 5 sets 4. g_ChartRecordStep marks the step as the chart's own and must drop again
// afterwards.
void ShowSampleInMainWindow(int sample) {
  g_ChartRecordStep = 1;
  g_CurrentRecord = sample - 1;
  Upcall(Up().showMainWindowRecord, "ShowMainWindowRecord");
  g_ChartRecordStep = 0;
}
void RefreshLayoutWindowCaptions() {
  if (g_DetectorLayoutOpen == 1) Upcall(Up().mapLayoutCheckBoxes, "MapLayoutCheckBoxes", 2);
}

void RepaintLayoutWindowBoxes() {
  if (g_DetectorLayoutOpen == 1) Upcall(Up().mapLayoutCheckBoxes, "MapLayoutCheckBoxes", 0);
}
// The flag makes repeated calls harmless, which matters because DrawChart and every LayoutChart
// that gets past its early returns call this.
void RegisterChartHotKeys() {
  if (g_ChartHotKeysRegistered == 1) return;
  UpcallIfFilled(ChartsUpcallTable().takeHotKeys);
  g_ChartHotKeysRegistered = 1;
}
void UnregisterChartHotKeys() {
  if (g_ChartHotKeysRegistered == 0) return;
  UpcallIfFilled(ChartsUpcallTable().giveBackHotKeys);
  g_ChartHotKeysRegistered = 0;
}

// The scales stretch the fixed coordinates, while dx and dy are plain pixels added to the right
// and bottom edges only. At scale 1 with dx 100 and dy 50, the right edge is 896 with room for the
// neutron axis or 955 without, and the bottom is 226. The extra .01 keeps truncation from losing a
// pixel when a product falls just under a whole number.
platform::Rect ChartBoxFor(int dx, int dy, bool rightAxisRoom) {
  const double sx = g_ChartScaleX, sy = g_ChartScaleY;
  return {Trunc(55.01 * sx), Trunc(4.01 * sy), Trunc((rightAxisRoom ? 796.01 : 855.01) * sx + dx),
          Trunc(176.01 * sy + dy)};
}

void DrawChart(ChartControls& w, ChartMembers& m, ChartLayoutCapture& layout) {
  ResetForBuild(w, m);
  LoadChartSeries(m.series);
  const ChartSeriesFlags& f = m.series;

  // The chart takes over the current detector choice before the totals are summed below.
  for (int d = 1; d <= kDetectorSlots; ++d) {
    g_ChartGammaSelected[d] = g_GammaDetectorOn[d];
    g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d];
  }
  waterfall::CheckUpToDate(w);
  layout.neutronRoom = f.hasNeutrons == 1;
  // A box can be used only when its shown value is exactly 1; any other value still goes in as its
  // check state, but the box is greyed.
  for (int k = 0; k < 4; ++k) {
    w.SetCheck(kDetectorChecks[k], f.shown[k]);
    w.Enable(kDetectorChecks[k], f.shown[k] == 1);
  }
  for (int id : {kAddToDisplayed, kSum, kSumLabel}) w.Enable(id, true);
  SumChartTotals(SeriesKind::Gamma);
  SumChartTotals(SeriesKind::Neutron);

  g_ChartMarkerOn = 0;
  m.currentSample = 0;
  m.gammaReadout = m.neutronReadout = "  ";
  m.gpsText = "GPS Data";
  g_ChartNeutronScale = 1.0;
  g_ChartShowAlarms = 0;
  w.SetText(kXCaption, ChartXCaption());

  const int n = g_ChartSampleCount;
  // With no samples the build ends here. On a first build layout.hasData is then still false,
  // which makes LayoutChart and RecomputeChartTotals stop early too.
  if (n < 1) {
    platform::Host().MessageBox("Error: Number of spectra found is less than 1!", "", platform::MB_OK);
    return;
  }

  g_ChartNeutronAxisOn = f.hasNeutrons;
  for (int id : {kNeutronScroll, kNeutronScrollLabel, kGammaScrollLabel}) w.Show(id, f.hasNeutrons == 1);
  if (g_NeutronFileLoaded == 1) {
    w.Show(kGammaScroll, false);
    w.Show(kGammaScrollLabel, false);
  }
  // Shown only for system types from 3 up, and not for a neutron list-mode file.
  w.Show(kGpsText, !(g_SystemType < 3 || g_NeutronFileLoaded == 1));
  ApplyMenuRules(w);

  // This is the shared look, not a copy, and it has to be filled before AutoscaleChartY receives
  // it below.
  ChartLook& look = ChartLookNow();
  look.hasGammas = f.hasGammas;
  look.hasNeutrons = f.hasNeutrons;
  look.energyWindowsOn = g_ChartEnergyWindows.applied;
  look.roiNormalized = g_ChartEnergyWindows.applied == 1 && g_ChartEnergyWindows.norm_mode == 2 ? 1 : 0;
  look.neutronListMode = g_NeutronFileLoaded;

  // Only a first build measures the window. A rebuild keeps the scales and captured positions,
  // since the window may have been resized meanwhile and LayoutChart works from the difference to
  // that first size. A client width of 1350 gives a scale of 1.5001; the 0.0001 guards against
  // truncating one pixel short.
  if (g_ChartReloading != 1) {
    ResetChartEngine();
    layout = ChartLayoutCapture{};
    // Set a second time because the line above replaced the whole capture, including the value
    // stored earlier.
    layout.neutronRoom = f.hasNeutrons == 1;
    const platform::Size window = w.WindowSize();
    const platform::Size client = w.ClientSize();
    layout.minWidth = window.cx;
    layout.minHeight = window.cy;
    layout.clientWidth = client.cx;
    layout.clientHeight = client.cy;
    g_ChartScaleX = client.cx / kDesignWidth + 0.0001;
    g_ChartScaleY = client.cy / kDesignHeight + 0.0001;
  }
  const platform::Rect box = ChartBoxFor(0, 0, f.hasNeutrons == 1);
  InitChartBox(box.left, box.top, box.right, box.bottom);

  g_ChartNeutronScale = 1.0;
  // The X store holds n + 1 boundaries, 0 .. n, and sample s lies between boundaries s - 1 and s.
  AutoscaleChartY(g_ChartSampleX.Get(0), g_ChartSampleX.Get(n), look);
  SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
  g_ChartXMin = g_ChartSampleX.Get(0);
  g_ChartXMax = g_ChartSampleX.Get(n);
  SetChartXRange(g_ChartXMin, g_ChartXMax);
  ShowDetectorChecks(w);

  if (g_ChartReloading == 1) {
    PlotNow();
  } else {
    // Positions are recorded in the order of kChartMovedControls, and LayoutChart reads them back
    // by the same index. justCaptured must be set before the LayoutChart call below, so that this
    // first layout moves nothing.
    layout.hasData = true;
    for (size_t k = 0; k < std::size(kChartMovedControls); ++k) layout.controls[k] = w.ControlPos(kChartMovedControls[k]);
    layout.xCaption = w.ControlPos(kXCaption);
    layout.justCaptured = true;
  }
  LayoutChart(w, m, layout, 0);

  g_ChartFirstShown = 1;
  g_ChartLastShown = n;
  w.SetTitle(ChartWindowTitle());
  BuildSigmas(w);

  // Count-rate series start at sample 1, other files at the main window's record, held within the
  // samples: record 12 of 8 becomes 8. The clamp needs n to be at least 1, which the early return
  // above ensures.
  const int s = std::clamp(CountRateSeriesLoaded() ? 1 : g_CurrentRecord, 1, n);
  m.currentSample = s;
  g_ChartMarkerOn = 1;
  // The marker stands in the middle of its sample: boundaries 10 and 12 put it at 11.
  g_ChartMarkerX = (g_ChartSampleX.Get(s - 1) + g_ChartSampleX.Get(s)) / 2.0;
  if (f.hasNeutrons == 1) {
    m.neutronReadout = ChartNeutronReadout(g_ChartNeutronTotal.Get(s), g_SystemType == 4, DailyLog());
  }
  const std::string gps = ChartGpsText(s);
  if (!gps.empty()) m.gpsText = gps;
  // Skipped when the marker does not lie right of the chart's first boundary, as with a first
  // sample of no width.
  if (g_ChartSampleX.Get(0) < g_ChartMarkerX) DrawNow();
  if (f.hasGammas == 1) {
    // The displayed spectrum's rate, as the main window shows it (the sample's total only where
    // the shown spectrum is not the sample's own sum).
    m.gammaReadout = ChartGammaReadout(ShownGammaRate(s), 100.0, g_ChartEnergyWindows.applied == 1);
  }

  // All gamma and neutron background rates are added up, and a sum under 0.0001 counts as no
  // background. There is then nothing to clear or save, so both menu items are greyed.
  double backgrounds = 0.0;
  for (int d = 0; d < kDetectorTableElements; ++d) backgrounds += g_GammaBkgRate[d] + g_NeutronBkgRate[d];
  const bool noBackground = backgrounds < 0.0001;
  if (noBackground) ApplySigmaCaptions(w, ComputeSigmas());
  w.EnableMenuItem(kClearSigmas, !noBackground);
  w.EnableMenuItem(kSaveBackground, !noBackground);

  const bool aspDaily = g_LoadedByAspDailyFile == 1;
  if (DailyLog()) ShowChartNotice(" Warning: This data may be based on different running averages");
  // Both kinds of daily file get the alarm box when they hold occupancies, but only the portal log
  // keeps the running-average notice on. The chart is drawn again because these flags were set
  // after the earlier draw.
  if ((DailyLog() || aspDaily) && g_OccupancyCount > 0) {
    w.SetText(kAlarms, "Show Alarms");
    w.Show(kAlarms, true);
    w.SetCheck(kAlarms, 1);
    g_ChartShowAlarms = 1;
    g_ChartNoticeOn = DailyLog() ? 1 : 0;
    if (DailyLog()) g_ChartNoticeText = " Warning: This data may be based on different running averages";
    DrawNow();
  }
  ApplySampleGpsText(s, m.gpsText);
  RegisterChartHotKeys();
  // The texts are written last, so the controls take the members' final values.
  w.SetText(kGammaReadout, m.gammaReadout);
  w.SetText(kNeutronReadout, m.neutronReadout);
  w.SetText(kGpsText, m.gpsText);
  w.SetText(kCurrentSample, std::to_string(m.currentSample));
  w.Repaint();
}

namespace {

// The main window shows the current sample's record again, summed over the detectors now
// selected: quietly, without an undo step of its own, its pop-up kept.  A record read that leaves
// fewer channels than before does not shrink the displayed spectrum.
void ReloadMainWindowRecord(int sample) {
  // Remembered before the step, which can change the count: if 1024 channels were shown and the
  // record leaves 512, the count goes back to 1024.
  const int channels = g_PrimaryChannelCount;
  // All three flags cover just this one step; they go back to 0, not to earlier values.
  g_ProgrammaticRecordStep = g_ChartRecordStep = g_KeepPopupOnRecordStep = 1;
  g_CurrentRecord = sample - 1;
  Upcall(Up().showMainWindowRecord, "ShowMainWindowRecord");
  g_ProgrammaticRecordStep = g_ChartRecordStep = g_KeepPopupOnRecordStep = 0;
  if (g_PrimaryChannelCount < channels) g_PrimaryChannelCount = channels;
}

}  // namespace

// The detector choice is handed to the readers and the totals are summed even without chart data;
// the rest needs a captured layout. Only the gamma kind rescales the axis and reads the main
// window's record again. While g_TotalsOnly is 1, that reading, the plot and the sigma captions
// are left out.
void RecomputeChartTotals(ChartControls& w, ChartMembers& m, const ChartLayoutCapture& layout, SeriesKind kind) {
  const bool gamma = kind == SeriesKind::Gamma;
  m.currentSample = g_CurrentRecord;
  // The readers sum a record over the detectors the chart now shows.
  const int* selected = gamma ? g_ChartGammaSelected : g_ChartNeutronSelected;
  std::copy(selected + 1, selected + kChartDetectorSlots, (gamma ? g_GammaSumFlags : g_NeutronSumFlags) + 1);
  const double largest = SumChartTotals(kind);
  if (!layout.hasData) return;
  ChartLook& look = ChartLookNow();
  look.hasGammas = m.series.hasGammas;
  look.hasNeutrons = m.series.hasNeutrons;
  look.neutronListMode = g_NeutronFileLoaded;
  if (gamma) {
    // Rescales when the largest total passes the top of the axis or the top is over 20 times that
    // total. With the top at 1000, totals of 1200 or 40 rescale, while 60 keeps the axis.
    if (largest > g_ChartYMax || g_ChartYMax > 20 * largest) {
      AutoscaleGammaY(g_ChartXMin, g_ChartXMax, look);
      // While the waterfall is on display the engine's axes belong to the image, so the new limits
      // are not passed on to it.
      if (g_WaterfallShown != 1) {
        SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
        RescaleChartY();
      }
    }
    if (g_TotalsOnly != 1 && !CountRateSeriesLoaded()) ReloadMainWindowRecord(m.currentSample);
  }
  if (g_TotalsOnly != 1) PlotNow();
  // Unlike in DrawChart, 0 is allowed here, and the inner max keeps the clamp's bounds in order
  // when the count is negative.
  const int s = std::clamp(m.currentSample, 0, std::max(g_ChartSampleCount, 0));
  std::string& readout = gamma ? m.gammaReadout : m.neutronReadout;
  // Blanks the old rate when no marker is on; with a marker the text is replaced just below.
  if (g_WaterfallShown != 1) readout = " ";
  // The gamma rate is that of the record the main window now shows.  After a changed detector
  // choice the neutron rate keeps its unit, WFS files too; only the sample steps write it bare.
  if (g_ChartMarkerOn == 1) {
    readout = gamma ? ChartGammaReadout(ShownGammaRate(s), 99.0, g_ChartEnergyWindows.applied == 1)
                    : ChartNeutronReadout(g_ChartNeutronTotal.Get(s), false, DailyLog());
  }
  w.SetText(gamma ? kGammaReadout : kNeutronReadout, readout);
  if (g_TotalsOnly != 1) {
    if (g_SigmaShown == 1) ApplySigmaCaptions(w, ComputeSigmas());
    RefreshLayoutWindowCaptions();
  }
  w.Repaint();
}

// Every position is the captured one plus the change in client size since the capture, so repeated
// resizing adds up no rounding errors. Minimising only sets its flag and leaves the layout alone.
void LayoutChart(ChartControls& w, const ChartMembers& m, ChartLayoutCapture& layout, int type) {
  if (type == 1) {
    g_ChartMinimised = 1;
    return;
  }
  g_ChartMinimised = 0;
  if (!layout.hasData || layout.clientWidth == 0) return;
  RegisterChartHotKeys();
  const platform::Size client = w.ClientSize();
  int dx = client.cx - layout.clientWidth;
  int dy = client.cy - layout.clientHeight;
  // The controls were recorded at this very size, so the first pass has no offset. The flag is
  // used up here, and later calls measure the real difference.
  if (layout.justCaptured) {
    dx = dy = 0;
    layout.justCaptured = false;
  }
  const double sx = g_ChartScaleX, sy = g_ChartScaleY;
  const platform::Rect box = ChartBoxFor(dx, dy, m.series.hasNeutrons == 1 || g_WaterfallShown == 1 || layout.neutronRoom);
  if (g_NeutronFileLoaded == 1) {
    w.Show(kGammaScroll, false);
    w.Show(kGammaScrollLabel, false);
  }
  // Both bars stand right of the chart box and grow with its height. At scale 1 without offset,
  // the gamma bar spans x 856 .. 871 and the neutron bar 873 .. 888, both from y 3 to 182.
  const int barWidth = Trunc(15 * sx);
  const int barHeight = Trunc(176.01 * sy) + 3 + dy;
  w.PlaceControl(kGammaScroll, {Trunc(856 * sx) + dx, 3, Trunc(856 * sx) + dx + barWidth, 3 + barHeight});
  w.PlaceControl(kNeutronScroll, {Trunc(873 * sx) + dx, 3, Trunc(873 * sx) + dx + barWidth, 3 + barHeight});
  const int labelTop = Trunc(176.01 * sy) + 6 + dy;
  w.MoveControl(kGammaScrollLabel, {Trunc(856 * sx + 3.01 * sx) + dx, labelTop});
  w.MoveControl(kNeutronScrollLabel, {Trunc(873 * sx + 3.01 * sx) + dx, labelTop});
  // Half of dx keeps the caption centred under the widening box: 100 pixels more move it 50. The
  // max keeps it from rising into the axis labels when the window gets lower.
  w.MoveControl(kXCaption, {layout.xCaption.x + dx / 2, std::max(layout.xCaption.y + dy, ChartXLabelsBottom(box.bottom))});
  for (size_t k = 0; k < std::size(kChartMovedControls); ++k) {
    // These controls follow the bottom edge only; their x stays as captured.
    w.MoveControl(kChartMovedControls[k], {layout.controls[k].x, layout.controls[k].y + dy});
  }
  InitChartBox(box.left, box.top, box.right, box.bottom);
  if (g_WaterfallShown == 1) {
    // The image's axes: its records down the side, its channels or energies across.
    const waterfall::RecordSpan records = waterfall::RecordRangeNow();
    SetChartYRange(records.low, records.high, 0);
    SetChartXRange(g_WaterfallEnergyMin, g_WaterfallEnergyMax);
  } else {
    SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
    // An empty or reversed X range is not passed on, so the engine keeps the one it has.
    if (g_ChartXMax > g_ChartXMin) SetChartXRange(g_ChartXMin, g_ChartXMax);
    PlotNow();
  }
  w.Repaint();
}

bool CloseChart(const ChartMembers&) {
  // Comes before any change, so a refused close leaves the chart fully working.
  if (g_BatchDialogActive == 1) return false;
  g_ChartOpen = 0;
  if (g_DetectorLayoutOpen == 1) Upcall(Up().closeLayoutWindow, "CloseLayoutWindow");
  // Detectors 1 and 2 of each kind are saved, gammas in elements 0 and 1 and neutrons in 2 and 3.
  g_ChartSavedSelection[0] = g_ChartGammaSelected[1];
  g_ChartSavedSelection[1] = g_ChartGammaSelected[2];
  g_ChartSavedSelection[2] = g_ChartNeutronSelected[1];
  g_ChartSavedSelection[3] = g_ChartNeutronSelected[2];
  CloseEnergyDialogWithChart();
  // The flag is cleared before the main plot is redrawn, so that the redraw finds the energy
  // windows no longer shown.
  if (g_ChartEnergyWindows.shown == 1) {
    g_ChartEnergyWindows.shown = 0;
    RedrawPlot();
  }
  return true;
}

// Resets view settings only. The X range is not touched here, because DrawChart takes it from the
// new file's sample boundaries.
void ResetChartViewForNewFile() {
  g_ChartYMax = 1.01;
  g_ChartYMin = 0.0;
  g_ChartNeutronScale = 1.0;
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.sum_low = w.sum_high = w.norm_low = w.norm_high = 0.0;
  w.norm_mode = w.shown = w.applied = 0;
  // An image of the previous file must not be shown for the new one.
  g_WaterfallShown = 0;
  g_WaterfallBuilt = 0;
  g_ChartUpdateRequired = 0;
  g_WaterfallRowsCombined = 1;
}
