/*
 * Switches parts of the plot's display on and off: the legend, the marker line with its calculator
 * window, the peak labels and the time interval display. The three commands first record an undo
 * step, then change their global flags, set the menu check mark to match and send the plot engine
 * a command. The time-interval key works apart from them, counting quick presses in variables of
 * its own and recording no undo.
 */
#include <cstdint>
#include <string>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "shell/KeysAndToggles.h"
#include "shell/MainTabSwitch.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/PeakLabelControls.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "plot/PlotUpcalls.h"
#include "plot/PlotView.h"

namespace {

constexpr int64_t kTripleKeyWindowMs = 400;

// A larger operation that holds g_Busy, such as ClearDisplay, has dealt with undo itself, so a
// toggle called from within it adds nothing.
void RecordUnlessBusy(int action) {
  if (g_Busy == 0) RecordUndoStep(action);
}

void Draw() {
  const double cmd[] = {APLOT_DRAW};
  AplotCommand(cmd);
}

// The press count and time of the time-interval key's last press.
int s_intervalPresses = 0;
int64_t s_lastIntervalPress = 0;
bool s_intervalPressed = false;

void CloseMarkerWindow() {
  delete PlotInput().markerCalculator;  // the window lets go of its handle as it goes
  g_MarkerWindowOpen = 0;
}

// The middle pixel of the plot box, stepped left until its X value lies within the spectrum.
void PlaceMarkerLine() {
  const int left = g_AplotState.boxLeft;
  const int right = g_AplotState.boxRight;
  const double top = PrimaryTopX();
  auto xAt = [&](int p) {
    // A plot box without width would divide by zero, so the left end of the axis is taken.
    if (right == left) return g_PlotXMin;
    return g_PlotXMin + (p - left) * (g_PlotXMax - g_PlotXMin) / (right - left);
  };
  // With a box from 100 to 500, an axis from 0 to 3000 and a spectrum ending at 1000, the middle
  // pixel 300 stands for 1500. The loop steps left to 233, which is 997.5, and would stop at the
  // left edge at the latest.
  int p = (left + right) / 2;
  while (xAt(p) > top && p > left) --p;
  // Energy, pixel and channel describe the same point and are set together.
  g_MarkerEnergy = xAt(p);
  g_MarkerPixel = p;
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
}

}  // namespace

void OnDisplayLegend() {
  RecordUnlessBusy(kUndoLegendAndHistogram);
  g_ShowLegend = g_ShowLegend == 1 ? 0 : 1;
  Controls().CheckCommand(kDisplayLegendCommand, g_ShowLegend == 1);
  PostMessageLine(g_ShowLegend == 1 ? "INFO> Legend turned on." : "INFO> Legend turned off.");
  const double cmd[] = {APLOT_SET_LEGEND, static_cast<double>(g_ShowLegend)};
  AplotCommand(cmd);
  // The count-rate chart redraws its own legend once it exists (its plot command APLOT_DRAW).
  FocusKeysAfterToggle();
}

void ToggleMarkerLine() {
  RecordUnlessBusy(kUndoMarkerLine);
  if (g_MarkerLineOn == 1) {
    if (g_MarkerWindowOpen == 1) CloseMarkerWindow();
    g_MarkerLineOn = 0;
    Controls().CheckCommand(kMarkerLineCommand, false);
    Draw();
    return;
  }
  // An energy above 0 from an earlier use is kept, so switching the line off and on leaves it
  // where it was.
  if (g_MarkerEnergy <= 0) PlaceMarkerLine();
  if (g_MarkerWindowOpen != 1) {
    const platform::Rect main = platform::Host().MainWindowRect();
    // The anchor and the open flag are set before the window is made.
    g_DataWindowAnchor = {main.top, main.right};
    g_MarkerWindowOpen = 1;
    // The calculator takes the companion-line switches it keeps in the plot's stores itself, and
    // its handle.
    MakeMarkerWindow();
    if (MarkerCalculatorView* calculator = PlotInput().markerCalculator) calculator->Refresh();
  }
  g_MarkerLineOn = 1;
  Controls().CheckCommand(kMarkerLineCommand, true);
  if (g_MarkerEnergy > 0) Draw();
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

void OnPeakLabelsCommand(bool fromButton) {
  RecordUnlessBusy(kUndoRoisAndLabels);
  MainWindowControls& controls = Controls();
  auto check = [&](bool on) { controls.CheckCommand(kDisplayPeakLabelsCommand, on); };
  // The menu command with results selected turns both spectra's labels off and flips the result
  // labels. The button on the identification tab flips the result labels alone.
  if (!fromButton && g_SelectedResultCount >= 1) {
    g_PrimaryLabelsShown = 0;
    g_SecondLabelsShown = 0;
    g_ResultLabelsShown = g_ResultLabelsShown == 1 ? 0 : 1;
    check(g_ResultLabelsShown == 1);
  } else if (fromButton && g_ActiveMainTab == kIdentificationTab && g_SelectedResultCount > 0) {
    g_ResultLabelsShown = g_ResultLabelsShown == 1 ? 0 : 1;
    check(g_ResultLabelsShown == 1);
  } else if (fromButton && g_ResultLabelMode == 1) {
    return;
  } else if (g_SecondPeakLabelCount == 0) {
    // Without labels on the second spectrum this is a plain on and off of the first one's.
    g_PrimaryLabelsShown = g_PrimaryLabelsShown == 1 ? 0 : 1;
    check(g_PrimaryLabelsShown == 1);
  } else if (g_SecondLabelsShown == 0) {
    // When both spectra have labels, the first call shows both and the next hides both. When only
    // the second has them, the branch below hides the second's and leaves the first's flag at 1.
    g_PrimaryLabelsShown = 1;
    g_SecondLabelsShown = 1;
    check(true);
  } else if (g_PeakLabelCount == 0) {
    g_SecondLabelsShown = 0;
    check(false);
  } else {
    g_PrimaryLabelsShown = 0;
    g_SecondLabelsShown = 0;
    check(false);
  }
  if (!fromButton && g_PeakLabelsShown == 0) ShowPeakLabelControls();
  Draw();
  FocusKeysAfterToggle();
}

void OnTimeIntervalKey(int64_t nowMs) {
  // The gap is measured from the press just before. The pressed flag is needed because a stored
  // time of 0 could be a real time.
  const bool quick = s_intervalPressed && nowMs - s_lastIntervalPress <= kTripleKeyWindowMs;
  s_intervalPressed = true;
  s_lastIntervalPress = nowMs;
  if (!quick) {
    // A first or late press starts the count again and also turns the display off.
    s_intervalPresses = 0;
    g_TimeIntervalDisplay = 0;
    return;
  }
  // Presses at 0, 300 and 600 ms count 0, 1 and 2, so the third turns the display on. Further
  // quick presses count past 2 and do nothing.
  if (++s_intervalPresses != 2) return;
  g_TimeIntervalDisplay = 1;
  ShowPlotStatusText(" Time Interval Display Turned On   ");
  PostMessageLine("INFO> Time Interval Display On");
  platform::Host().MessageBeep(0);
}

void ResetTimeIntervalPresses() {
  // The next press then counts as a first one, however soon it comes; the display flag is not
  // touched here.
  s_intervalPresses = 0;
  s_lastIntervalPress = 0;
  s_intervalPressed = false;
}
