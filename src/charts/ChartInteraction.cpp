/*
 * Turns mouse, scroll bar, wheel and key input into a new X window, Y range and neutron factor for
 * the count-rate chart. Drag release and pan only return the window they work out, while the zoom,
 * paging and jump functions change the shared chart globals. The neutron axis has no maximum of
 * its own: it is g_ChartYMax divided by g_ChartNeutronScale, so code that changes the gamma
 * maximum must also settle the factor. Thumb drags keep their state in g_ChartYDrag from one event
 * to the next, until an end event closes them.
 */
#include "charts/ChartInteraction.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartAxes.h"
#include "charts/ChartBuild.h"
#include "plot/PlotScrollBars.h"
#include "stores/ChartStores.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr double kMiddleRepeatMs = 650.0;
constexpr double kNeutronMaxFloor = 0.01001;

int Trunc(double v) { return static_cast<int>(v); }
double FirstX() { return g_ChartSampleX.Get(0); }
// The X values run from element 0 to element N, so the last one sits at the sample count itself.
// With no samples, first and last are the same element.
double LastX() { return g_ChartSampleX.Get(std::max(g_ChartSampleCount, 0)); }
bool NeutronFile() { return g_NeutronFileLoaded == 1; }

// Takes the range as arguments so that a thumb drag can show a maximum still held in
// g_ChartYDrag.maxShown.
void ShowYWindow(double ymin, double ymax) {
  SetChartYRange(ymin, ymax, 0);
  RescaleChartY();
}
void ShowYWindow() { ShowYWindow(g_ChartYMin, g_ChartYMax); }

// The neutron factor kept within what the gamma maximum allows the neutron axis.
double LimitNeutronScale(double scale) {
  // With a gamma maximum of 10, a factor of 2000 would put the neutron maximum at 0.005, below the
  // floor of 0.01001, so the factor drops to about 999.
  if (g_ChartYMax / scale < kNeutronMaxFloor) scale = g_ChartYMax / kNeutronMaxFloor;
  if (g_ChartYMax / scale > kChartYMaxLimit) scale = g_ChartYMax / kChartYMaxLimit;
  return scale;
}

// Gamma maximum divided by `factor`, not below the zoom floor.
void GammaIn(double factor) {
  // The floor is taken before the maximum changes, because ChartZoomFloor caps its result at the
  // current maximum.
  const double floor = ChartZoomFloor();
  const double old = g_ChartYMax;
  g_ChartYMax = std::max(g_ChartYMax / factor, floor);
  KeepChartNeutronAxis(old, g_ChartYMax);
}
void GammaOut(double factor) {
  const double old = g_ChartYMax;
  g_ChartYMax = std::min(g_ChartYMax * factor, kChartYMaxLimit);
  KeepChartNeutronAxis(old, g_ChartYMax);
}

// A second thumb event at the middle within 0.65 s of the one before asks for an autoscale.
bool MiddleTwice(int position, int64_t nowMs) {
  // Leaving the middle clears the stored time, so only consecutive events at the middle can form a
  // pair.
  if (position != kChartScrollMiddle) {
    g_ChartYDrag.lastMiddleMs = 0;
    return false;
  }
  const double dt = static_cast<double>(nowMs - g_ChartYDrag.lastMiddleMs);
  g_ChartYDrag.lastMiddleMs = nowMs;
  return dt < kMiddleRepeatMs;
}

// The thumb's zoom factor: steep above the middle, gentle below.
double ThumbFactor(int position, double belowPower) {
  // Callers divide the maximum by this factor, so above 1 zooms in. Position 95 gives r = 1.5 and
  // a factor of about 25.6; 190 gives 1; 285 gives r = 0.5, which is 0.25 with a power of 2.
  const double r = static_cast<double>(kChartScrollMiddle - position) / kChartScrollMiddle + 1.0;
  return r > 1.0 ? std::pow(r, 8.0) : std::pow(r, belowPower);
}

// Line and page codes are excluded, or one arriving with position 0 would be taken for the end of
// a drag.
bool DragEnd(int code, int position) {
  const bool known = code == kScrollLineUp || code == kScrollLineDown || code == kScrollPageUp ||
                     code == kScrollPageDown;
  return position == 0 && !known;
}

}  // namespace

