/*
 * Moves the visible window of the plot and fits its vertical range to the counts.
 * ComputeVisibleYRange measures the channels inside the X window and adds margins; AutoscalePlotY
 * and ZoomPlotTo call it for their target and then step towards it frame by frame. The window
 * lives in global variables that the measuring and replotting read, so the movers set them to a
 * trial window for a while and must put them back. g_YRangeMeasureMode tells the measuring who is
 * asking and has to return to 0 afterwards. ZoomOutFull builds on these and then brings the scroll
 * bar into line.
 */
#include "plot/PlotView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/MainState.h"
#include "app/Settings.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

using plotdetail::TruncToInt;

namespace {

std::function<int64_t()> g_plotClock;

// AnimationFrame divides by 10, so frame 9 stands at nine tenths of the way and the callers set
// the exact end themselves.
constexpr int kAnimationFrames = 9;
constexpr int64_t kFrameSpacingMs = 30;
// What a full-scale end of 0 or less (or not a number) is replaced by.
constexpr double kFallbackFullScale = 3000.0;

double OrFallback(double end) { return end > 0 ? end : kFallbackFullScale; }

bool Histogram() { return g_HistogramMode == 1 || g_NeutronFileLoaded == 1; }

// Floors the window's bottom: 0 on a linear axis, 0.4 on a logarithmic one.
double FloorBottom(double bottom) {
  // A logarithmic axis has no place for 0 or less, and YFrame takes log10 of the bottom.
  if (g_PlotLogY == 1) return bottom < 0.4 ? 0.4 : bottom;
  return bottom < 0 ? 0 : bottom;
}


// Waits, without running anything else, until 30 ms have passed since the previous frame began.
class FramePacer {
 public:
  // The first frame starts at once. The time spent drawing counts towards the 30 ms: after 12 ms
  // of drawing, 18 are left to wait. The wait is a busy loop, so a clock given to SetPlotClock
  // must advance or it never ends.
  void NextFrame() {
    if (started_) {
      while (PlotClockMs() - frameStart_ < kFrameSpacingMs) {
      }
    }
    started_ = true;
    frameStart_ = PlotClockMs();
  }

 private:
  bool started_ = false;
  int64_t frameStart_ = 0;
};

// A frame of the Y window: interpolated on log10 of its ends on a logarithmic axis.
ViewInterval YFrame(double bottom0, double top0, double bottom1, double top1, int frame) {
  // On a logarithmic axis all four ends must be above 0; the callers floor the bottoms beforehand.
  if (g_PlotLogY != 1) return AnimationFrame(bottom0, top0, bottom1, top1, frame);
  const ViewInterval logs = AnimationFrame(std::log10(bottom0), std::log10(top0), std::log10(bottom1),
                                           std::log10(top1), frame);
  return ViewInterval{std::pow(10.0, logs.low), std::pow(10.0, logs.high)};
}

// The largest and smallest count of the channels shown, with the second spectrum and the
// identification overlay taken in; returns the bottom before any margin.
void MeasureCounts(double& bottom, double& top) {
  // One below the capacity, because channel c is read from index c + 1.
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  const bool histogram = Histogram();
  // A histogram step reaches half a channel to either side of its channel. A window starting at
  // channel 10.7 therefore begins with channel 11 in a histogram and with channel 10 otherwise.
  int c0 = TruncToInt(EnergyToChannel(g_PlotXMin) + (histogram ? 0.5 : 0.0));
  if (c0 < 0) c0 = 0;
  int c1 = TruncToInt(EnergyToChannel(g_PlotXMax) + (histogram ? 1.501 : 1.001));
  if (c1 > n) c1 = n;
  const bool wholeSpectrum = g_PlotXMin == 0 && c1 >= n;
  for (int c = c0; c < c1; ++c) {
    const double v = g_PrimaryCounts[c + 1];
    if (v > top) top = v;
    if (v < bottom) bottom = v;
  }
  // The caller starts bottom at 1e8, so finding that value here means no channel lowered it. The
  // axis then starts at 0, as it does for the whole spectrum and for bars.
  if (wholeSpectrum || bottom == 1e8 || g_PrimaryBarDisplay == 1 || top < bottom) bottom = 0;
  if (g_IdOverlayOn == 1) {
    const int tops = std::clamp(g_IdOverlayLineTops.count, 0, kIdOverlayLineTopCapacity);
    for (int i = 0; i < tops; ++i) {
      const double channel = g_IdOverlayLineTops.channels[i];
      // Overlay lines can raise the top but never lower the bottom.
      if (channel > c0 && channel < c1 && g_IdOverlayLineTops.tops[i] > top) top = g_IdOverlayLineTops.tops[i];
    }
  }
  if (g_PlotSecondLoaded == 1) {
    const int n2 = std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity);
    // The log shift works as a factor on the counts: a shift of 1 multiplies them by 10. A linear
    // axis uses the added offset instead.
    const double logFactor = std::pow(10.0, g_SecondLogShift);
    for (int c = 0; c < n2; ++c) {
      const double e = SecondChannelToEnergy(c);
      if (!(e > g_PlotXMin && e < g_PlotXMax)) continue;
      const double count = g_SecondCounts[c];
      const double v = g_PlotLogY == 1 ? count * g_SecondMultiplier * logFactor
                                       : count * g_SecondMultiplier + g_SecondOffset;
      if (v > top) top = v;
      if (v < bottom) bottom = v;
    }
  }
  // A negative offset of the second spectrum can pull the bottom below 0.
  if (bottom < 0) bottom = 0;
}

}  // namespace

