// What the rest of the program calls of the plot view: redraws, the status line, the Y autoscale,
// the line markers and the mouse's pending user line.  The plot engine and view fill these; until
// then the functions draw nothing.
#pragma once

#include <string>

#include "platform/Canvas.h"

// Line markers the plot shows (found peaks, user lines, calibration lines, library lines), in
// energy order: the first g_LineMarkerCount entries count.
inline constexpr int kLineMarkerCapacity = 1000;
extern int g_LineMarkerCount;
// For kinds 4 and up, the marker's channel.
extern double g_LineMarkerPositions[kLineMarkerCapacity];
// 4 found peak, 5 user line, 6 calibration line; lower kinds are library lines.
extern int g_LineMarkerKinds[kLineMarkerCapacity];

// The marker under the pointer, -1 for none, and whether its highlight is drawn.
extern int g_HighlightedMarker;
extern int g_MarkerHighlightShown;

// Channel of the found or calibration line that a confirmed user line becomes a calibration point
// for; 0 for none.  The left release sets it with the user line it drops.
extern double g_PendingUserLineChannel;

// 1 around a redraw that keeps the peak labels where the last full layout put them (an autoscale
// or a scroll step).
extern int g_ReuseLabelLayout;

// User peak labels on the primary spectrum.
extern int g_PeakLabelCount;

// The grey pen of the cursor line, made on the first tick.
extern platform::Pen g_CursorLinePen;

// Fits the Y window to the counts in the X window; mode 1 leaves out 1/20 of it on each side.
void AutoscalePlotY(int mode);
// Redraws the whole plot off screen and shows it.
void RedrawPlot();
// Draws `text` as the plot's status line and shows the plot.
void ShowPlotStatusText(const std::string& text);
// Collects the line markers from the found peaks, user and calibration lines and libraries.
void UpdatePlotLineMarkers();
// Forgets the click that armed the user-line question, so a late double-click no longer takes
// the line back.
void ClearUserLineClickGuard();