bool AnyChartNeutronSelected() {
  for (int d = 1; d <= 50; ++d) {
    if (g_ChartNeutronSelected[d] > 0) return true;
  }
  return false;
}

double ChartXAtPixel(int x, const platform::Rect& box) {
  // At least 1, so an empty box cannot cause a division by zero. The result is not clamped: a
  // pixel outside the box gives an X outside the window.
  const double width = std::max(box.right - box.left, 1);
  return g_ChartXMin + (x - box.left) * (g_ChartXMax - g_ChartXMin) / width;
}

// These limits must match those in ChartDragRelease, or the notice would promise something other
// than what the release does.
std::string ChartDragNotice(int d) {
  if (d <= -30) return " Zoom Out: Full ";
  if (d <= -4) return " Zoom Out: x2 ";
  if (d >= 4) return " Zoom In ";
  return "";
}

ChartDragResult ChartDragRelease(int startX, int x, int y, const platform::Rect& box) {
  const int n = std::max(g_ChartSampleCount, 0);
  const int d = x - startX;
  ChartDragResult r;
  if (d < -29) {
    r = {ChartDragAction::Zoom, FirstX(), LastX(), 0, n};
  } else if (d < -3) {
    const int c = Trunc(ChartXAtPixel(x, box));
    // The shown span becomes the half-width, which doubles the window: samples 41 to 60 give h =
    // 19, and a release at 50 shows 31 to 69.
    const int h = std::max(g_ChartLastShown - g_ChartFirstShown, 2);
    int first = c - h, last = c + h;
    // An overhang at one end is moved to the other, so the width survives: centre 10 with h = 19
    // gives -9 to 29, shifted to 0 to 38.
    if (first < 0) {
      last -= first;
      first = 0;
    }
    if (last > n) {
      first -= last - n;
      last = n;
    }
    // A doubled window wider than the file would start before the first sample.
    first = std::max(first, 0);
    r = {ChartDragAction::Zoom, g_ChartSampleX.Get(first), g_ChartSampleX.Get(last), first, last};
  } else if (d > 3) {
    const double a = ChartXAtPixel(startX, box);
    const double b = ChartXAtPixel(std::min(x, box.right), box);
    // A range narrower than one X unit only redraws. The sample elements stay 0 here, since only a
    // zoom out fills them.
    r = b - a >= 1.0 ? ChartDragResult{ChartDragAction::Zoom, a, b} : ChartDragResult{ChartDragAction::Redraw};
  } else if (box.left < x && x < box.right && box.top <= y && y <= box.bottom) {
    r.action = ChartDragAction::Pick;
  }
  return r;
}

bool ChartClickZoomIn(double c, bool clampToFirst) {
  // Each side gives up a quarter of its distance to c, so c keeps its relative place: window 0 to
  // 100 clicked at 20 becomes 5 to 80.
  const double a = (c - g_ChartXMin) / 4.0, b = (g_ChartXMax - c) / 4.0;
  const bool zoomed = (g_ChartXMax - b) - (g_ChartXMin + a) >= 2.0;
  if (zoomed) {
    g_ChartXMin += a;
    g_ChartXMax -= b;
  }
  // Runs even when the zoom was refused, so the start can still move on a false return.
  if (clampToFirst && g_ChartXMin < FirstX()) g_ChartXMin = FirstX();
  return zoomed;
}

void ChartClickZoomOut(double c) {
  const double x0 = FirstX(), xn = LastX();
  // The start is already at the first sample, so only the end can grow. With the whole axis shown
  // neither branch applies and nothing changes.
  if (x0 >= g_ChartXMin && g_ChartXMax < xn) {
    g_ChartXMin = x0;
    g_ChartXMax = std::min(g_ChartXMax + (g_ChartXMax - c) / 4.0, xn);
  } else if (g_ChartXMin > x0) {
    const double a = (c - g_ChartXMin) / 4.0, b = (g_ChartXMax - c) / 4.0;
    if (g_ChartXMin > a) {
      g_ChartXMin = std::max(g_ChartXMin - a, x0);
      g_ChartXMax = std::min(g_ChartXMax + b, xn);
    } else {
      // The start has less room than a quarter step, so it goes to the first sample and the end
      // grows in proportion. Window 2 to 42 clicked at 22, with samples from 0, grows by 2 to
      // become 0 to 44, keeping the click in the middle.
      const double grow = c > g_ChartXMin ? (g_ChartXMax - c) * g_ChartXMin / (c - g_ChartXMin) : 0.0;
      g_ChartXMax = std::min(g_ChartXMax + grow, xn);
      g_ChartXMin = x0;
    }
  }
}

