/*
 * Chooses axis steps, places ticks and writes their labels, and turns X values into sample numbers
 * and pixel positions into integers. A step function runs first; its result goes to the tick
 * function and, for Y, to the label function, where it sets the number of decimals. Tick functions
 * return an empty list for an unusable step or a non-finite limit.
 */
#include "charts/ChartAxes.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "stores/ChartStores.h"

namespace {

constexpr double kXSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr double kMostSteps = 8.0;
// Ticks are counted, not summed, so a long axis does not drift; this bounds a degenerate window.
constexpr int kMostTicks = 10000;
// Relative tolerance that keeps a tick lying on the window's edge from being lost to rounding.
constexpr double kTickSlack = 1e-9;

}  // namespace

// Takes the first table step that gives fewer than eight intervals: for 0..3000, 200 gives 15 and
// 500 gives 6, so 500. An empty, reversed or non-finite span gives 1.
double ChartXStep(double xmin, double xmax) {
  const double span = xmax - xmin;
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  for (double step : kXSteps) {
    if (span / step < kMostSteps) return step;
  }
  // Beyond the table the last step is doubled: a span of 400000 goes from 20000 through 40000 to
  // 80000.
  double step = kXSteps[std::size(kXSteps) - 1];
  while (span / step > kMostSteps) step *= 2.0;
  return step;
}

std::vector<double> ChartXTicks(double xmin, double xmax, double step) {
  std::vector<double> ticks;
  if (!(step > 0.0) || !std::isfinite(xmin) || !std::isfinite(xmax)) return ticks;
  // Starts at the first multiple of step not below xmin, so 250 with step 100 starts at 300; a
  // window reaching zero or below starts at 0.
  const double first = xmin > 0.0 ? std::ceil(xmin / step - kTickSlack) * step : 0.0;
  for (int k = 0; k < kMostTicks; ++k) {
    const double t = first + k * step;
    if (t > xmax + std::abs(xmax) * kTickSlack) break;
    ticks.push_back(t);
  }
  return ticks;
}

std::vector<double> ChartXMinorTicks(double xmin, double xmax, double step) {
  const std::vector<double> major = ChartXTicks(xmin, xmax, step);
  std::vector<double> minor;
  if (major.empty()) return minor;
  // Counts half steps from the first major tick, so the major positions are in the list too.
  for (int k = 0; k < 2 * kMostTicks; ++k) {
    const double t = major.front() + k * step / 2.0;
    if (t > xmax + std::abs(xmax) * kTickSlack) break;
    minor.push_back(t);
  }
  return minor;
}

std::string ChartXLabel(double tick) { return platform::FormatPrintf("%.0f", tick); }

// Raises the step by tens until at most eight intervals fit, then refines a coarse result: a span
// of 100 reaches step 100 with q = 1 and becomes 20, while 300 has q = 3 and becomes 50.
double ChartYStep(double ymin, double ymax) {
  const double span = ymax - ymin;
  double step = 1e-8;
  for (int k = 0; k < 20 && span / step > kMostSteps; ++k) step *= 10.0;
  const double q = span / step;
  if (q < 1.6) {
    step /= 5.0;
  } else if (q < 4.0) {
    step /= 2.0;
  }
  return step;
}

std::vector<double> ChartYTicks(double ymax, double step) {
  std::vector<double> ticks;
  if (!(step > 0.0) || !std::isfinite(ymax)) return ticks;
  // Starting at 1 leaves zero without a tick.
  for (int k = 1; k <= kMostTicks; ++k) {
    const double t = k * step;
    if (t > ymax * (1.0 + kTickSlack)) break;
    ticks.push_back(t);
  }
  return ticks;
}

// Allows one label per 50 pixels in images taller than 500, else one per 35. At height 600 that is
// 12, so 100 records get step 10, as step 5 would give 20.
int WaterfallYStep(int records, int imageHeight) {
  const int most = std::max(imageHeight / (imageHeight > 500 ? 50 : 35), 1);
  if (records <= most) return 1;
  for (int step : {2, 5, 10, 20, 25}) {
    if (records / step <= most) return step;
  }
  int step = 25;
  while (records / step > most) step += 10;
  return step;
}

std::vector<double> WaterfallYTicks(double ymin, double ymax, int step) {
  std::vector<double> ticks;
  if (step < 1 || !std::isfinite(ymin) || !std::isfinite(ymax)) return ticks;
  // Record 1 gets a tick although it is seldom a multiple of step: from 0 with step 5 the ticks
  // are 1, 5, 10. With step 1 the check in the loop keeps it from appearing twice.
  if (ymin < 1.0 && ymax >= 1.0) ticks.push_back(1.0);
  double t = std::max(std::floor(ymin / step) * step + step, static_cast<double>(step));
  for (; t <= ymax && ticks.size() < 100; t += step) {
    if (ticks.empty() || t > ticks.back()) ticks.push_back(t);
  }
  return ticks;
}

bool ChartYLabelIsExponent(double tick, double step) { return !(tick < 100000.0 && step >= 0.001); }

std::string ChartYLabel(double tick, double step) {
  if (!ChartYLabelIsExponent(tick, step)) {
    // The limit just under 1 lets a step of 1 that came out slightly low from repeated
    // multiplication still print without decimals.
    const char* format = step < 0.01 ? "%.3f" : step < 0.1 ? "%.2f" : step < 0.99999 ? "%.1f" : "%.0f";
    return platform::FormatPrintf(format, tick);
  }
  if (tick == kChartYMaxLimit) return "1e+10";
  std::string text = platform::FormatPrintf("%1.1e", tick);
  // The exponent loses its leading zeros, not its digits: 2.0e+09 reads 2.0e+9, 1.2e+10 stays.
  const size_t e = text.find('e');
  if (e == std::string::npos || e + 2 >= text.size()) return text;
  // The loop stops before the last digit, so "1.0e+00" becomes "1.0e+0".
  size_t zeros = 0;
  while (e + 2 + zeros + 1 < text.size() && text[e + 2 + zeros] == '0') ++zeros;
  text.erase(e + 2, zeros);
  return text;
}

// Returns the first sample whose position exceeds x, plus the fraction covered since the previous
// one: between positions 0 and 10 at indexes 0 and 1, x = 5 gives 1.5. Past the end the result is
// N + 1.
double SampleAtX(double x) {
  const int n = g_ChartSampleCount;
  int i = 1;
  while (i <= n && !(x < g_ChartSampleX.Get(i))) ++i;
  // Past the last sample there is no next step to measure against (what lies beyond N belongs to
  // no sample of this file).
  if (i > n) return i;
  const double a = g_ChartSampleX.Get(i - 1);
  const double b = g_ChartSampleX.Get(i);
  return b > a ? i + (x - a) / (b - a) : i;
}

// NaN is handled first and the clamp precedes the cast, because converting a double outside int's
// range is undefined. lo must not exceed hi.
int ChartPixel(double pixel, int lo, int hi, int nanPixel) {
  if (std::isnan(pixel)) return nanPixel;
  return static_cast<int>(std::clamp(pixel, static_cast<double>(lo), static_cast<double>(hi)));
}
