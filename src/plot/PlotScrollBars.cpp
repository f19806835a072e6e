/*
 * Turns scroll codes into changes of the plot's X window, its counts range and the second
 * spectrum's offset. OnHScroll and OnVScroll are the entries; OnVScroll hands a message to the
 * step or thumb handler of its bar. The handlers record undo, change the shared view globals and
 * redraw with g_ReuseLabelLayout raised around the engine calls. Vertical thumbs are measured from
 * their rest position, and a message with position 0 ends the drag: it commits the zoom preview or
 * releases the offset's start values.
 */
#include "plot/PlotScrollBars.h"

#include <algorithm>
#include <cmath>

#include "app/Undo.h"
#include "platform/Numbers.h"
#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"


using namespace plotinput;

namespace {

constexpr long long kScrollAutoscaleMs = 600;
constexpr long long kThumbDoubleClickMs = 650;

long long Now() { return PlotClockMs(); }

void AutoscaleKeepingLabels(int mode) {
  g_ReuseLabelLayout = 1;
  AutoscalePlotY(mode);
  g_ReuseLabelLayout = 0;
  // Runs with the flag lowered again, so that a changed Y range gets a full redraw without label
  // reuse.
  if (g_PeakLabelCount > 0 && g_AutoscaleChangedY == 1) RedrawPlot();
}

void RescaleKeepingLabels() {
  g_ReuseLabelLayout = 1;
  RescalePlotY();
  g_ReuseLabelLayout = 0;
}

void SetYKeepingLabels(double lo, double hi) {
  g_ReuseLabelLayout = 1;
  SetPlotYRange(lo, hi, g_PlotLogY);
  RescalePlotY();
  g_ReuseLabelLayout = 0;
}

// Only the horizontal bar under the plot scrolls it, so the plot window is there to answer.
bool LeftButtonDown() { return Upcall(PlotInput().leftButtonDown, "LeftButtonDown"); }

void ShowNormalizeFactor() {
  // The logarithmic shift is an exponent of 10: a shift of 0.3 with multiplier 1 shows a factor of
  // about 2.
  Upcall(PlotInput().showNormalizeFactor, "ShowNormalizeFactor", std::pow(10.0, g_SecondLogShift) * g_SecondMultiplier);
}

void YZoomStep(int code) {
  RecordOncePerRun(kGestureYZoomBar, kUndoPlotWindow);
  // References to the globals: the range changes in place, before SetYKeepingLabels passes it to
  // the engine.
  double& lo = g_PlotYMin;
  double& hi = g_PlotYMax;
  const bool log = g_PlotLogY == 1;
  // A logarithm of 0 would spoil all the steps below, so the axis starts at 0.4 instead.
  if (log && lo == 0) lo = 0.4;
  // The visible height in decades. For 1 to 10000 it is 4, so a line step moves both ends by 0.2
  // decades, a factor of about 1.58.
  const double L = log ? std::log10(hi) - std::log10(lo) : 0.0;
  switch (code) {
    case kScrollLineDown:
      if (log) {
        lo = std::pow(10.0, std::log10(lo) + L / 20);
        hi = std::max(std::pow(10.0, std::log10(hi) + L / 20), 10.0);
      } else {
        const double d = (hi - lo) / 20;
        lo += d;
        hi = std::max(hi + d, 8.01);
      }
      break;
    case kScrollLineUp:
      if (log) {
        lo = std::max(std::pow(10.0, std::log10(lo) - L / 20), 0.4);
        hi = std::max(std::pow(10.0, std::log10(hi) - L / 20), 10.01);
      } else {
        const double d = (hi - lo) / 20;
        hi -= d;
        // At a lower end of 0 just the top comes down, so 0 to 1000 becomes 0 to 950 and the step
        // zooms instead of shifting.
        if (lo > 0) lo = std::max(lo - d, 0.0);
        hi = std::max(hi, 8.01);
      }
      break;
    case kScrollPageDown:
      // Page steps move the top alone: on a linear axis 0 to 1000 becomes 0 to 1200, and page up
      // makes it about 833.
      hi = log ? std::pow(10.0, std::log10(hi) + L / 5) : lo + (hi - lo) * 1.2;
      break;
    case kScrollPageUp:
      if (log) {
        hi = std::pow(10.0, std::log10(hi) - L / 5);
        if (hi < 10) hi = 10, lo = 0.4;
      } else {
        hi = lo + (hi - lo) / 1.2;
        if (hi < 8.01) hi = 8.01, lo = 0;
      }
      break;
    default:
      return;
  }
  if ((code == kScrollLineDown || code == kScrollPageDown) && hi > 1e12) hi = 1e12;
  // Keeps at least 8 counts in view: a step that ends at 100 to 105 is widened to 100 to 108.
  if (code != kScrollPageDown && hi < lo + 8) hi = lo + 8;
  SetYKeepingLabels(lo, hi);
  FocusPlotKeys();
}

void YZoomThumb(int p) {
  FocusPlotKeys();
  // Two messages at the rest position within 650 ms count as a double-click. The code below then
  // sees d = 0, which keeps the autoscaled range apart from the minimum limits.
  if (p == kVerticalBarRest) {
    if (Now() - g_ThumbCentreClickTick < kThumbDoubleClickMs) {
      RecordUndoStep(kUndoPlotWindow);
      AutoscaleKeepingLabels(0);
    }
    g_ThumbCentreClickTick = Now();
  } else {
    // Leaving the rest position clears the time, so a drag passing through it is not taken for a
    // double-click.
    g_ThumbCentreClickTick = 0;
    RecordOncePerRun(kGestureYZoomBar, kUndoPlotWindow);
  }
  const double d = kVerticalBarRest - p;
  double top, bottom;
  if (g_PlotLogY == 1) {
    const double b = g_PlotYMin == 0 ? 0.4 : g_PlotYMin;
    const double lt = std::log10(g_PlotYMax), lb = std::log10(b);
    // For 1 to 10000, d = 95 gives f = 0.5 and a top of 100. Downwards the effect doubles: d = -95
    // gives f = -1 and a top of 1e8.
    const double f = d < 0 ? 2 * d / 190 : d / 190;
    top = std::pow(10.0, lt - (lt - lb) * f);
    if (d >= 0 && top <= 10) g_PlotYMin = 0.4;
    if (top < 10) top = 10;
    bottom = g_PlotYMin == 0 ? 0.4 : g_PlotYMin;
  } else {
    double f = d / 190 + 1;
    // d = 95 gives 1.5 to the 8th, so the span shrinks about 25.6 times; d = -95 gives 0.25 and a
    // span 4 times as large. At d = -190 the division by 0 yields infinity, which the 1e12 cap
    // catches.
    f = f <= 1 ? f * f : std::pow(f, 8);
    top = std::max(g_PlotYMin + (g_PlotYMax - g_PlotYMin) / f, 8.01);
    bottom = g_PlotYMin;
  }
  if (top > 1e12) top = 1e12;
  if (top < g_PlotYMin + 8) top = bottom + 8;
  // Kept apart from g_PlotYMin and g_PlotYMax until the end message in OnVScroll copies them over.
  g_YZoomPreviewMin = bottom;
  g_YZoomPreviewMax = top;
  g_YZoomPreviewPending = 1;
  SetYKeepingLabels(bottom, top);
}

void SecondOffsetStep(int code) {
  RecordOncePerRun(kGestureSecondOffsetBar, kUndoCalibrationAndView);
  // A line step is 1/30 of the visible range, a page step 1/10: on 0 to 3000 the offset moves by
  // 100 or 300.
  const double divisor = code == kScrollLineUp || code == kScrollLineDown ? 30.0 : 10.0;
  const double sign = code == kScrollLineUp || code == kScrollPageUp ? 1.0 : -1.0;
  if (g_PlotLogY == 1) {
    g_SecondLogShift += sign * (g_PlotLogYMax - g_PlotLogYMin) / divisor;
  } else {
    g_SecondOffset += sign * (g_PlotYMax - g_PlotYMin) / divisor;
  }
  RescaleKeepingLabels();
  ShowNormalizeFactor();
  FocusPlotKeys();
}

void SecondOffsetThumb(int p) {
  FocusPlotKeys();
  if (p == kVerticalBarRest) {
    if (Now() - g_ThumbCentreClickTick < kThumbDoubleClickMs) {
      if (g_PlotSecondLoaded == 1) {
        g_ReuseLabelLayout = 1;
        OnResetSecondOffset();
        g_ReuseLabelLayout = 0;
      } else {
        // OnResetSecondOffset records undo itself, so this branch records just for the case
        // without a second spectrum.
        RecordUndoStep(kUndoCalibrationAndView);
      }
    }
    g_ThumbCentreClickTick = Now();
  } else {
    g_ThumbCentreClickTick = 0;
    RecordOncePerRun(kGestureSecondOffsetBar, kUndoCalibrationAndView);
  }
  const double d = kVerticalBarRest - p;
  // Start values are taken once per drag, so each position is absolute and returning to rest
  // restores them. Adding to the current offset would pile up with every message.
  if (g_SecondOffsetDragging == 0) {
    g_SecondOffsetAtDragStart = g_SecondOffset;
    g_SecondLogOffsetAtDragStart = g_SecondLogShift;
    g_SecondOffsetDragging = 1;
  }
  if (g_PlotLogY == 1) {
    g_SecondLogShift = g_SecondLogOffsetAtDragStart + (g_PlotLogYMax - g_PlotLogYMin) * d / (d > 0 ? 400 : 300);
  } else {
    // For a range of 3000, d = 30 raises the offset by 300, while downwards it takes d = -80 to
    // lower it by 300.
    g_SecondOffset = g_SecondOffsetAtDragStart + (g_PlotYMax - g_PlotYMin) * d / (d < 0 ? 800 : 300);
  }
  RescaleKeepingLabels();
  if (g_PlotLogY == 1) {
    const double m = std::pow(10.0, g_SecondLogShift) * g_SecondMultiplier;
    // More decimals for smaller factors: 2 shows as 2.00, 0.05 as 0.0500 and 0.0005 as 0.00050.
    const char* format = m > 0.1 ? " 2nd Spectrum Multiplier: %.2f  "
                         : m < 0.001 ? " 2nd Spectrum Multiplier: %.5f  "
                                     : " 2nd Spectrum Multiplier: %.4f  ";
    StatusText(platform::FormatPrintf(format, m));
    ShowPlot();
  }
  ShowNormalizeFactor();
}

}  // namespace