void ReplotTraces(bool primaryOnlyWhenLoaded) {
  double record[kPlotDataRecordSize] = {2};
  if (g_PlotSecondLoaded == 1) SetSecondPlotData(record);
  if (!primaryOnlyWhenLoaded || g_PlotPrimaryLoaded == 1) SetPrimaryPlotData(record);
}

int64_t PlotClockMs() { return g_plotClock ? g_plotClock() : platform::NowMs(); }

void SetPlotClock(std::function<int64_t()> clock) { g_plotClock = std::move(clock); }

ViewInterval AnimationFrame(double a0, double b0, double a1, double b1, int frame) {
  // Example: from 0..1000 to 400..600 at frame 5. The target's ends stand at 0.4 and 0.6 of the
  // old view and have slid to 0.2 and 0.8, so the view is 200 / 0.6 = 333.3 wide and runs from
  // 333.3 to 666.7. The old interval must not be empty, as its width is a divisor.
  const double r = frame / 10.0;
  const double t = (b1 - a0) / (b0 - a0);
  const double u = (a1 - a0) / (b0 - a0);
  const double t1 = t + (1 - t) * r;
  const double u1 = u - u * r;
  const double k = (b1 - a1) / (t1 - u1);
  return ViewInterval{a1 - k * u1, b1 + k * (1 - t1)};
}

double ScrollFullScale() {
  const int n = g_PrimaryChannelCount;
  double end = g_PrimaryBarDisplay == 1 ? ChannelToEnergy(n) : ChannelToEnergy(n - 1);
  // When the calibration turns back, the last channel no longer has the highest energy, so this
  // replaces the end found above.
  if (g_PrimaryWraps == 1) end = g_PrimaryWrapEnergy;
  if (g_PlotSecondLoaded == 1) {
    double second = SecondChannelToEnergy(g_SecondChannelCount - 1);
    if (g_SecondWraps == 1) second = g_SecondWrapEnergy;
    end = std::max(end, second);
  }
  return OrFallback(end);
}

double ZoomOutEnd() {
  const int n = g_PrimaryChannelCount;
  double end = ChannelToEnergy(Histogram() ? n - 0.5 : n - 1.0);
  // The order sets the priority: bar display overrides the half step of a histogram, and a
  // calibration that turns back overrides both.
  if (g_PrimaryBarDisplay == 1) end = ChannelToEnergy(n);
  if (g_PrimaryWraps == 1) end = g_PrimaryWrapEnergy;
  if (g_PlotSecondLoaded == 1) {
    const int n2 = g_SecondChannelCount;
    // Unlike the primary, the second spectrum gets no half step while a neutron file is loaded.
    double second = SecondChannelToEnergy(g_HistogramMode == 1 && g_NeutronFileLoaded == 0 ? n2 - 0.5 : n2 - 1.0);
    if (g_SecondWraps == 1) second = g_SecondWrapEnergy;
    end = std::max(end, second);
  }
  return OrFallback(end);
}

