// The arithmetic of the count-rate chart's axes and curves: tick steps, tick labels, the sample
// under an X value and the conversion of values to pixels.
#pragma once

#include <string>
#include <vector>

// The X axis's major tick step for a window of xmin .. xmax: the first of 1, 2, 5, 10 ... 20000
// that gives fewer than eight steps, then doubling.
double ChartXStep(double xmin, double xmax);
// Major ticks from the first multiple of the step at or above xmin (never below 0), while <= xmax.
std::vector<double> ChartXTicks(double xmin, double xmax, double step);
// Minor ticks every half step from the first major tick.
std::vector<double> ChartXMinorTicks(double xmin, double xmax, double step);
// The X label of a tick ("%.0f").
std::string ChartXLabel(double tick);

// The Y axis's tick step: a power of ten giving at most eight steps, divided by 5 or 2 when that
// gives too few.
double ChartYStep(double ymin, double ymax);
// Ticks at step, 2 step ... while <= ymax (none at 0).
std::vector<double> ChartYTicks(double ymax, double step);
// "%.0f" ... "%.3f" by the step; large or tiny values in a short exponent form ("2.0e+9"),
// exactly 1e10 as "1e+10".
std::string ChartYLabel(double tick, double step);
// True when ChartYLabel gives the exponent form (the label then stands at another place).
bool ChartYLabelIsExponent(double tick, double step);
// The largest Y maximum an axis takes.
inline constexpr double kChartYMaxLimit = 1e10;

// The waterfall's record axis: the label step for `records` records (rows times records a row)
// over an image `imageHeight` pixels high (one label per 35 pixels at most, per 50 above 500
// pixels): 1, else the first of 2, 5, 10, 20, 25, 35, 45 ... that keeps the labels within it.
int WaterfallYStep(int records, int imageHeight);
// Whole records above ymin and up to ymax that are multiples of the step, and record 1 first when
// the window starts there; at most 100.
std::vector<double> WaterfallYTicks(double ymin, double ymax, int step);

// The 1-based sample position of an X value: the sample whose step holds x, plus the fraction of
// the step.  Below the first step it falls under 1, at or past the last it is N + 1.
double SampleAtX(double x);

// A value's pixel, kept within lo .. hi before it becomes an integer (a rate of 1e300 or infinity
// stays drawable); NaN gives `nanPixel`.
int ChartPixel(double pixel, int lo, int hi, int nanPixel);