void OnHScroll(int code, int position) {
  if (!LeftButtonDown()) {
    // The tick restarts with each message that comes without the button, so a quick run autoscales
    // at its start and again only after a pause of more than 600 ms.
    if (Now() - g_ScrollAutoscaleTick > kScrollAutoscaleMs) AutoscaleKeepingLabels(1);
    g_ScrollAutoscaleTick = Now();
  }
  double arrow = g_PlotXSpan / 50, page = g_PlotXSpan / 5;
  if (arrow == 0) arrow = 1;
  if (page == 0) page = 1;
  if (code < kScrollLineUp || code > kScrollThumbTrack || code == kScrollThumbPosition) {
    FocusPlotKeys();
    return;
  }
  RecordOncePerRun(kGestureXScroll, kUndoPlotWindow);
  switch (code) {
    case kScrollThumbTrack: {
      const int p = std::min(position, g_XScrollRange - g_XScrollPage);
      GetPlotHost().SetXScrollBar(g_XScrollPage, p);
      // The bar runs backwards: with range 1000, page 200 and full scale 2000, position 800 is X =
      // 0 and position 0 is X = 1600.
      g_PlotXMin = (g_XScrollRange - p - g_XScrollPage) * g_PlotXFullMax / g_XScrollRange;
      g_PlotXMax = g_PlotXMin + g_PlotXSpan;
      break;
    }
    case kScrollLineDown:
    case kScrollPageDown: {
      const double step = code == kScrollLineDown ? arrow : page;
      // A step past 0 moves just the lower end: 5 to 105 with a page of 20 becomes 0 to 105.
      if (g_PlotXMin - step >= 0) {
        g_PlotXMin -= step;
        g_PlotXMax -= step;
      } else {
        g_PlotXMin = 0;
      }
      break;
    }
    case kScrollLineUp:
      if (g_PlotXMin + arrow <= ScrollFullScale()) {
        g_PlotXMin += arrow;
        g_PlotXMax += arrow;
      }
      break;
    case kScrollPageUp:
      g_PlotXMin += page;
      g_PlotXMax += page;
      break;
  }
  if (code != kScrollThumbTrack) {
    const double full = g_PlotXFullMax > 0 ? g_PlotXFullMax : 1.0;
    // The inverse of the thumb formula above. The finite check and the clamp keep the conversion
    // to int defined for extreme values.
    const double p = (g_XScrollRange - g_XScrollPage) - g_PlotXMin / full * g_XScrollRange;
    GetPlotHost().SetXScrollBar(g_XScrollPage, std::isfinite(p) ? static_cast<int>(std::clamp(p, -1e9, 1e9)) : 0);
  }
  g_ReuseLabelLayout = 1;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  ReplotTraces();
  g_ReuseLabelLayout = 0;
  FocusPlotKeys();
}