ChartXWindow ChartPanWindow(int startX, int x, const platform::Rect& box) {
  const double w = g_ChartXMax - g_ChartXMin;
  // Dragging left moves to later samples: 100 pixels in a 400 pixel box shift a window of 10 to 30
  // by 5, to 15 to 35.
  const double shift = (startX - x) * w / std::max(box.right - box.left, 1);
  ChartXWindow r{g_ChartXMin + shift, g_ChartXMax + shift};
  if (r.max >= LastX()) r = {LastX() - w, LastX()};
  // Checked last, so the first sample wins when the window is wider than the samples.
  if (r.min < FirstX()) r = {FirstX(), FirstX() + w};
  return r;
}

double ChartZoomFloor() {
  double m = 1.0;
  for (int s = 1; s <= g_ChartSampleCount; ++s) {
    const double v = g_ChartGammaTotal.Get(s);
    if (v > 1e-99 && v < 0.999999999 && v < m) m = v;
  }
  // A smallest total of 0.05 gives 0.06; with none below 1 the cap of 0.101 applies. A maximum
  // already below that becomes the floor, so zooming in never raises it.
  double floor = std::min(1.2 * m, 0.101);
  if (g_ChartYMax < floor) floor = g_ChartYMax;
  return floor;
}

void KeepChartNeutronAxis(double oldMax, double newMax) {
  // Gamma maximum 100 with factor 4 means a neutron maximum of 25; when gamma goes to 50 the
  // factor becomes 2 and the 25 stays. An old maximum of 0 leaves the factor alone, avoiding a
  // division by zero.
  if (oldMax != 0.0) g_ChartNeutronScale = g_ChartNeutronScale * newMax / oldMax;
  if (NeutronFile()) g_ChartNeutronScale = 1.0;
}

void ChartGammaBarScroll(int code, int position, int64_t nowMs, const ChartLook& look) {
  ChartYDrag& drag = g_ChartYDrag;
  if (DragEnd(code, position)) {
    // The maximum shown during the drag becomes the chart's own only here.
    if (drag.active == 1) {
      g_ChartYMax = drag.maxShown;
      g_ChartYMin = 0.0;
      drag.active = 0;
    }
    return;
  }
  switch (code) {
    case kScrollLineDown:
      GammaOut(1.2);
      break;
    case kScrollLineUp:
      g_ChartYMin = 0.0;
      GammaIn(1.2);
      break;
    case kScrollPageDown:
      GammaOut(2.0);
      break;
    case kScrollPageUp:
      GammaIn(2.0);
      break;
    case kScrollThumbTrack: {
      if (MiddleTwice(position, nowMs)) {
        AutoscaleGammaY(g_ChartXMin, g_ChartXMax, look);
        break;
      }
      const double k = ThumbFactor(position, 1.5);
      // Captured on the first event of a drag. Later events work from this factor and the
      // unchanged g_ChartYMax, so the zoom follows the thumb's position instead of compounding
      // with every event.
      if (drag.active == 0) {
        drag.savedScale = g_ChartNeutronScale;
        drag.floor = ChartZoomFloor();
      }
      drag.active = 1;
      drag.minShown = 0.0;
      drag.maxShown = std::clamp(g_ChartYMax / k, drag.floor, kChartYMaxLimit);
      g_ChartNeutronScale = NeutronFile() ? 1.0 : drag.savedScale * drag.maxShown / g_ChartYMax;
      ShowYWindow(0.0, drag.maxShown);
      // Returns past the closing ShowYWindow(), which would put g_ChartYMax back on screen in
      // place of the dragged maximum.
      return;
    }
    default:
      return;
  }
  ShowYWindow();
}

