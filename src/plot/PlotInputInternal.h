// Helpers shared by the plot's mouse, key and scroll-bar handlers.  Not for the rest of the
// program.
#pragma once

#include <string>

#include "app/Undo.h"
#include "plot/PlotMouse.h"

namespace plotinput {

// Elements of g_UndoGestureFlags (app/Undo.h) that the plot's continuous gestures use.
inline constexpr int kGestureMagnifier = 0;
inline constexpr int kGesturePan = 1;
inline constexpr int kGestureYZoomBar = 2;
inline constexpr int kGestureWheel = 3;
inline constexpr int kGestureKeyYUp = 4;
inline constexpr int kGestureKeyYDown = 5;
inline constexpr int kGestureSecondOffsetBar = 8;
inline constexpr int kGestureXScroll = 9;
inline constexpr int kGestureKeyMarker = 10;

// Records `action` unless another operation suppresses undo steps; true when it recorded.
bool RecordUnlessBusy(int action);
// Records `action` once per run of one continuous gesture (its flag), whatever g_Busy says.
void RecordOncePerRun(int gesture, int action);

void Command(double code);
void DrawPlot();                                   // APLOT_DRAW
void DrawPlotKeepingLabels();                      // APLOT_DRAW inside g_ReuseLabelLayout
void StatusText(const std::string& text);          // APLOT_STATUS_TEXT without the show
bool Histogram();                                  // histogram steps or a neutron file
int PlotBottom();                                  // bottom of the plot with the sigma strip
bool InsidePlot(int x, int y);
double PixelSpan();                                // right - left of the plot box, never 0
double XPerPixel();
void SetCursor(int cursor);
// Shows the cursor of the plot's current mode again (g_PlotCursor), after the peak search's wait
// cursor: the peaks library's RestorePlotCursor slot.
void ShowModeCursor();
int MagnifierCursor();
int HandCursor();
void SetCapture(bool captured);
void FocusPlotKeys();                              // when a spectrum is loaded
bool MouseBlocked();
// The right end of one spectrum of n channels by the wrap scan of the zoom-out (second = the
// second spectrum's conversion and flags).
double WrapScanEnd(bool second);
// The right end R of the keys and the magnifier: the primary's last channel (bar display: its
// upper edge; the wrap energy when it wraps), raised to the second spectrum's by `secondFactor`
// times its end when a second spectrum is held and that is larger (0: ignore it).
double SpectrumRightEnd(double secondFactor);
// Deletes user peak label i (later labels move down, the freed slot emptied) and lays the labels
// out again.
void RemovePeakLabel(int i);
// Deletes ROI number `roi` (1-based) from the table.
// Deletes found-peak entry i.
void RemoveFoundPeak(int i);
// Appends a user line at `channel`; false when the list is full.
bool AppendUserLine(double channel);
// The found-peak index of line marker m, -1 when it has none.
int FoundPeakOfMarker(int m);
// Grey line at column x over the plot (and the sigma strip while shown), straight on the window.
void DrawPressLine(int x);
// RelinkLabelsToFit and AlignLinesToFit of the left release.
void RelinkLabelsToFit();
void AlignLinesToFit();
// The click of a left release (part of the release handling).
void LeftClick(int x, int y);
// The right-click actions of a right release less than 4 pixels from its press; true when the
// calibration-line case ended the handler.
bool RightClickActions(int x);
// Magnifier zoom-in step (double-click: needs a new width above 5).
void MagnifierZoomIn(int x, bool doubleClick);
void MagnifierZoomOut(int x);
// The read-out fields for X value xv (thousands separators in the counts: the move's form).
void WriteReadout(double xv, bool separators);
// The early-commit width of a new ROI being marked.
double EarlyCommitWidth(double middle);

}  // namespace plotinput
