/*
 * Turns the window's size into rectangles for the plot and its controls and keeps the plot engine
 * in step with them. SetupMainWindowLayout stores the template's anchors, the scales and the first
 * layout in g_MainWindowGeometry; later resizes and recalculations work from those and from dx and
 * dy, the difference from the template's size. Each new layout goes through ApplyLayout, which
 * fills the plot's globals before the controls move. Set-up has to come first: until it has set
 * measured, no resize or recalculation lays anything out.
 */
#include "shell/MainWindowLayout.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/MainWindowControls.h"
#include "app/MenusAndKeys.h"
#include "app/ProcessExit.h"
#include "app/Settings.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"
#include "shell/ShellUpcalls.h"

namespace {

// Publishes the layout to the stores the plot reads, moves the controls and lays the plot out.
void ApplyLayout(const MainLayout& l) {
  g_MainWindowGeometry.current = l;
  g_PlotBoxLeft = l.plot.left;
  g_PlotBoxTop = l.plot.top;
  g_PlotBoxRight = l.plot.right;
  g_PlotBoxBottom = l.plot.bottom;
  g_SigmaStripShown = l.strip ? 1 : 0;
  // Without the strip its top and bottom keep their last values; g_SigmaStripShown tells whether
  // they count.
  if (l.strip) {
    g_SigmaStripTop = l.stripTop;
    g_SigmaStripBottom = l.stripBottom;
  }
  g_WindowLayout.leftColumnRight = g_MainWindowGeometry.anchors.calibrationGroup.right;
  // Gives the present client width: a template 1000 wide with dx 200 yields 1200. So dx must be up
  // to date before this function runs.
  g_WindowLayout.clientWidth = g_MainWindowGeometry.anchors.clientWidth + g_MainWindowGeometry.dx;
  g_WindowLayout.xScrollBarTop = l.xScrollBar.top;
  // With no frame registered the stores and the plot box are still updated; only the controls stay
  // where they are.
  if (MainWindowFrame* frame = ShellUpcallTable().mainWindowFrame) frame->ApplyLayout(l);
  InitPlotBox(l.plot.left, l.plot.top, l.plot.right, l.plot.bottom,
              g_ColorPrefs[kColorPrefBackgroundInEffect]);
}

void LayOutAndRedraw(const MainLayout& l) {
  ApplyLayout(l);
  // The strip is filled before its axis is drawn, as the fill would otherwise cover the axis.
  if (l.strip) {
    GetPlotHost().Surface().FillRect(platform::Rect{l.plot.left, l.stripTop, l.plot.right + 1, l.stripBottom},
                                     g_ColorPrefs[kColorPrefBackgroundInEffect]);
    DrawSigmaAxis();
  }
  // The ranges are handed over again with unchanged values, so a resize keeps the zoom; the traces
  // follow once box and ranges are set.
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  ReplotTraces(true);
}

// Starts from the template each time, not from the layout before, so rounding does not add up over
// many resizes.
MainLayout CurrentLayout() {
  const MainWindowGeometry& g = g_MainWindowGeometry;
  return ResizeLayout(g.anchors, g.setup, g.scales, g.dx, g.dy, g_SigmaStripShown == 1);
}

}  // namespace

void SetupMainWindowLayout(const MainTemplate& anchors) {
  MainWindowGeometry& g = g_MainWindowGeometry;
  g.anchors = anchors;
  g.scales = ComputeLayoutScales(anchors.calibrationGroup);
  g_LayoutScaleX = g.scales.x;
  g_LayoutScaleY = g.scales.y;
  g.setup = SetupLayout(anchors, g.scales);
  // Zeroed before ApplyLayout, which adds dx to the template's width.
  g.dx = 0;
  g.dy = 0;
  // A template without a usable width leaves this false, and the later resizes then do no layout.
  g.measured = anchors.clientWidth >= 1;
  g_SigmaStripShown = 0;
  ApplyLayout(g.setup);
  g_PlotYMin = 0;
  g_PlotYMax = 1000;
  g_PlotLogY = 1;
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  g_PlotXMin = 0;
  g_PlotXMax = 3000;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
}

void OnMainWindowSize(bool minimised, int clientWidth, int clientHeight) {
  // Copied before anything is redrawn, so the text can be shown again afterwards whatever happens
  // to the globals meanwhile.
  const std::string statusText = g_StatusTextShown == 1 ? g_StatusText : std::string();
  // Returns before dx and dy are touched, so the geometry keeps the last real size while the
  // window is minimised.
  if (minimised) {
    UnregisterHotKeys();
    return;
  }
  MainWindowGeometry& g = g_MainWindowGeometry;
  if (!g.measured) return;
  RegisterHotKeys();
  // Negative when the window is smaller than the template: 900 against 1000 gives -100.
  g.dx = clientWidth - g.anchors.clientWidth;
  g.dy = clientHeight - g.anchors.clientHeight;
  LayOutAndRedraw(CurrentLayout());
  if (!statusText.empty()) ShowPlotStatusText(statusText);
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

void RecalcPlotLayout() {
  if (!g_MainWindowGeometry.measured) return;
  LayOutAndRedraw(CurrentLayout());
}

bool ConfirmScreenSize(platform::Size virtualScreen, int clientWidth, int clientHeight) {
  if (!ScreenTooSmall(virtualScreen, clientWidth, clientHeight)) return true;
  const int answer = platform::Host().MessageBox("Vantorel Works Best at a Higher Screen Resolution!",
                                                 "Warning", platform::MB_OKCANCEL);
  if (answer == platform::IDOK) return true;
  EndProcess(0);
  // Tells the caller to stop the start-up should EndProcess return.
  return false;
}

void ShowInitialSpectrum() {
  g_SpectrumLoaded = 0;
  EnergyCalibration& c = g_PrimaryCalibration;
  std::fill(std::begin(c.coeffs), std::end(c.coeffs), 0.0);
  // The other terms are zero, so energy is three times the channel: channel 100 lies at 300 keV.
  c.coeffs[EnergyCalibration::kGainTerm] = 3.0;
  c.form = 0;  // any form but the quartic one is quadratic
  c.pairs.on = 0;
  c.pairs.count = 0;
  g_PrimaryChannelCount = kClearedDisplayChannels;
  // Channels are counted from index 1. For 1005 channels this clears indices 0 to 1006, of which
  // the plot is handed 1 to 1005.
  std::fill(g_PrimaryCounts, g_PrimaryCounts + kClearedDisplayChannels + 2, 0.0);
  double record[kPlotDataRecordSize] = {
      1, double(kClearedDisplayChannels), 0, 3.0, 0, double(g_ColorPrefs[kColorPrefPlot1InEffect])};
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, kClearedDisplayChannels));
}

void SetStartControlStates() {
  MainWindowControls& controls = Controls();
  // 1051 "Clear Second Spectrum", 1037 the second spectrum's bar, 1345 the strip's up-down control,
  // 1049 "Clock", 1209 to 1212 the second spectrum's record controls, 1025 the key edit, 1255 the
  // library-file notice, 1267 "Peak Labels On/Off".
  for (int id : {1051, 1037, 1345, 1049, 1209, 1210, 1211, 1212, 1025, 1255, 1267})
    controls.ShowControl(id, false);
  controls.ShowControl(1048, true);  // "Live"
  g_CurrentRecord = 0;
  controls.SetControlText(kRecordBoxId, kNoRecordsText);
  controls.SetControlText(1211, "");
  for (int id : kSpectrumControlIds) controls.EnableControl(id, false);
  controls.EnableControl(1013, false);  // the second spectrum's description
}
