/*
 * Changes the plot view in answer to one key character at a time: it zooms or shifts the counts
 * axis, pans the energy axis, steps through peaks and ROIs, moves the marker line or deletes what
 * is highlighted. OnPlotKeyEdit picks the handler, and the handlers edit shared window, highlight
 * and marker globals in place, usually after recording undo state. The engine sees a new window
 * once it is passed on with SetPlotXRange or SetPlotYRange, so those calls come before the redraw.
 * Readout and scroll bar are refreshed last, from the final window.
 */
#include "plot/PlotKeys.h"

#include <algorithm>
#include <cmath>

#include "app/ColourScheme.h"
#include "app/KeyEdit.h"
#include "app/MainState.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "platform/HostServices.h"
#include "platform/Timers.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/LineMarkers.h"
#include "plot/PeakServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"
#include "plot/RoiCommands.h"

using namespace plotinput;

namespace {

// Delay of the main timer after a pan step. The timer is killed and set again by the next such
// step, so a held key keeps putting the pending autoscale off.
constexpr int kDeferredAutoscaleMs = 600;

void Beep() { platform::Host().MessageBeep(0xFFFFFFFFu); }

// Expects g_PlotYMin and g_PlotYMax to hold the new window already; the range must reach the
// engine before the rescale uses it.
void ApplyYWindow() {
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  RescalePlotY();
  FocusPlotKeys();
}

// Up, Down, Ctrl+Up and Ctrl+Down: the counts axis.
void CountsAxisKey(char key) {
  // These are references, so each assignment below changes the live window itself.
  double& lo = g_PlotYMin;
  double& hi = g_PlotYMax;
  const bool log = g_PlotLogY == 1;
  // The logarithm of 0 is not finite and would spoil every step computed below, so a log axis
  // starts at 0.4.
  if (log && lo == 0) lo = 0.4;
  // One k-th of the visible decades, as an exponent: from 1 to 100000 with k = 5 the step is 1, a
  // factor of 10.
  auto logStep = [&](int k) { return (std::log10(hi) - std::log10(lo)) / k; };
  switch (key) {
    case '[':
      if (hi <= 10) return;
      RecordOncePerRun(kGestureKeyYUp, kUndoPlotWindow);
      if (log) {
        hi = std::pow(10.0, std::log10(hi) - logStep(5));
        if (hi < 10) hi = 10, lo = 0.4;
      } else {
        hi /= 1.2;
        // Here 8.01 with a floor of 0 already meets the minimum span of 8 tested below.
        if (hi < 8.01) hi = 8.01, lo = 0;
      }
      // The window keeps a span of at least 8 counts: with lo = 100 and hi shrunk to 105, hi
      // becomes 108.
      if (hi < lo + 8) hi = lo + 8;
      break;
    case ']':
      RecordOncePerRun(kGestureKeyYDown, kUndoPlotWindow);
      hi = log ? std::pow(10.0, std::log10(hi) + logStep(5)) : hi * 1.2;
      hi = std::min(hi, 1e12);
      break;
    case '\\':
      RecordOncePerRun(kGestureKeyYUp, kUndoPlotWindow);
      if (log) {
        const double d = logStep(20);
        lo = std::max(std::pow(10.0, std::log10(lo) - d), 0.4);
        hi = std::max(std::pow(10.0, std::log10(hi) - d), 10.01);
      } else {
        // Moves the window down by a twentieth of its span: 100 to 1100 becomes 50 to 1050. With
        // lo at 0 just the top comes down, so 0 to 1000 becomes 0 to 950.
        const double d = (hi - lo) / 20;
        hi -= d;
        if (lo > 0) lo = std::max(lo - d, 0.0);
        hi = std::max(hi, 8.01);
      }
      if (hi < lo + 8) hi = lo + 8;
      break;
    case '^':
      RecordOncePerRun(kGestureKeyYDown, kUndoPlotWindow);
      if (log) {
        const double d = logStep(20);
        lo = std::pow(10.0, std::log10(lo) + d);
        hi = std::max(std::pow(10.0, std::log10(hi) + d), 10.0);
      } else {
        const double d = (hi - lo) / 20;
        lo += d;
        hi = std::max(hi + d, 8.01);
      }
      hi = std::min(hi, 1e12);
      if (hi < lo + 8) hi = lo + 8;
      break;
    default:
      return;
  }
  ApplyYWindow();
}

// The highlighted marker has priority over the highlighted ROI. It is removed when it is a found
// peak or user line that still maps to an entry of the found-peak list; otherwise the ROI is
// considered.
void DeleteKey() {
  const int m = g_HighlightedMarker;
  if (m >= 0 && m < std::min(g_LineMarkerCount, kLineMarkerCapacity)) {
    const int kind = g_LineMarkerKinds[m];
    const int found = FoundPeakOfMarker(m);
    if ((kind == kFoundPeakKindFound || kind == kFoundPeakKindUserLine) && found >= 0) {
      RecordUnlessBusy(kUndoFoundPeaks);
      RemoveFoundPeak(found);
      g_UserLinePending = 0;
      UpdatePlotLineMarkers();
      // The rebuilt marker list may number its markers differently, so the old index must not
      // survive.
      g_MarkerHighlightShown = 0;
      g_HighlightedMarker = -1;
      return;
    }
    if (kind == kFoundPeakKindCalibrationLine) Beep();
  }
  if (g_HighlightedRoi <= 0) return;
  // The same erase as the Esc key of the main window.
  EraseHighlightedRoi();
  // ROI numbers count from 1 here. Lowering the remembered one to the new count keeps it usable by
  // StepKey, and 0 means there is none.
  if (g_LastHighlightedRoiDrawn > g_RoiCount) g_LastHighlightedRoiDrawn = g_RoiCount;
}

// Shift+Left (step -1) and Shift+Right (+1).
void StepKey(int step) {
  const int n = g_PrimaryChannelCount;
  const double s = g_PlotXMax - g_PlotXMin;
  if (g_ActiveMainTab == 3 && g_FoundPeakCount > 0) {
    int best = -1;
    double bestDistance = 0;
    double cc;
    if (step < 0) {
      // Starting one channel beyond the centre keeps a peak that is already centred from being
      // found again.
      cc = EnergyToChannel(g_PlotXMin + s / 2) - 1;
    } else {
      double centre = g_PlotXMax - s / 2;
      if (centre > ChannelToEnergy(n - 1)) centre = ChannelToEnergy(n - 1);
      cc = EnergyToChannel(centre) + 1;
    }
    for (int i = 0; i < g_FoundPeakCount && i < kFoundPeakCapacity; ++i) {
      // Distance in the direction of the step; peaks on the other side come out negative and are
      // passed over.
      const double d = step < 0 ? cc - g_FoundPeaks[i].position : g_FoundPeaks[i].position - cc;
      if (d > 0 && (best < 0 || d < bestDistance)) best = i, bestDistance = d;
    }
    if (best >= 0) {
      const double e = ChannelToEnergy(g_FoundPeaks[best].position);
      ZoomPlotTo(0, e - s / 2, e + s / 2, 0, 0);
      FormatCursorReadout();
    }
    return;
  }
  if (g_RoiCount <= 0 || g_FoundPeakCount != 0) return;

  const int r = g_HighlightedRoi;
  if (r > 0 && r <= g_RoiCount) {
    const bool fitted = g_RoiTable.gaussians[r - 1] >= 2 && g_ShowPeakFit > 0;
    const bool last = step > 0 ? r >= g_RoiCount : r <= 1;
    auto moveRoi = [&](bool recordUndo) {
      if (recordUndo) RecordUnlessBusy(kUndoCalibrationAndView);
      g_HighlightedRoi = r + step;
      // Going right enters the next ROI at fit peak 0; going left asks for index 10 instead.
      g_PickedPeakIndex = step > 0 ? 0 : 10;
    };
    if (!fitted) {
      if (last) {
        Beep();
        g_PickedPeakIndex = 0;
      } else {
        moveRoi(false);
      }
    } else {
      FitRoi(r - 1);
      const int k = g_RoiFitResult.peakCount;
      g_PickedPeakIndex = g_HighlightedFitPeak + step;
      // With 3 fitted peaks, a step right from index 2 gives 3 and leaves the ROI, as does a step
      // left from 0. At the last ROI in that direction the index is put back and the key beeps.
      const bool leaveRoi = step > 0 ? (g_PickedPeakIndex >= k || k <= 1) : (g_PickedPeakIndex < 0 || k <= 1);
      if (leaveRoi) {
        if (last) {
          Beep();
          g_PickedPeakIndex = step > 0 ? std::max(k - 1, 0) : 0;
        } else {
          moveRoi(true);
        }
      }
    }
  } else {
    RecordUnlessBusy(kUndoCalibrationAndView);
    // With no ROI highlighted, the first press brings back the one drawn last, or ROI 1, whichever
    // way the key steps.
    if (g_LastHighlightedRoiDrawn > 0 && g_LastHighlightedRoiDrawn <= g_RoiCount) {
      g_HighlightedRoi = g_LastHighlightedRoiDrawn;
      g_PickedPeakIndex = g_HighlightedFitPeak;
    } else {
      g_HighlightedRoi = 1;
      g_PickedPeakIndex = 0;
    }
  }

  const int h = g_HighlightedRoi - 1;
  if (h < 0 || h >= g_RoiCount) return;
  const double lower = g_RoiTable.lowerEnergy[h], upper = g_RoiTable.upperEnergy[h];
  // The view moves just when the ROI is not wholly inside it, and keeps its width: a window of 100
  // to 300 with an ROI of 400 to 420 shifts by 210 to 310 to 510.
  if (g_PlotXMin > lower || upper > g_PlotXMax) {
    const double w = g_PlotXMax - g_PlotXMin;
    const double shift = (lower + upper) / 2 - (g_PlotXMin + g_PlotXMax) / 2;
    double lo = g_PlotXMin + shift;
    const double end = SpectrumRightEnd(1.0);
    if (lo < 0) lo = 0;
    if (lo >= end) lo = end;
    g_PlotXMin = lo;
    g_PlotXMax = lo + w;
    SetPlotXRange(g_PlotXMin, g_PlotXMax);
    ComputeVisibleYRange();
    ReplotTraces();
    UpdateXScrollBar();
  }
  DrawPlot();
  FormatCursorReadout();
  if (g_ShowPeakFit > 0) {
    FitRoi(h);
    if (g_RoiFitResult.peakCount > 1) FitRoiAndPickPeak(h, g_PickedPeakIndex, 0);
    Command(APLOT_DRAW_ROI_INFO);
    ShowPlot();
  }
}

// Left, Ctrl+Left, Right, Ctrl+Right and Home with the marker line off: pixels g of X panning (1
// for Home).
void PanKey(int g) {
  // A step of g pixels is turned into energy by the share of the window it covers: 50 of 500
  // pixels over 1000 keV moves the window by 100 keV. Home passes 1, which is taken as a flag and
  // sets the left end to 0.
  RecordOncePerRun(kGestureXScroll, kUndoPlotWindow);
  const double w = g_PlotXMax - g_PlotXMin;
  const double end = SpectrumRightEnd(1.0);
  const bool home = g == 1;
  double lo = g_PlotXMin + w * g / PixelSpan();
  if (lo < 0 || home) lo = 0;
  else if (lo >= end) lo = end;
  g_PlotXMin = lo;
  g_PlotXMax = lo + w;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  ReplotTraces();
  UpdateXScrollBar();
  if (g > 1) {
    if (platform::WindowTimers* timers = MainWindowTimers()) {
      timers->KillTimer(kMainTimerId);
      timers->SetTimer(kMainTimerId, kDeferredAutoscaleMs);
    }
    g_AutoscalePending = 1;
  }
  if (home) AutoscalePlotY(1);
  FormatCursorReadout();
}

// Left and Right with the marker line on: k = 1 or 20 steps, direction +1 right, -1 left.
void MarkerKey(int direction, int k) {
  double c = g_MarkerChannel < 0 ? 0 : g_MarkerChannel;
  const double p = XPerPixel();
  const double end = SpectrumRightEnd(0);
  if (direction > 0) {
    if (g_MarkerPixel >= g_PlotBoxRight) return;
    RecordOncePerRun(kGestureKeyMarker, kUndoMarkerLine);
    const double w = ChannelToEnergy(c + k) - ChannelToEnergy(c);
    const double old = g_MarkerEnergy;
    double energy;
    // When k channels are narrower than k pixels the line moves by pixels, so that it visibly
    // moves: at 1 keV per channel and 2 keV per pixel, 20 steps go 40 keV, not 20.
    if (w < k * p) {
      energy = old + k * p;
    } else {
      const int r = static_cast<int>(c + 0.5);
      if (k == 1) {
        g_MarkerChannel = r + 0.0001;
        energy = ChannelToEnergy(r + 1.0001);
      } else {
        g_MarkerChannel = r + 0.001;
        energy = ChannelToEnergy(r + 0.001) + w;
      }
    }
    // A step across the end of the spectrum stops there; a line already beyond it is not pulled
    // back.
    if (energy > end && old <= end) energy = end;
    g_MarkerEnergy = energy;
  } else {
    if (g_MarkerPixel <= g_PlotBoxLeft || c - 0.01 <= 0) return;
    RecordOncePerRun(kGestureKeyMarker, kUndoMarkerLine);
    const double w = ChannelToEnergy(c) - ChannelToEnergy(c - k);
    double energy;
    if (w < k * p) {
      energy = g_MarkerEnergy - k * p;
    } else {
      const double channel = static_cast<int>(c + 0.5) + 0.0001;
      energy = g_PrimaryBarDisplay == 1 ? ChannelToEnergy(channel - 1) : ChannelToEnergy(channel) - w;
    }
    g_MarkerEnergy = std::max(energy, ChannelToEnergy(0));
  }
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
  DrawPlot();
  auto placeAt = [](int pixel) {
    g_MarkerPixel = pixel;
    g_MarkerEnergy = PlotXAt(pixel);
    g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
    DrawPlot();
  };
  // Tested after the draw: a line outside the box is put one pixel inside the edge it crossed, and
  // its energy and channel are read back from that pixel.
  if (g_MarkerPixel > g_PlotBoxRight) placeAt(g_PlotBoxRight - 1);
  else if (g_MarkerPixel < g_PlotBoxLeft) placeAt(g_PlotBoxLeft + 1);
  if (direction < 0 && k == 20 && g_MarkerChannel < 0) {
    g_MarkerChannel = 0;
    g_MarkerEnergy = ChannelToEnergy(0);
    DrawPlot();
  }
}

}  // namespace

