/*
 * Turns input from the marker calculator into changes of shared globals: the marker's energy and
 * channel, the scatter angle and the companion line switches. The handlers record an undo step
 * before the change it covers, so that undo returns to the earlier state. A change that is
 * accepted ends in a plot redraw, while cancelling only clears the open flag.
 */
#include "nuclides/MarkerCalculator.h"

#include <algorithm>
#include <cmath>

#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "stores/PlotStores.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

// The array order is the index that callers pass, so reordering it would change which check box
// drives which line.
int* SwitchAt(int index) {
  int* switches[] = {&g_ShowScatterLine,           &g_ShowSingleEscapeLine, &g_ShowDoubleEscapeLine,
                     &g_ShowSingleEscapeSourceLine, &g_ShowDoubleEscapeSourceLine, &g_ShowComptonEdgeLine,
                     &g_ShowSumPeakLine};
  return index >= 0 && index < 7 ? switches[index] : nullptr;
}

void Redraw() { RedrawPlot(); }

}  // namespace

// At 130 degrees, clicks 0.2 s apart step by 3; the first click after a longer pause steps by 1.
int AngleSpinStep(double angle, double secondsSincePrevious) {
  if (secondsSincePrevious > 0.75) return 1;
  if (angle < 90) return 1;
  if (angle < 120) return 2;
  if (angle < 140) return 3;
  if (angle < 160) return 4;
  return 5;
}

double SpunAngle(double angle, int delta, int step) {
  double a = delta > 0 ? angle - step : angle + step;
  return std::clamp(std::trunc(a), 0.0, 180.0);
}

void OnCalculatorAngleSpin(int delta, int64_t nowMs) {
  const double seconds = static_cast<double>(nowMs - g_LastAngleSpinMs) / 1000.0;
  g_LastAngleSpinMs = nowMs;
  const int step = AngleSpinStep(g_ScatterAngle, seconds);
  // Only the first click of a run records a step, so one undo takes back the whole run.
  if (seconds > 0.75) RecordUndoStep(kUndoMarkerLine);
  g_ScatterAngle = SpunAngle(g_ScatterAngle, delta, step);
  Redraw();
}

bool ApplyCalculatorEntry(const std::string& keptEnergyText, const std::string& energyText, double keptAngle,
                          double angle) {
  // Comparing texts keeps an untouched field from replacing the exact energy with its rounded
  // display. A refused energy returns before the angle is looked at.
  if (energyText != keptEnergyText) {
    const double e = platform::Atof(energyText);
    if (e < ChannelToEnergy(0) || e > kCalculatorHighestEnergy) {
      platform::Host().MessageBeep(0xFFFFFFFF);
      return false;
    }
    RecordUndoStep(kUndoMarkerLine);
    g_MarkerEnergy = e;
    g_MarkerChannel = EnergyToChannel(e);
  }
  if (angle != keptAngle) {
    // The kept angle goes back first so that the undo step holds it.
    g_ScatterAngle = keptAngle;
    RecordUndoStep(kUndoMarkerLine);
    g_ScatterAngle = std::clamp(angle, 0.0, 180.0);
  }
  Redraw();
  return true;
}

void SetCompanionSwitch(int index, bool on, const std::function<void()>& readControls) {
  int* s = SwitchAt(index);
  if (s == nullptr) return;
  RecordUndoStep(kUndoMarkerLine);
  if (readControls) readControls();
  *s = on ? 1 : 0;
  Redraw();
}

void OnCalculatorCancel() {
  // Recorded while the window still counts as open, so that undo opens it again.
  RecordUndoStep(kUndoMarkerLine);
  g_MarkerWindowOpen = 0;
}

int CompanionSwitch(int index) {
  const int* s = SwitchAt(index);
  return s ? *s : 0;
}