void ComputeVisibleYRange() {
  double bottom = 0.0, top = 6.0;
  if (g_SpectrumLoaded == 0 && g_IdOverlayOn == 0) {
    top = 10.01;
  } else {
    // The value MeasureCounts recognises as "nothing measured". The top starts at 6, so low counts
    // do not shrink the range further.
    bottom = 1e8;
    MeasureCounts(bottom, top);
    const double dataBottom = bottom;
    // Mode 1, the widening autoscale, gets no margin below the data.
    const bool margin = g_YRangeMeasureMode == 0 || g_YRangeMeasureMode == 2;
    const bool labels = g_PrimaryLabelsShown == 1 || g_SecondLabelsShown == 1;
    // Room for two label rows, as a share of the picture's height.
    const double labelShare = g_PlotImageBottom > 0 ? 2.0 * g_PeakLabelTextHeight / g_PlotImageBottom : 0.0;
    if (g_PlotLogY != 1) {
      const double h = top - bottom;
      // Counts from 100 to 200 give a bottom of 80 and a top of 200 + 0.11 * 120 + 1 = 214.2.
      if (margin) bottom -= 0.2 * h;
      top = top + 0.11 * (top - bottom) + 1;
      if (top < 8.01) top = 8.01;
      if (bottom < 0) bottom = 0;
      if (labels) {
        const double d = (top - bottom) * labelShare;
        top += d;
        // Raising the bottom as well keeps the scale and shifts the data down to make room for the
        // labels. It is skipped if the smallest count would be cut off.
        if (bottom + d < dataBottom) bottom += d;
      }
    } else {
      if (bottom < 0.4) bottom = 0.4;
      const double h = std::log10(top + 1) - std::log10(bottom);
      if (margin) bottom = std::pow(10.0, std::log10(bottom) - 0.2 * h);
      // The margin may have taken the bottom below the floor again.
      if (bottom < 0.4) bottom = 0.4;
      // The same margins as on a linear axis, taken as shares of the height in decades.
      top = std::pow(10.0, std::log10(top + 1) + 0.11 * (std::log10(top + 1) - std::log10(bottom)));
      if (top < 10.01) top = 10.01;
      if (labels) {
        const double d = (std::log10(top) - std::log10(bottom)) * labelShare;
        top = std::pow(10.0, std::log10(top) + d);
        const double raised = std::pow(10.0, std::log10(bottom) + d);
        if (raised < dataBottom) bottom = raised;
      }
    }
  }
  g_PlotYMin = bottom;
  g_PlotYMax = top;
  // Modes 1 and 2 are trial measurements for AutoscalePlotY and ZoomPlotTo, which send the range
  // to the axis themselves.
  if (g_YRangeMeasureMode == 0) SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
}

void AutoscalePlotY(int mode) {
  if (mode != 0 && g_AutoscaleAfterDrag == 0) return;
  // Must come before the old range is saved, since the frames start from it.
  g_PlotYMin = FloorBottom(g_PlotYMin);
  const double oldBottom = g_PlotYMin, oldTop = g_PlotYMax;
  if (mode == 0) {
    ComputeVisibleYRange();
  } else {
    // Only widens, and leaves out the outer twentieth at each side (the left one only when
    // channel 1 lies left of the window).
    const double e1 = ChannelToEnergy(1);
    // A window of 100..2100 is measured over 200..2000 when channel 1 lies below 100, so peaks
    // just coming in at the edges do not change the scale yet.
    const double s = (g_PlotXMax - g_PlotXMin) / 20;
    const double keepMin = g_PlotXMin, keepMax = g_PlotXMax;
    if (e1 < g_PlotXMin) g_PlotXMin += s;
    g_PlotXMax -= s;
    g_YRangeMeasureMode = 1;
    ComputeVisibleYRange();
    g_YRangeMeasureMode = 0;
    g_PlotYMin = FloorBottom(g_PlotYMin);
    g_PlotXMin = keepMin;
    g_PlotXMax = keepMax;
    // Taking the outer of the old and measured ends is what makes this mode widen and never
    // narrow.
    g_PlotYMin = std::min(g_PlotYMin, oldBottom);
    g_PlotYMax = std::max(g_PlotYMax, oldTop);
  }
  const double newBottom = g_PlotYMin, newTop = g_PlotYMax;
  FramePacer pacer;
  for (int frame = 1; frame <= kAnimationFrames; ++frame) {
    pacer.NextFrame();
    const ViewInterval y = YFrame(oldBottom, oldTop, newBottom, newTop, frame);
    SetPlotYRange(y.low, y.high, g_PlotLogY);
    RescalePlotY();
    GetPlotHost().Present(true);
  }
  g_AutoscaleChangedY = newBottom == oldBottom && newTop == oldTop ? 0 : 1;
  // The last frame stopped short of the target, so the exact range is set and rescaled here;
  // presenting it is left to the caller.
  g_PlotYMin = newBottom;
  g_PlotYMax = newTop;
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  RescalePlotY();
}

