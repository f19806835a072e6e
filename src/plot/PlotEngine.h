// The plot engine's command interface: one call, AplotCommand, takes a numbered command with its
// numeric arguments (cmd), bulk numbers (data) and texts (text); thin wrappers build the common
// calls.  The engine keeps its state in g_AplotState (plot/PlotStore.h), draws into off-screen
// pictures and copies them onto the window surface of the plot host (plot/PlotHost.h).
//
// Errors are told by message boxes without caption whose texts begin "APLOT ERROR:"; a refused
// command changes nothing.  Integer arguments are passed as doubles and truncated toward zero;
// arguments missing from a short array read as 0 (or an empty text).
#pragma once

#include <span>
#include <string>

// Command codes; codes are numbers compared as doubles.
inline constexpr double APLOT_INIT = -1;
inline constexpr double APLOT_AXIS_REDRAW = 0;  // axis engines only
inline constexpr double APLOT_PLOT_PRIMARY = 1;
inline constexpr double APLOT_LOAD_PRIMARY = 2;
inline constexpr double APLOT_SET_Y_AXIS = 3;  // axis engines only
inline constexpr double APLOT_LOAD_SECOND = 4;
inline constexpr double APLOT_PLOT_SECOND = 5;
inline constexpr double APLOT_RESCALE_Y = 10;
inline constexpr double APLOT_SET_LEGEND = 12;
inline constexpr double APLOT_SET_X_RANGE = 13;
inline constexpr double APLOT_SET_LINE_MARKERS = 15;
inline constexpr double APLOT_SET_COLORS = 16;
inline constexpr double APLOT_CLEAR_PRIMARY = 17;
inline constexpr double APLOT_CLEAR_SECOND = 18;
inline constexpr double APLOT_DRAW = 19;
inline constexpr double APLOT_SHOW = 20;
inline constexpr double APLOT_SHADE_DRAG_RANGE = 21;
inline constexpr double APLOT_COMMIT_ROI = 22;
inline constexpr double APLOT_SET_Y_RANGE = 25;
inline constexpr double APLOT_DRAW_ROI_INFO = 28;
inline constexpr double APLOT_ERASE_ROI_RANGE = 31;
inline constexpr double APLOT_STATUS_TEXT = 33;
inline constexpr double APLOT_DRAW_PEAK_FIT = 40;
inline constexpr double APLOT_LAYOUT_PEAK_LABELS = 101;
inline constexpr double APLOT_LAYOUT_SECOND_LABELS = 102;

// Works one command through the engine (user-interface thread only).
void AplotCommand(std::span<const double> cmd, std::span<const double> data = {},
                  std::span<const std::string> text = {});

// The X window [xmin, xmax]: refused with "APLOT ERROR:  X-axis width is zero or negative" when
// xmax <= xmin; otherwise the X-axis engine draws the axis and hands the window to the engine.
void SetPlotXRange(double xmin, double xmax);
// The Y window: refused with "APLOT ERROR:  Y-axis height is zero or negative" when ymax <= ymin;
// the top is capped at 1e12.  logY 1 = logarithmic.
void SetPlotYRange(double ymin, double ymax, int logY);
// Copies the picture to the window (APLOT_SHOW).
void ShowPlot();
// Draws the whole plot and shows it (APLOT_DRAW).
void RedrawPlot();
// Shows the picture, replays both axes and puts the active tab page back on top.
void RedrawPlotWithAxes();
// Draws `text` as the status line and shows the plot.
void ShowPlotStatusText(const std::string& text);

// The record the data wrappers take: [0] mode (0 clear, 1 load, 2 re-plot), [1] value count,
// [2] .. [5] passed on unread.
inline constexpr int kPlotDataRecordSize = 6;
// Mode 1 loads `values` (value i = channel i) as the primary spectrum: more than 32,900 values
// are cut to 32,900 after a message (and record[1] says so); fewer than 2, or a calibration with no
// positive gain or higher term, are refused with a message.  Mode 2 recomputes the points, mode 0
// forgets the values.
void SetPrimaryPlotData(std::span<double> record, std::span<const double> values = {});
// The same for the second spectrum; modes 0 and 1 also reset its display transform, mode 1 draws
// afterwards and mode 2 computes points only (the caller redraws).
void SetSecondPlotData(std::span<double> record, std::span<const double> values = {});
// Recomputes the Y pixels of both traces after a Y-window change, then draws and shows.
void RescalePlotY();

// Sorts the markers by energy (channels of kinds 4 and up are converted) and hands them to the
// engine, which draws and shows.  At most 999 are kept.
void SetPlotLineMarkers(int count, std::span<const double> positions, std::span<const int> categories,
                        std::span<const std::string> texts1, std::span<const std::string> texts2,
                        std::span<const int> kinds, std::span<const int> sources,
                        std::span<const int> searchPeaks);
