// The visible window of the plot and the ways of moving it that are not mouse gestures inside the
// plot box: full zoom-out, the vertical autoscale, the animated move between windows, and the
// horizontal scroll bar that follows the window.  The window is g_PlotXMin .. g_PlotXMax and
// g_PlotYMin .. g_PlotYMax with g_PlotLogY (plot/PlotStore.h).
#pragma once

#include <cstdint>
#include <functional>

// The millisecond clock the animations pace their frames by (the platform's steady clock unless a
// test puts its own in; an empty function puts the platform's back).
int64_t PlotClockMs();
void SetPlotClock(std::function<int64_t()> clock);

// The full-scale end of the X axis for the scroll bar: the last channel's energy (the upper edge
// of the last bar with bar display, the highest energy reached when the calibration turns back),
// or the second spectrum's end when it lies further; 3000 when that end is 0 or less.
double ScrollFullScale();
// The end Zoom Out Full goes to: as ScrollFullScale, but the upper edge of the last channel's step
// in histogram mode or for a neutron file; 3000 when 0 or less.
double ZoomOutEnd();

// Command 32778 and the Full Zoom Out button: the whole spectrum, animated when g_AnimateChanges
// is 1; records undo action 7.
void ZoomOutFull();
// Measures the counts inside the X window and sets g_PlotYMin, g_PlotYMax with margins; applies
// them to the axis in measure mode 0 (g_YRangeMeasureMode).
void ComputeVisibleYRange();
// Animated vertical autoscale: mode 0 fits the data now, mode 1 (after scrolling or dragging, only
// while g_AutoscaleAfterDrag is 1) only widens the window and leaves out 1/20 of the X window on
// each side.  g_AutoscaleChangedY tells whether the window changed.
void AutoscalePlotY(int mode);
// Animated move of the window to [x1, x2] in 9 frames at least 30 ms apart (when g_AnimationOn);
// mode 0 autoscales Y over the new X window, mode 1 goes to [y1, y2].  Records no undo step and
// leaves the scroll bar to the caller.
void ZoomPlotTo(int mode, double x1, double x2, double y1, double y2);
// The horizontal bar's page and position from the window.
void UpdateXScrollBar();
// Hot key Control+Shift+L: switches Auto Zoom Out off or on and says so.
void ToggleAutoZoomOut();

// Re-plots both traces for the current windows and calibrations, the second first; the engine keeps
// their values and the second spectrum's multiplier and offsets.  With `primaryOnlyWhenLoaded` the
// primary is re-plotted (and the plot redrawn) only while the engine holds one.
void ReplotTraces(bool primaryOnlyWhenLoaded = false);

// Frame i (1 .. 9) of the move from [a0, b0] to [a1, b1]: the target's ends slide linearly from
// where they stood in the old view to the edges of the plot.  Returns the frame's interval.
struct ViewInterval {
  double low = 0.0, high = 0.0;
};
ViewInterval AnimationFrame(double a0, double b0, double a1, double b1, int frame);
