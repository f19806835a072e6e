/*
 * Draws the plot's X and Y axes and the axis of the sigma strip, and passes new axis windows on to
 * the plot engine. InitPlotBox has to run first, since both axes answer other commands with an
 * error message until they have a box. A range command computes the ticks, stores them in
 * g_XAxisState or g_YAxisState, draws from that state and forwards the window through
 * AplotCommand. A redraw command paints the stored ticks again without recomputing them, and does
 * nothing until a range has been drawn.
 */
#include "plot/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

using namespace plotdetail;
using platform::Point;

namespace {

constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
const platform::Pen kAxisPen{platform::PenStyle::Solid, 1, kBlack};
const platform::Font kNumberFont{"Arial", 8};
const platform::Font kXTitleFont{"Arial", 9};

// The rotated title font of the Y axis and the sigma strip: 15 pixels from top to bottom, which is
// 10 points at 96 dots per inch, reading upwards.
platform::Font RotatedTitleFont() {
  platform::Font font{"Arial", 10};
  font.escapement = 900;
  return font;
}

// Comparisons such as v <= xmax are false for NaN, so a tick loop that starts from this value ends
// before its first pass.
constexpr double kNoTick = std::numeric_limits<double>::quiet_NaN();

// The first tick at or above `target`, counted up from `start` one step at a time.  Far windows
// jump most of the way first, so that no window can keep the count going for long; a step that no
// longer moves the value gives no tick.
double FirstTick(double start, double target, double step) {
  if (!(step > 0) || !std::isfinite(step)) return kNoTick;
  double v = start;
  if (target - v > step * 1e6) v += (std::floor((target - v) / step) - 2) * step;
  for (int k = 0; target > v; ++k) {
    if (k > 1000) return kNoTick;
    v += step;
  }
  return v;
}

// The range is tested before the cast because converting an out-of-range double to int is
// undefined; NaN fails the first comparison. Values from 2147483648 up therefore count as not
// whole, whatever their fraction.
bool IsWhole(double v) { return v > -2147483648.0 && v < 2147483648.0 && static_cast<int>(v) == v; }

// Fits a horizontal distance to the layout's scale: 28 pixels at a scale of 1.25 become 35.
int Scaled(double pixels) { return TruncToInt(pixels * g_LayoutScaleX); }

// The mantissa and exponent of v in the form "%.<digits>e" gives them: "1.5" and 4 for 15000.
void SplitExponent(double v, int digits, std::string& mantissa, int& exponent) {
  const std::string text = platform::FormatPrintf("%.*e", digits, v);
  const size_t e = text.find('e');
  mantissa = text.substr(0, e);
  // atoi takes the sign along, so "2.0e+03" gives 3. Text without an 'e', as for infinity, stays
  // whole as the mantissa with exponent 0.
  exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
}

platform::Canvas& Surface() { return GetPlotHost().Surface(); }

void AxisNotReady() { PlotMessage("APLOT ERROR: Plot box coordinates not initialized yet!"); }

void DrawTick(platform::Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

// ---- X axis -------------------------------------------------------------------------------------

void DrawXAxisFromState() {
  XAxisState& st = g_XAxisState;
  platform::Canvas& canvas = Surface();
  // The strip is erased first because the texts are drawn with a transparent background; old
  // numbers would otherwise show through the new ones.
  canvas.FillRect(st.erase, kButtonFaceColour);
  CanvasSelection selection(canvas);
  selection.Pen(kAxisPen).TextColour(kBlack).Background(kButtonFaceColour, platform::BackgroundMode::Transparent);
  selection.Font(kNumberFont);
  const int b = st.bottom;
  for (int i = 0; i < st.majorCount; ++i) {
    DrawTick(canvas, st.majorColumns[i], b + 6, st.majorColumns[i], b + 12);
    canvas.TextOut(st.numberColumns[i], b + 11, st.numberTexts[i]);
  }
  for (int i = 0; i < st.minorCount; ++i) DrawTick(canvas, st.minorColumns[i], b + 6, st.minorColumns[i], b + 9);
  selection.Font(kXTitleFont);
  canvas.TextOut(st.titleColumn, b + 22, st.title);
}

// Takes the window from args[1] and args[2], after the command code in args[0]. The state is
// filled completely before drawing, because DrawXAxisFromState reads nothing else and later
// redraws depend on it.
void DrawXRange(std::span<double> args) {
  XAxisState& st = g_XAxisState;
  const double xmin = Arg(args, 1), xmax = Arg(args, 2);
  st.xMin = xmin;
  st.xMax = xmax;
  st.span = xmax - xmin;
  st.pixelsPerUnit = (static_cast<double>(st.right) - st.left) / st.span;
  const XAxisTicks ticks = ComputeXAxisTicks(xmin, xmax, st.left, st.right, g_LayoutScaleX);
  st.majorStep = ticks.majorStep;
  st.minorStep = ticks.minorStep;
  // ComputeXAxisTicks caps its lists at kAxisLabelCapacity and kXMinorTickCapacity, and the copies
  // below rely on the state arrays being at least that long.
  st.majorCount = static_cast<int>(ticks.majorColumns.size());
  for (int i = 0; i < st.majorCount; ++i) {
    st.majorColumns[i] = ticks.majorColumns[i];
    st.numberTexts[i] = ticks.texts[i];
    st.numberColumns[i] = ticks.textColumns[i];
  }
  st.minorCount = static_cast<int>(ticks.minorColumns.size());
  std::copy(ticks.minorColumns.begin(), ticks.minorColumns.end(), st.minorColumns);
  // Centres the title by assuming 5 pixels per character: "Energy (keV)" has 12, so in a box from
  // 100 to 700 it starts at 400 - 30 = 370.
  st.titleColumn = (st.right - st.left) / 2 + st.left - (5 * static_cast<int>(st.title.size())) / 2;
  DrawXAxisFromState();
  st.drawn = 1;
  GetPlotHost().Present(false);
  // The window goes on to the engine in the argument array itself.
  if (args.size() > 0) args[0] = xmin;
  // Both values were copied at the top, so moving them down one place loses nothing, but the
  // caller's array no longer holds its command code afterwards.
  if (args.size() > 1) args[1] = xmax;
  const double cmd[] = {APLOT_SET_X_RANGE};
  const std::string texts[2];
  const double window[] = {xmin, xmax};
  // A shorter argument array cannot carry the window, so the local copy is sent instead. A
  // three-element array goes out whole, with the old xmax still in its last place.
  AplotCommand(cmd, args.size() >= 2 ? std::span<const double>(args.data(), args.size()) : window, texts);
}

// ---- Y axis -------------------------------------------------------------------------------------

int TenColumn(const YAxisState& st) { return st.left - Scaled(28); }

void DrawYAxisFromState() {
  YAxisState& st = g_YAxisState;
  platform::Canvas& canvas = Surface();
  canvas.FillRect(st.erase, kButtonFaceColour);
  CanvasSelection selection(canvas);
  selection.Pen(kAxisPen).TextColour(kBlack).Background(kButtonFaceColour, platform::BackgroundMode::Transparent);
  selection.Font(kNumberFont);
  const int L = st.left;
  for (int i = 0; i < st.majorCount; ++i) {
    const int y = st.majorRows[i];
    DrawTick(canvas, L, y, L - 6, y);
    // The base is drawn 7 pixels above the tick row and its exponent 12 above, so the exponent
    // stands raised by 5 pixels.
    if (st.logY == 1) canvas.TextOut(TenColumn(st), y - 7, "10");
    canvas.TextOut(st.majorTextAt[i].x, st.majorTextAt[i].y, st.majorTexts[i]);
  }
  if (st.logY == 1) {
    // Minor ticks belong to the log axis only. When fallback labels are in use, these rows are the
    // labelled ones.
    for (int i = 0; i < st.minorCount; ++i) DrawTick(canvas, L, st.minorRows[i], L - 4, st.minorRows[i]);
    if (st.fallbackLabels == 1) {
      for (int i = 0; i < st.fallbackCount; ++i) {
        canvas.TextOut(st.fallbackTextAt[i].x, st.fallbackTextAt[i].y, st.fallbackTexts[i]);
      }
    }
  }
  selection.Font(RotatedTitleFont());
  canvas.TextOut(L - Scaled(47), st.titleRow, "Counts");
}

// Takes ymin, ymax and the log flag from args[1] to args[3]. Like DrawXRange, it fills the state,
// draws from it and then sends the window to the engine.
void DrawYRange(std::span<double> args) {
  YAxisState& st = g_YAxisState;
  st.fallbackLabels = 0;
  const double ymin = Arg(args, 1), ymax = Arg(args, 2);
  const int logY = TruncToInt(Arg(args, 3));
  st.yMin = ymin;
  st.yMax = ymax;
  st.logY = logY;
  YAxisScale scale;
  if (logY == 1) {
    platform::Canvas& canvas = Surface();
    CanvasSelection selection(canvas);
    // The font must be selected before ComputeLogYAxis runs, since the callback measures label
    // widths in it and the fallback labels are aligned by those widths.
    selection.Font(kNumberFont);
    scale = ComputeLogYAxis(ymin, ymax, st.left, st.top, st.bottom, g_LayoutScaleX,
                            [&](const std::string& text) { return canvas.GetTextExtent(text).cx; });
  } else {
    scale = ComputeLinearYAxis(ymin, ymax, st.left, st.top, st.bottom, g_LayoutScaleX);
  }
  st.majorCount = static_cast<int>(scale.majorRows.size());
  for (int i = 0; i < st.majorCount; ++i) {
    st.majorRows[i] = scale.majorRows[i];
    st.majorTexts[i] = scale.majorTexts[i];
    st.majorTextAt[i] = scale.majorTextAt[i];
  }
  st.minorCount = static_cast<int>(scale.minorRows.size());
  std::copy(scale.minorRows.begin(), scale.minorRows.end(), st.minorRows);
  st.fallbackCount = static_cast<int>(scale.fallbackTexts.size());
  // Set from the new scale each time, so labels left from an earlier window are not drawn again.
  st.fallbackLabels = st.fallbackCount > 0 ? 1 : 0;
  for (int i = 0; i < st.fallbackCount; ++i) {
    st.fallbackTexts[i] = scale.fallbackTexts[i];
    st.fallbackTextAt[i] = scale.fallbackTextAt[i];
  }
  const int titleLength = 6;  // "Counts"
  // The title reads upwards, so it starts below the middle of the box, by 3 * 6 - 6 = 12 pixels: a
  // box from 100 to 500 gives row 312.
  st.titleRow = (st.bottom - st.top) / 2 + st.top + 3 * titleLength - 6;
  DrawYAxisFromState();
  st.drawn = 1;
  GetPlotHost().Present(false);
  if (args.size() > 0) args[0] = ymin;
  if (args.size() > 1) args[1] = ymax;
  // The window moves down over the command code as on the X axis, and the log flag is written back
  // as a whole number.
  if (args.size() > 2) args[2] = logY;
  const double cmd[] = {APLOT_SET_Y_RANGE};
  const std::string texts[2];
  const double window[] = {ymin, ymax, static_cast<double>(logY)};
  AplotCommand(cmd, args.size() >= 3 ? std::span<const double>(args.data(), args.size()) : window, texts);
}

}  // namespace

// Divides the span by ten until it is at most 10, then refines the power of ten reached. A span of
// 8000 keeps 1000; 3000 leaves t = 3 and gives 500; 1500 leaves 1.5 and gives 200. Spans below 1
// are not scaled up, so the step never drops below 0.2. The pass limit ends the loop for an
// infinite span.
double XAxisMajorStep(double span) {
  double t = span, step = 1.0;
  for (int k = 0; t > 10 && k < 400; ++k) {
    t /= 10;
    step *= 10;
  }
  if (t < 5) step = 2 * t > 4 ? step / 2 : step / 5;
  return step;
}

XAxisTicks ComputeXAxisTicks(double xmin, double xmax, int left, int right, double scaleX) {
  XAxisTicks ticks;
  const double span = xmax - xmin;
  const double perUnit = (static_cast<double>(right) - left) / span;
  ticks.majorStep = XAxisMajorStep(span);
  ticks.minorStep = ticks.majorStep / 5;
  // An empty window divides by zero; the steps are returned without ticks, because no column could
  // be computed.
  if (!std::isfinite(perUnit)) return ticks;
  auto column = [&](double v) { return PixelOf((v - xmin) * perUnit) + left; };
  for (double v = FirstTick(0, xmin, ticks.majorStep);
       v <= xmax && static_cast<int>(ticks.majorValues.size()) < kAxisLabelCapacity; v += ticks.majorStep) {
    const int x = column(v);
    // One decimal is enough, because the smallest major step is 0.2.
    const std::string text = platform::FormatPrintf(IsWhole(v) ? "%.0f" : "%.1f", v);
    ticks.majorValues.push_back(v);
    ticks.majorColumns.push_back(x);
    ticks.texts.push_back(text);
    // Half of an assumed 5 pixels per character centres the number on its tick: "1500" starts 10
    // pixels to the left at scale 1.
    ticks.textColumns.push_back(x - TruncToInt(static_cast<double>(text.size()) * 2.5 * scaleX));
  }
  for (double v = FirstTick(0, xmin, ticks.minorStep);
       v <= xmax && static_cast<int>(ticks.minorValues.size()) < kXMinorTickCapacity; v += ticks.minorStep) {
    ticks.minorValues.push_back(v);
    ticks.minorColumns.push_back(column(v));
  }
  return ticks;
}

// Besides returning the title, this sets g_XAxisForcedChannels. The tests run in rising priority,
// so a loaded neutron file overrides every earlier choice.
std::string ChooseXAxisTitle() {
  using T = EnergyCalibration::Term;
  std::string title;
  const double* coeffs = g_PrimaryCalibration.coeffs;
  if (coeffs[T::kGainTerm] == 1.0 && coeffs[T::kQuadraticTerm] == 0.0 && g_SystemType == 88) {
    title = "Channel Number";
    g_XAxisForcedChannels = 1;
  } else {
    title = g_StoredCalibrationChoice > 0 ? "Energy (keV)" : "Channel Number";
    g_XAxisForcedChannels = 0;
  }
  // Only the title changes here; the flag keeps the value set by the branch above.
  if (g_McsData == 1 && g_StoredCalibrationChoice > 0) title = "Seconds";
  if (g_NeutronFileLoaded == 1) {
    title = "Channel Number";
    g_XAxisForcedChannels = 1;
  }
  return title;
}

// From 10000 up the number becomes mantissa, plus sign and exponent to stay short: 15000 gives
// "1.5+4", and 12345 with two decimals "1.23+4". Below that, 2.5 is written "2.50".
std::string LinearYAxisNumber(double v, bool twoDecimals) {
  if (v < 10000) return platform::FormatPrintf(IsWhole(v) ? "%.0f" : "%.2f", v);
  std::string mantissa;
  int exponent = 0;
  SplitExponent(v, twoDecimals ? 2 : 1, mantissa, exponent);
  return mantissa + "+" + std::to_string(exponent);
}

YAxisScale ComputeLinearYAxis(double ymin, double ymax, int left, int top, int bottom, double scaleX) {
  YAxisScale scale;
  const double span = ymax - ymin;
  const double perCount = (static_cast<double>(bottom) - top) / span;
  if (!std::isfinite(perCount)) return scale;
  // Ticks start from the power of ten below the bottom (0 below 10).
  double base = 1.0;
  // A bottom of 2500 raises base to 10000 and the division brings it back to 1000; a bottom of 5
  // ends at 1, which becomes 0.
  for (int k = 0; base < ymin && k < 400; ++k) base *= 10;
  base /= 10;
  if (base < 10) base = 0;
  double step = 0.00001;
  // Finds the first power of ten that divides the span into fewer than ten parts, then refines it:
  // a span of 8000 gives 1000, 3000 gives 500 and 1200 gives 200. Twenty passes reach a step of
  // about 1e15, which larger spans keep.
  for (int k = 0; k < 20; ++k) {
    step *= 10;
    const double q = span / step;
    if (q < 10) {
      if (q < 1.6) {
        step /= 5;
      } else if (q < 4) {
        step /= 2;
      }
      break;
    }
  }
  // Compares the step with the middle of the window. From 100000 to 104000 the step is 1000 and
  // the ratio about 0.01, so two decimals are used; with one, 100000 and 101000 would both read
  // "1.0+5".
  const bool twoDecimals = 2 * step / (ymax + ymin) < 0.05;
  auto scaled = [&](double pixels) { return TruncToInt(pixels * scaleX); };
  for (double v = FirstTick(base, ymin, step);
       v <= ymax && static_cast<int>(scale.majorRows.size()) < kAxisLabelCapacity; v += step) {
    const int y = bottom - PixelOf((v - ymin) * perCount);
    const std::string text = LinearYAxisNumber(v, twoDecimals);
    int column;
    // Plain numbers are placed by their length, 6 pixels per character plus 6, so "500" starts 24
    // pixels left of the axis at scale 1. Exponent forms have nearly constant length and use fixed
    // offsets, wider for two decimals or a two-digit exponent.
    if (v < 10000) {
      column = left - scaled(6.0 * static_cast<double>(text.size()) + 6);
    } else {
      column = left - scaled(twoDecimals ? 38 : (v < 1e10 ? 33 : 36));
    }
    scale.majorRows.push_back(y);
    scale.majorTexts.push_back(text);
    scale.majorTextAt.push_back(Point{column, y - 6});
  }
  return scale;
}

YAxisScale ComputeLogYAxis(double ymin, double ymax, int left, int top, int bottom, double scaleX,
                           const std::function<int(const std::string&)>& widthOf) {
  YAxisScale scale;
  // Zero and negative values have no logarithm, so such a bottom is replaced by 0.4. A top below
  // 10 is raised to 10.
  const double lmin = ymin > 0 ? std::log10(ymin) : std::log10(0.4);
  const double lmax = ymax >= 10 ? std::log10(ymax) : 1.0;
  const double perDecade = (static_cast<double>(bottom) - top) / (lmax - lmin);
  if (!std::isfinite(perDecade) || !std::isfinite(lmin)) return scale;
  auto rowOf = [&](double l) { return bottom - PixelOf((l - lmin) * perDecade); };
  const int exponentColumn = left - TruncToInt(13 * scaleX);
  int decades = 0;
  // The first decade may lie below the window: for lmin 2.3 d starts at 2. Its minor ticks can
  // still fall inside, while the d >= lmin test keeps its own label out.
  for (double d = TruncToInt(lmin); d <= lmax && decades < 1000; d += 1, ++decades) {
    // Minor ticks are left out once the window spans five decades or more.
    if (lmax - lmin < 5) {
      for (int i = 2; i <= 9; ++i) {
        const double m = d + g_Log10Table[i - 1];
        if (lmin <= m && m <= lmax && static_cast<int>(scale.minorRows.size()) < kYMinorTickLimit) {
          scale.minorRows.push_back(rowOf(m));
        }
      }
    }
    if (d >= lmin && static_cast<int>(scale.majorRows.size()) < kAxisLabelCapacity) {
      const int y = rowOf(d);
      const int e = TruncToInt(d);
      scale.majorRows.push_back(y);
      scale.majorTexts.push_back(std::to_string(e));
      // A two-digit exponent starts 2 pixels further left.
      scale.majorTextAt.push_back(Point{exponentColumn - (e > 9 ? 4 : 2), y - 12});
    }
  }
  if (!scale.majorRows.empty()) return scale;

  // No decade inside the window: label the round numbers instead.  With minor ticks in the window
  // the steps are whole decades' units ("200", "2e+3"); without, tenths of them ("210", "2.0+3").
  const bool tenths = scale.minorRows.empty();
  // The rows are refilled below with those of the labelled values, so that each tick drawn has its
  // label.
  scale.minorRows.clear();
  const int n = TruncToInt(lmin);
  const double unit = std::pow(10.0, n);
  const double step = std::max(tenths ? unit / 10 : unit, 1.0);
  int steps = 0;
  // Counting starts at the decade below the window and skips values under ymin. For 210 to 290
  // there are no minor ticks, so the unit 100 gives a step of 10, and the labels run from 210 to
  // 290.
  for (double v = unit; v <= ymax && steps < 1000 && static_cast<int>(scale.fallbackTexts.size()) < kAxisLabelCapacity;
       v += step, ++steps) {
    if (ymin > v) continue;
    const int y = rowOf(std::log10(v));
    scale.minorRows.push_back(y);
    std::string text;
    if (v < 1000) {
      text = platform::FormatPrintf("%.0f", v);
    } else {
      std::string mantissa;
      int exponent = 0;
      SplitExponent(v, tenths ? 1 : 0, mantissa, exponent);
      text = mantissa + (tenths ? "+" : "e+") + std::to_string(exponent);
    }
    const int width = widthOf(text);
    // Aligns the labels on their right edge, 6 pixels from the axis, or 4 for exponent forms: a
    // width of 18 with the axis at 100 gives column 76 or 78.
    const int column = left - 6 - width + (v < 1000 ? 0 : 2);
    scale.fallbackTexts.push_back(text);
    scale.fallbackTextAt.push_back(Point{column, y - 7});
  }
  return scale;
}

void AplotXAxis(std::span<double> args) {
  XAxisState& st = g_XAxisState;
  // Chosen on every command, so a changed calibration shows its title at the next redraw without a
  // new range.
  st.title = ChooseXAxisTitle();
  const double code = Arg(args, 0);
  if (code == APLOT_INIT) {
    st.left = TruncToInt(Arg(args, 1));
    st.top = TruncToInt(Arg(args, 2));
    st.right = TruncToInt(Arg(args, 3));
    st.bottom = TruncToInt(Arg(args, 4));
    const int eraseLeft = g_WindowLayout.leftColumnRight;
    // Starts 6 pixels below the given bottom, the row where the ticks begin, so erasing leaves the
    // box edge alone.
    st.erase = platform::Rect{eraseLeft, st.bottom + 6, g_WindowLayout.clientWidth, st.bottom + 6 + 35};
    st.initialised = 1;
    return;
  }
  if (st.initialised == 0) return AxisNotReady();
  if (code == APLOT_SET_X_RANGE) return DrawXRange(args);
  if (code == APLOT_AXIS_REDRAW && st.drawn == 1) {
    // The title may have changed length since the range was set, so its column is worked out
    // again.
    st.titleColumn = (st.right - st.left) / 2 + st.left - (5 * static_cast<int>(st.title.size())) / 2;
    DrawXAxisFromState();
    GetPlotHost().Present(false);
  }
}

void AplotYAxis(std::span<double> args) {
  YAxisState& st = g_YAxisState;
  const double code = Arg(args, 0);
  if (code == APLOT_INIT) {
    st.left = TruncToInt(Arg(args, 1));
    st.top = TruncToInt(Arg(args, 2));
    st.right = TruncToInt(Arg(args, 3));
    st.bottom = TruncToInt(Arg(args, 4));
    const int eraseTop = g_WindowLayout.xScrollBarTop;
    st.erase = platform::Rect{st.left - Scaled(46), eraseTop, st.left, st.bottom + 10};
    st.initialised = 1;
    st.fallbackLabels = 0;
    return;
  }
  if (st.initialised == 0) return AxisNotReady();
  // The axis is addressed with APLOT_SET_Y_AXIS, but DrawYRange forwards the window to the engine
  // as APLOT_SET_Y_RANGE; the X axis uses one code for both.
  if (code == APLOT_SET_Y_AXIS) return DrawYRange(args);
  if (code == APLOT_AXIS_REDRAW && st.drawn == 1) {
    DrawYAxisFromState();
    GetPlotHost().Present(false);
  }
}

void InitPlotBox(int left, int top, int right, int bottom, platform::Colour background) {
  // An empty or inverted box is refused before anything is stored, so the engine and the axes keep
  // their previous box.
  if (!(left < right && top < bottom)) {
    PlotMessage("APLOT INITIALIZATION ERROR:  Plot box width or height is zero or negative");
    return;
  }
  const double engine[] = {APLOT_INIT, double(left), double(top), double(right), double(bottom), double(background)};
  AplotCommand(engine);
  // With the sigma strip shown, the X axis moves beneath it. Its ticks start 6 pixels below the
  // bottom it is given, so subtracting 6 puts them right at the strip's lower edge.
  const int axisBottom = g_SigmaStripShown == 1 ? g_SigmaStripBottom - 6 : bottom;
  double xArgs[] = {APLOT_INIT, double(left), double(top), double(right), double(axisBottom)};
  AplotXAxis(xArgs);
  double yArgs[] = {APLOT_INIT, double(left), double(top), double(right), double(bottom)};
  AplotYAxis(yArgs);
}

// Works from the strip's globals rather than a stored axis state, so it can run without a range
// command.
void DrawSigmaAxis() {
  platform::Canvas& canvas = Surface();
  const int L = g_PlotBoxLeft, top = g_SigmaStripTop, bottom = g_SigmaStripBottom;
  const int mid = (top + bottom) / 2;
  canvas.FillRect(platform::Rect{g_WindowLayout.leftColumnRight, top - 10, L, bottom + 6}, g_ButtonFaceColor);
  CanvasSelection selection(canvas);
  selection.Pen(kAxisPen).TextColour(kBlack).Background(g_ButtonFaceColor, platform::BackgroundMode::Transparent);
  for (int y : {top, mid, bottom - 1}) DrawTick(canvas, L, y, L - 6, y);
  selection.Font(kNumberFont);
  const std::string plus = platform::FormatPrintf("+ %.0f", g_SigmaFullScale);
  const platform::Size size = canvas.GetTextExtent(plus);
  // The width of the "+" label sets the column for all three texts, leaving 7 pixels to the axis.
  const int x0 = L - size.cx - 7;
  canvas.TextOut(x0, top - size.cy / 2 + 2, plus);
  canvas.TextOut(x0 + 2, mid - size.cy / 2, "  0");
  canvas.TextOut(x0 + 2, bottom - size.cy / 2 - 5, platform::FormatPrintf("- %.0f", g_SigmaFullScale));
  selection.Font(RotatedTitleFont());
  // Measured after the title font is selected. The text runs upwards, so it starts half its length
  // below the middle: a length of 30 starts 15 pixels lower.
  const int length = canvas.GetTextExtent("Sigma").cx;
  canvas.TextOut(L - Scaled(47), mid + length / 2, "Sigma");
  GetPlotHost().Present(false);
}