void OnPlotKeyEdit(char key) {
  SetCursor(g_ClickZoomMode == 1 ? MagnifierCursor() : kCursorArrow);
  // The key box erasing its own characters after a key release.
  if (g_KeyEditErasing == 1) return;
  switch (key) {
    case '[':
    case ']':
    case '\\':
    case '^':
      CountsAxisKey(key);
      return;
    case '{':
      DeleteKey();
      return;
    case ';':
      StepKey(-1);
      return;
    case ':':
      StepKey(1);
      return;
    case '<':
    case '=':
    case '>':
    case '?': {
      const bool ctrl = key == '=' || key == '?';
      const bool left = key == '<' || key == '=';
      if (g_MarkerLineOn == 1) {
        MarkerKey(left ? -1 : 1, ctrl ? 20 : 1);
      } else {
        // The spectrum moves the way the key points: "<" gives g = +10, which raises the left end
        // of the window, so the picture slides left.
        PanKey((left ? 1 : -1) * (ctrl ? 50 : 10));
      }
      return;
    }
    case 'H':
      if (g_MarkerLineOn != 1) PanKey(1);
      return;
    default:
      if (key >= '0' && key <= '9') Beep();
      return;
  }
}

// Recomputes the readout for a mouse that stood still while the axis moved beneath it. With the
// last position outside the plot box the readout is left as it was.
void FormatCursorReadout() {
  const int x = g_LastMouseX, y = g_LastMouseY;
  if (x < g_PlotBoxLeft || x > g_PlotBoxRight || y < g_PlotBoxTop || y > g_PlotBoxBottom) return;
  WriteReadout(PlotXAt(x), false);
}