void ZoomPlotTo(int mode, double x1, double x2, double y1, double y2) {
  g_PlotYMin = FloorBottom(g_PlotYMin);
  y1 = FloorBottom(y1);
  const double oldX0 = g_PlotXMin, oldX1 = g_PlotXMax, oldY0 = g_PlotYMin, oldY1 = g_PlotYMax;
  double targetY0 = y1, targetY1 = y2;
  if (mode == 0) {
    // ComputeVisibleYRange reads the window from the globals, so the target is put there for the
    // measurement and the old one restored below. Mode 2 adds the margins without touching the
    // axis.
    g_PlotXMin = x1;
    g_PlotXMax = x2;
    g_YRangeMeasureMode = 2;
    ComputeVisibleYRange();
    g_YRangeMeasureMode = 0;
    targetY0 = FloorBottom(g_PlotYMin);
    targetY1 = g_PlotYMax;
  }
  g_PlotXMin = oldX0;
  g_PlotXMax = oldX1;
  const bool yChanges = !(targetY0 == oldY0 && targetY1 == oldY1);
  if (!yChanges && x1 == oldX0 && x2 == oldX1) return;
  if (g_AnimationOn != 0) {
    FramePacer pacer;
    for (int frame = 1; frame <= kAnimationFrames; ++frame) {
      pacer.NextFrame();
      const ViewInterval x = AnimationFrame(oldX0, oldX1, x1, x2, frame);
      // The globals follow the frames because the traces are replotted for the current window.
      g_PlotXMin = x.low;
      g_PlotXMax = x.high;
      SetPlotXRange(g_PlotXMin, g_PlotXMax);
      if (yChanges) {
        const ViewInterval y = YFrame(oldY0, oldY1, targetY0, targetY1, frame);
        g_PlotYMin = y.low;
        g_PlotYMax = y.high;
        SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
      }
      ReplotTraces();
      GetPlotHost().Present(true);
    }
  }
  // Reached with or without animation: it sets the exact target, which the last frame does not
  // quite reach.
  g_PlotXMin = x1;
  g_PlotXMax = x2;
  g_PlotYMin = targetY0;
  g_PlotYMax = targetY1;
  SetPlotXRange(x1, x2);
  if (yChanges) SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  ReplotTraces();
}

void ZoomOutFull() {
  // Recorded before the window changes, so that the step holds the old view.
  if (g_Busy != 1) RecordUndoStep(kUndoPlotWindow);
  const double end = ZoomOutEnd();
  if (g_AnimateChanges == 1) {
    // Mode 0 measures the Y range itself, so the two zeros at the end are not used as a target.
    ZoomPlotTo(0, 0, end, 0, 0);
  } else {
    g_PlotXMin = 0;
    g_PlotXMax = end;
    SetPlotXRange(0, end);
    ComputeVisibleYRange();
    ReplotTraces();
  }
  g_DragStartX = 0;
  UpdateXScrollBar();
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

void UpdateXScrollBar() {
  const double full = ScrollFullScale();
  g_PlotXFullMax = full;
  g_PlotXSpan = g_PlotXMax - g_PlotXMin;
  const int range = g_XScrollRange;
  // The page is the window's share of the full scale, but at least 1000. With a range of 32000, a
  // window of 500..1500 out of 3000 gives a page of 10666.
  g_XScrollPage = std::max(TruncToInt(range * g_PlotXSpan / full), 1000);
  // The position counts down as the window moves right: the same example gives 16000, a window
  // starting at 0 gives range less page, and one at the far end about 0.
  const int position = TruncToInt((range - g_XScrollPage) - g_PlotXMin / full * range);
  GetPlotHost().SetXScrollBar(g_XScrollPage, position);
}

void ToggleAutoZoomOut() {
  // The flag is negative, so 1 means that the feature is off; the message below reads the new
  // value.
  g_NoAutoZoomOut = g_NoAutoZoomOut == 0 ? 1 : 0;
  platform::Host().MessageBox(g_NoAutoZoomOut == 1 ? "\"Auto Zoom Out\" is now disabled."
                                                   : "\"Auto Zoom Out\" is now enabled.",
                              "Vantorel (Control-Shift  L)     ", platform::MB_OK | platform::MB_ICONINFORMATION);
}
