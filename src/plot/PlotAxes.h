// The two axis engines in front of the plot engine's range commands.  They draw the ticks,
// numbers and titles straight onto the window surface, in the margins below and left of the plot
// box, then hand the window on to the engine; each remembers what it drew so that a repaint can
// replay it (APLOT_AXIS_REDRAW).  The tick and label computation is kept apart from the drawing.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"

// ---- Ticks and labels --------------------------------------------------------------------------

// The major step of an X window of this width: the power of ten below it, halved or fifthed so
// that there are at least five steps.
double XAxisMajorStep(double span);

struct XAxisTicks {
  double majorStep = 0.0, minorStep = 0.0;
  std::vector<double> majorValues;
  std::vector<int> majorColumns;        // client x of each major tick
  std::vector<std::string> texts;       // "%.0f" for whole values, else "%.1f"
  std::vector<int> textColumns;         // left column of each number
  std::vector<double> minorValues;
  std::vector<int> minorColumns;
};
// Ticks of the window [xmin, xmax] over the box columns left .. right; the first tick is found by
// adding the step to 0 (values below 0 get none).  At most 20 numbers and 100 minor ticks.
XAxisTicks ComputeXAxisTicks(double xmin, double xmax, int left, int right, double scaleX);

// The X axis title by the calibration, the instrument and the file ("Energy (keV)", "Channel
// Number" or "Seconds"); sets g_XAxisForcedChannels.
std::string ChooseXAxisTitle();

struct YAxisScale {
  std::vector<int> majorRows;
  std::vector<std::string> majorTexts;  // numbers (linear) or decade exponents (logarithmic)
  std::vector<platform::Point> majorTextAt;
  std::vector<int> minorRows;
  std::vector<std::string> fallbackTexts;
  std::vector<platform::Point> fallbackTextAt;
};
// A linear Y axis for the window [ymin, ymax] on the box left .. with rows top .. bottom.
YAxisScale ComputeLinearYAxis(double ymin, double ymax, int left, int top, int bottom, double scaleX);
// A logarithmic one: decades as "10" with an exponent, minor ticks at 2 .. 9 when the window spans
// less than 5 decades, and number labels when no decade falls inside.  `widthOf` measures a number
// in the axis font.
YAxisScale ComputeLogYAxis(double ymin, double ymax, int left, int top, int bottom, double scaleX,
                           const std::function<int(const std::string&)>& widthOf);
// The linear axis's number for v: "%.0f" / "%.2f" below 10,000, then a mantissa, "+" and the
// exponent ("1.5+4", "1.50+4" with two decimals, "1.5+10").
std::string LinearYAxisNumber(double v, bool twoDecimals);

// ---- The engines -------------------------------------------------------------------------------

// args[0]: APLOT_INIT {left, top, right, bottom}, APLOT_SET_X_RANGE {xmin, xmax} or
// APLOT_AXIS_REDRAW.  A range draws the axis and forwards APLOT_SET_X_RANGE to the engine with
// args[0] and args[1] overwritten by the window as its data.
void AplotXAxis(std::span<double> args);
// args[0]: APLOT_INIT, APLOT_SET_Y_AXIS {ymin, ymax, logarithmic} or APLOT_AXIS_REDRAW; a range
// forwards APLOT_SET_Y_RANGE with args[0 .. 2] overwritten by the window.
void AplotYAxis(std::span<double> args);
// Tells the engine and both axis engines where the plot box lies (client pixels); the X axis sits
// under the sigma strip while it is shown.  Refused with "APLOT INITIALIZATION ERROR:  Plot box
// width or height is zero or negative" for an empty box.
void InitPlotBox(int left, int top, int right, int bottom, platform::Colour background);
// Labels the sigma strip under the plot: "+ n", "  0", "- n" and the rotated title "Sigma".
void DrawSigmaAxis();
