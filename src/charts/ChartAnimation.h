// The chart's two animated axis changes: nine intermediate frames at least 0.03 s apart, then the
// final one.  Each frame plots at once; the waits go through WaitTicks, which paints first.
#pragma once

#include <cstdint>
#include <functional>

#include "charts/ChartEngine.h"

// Milliseconds of a monotonic clock; tests give their own.
using ChartClock = std::function<int64_t()>;

// Zooms the X window to a .. b, rescaling both Y axes on the way (one jump when animation is off).
void AnimateZoomTo(double a, double b, const ChartLook& look, const ChartClock& clock = {});
// Rescales the Y axes for the X window shown; neither axis is ever lowered.
void AnimateAutoscale(const ChartLook& look, const ChartClock& clock = {});
// The whole sample axis, as one animated zoom.
void ShowAllChartSamples(const ChartLook& look, const ChartClock& clock = {});