void ChartNeutronBarScroll(int code, int position, int64_t nowMs, const ChartLook& look) {
  ChartYDrag& drag = g_ChartYDrag;
  const bool neutronFile = NeutronFile();
  if (DragEnd(code, position)) {
    // Only neutron files have a maximum to store, because for others the drag changes just the
    // factor, which is already in place.
    if (neutronFile && drag.active == 1) {
      g_ChartYMax = drag.maxShown;
      g_ChartYMin = 0.0;
    }
    drag.active = 0;
    return;
  }
  // Neutron files draw their counts on the gamma axis: the bar zooms that.
  static constexpr double kScaleBy[4] = {1.25, 0.8, 2.0, 0.5};   // line up, line down, page up, page down
  // Both tables are indexed by the scroll code itself, so the four codes must stay 0 to 3 in this
  // order. A larger factor lowers the neutron maximum, which is why line up raises one table's
  // value and lowers the other's.
  static constexpr double kMaxBy[4] = {0.8, 1.22, 0.5, 2.0};
  if (code >= kScrollLineUp && code <= kScrollPageDown) {
    if (neutronFile) {
      g_ChartYMax = std::clamp(g_ChartYMax * kMaxBy[code], kNeutronMaxFloor, kChartYMaxLimit);
      g_ChartNeutronScale = 1.0;
    } else {
      g_ChartNeutronScale = LimitNeutronScale(g_ChartNeutronScale * kScaleBy[code]);
    }
    ShowYWindow();
    return;
  }
  if (code != kScrollThumbTrack) return;
  if (MiddleTwice(position, nowMs)) {
    if (AnyChartNeutronSelected()) AutoscaleNeutronY(g_ChartXMin, g_ChartXMax, look);
    if (neutronFile) g_ChartNeutronScale = 1.0;
    ShowYWindow();
    return;
  }
  const double k = ThumbFactor(position, 2.0);
  drag.maxShown = std::clamp(g_ChartYMax / k, kNeutronMaxFloor, kChartYMaxLimit);
  if (drag.active == 0) drag.savedScale = g_ChartNeutronScale;
  drag.active = 1;
  if (neutronFile) {
    g_ChartNeutronScale = 1.0;
    ShowYWindow(0.0, drag.maxShown);
  } else {
    // Scaled from the factor saved at the start of the drag, so repeated events do not build on
    // each other.
    g_ChartNeutronScale = LimitNeutronScale(drag.savedScale * k);
    ShowYWindow();
  }
}

void ChartWheel(int delta) {
  if (delta == 0) return;
  const double old = g_ChartYMax;
  // Only the sign of delta counts. A window of 0 to 100 goes to 120 or 80, and since the step
  // follows the current window, going back from 120 gives 96.
  const double fifth = (g_ChartYMax - g_ChartYMin) / 5.0;
  if (delta < 0) {
    g_ChartYMax = std::min(g_ChartYMax + fifth, kChartYMaxLimit);
  } else {
    const double floor = ChartZoomFloor();
    g_ChartYMax = std::max(g_ChartYMax - fifth, floor);
  }
  KeepChartNeutronAxis(old, g_ChartYMax);
  ShowYWindow();
}

void ChartZoomBothIn() {
  const double kept = g_ChartNeutronScale;
  // The factor rises by 1.2 to shrink the neutron axis, then follows the gamma maximum below: 120
  // with factor 2 (neutron 60) becomes 100 with factor 2 (neutron 50).
  double scale = g_ChartNeutronScale * 1.2;
  if (g_ChartYMax / scale < kNeutronMaxFloor) scale = g_ChartYMax / kNeutronMaxFloor;
  const double floor = ChartZoomFloor();
  g_ChartYMin = 0.0;
  const double old = g_ChartYMax;
  g_ChartYMax /= 1.2;
  // With gamma stopped at its floor the original factor is used, so the neutron axis keeps its
  // span instead of zooming alone.
  if (floor > g_ChartYMax) {
    g_ChartYMax = floor;
    scale = kept;
  }
  g_ChartNeutronScale = NeutronFile() || old == 0.0 ? 1.0 : scale * g_ChartYMax / old;
  if (NeutronFile()) g_ChartNeutronScale = 1.0;
  ShowYWindow();
}