void OnVScroll(int barId, int code, int position) {
  if (barId != kYZoomBarId && barId != kSecondOffsetBarIdV) return;
  const bool zoom = barId == kYZoomBarId;
  if (code == kScrollThumbTrack) {
    if (zoom) YZoomThumb(position);
    else SecondOffsetThumb(position);
  } else if (code >= kScrollLineUp && code <= kScrollPageDown) {
    if (zoom) YZoomStep(code);
    else SecondOffsetStep(code);
  }
  // Reached after the handler has run, so a thumb message at 0 first stores its preview and then
  // commits it.
  if (position != 0) return;
  // The end of the scroll (a message with position 0).
  if (zoom) {
    FocusPlotKeys();
    // Steps leave the flag alone, so ending one does not bring back the range of an earlier drag.
    if (g_YZoomPreviewPending == 1) {
      g_PlotYMax = g_YZoomPreviewMax;
      g_PlotYMin = g_YZoomPreviewMin;
      g_YZoomPreviewPending = 0;
    }
  } else {
    g_SecondOffsetDragging = 0;
  }
}

void OnResetSecondOffset() {
  // Recorded before the values change, so undo has the old offset and multiplier.
  RecordUnlessBusy(kUndoCalibrationAndView);
  g_SecondOffset = g_SecondLogShift = 0.0;
  g_SecondMultiplier = 1.0;
  g_SecondMultiplierLog10 = 0.0;
  RescalePlotY();
  FocusPlotKeys();
}
