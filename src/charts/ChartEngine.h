// The count-rate chart's own plot engine: a command interpreter that owns an off-screen picture
// of the chart box (the gamma and neutron totals as steps over the displayed samples, occupancy
// and alarm bands, the marker, notices and legend) and two axis engines that draw ticks, labels
// and titles around the box straight onto the window's surface.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"

// Opcodes of the engine and the axis engines.
inline constexpr double CHART_INIT = -1;
inline constexpr double CHART_AXIS_REDRAW = 0;
inline constexpr double CHART_PLOT = 1;
inline constexpr double CHART_SET_Y_AXIS = 3;
inline constexpr double CHART_RESCALE_Y = 10;
inline constexpr double CHART_SET_X_RANGE = 13;
inline constexpr double CHART_CLEAR_RIGHT_AXIS = 15;
inline constexpr double CHART_TITLE = 17;
inline constexpr double CHART_DRAW = 19;
inline constexpr double CHART_SHOW = 20;
inline constexpr double CHART_SET_Y_RANGE = 25;

// Colours of the chart (0x00BBGGRR).
inline constexpr platform::Colour kChartOccupancyColour = 0x0064FFFF;
inline constexpr platform::Colour kChartBackgroundColour = 0x00FFFFFF;
inline constexpr platform::Colour kChartMarkerColour = 155;
inline constexpr platform::Colour kChartNeutronColour = 0x00C80000;
inline constexpr platform::Colour kChartEnergyGammaColour = 0x00780078;
inline constexpr platform::Colour kChartGammaColour = 0x00009600;
inline constexpr platform::Colour kChartTextColour = 0;
inline constexpr platform::Colour kChartAlarmColour = 255;
inline constexpr platform::Colour kChartAspGreen = 0x0000FF00;
inline constexpr platform::Colour kChartAspYellow = 0x0000FFFF;

// What the window tells the engine about the series it shows.
struct ChartLook {
  int hasGammas = 0;
  int hasNeutrons = 0;
  int energyWindowsOn = 0;  // the gamma curve then takes the energy-window colour
  int roiNormalized = 0;    // the gamma values are ratios of two energy windows
  int neutronListMode = 0;  // neutron list-mode file: the left axis counts neutrons
};

// The engine draws on the open chart window's surface (ChartsUpcalls::chartWindow,
// charts/ChartWindow.h); without one the commands that draw do nothing.

ChartLook& ChartLookNow();

// The interpreter: cmd[0] is the opcode; data and text as each opcode says.
void AplotChartCommand(std::span<const double> cmd, std::span<const double> data = {},
                       std::span<const std::string> text = {});
void ChartXAxis(std::span<const double> cmd);
void ChartYAxis(std::span<const double> cmd);

// Wrappers the chart window, its animation, its mouse handling and the waterfall draw through.
void InitChartBox(int left, int top, int right, int bottom);
void SetChartXRange(double xmin, double xmax);
void SetChartYRange(double ymin, double ymax, int logY);
void RedrawChartWithAxes();
void RescaleChartY();
void ShowChartNotice(const std::string& text);
// The chart box the engine was last given (client pixels).
platform::Rect ChartBoxNow();
// The first pixel row below the X axis's tick labels under a box ending at `boxBottom`: the
// axis caption starts there or lower, so that no label runs into it.
int ChartXLabelsBottom(int boxBottom);
// Forgets the box, the ranges and the curves (a chart laid out anew).
void ResetChartEngine();

// Read-back for the window and tests: the off-screen picture (null before the first init), the
// two curves' points and the axes' tick values.
const platform::Canvas* ChartPicture();
const std::vector<platform::Point>& ChartGammaPoints();
const std::vector<platform::Point>& ChartNeutronPoints();
struct ChartAxisTicks {
  std::vector<double> major, minor;
  std::vector<std::string> labels;
  double step = 0.0;
  // Where each major tick was last drawn: the window's x for the X axis, its y for a Y axis.
  std::vector<int> pixels;
};
const ChartAxisTicks& ChartXAxisTicks();
const ChartAxisTicks& ChartYAxisTicks();
const ChartAxisTicks& ChartRightAxisTicks();

// Titles of the left axis.
std::string ChartLeftTitle();