void ChartZoomBothOut() {
  double scale = g_ChartNeutronScale / 1.2;
  // Tested against the old maximum because the later rescaling keeps the neutron span. If gamma is
  // already at its limit, only the neutron axis grows.
  if (g_ChartYMax / scale > kChartYMaxLimit) scale = g_ChartYMax / kChartYMaxLimit;
  const double old = g_ChartYMax;
  g_ChartYMax = std::min(g_ChartYMax * 1.2, kChartYMaxLimit);
  g_ChartNeutronScale = NeutronFile() || old == 0.0 ? 1.0 : scale * g_ChartYMax / old;
  ShowYWindow();
}

ChartKeyAction ChartKeyFor(char c, bool fullView) {
  switch (c) {
    case '[':
    case '\\':
      return ChartKeyAction::ZoomIn;
    case ']':
    case '^':
      return ChartKeyAction::ZoomOut;
    // With the whole axis shown there is nothing to page through, so these two characters step to
    // the previous or next item instead.
    case '<':
      return fullView ? ChartKeyAction::Previous : ChartKeyAction::PageLater;
    case '>':
      return fullView ? ChartKeyAction::Next : ChartKeyAction::PageEarlier;
    case '=':
      return ChartKeyAction::Previous;
    case '?':
      return ChartKeyAction::Next;
    case 'H':
      return ChartKeyAction::Home;
    case 'I':
      return ChartKeyAction::End;
    default:
      return c >= '0' && c <= '9' ? ChartKeyAction::Beep : ChartKeyAction::None;
  }
}

// Exact comparison works because a window reaching the ends is assigned these same values; one
// that is off by rounding counts as partial.
bool ChartFullView() { return g_ChartXMin == FirstX() && g_ChartXMax == LastX(); }

void ChartPage(bool later, const ChartLook& look) {
  const double width = g_ChartXMax - g_ChartXMin;
  const double by = later ? 1.0 : -1.0;
  g_ChartXMin += by;
  g_ChartXMax += by;
  // Pushed back with its width kept: 10 to 30 moved later with the last X at 30.5 becomes 10.5 to
  // 30.5.
  if (g_ChartXMax > LastX()) {
    g_ChartXMax = LastX();
    g_ChartXMin = g_ChartXMax - width;
  }
  if (!later && g_ChartXMin < FirstX()) {
    g_ChartXMin = FirstX();
    g_ChartXMax = g_ChartXMin + width;
  }
  // Paging only ever grows the axes, so the curves do not jump up and down while the user pages.
  const double keptMax = g_ChartYMax, keptScale = g_ChartNeutronScale;
  AutoscaleGammaY(g_ChartXMin, g_ChartXMax, look);
  // Maximum and factor are restored together, since the neutron axis depends on both.
  if (keptMax > g_ChartYMax) {
    g_ChartYMax = keptMax;
    g_ChartNeutronScale = keptScale;
  }
  const double scale = g_ChartNeutronScale;
  AutoscaleNeutronY(g_ChartXMin, g_ChartXMax, look);
  // A smaller factor means a taller neutron axis, so keeping the smaller one stops that axis from
  // shrinking.
  if (scale < g_ChartNeutronScale) g_ChartNeutronScale = scale;
  SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
  SetChartXRange(g_ChartXMin, g_ChartXMax);
  const double cmd[1] = {CHART_PLOT};
  AplotChartCommand(cmd);
}

// Sets the X range but, unlike ChartPage, neither autoscales nor issues the plot command.
void ChartJumpToEnd(bool toEnd) {
  const double width = g_ChartXMax - g_ChartXMin;
  if (toEnd) {
    g_ChartXMax = LastX();
    g_ChartXMin = g_ChartXMax - width;
  } else {
    g_ChartXMin = FirstX();
    g_ChartXMax = g_ChartXMin + width;
  }
  SetChartXRange(g_ChartXMin, g_ChartXMax);
}
