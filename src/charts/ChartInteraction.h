// The arithmetic of working the count-rate chart by hand: what a mouse drag or click does to the
// X window, the Y zoom of the "G" and "N" scroll bars, the wheel and the arrow keys, and which
// action a character of the hidden key box stands for.  The window's event handlers (charts/ui/)
// drive these with pixels, scroll codes and times; nothing here draws except through the chart
// engine's wrappers.
#pragma once

#include <cstdint>
#include <string>

#include "charts/ChartEngine.h"
#include "platform/HostServices.h"

// ---- Mouse ---------------------------------------------------------------------------------------

// The X value under client x for the chart box.
double ChartXAtPixel(int x, const platform::Rect& box);

// What releasing a left drag of d pixels will do, as the notice shown while dragging says it.
std::string ChartDragNotice(int d);

enum class ChartDragAction { None, Zoom, Redraw, Pick };
struct ChartDragResult {
  ChartDragAction action = ChartDragAction::None;
  double from = 0.0, to = 0.0;  // the X window of a zoom
  int firstSample = 0, lastSample = 0;  // the sample elements of a zoom out
};
// The left drag from client x `startX` released at (x, y): a long drag to the left shows the
// whole axis, a short one doubles the window around the release point (never reaching outside
// the samples), a drag to the right zooms into the range dragged over, a click (3 pixels or
// less) inside the box picks the sample under it.
ChartDragResult ChartDragRelease(int startX, int x, int y, const platform::Rect& box);

// Click mode: a quarter in on each side around c (false, unchanged, when the window would get
// narrower than 2); `clampToFirst` raises the start to the first sample's X.
bool ChartClickZoomIn(double c, bool clampToFirst);
// Click mode, right click: out around c, never beyond the samples.
void ChartClickZoomOut(double c);

// The X window a right-button pan started at client x `startX` reaches with the pointer at x,
// kept inside the samples and as wide as the window shown.
struct ChartXWindow {
  double min = 0.0, max = 0.0;
};
ChartXWindow ChartPanWindow(int startX, int x, const platform::Rect& box);

// ---- Y axes --------------------------------------------------------------------------------------

// Any of neutron detectors 1 to 50 is in the chart's totals.
bool AnyChartNeutronSelected();

// The smallest gamma maximum zooming in may reach: 1.2 x the smallest positive total below 1
// (1 when none), at most 0.101, and never above the maximum shown now.
double ChartZoomFloor();
// After the gamma maximum changed from `oldMax` to `newMax`: the neutron factor follows so that
// the neutron axis keeps its span (held at 1 for neutron files).
void KeepChartNeutronAxis(double oldMax, double newMax);

// Scroll codes of the Y bars are those of plot/PlotScrollBars.h; a code other than the four
// line and page codes and the thumb track, with position 0, ends a thumb drag.  `nowMs` is the
// event's time: two thumb events at the middle less than 0.65 s apart autoscale the axis.
inline constexpr int kChartScrollMiddle = 190;
void ChartGammaBarScroll(int code, int position, int64_t nowMs, const ChartLook& look);
void ChartNeutronBarScroll(int code, int position, int64_t nowMs, const ChartLook& look);
// The wheel: the gamma maximum a fifth of the window up (delta < 0) or down (delta > 0).
void ChartWheel(int delta);
// Up and Down: both axes in or out by 1.2.
void ChartZoomBothIn();
void ChartZoomBothOut();

// ---- Keys ----------------------------------------------------------------------------------------

enum class ChartKeyAction { None, ZoomIn, ZoomOut, Previous, Next, PageEarlier, PageLater, Home, End, Beep };
// The action of a key-box character, given whether the whole sample axis is shown.
ChartKeyAction ChartKeyFor(char c, bool fullView);
// The whole sample axis is shown (from element 0 of the sample X values to element N).
bool ChartFullView();
// Moves the X window one X unit towards later (`later`) or earlier samples, keeping its width
// and stopping at the ends, then autoscales without lowering either axis and plots.
void ChartPage(bool later, const ChartLook& look);
// The window moved to the start (`toEnd` false) or the end of the axis, keeping its width.
void ChartJumpToEnd(bool toEnd);
