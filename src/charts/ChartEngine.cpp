/*
 * Turns the stored gamma and neutron totals into step curves in an off-screen picture, copies that
 * picture to the window, and paints the axes on the window itself. The picture engine and the two
 * axes each hold their own box and range in file-level state; InitChartBox hands the same box to
 * all three. Ranges enter through ChartXAxis and ChartYAxis, which draw the axis and then pass the
 * limits on to AplotChartCommand. The order is box, both ranges, then plot, and a plot sent too
 * early ends in a message box. While the waterfall is shown, the curves and the picture are left
 * alone.
 */
#include "charts/ChartEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "charts/ChartAxes.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using platform::Canvas;
using platform::Colour;
using platform::Point;
using platform::Rect;

namespace {

// Pixels of a curve are kept this far beyond the picture at most: a rate of 1e300 still draws as
// a line leaving the box.
constexpr int kPixelReach = 10000;

// Filled in by the window through ChartLookNow and read at each drawing, so a change shows with
// the next draw command. ResetChartEngine leaves it as it is.
ChartLook s_look;

// The open chart window, when there is one.
OpenChartWindow* Host() { return ChartsUpcallTable().chartWindow; }

platform::Font BoxFont() {
  platform::Font f;
  f.face = "Arial";
  f.pointTenths = 85;
  return f;
}
platform::Font LabelFont() {
  platform::Font f;
  f.face = "Arial";
  f.pointSize = 8;
  return f;
}
// The escapement is in tenths of a degree: 900 turns the text by 90 degrees, so an axis title
// reads upwards from its starting point.
platform::Font TitleFont() {
  platform::Font f;
  f.face = "Arial";
  f.pixelHeight = 15;
  f.escapement = 900;
  f.thin = true;
  return f;
}

void ChartMessage(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// State of the picture engine. The box edges are window pixels, while the curve points and yBase
// are pixels of the picture, whose origin is the box's top left corner.
struct Engine {
  bool boxReady = false, xReady = false, yReady = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  int width = 0, height = 0, yBase = 0;
  double xmin = 0, xmax = 1, xPerUnit = 1, ymin = 0, ymax = 1, yPerUnit = 1;
  double first = 0, last = 0;
  int start = 0;  // sample of the first point pair
  std::vector<Point> gamma, neutron;
  std::unique_ptr<Canvas> picture;
};
Engine s_engine;

// State of one axis. Its pixels are window pixels, so tick positions include the box's left or top
// edge, unlike the points in Engine.
struct Axis {
  bool boxReady = false, drawn = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  ChartAxisTicks ticks, rightTicks;
};
Axis s_xAxis, s_yAxis;

double Sx() { return g_ChartScaleX; }
double Sy() { return g_ChartScaleY; }
// Cuts toward zero. The .01 in the layout constants keeps a scaled product that would fall a hair
// under a whole pixel from losing that pixel.
int Trunc(double v) { return static_cast<int>(v); }

// Rows count downwards, so the value is subtracted from yBase. With a box 100 rows high and a
// range of 0 to 200, yPerUnit is 0.5 and a rate of 50 lands on row 100 - 25 = 75.
int CurveY(double value) {
  const Engine& e = s_engine;
  return ChartPixel(e.yBase - (value - e.ymin) * e.yPerUnit, -kPixelReach, e.height + kPixelReach, e.yBase);
}
int CurveX(double x) {
  const Engine& e = s_engine;
  return ChartPixel((x - e.xmin) * e.xPerUnit, -kPixelReach, e.width + kPixelReach, 0);
}

// Places the legend at the picture's right edge. At scale 1 and a width of 500 the left edge is
// 415 (415.98 cut) and the right edge 495; three entries give a height of 11 * 3 + 5 = 38.
Rect LegendRect(int entries) {
  const double sx = Sx(), sy = Sy();
  const int w = Trunc(80.01 * sx);
  const int l = Trunc(s_engine.width - 80.01 * sx - 4.01 * sx);
  const int t = Trunc((s_look.neutronListMode == 1 ? 10.01 : 30.01) * sy);
  return {l, t, l + w, t + Trunc((11 * entries + 5) * sy)};
}

// Builds two points per sample: the first at the previous sample's x, the second at its own x,
// both at its own height. The polyline therefore runs level across a sample and jumps straight up
// or down where the next pair starts at the same x.
void BuildCurves() {
  Engine& e = s_engine;
  e.gamma.clear();
  e.neutron.clear();
  const int n = g_ChartSampleCount;
  // One sample is taken beyond each end of the range so that the curve runs on to the box's edges.
  // A range of samples 5 to 8 builds 4 to 9, which is 12 points, or 4 to 8 when only 8 samples
  // exist.
  e.start = e.first < 2 ? 0 : Trunc(e.first - 1);
  const int end = std::min(Trunc(e.last + 1), n);
  int x = CurveX(g_ChartSampleX.Get(e.start));
  for (int p = e.start; p <= end; ++p) {
    const int yg = CurveY(g_ChartGammaTotal.Get(p));
    const int yn = CurveY(g_ChartNeutronTotal.Get(p) * g_ChartNeutronScale);
    e.gamma.push_back({x, yg});
    e.neutron.push_back({x, yn});
    x = CurveX(g_ChartSampleX.Get(p));
    e.gamma.push_back({x, yg});
    e.neutron.push_back({x, yn});
  }
}

// Changes the heights alone and keeps every x. Points 2i and 2i + 1 belong to sample start + i, so
// this relies on the start and the pair layout left by the last BuildCurves; both curves have the
// same length because they are filled together.
void RescaleCurves() {
  Engine& e = s_engine;
  for (size_t k = 0; k + 1 < e.gamma.size(); k += 2) {
    const int p = e.start + static_cast<int>(k / 2);
    e.gamma[k].y = e.gamma[k + 1].y = CurveY(g_ChartGammaTotal.Get(p));
    e.neutron[k].y = e.neutron[k + 1].y = CurveY(g_ChartNeutronTotal.Get(p) * g_ChartNeutronScale);
  }
}

void FillBand(Canvas& c, int startSample, int endSample, Colour colour) {
  const Engine& e = s_engine;
  // A band whose two ends fall on the same pixel is still drawn one pixel wide, so a short
  // occupancy does not vanish on a long chart.
  const int x0 = CurveX(startSample - 1);
  const int width = std::max(CurveX(endSample - 1) - x0, 1);
  c.FillRect({x0, 0, x0 + width, e.height}, colour);
}

void DrawBands(Canvas& c) {
  const bool asp = g_LoadedByAspDailyFile == 1;
  const bool dailyLog = g_LoadedByPortalDailyLog == 1;
  // The clamp keeps the loops inside the occupancy arrays whatever the stored count says.
  const int count = std::clamp(g_OccupancyCount, 0, kOccupancyCapacity);
  // The two loops exclude each other through asp. Here a daily log's bands are alarms, drawn in
  // the alarm colour and only while alarms are switched on; other files show their occupancies
  // regardless of that switch.
  if (g_SystemType > 6 && g_SystemType != 26 && !asp) {
    for (int i = 0; i < count; ++i) {
      if (g_OccupancyEnd[i] <= 1) continue;
      if (dailyLog && g_ChartShowAlarms != 1) continue;
      FillBand(c, g_OccupancyStart[i], g_OccupancyEnd[i],
               dailyLog ? kChartAlarmColour : kChartOccupancyColour);
    }
  }
  // In this branch the stored state picks the colour: 2 is green, 3 yellow and 4 the alarm colour.
  // Entries with another state get no band.
  if (asp && g_ChartShowAlarms == 1) {
    for (int i = 0; i < count; ++i) {
      if (g_OccupancyEnd[i] <= 1) continue;
      const int kind = g_OccupancyState[i];
      if (kind < 2 || kind > 4) continue;
      FillBand(c, g_OccupancyStart[i], g_OccupancyEnd[i],
               kind == 2 ? kChartAspGreen : kind == 3 ? kChartAspYellow : kChartAlarmColour);
    }
  }
}

// Used by both the curve and its legend entry, so the two cannot differ in colour.
Colour GammaColour() { return s_look.energyWindowsOn == 1 ? kChartEnergyGammaColour : kChartGammaColour; }

void DrawLegend(Canvas& c) {
  struct Entry {
    const char* text;
    Colour colour;
  };
  std::vector<Entry> entries;
  if (s_look.hasGammas == 1) entries.push_back({"Gamma", GammaColour()});
  if (s_look.hasNeutrons == 1) entries.push_back({"Neutron", kChartNeutronColour});
  if (g_ChartMarkerOn == 1) entries.push_back({"Marker", kChartMarkerColour});
  // The box is sized from the number of entries, so the list has to be complete before this call.
  // The background fill that follows keeps curves and bands from showing through the text.
  const Rect r = LegendRect(static_cast<int>(entries.size()));
  c.FillRect(r, kChartBackgroundColour);
  if (entries.empty()) return;
  c.SelectPen({platform::PenStyle::Solid, 1, 0});
  c.SelectBrush({true, 0});
  c.Rectangle(r);
  const double sx = Sx(), sy = Sy();
  c.SetBackgroundMode(platform::BackgroundMode::Transparent);
  for (size_t k = 0; k < entries.size(); ++k) {
    const int textTop = r.top + Trunc((11.0 * static_cast<double>(k) + 1.01) * sy);
    c.SetTextColour(entries[k].colour);
    c.TextOut(r.left + Trunc(40.01 * sx), textTop, entries[k].text);
    c.SelectPen({platform::PenStyle::Solid, 1, entries[k].colour});
    const int y = textTop + Trunc(7.01 * sy);
    c.MoveTo(r.left + Trunc(5.01 * sx), y);
    c.LineTo(r.left + Trunc(35.01 * sx), y);
  }
}

// Repaints the whole picture from the stored points, back to front: bands, frame, neutrons,
// gammas, marker, texts, legend. A later item covers an earlier one, so moving a step changes what
// stays visible. The curves are not rebuilt here.
void DrawPicture() {
  Engine& e = s_engine;
  if (!e.picture || g_WaterfallShown == 1) return;
  Canvas& c = *e.picture;
  c.FillRect({0, 0, e.width, e.height}, kChartBackgroundColour);
  c.SelectPen({platform::PenStyle::Solid, 1, 0});
  c.SelectFont(BoxFont());
  DrawBands(c);
  c.SelectBrush({true, 0});
  c.Rectangle({0, 0, e.width, e.height});
  if (s_look.hasNeutrons == 1 && e.neutron.size() > 1) {
    c.SelectPen({platform::PenStyle::Solid, 1, kChartNeutronColour});
    c.Polyline(e.neutron);
  }
  if (s_look.hasGammas == 1 && e.gamma.size() > 1) {
    c.SelectPen({platform::PenStyle::Solid, 1, GammaColour()});
    c.Polyline(e.gamma);
  }
  if (g_ChartMarkerOn == 1) {
    const int x = CurveX(g_ChartMarkerX);
    if (x >= 0 && x <= e.right) {
      // Stored as a window x, hence the added box edge. It is updated only when the marker is
      // drawn; otherwise the previous value stays.
      g_ChartMarkerPixel = x + e.left;
      c.SelectPen({platform::PenStyle::Solid, 1, kChartMarkerColour});
      c.MoveTo(x, 0);
      c.LineTo(x, e.height);
    }
  }
  // Wanted for its left edge alone, which does not depend on the number of entries; the texts
  // below line up with it.
  const Rect legend = LegendRect(0);
  if (g_ChartAlarmNoticeCount > 0) {
    c.SetBackgroundMode(platform::BackgroundMode::Opaque);
    c.SetBackgroundColour(kChartBackgroundColour);
    c.SetTextColour(kChartTextColour);
    c.TextOut(legend.left - Trunc(60 * Sx()), 5, "Occupancy shown in yellow");
    // Counts drawings, not time: a count of 3 keeps the notice through three repaints of the
    // picture. The background label further down expires the same way.
    --g_ChartAlarmNoticeCount;
  }
  if (g_OccupancyCount > 0 && g_ChartShowAlarms == 1 &&
      (g_LoadedByPortalDailyLog == 1 || g_LoadedByAspDailyFile == 1)) {
    c.SetBackgroundMode(platform::BackgroundMode::Transparent);
    c.SetTextColour(kChartMarkerColour);
    c.TextOut(legend.left, 5, g_LoadedByPortalDailyLog == 1 ? "Alarms in red" : "Alarms Displayed");
  }
  c.SetTextColour(kChartTextColour);
  if (g_BackgroundLabelCountdown > 0) {
    c.TextOut(5, 5, platform::FormatPrintf("Sample #%ld = Background", static_cast<long>(g_BackgroundSampleIndex)));
    --g_BackgroundLabelCountdown;
  }
  if (g_ChartNoticeOn > 0) c.TextOut(5, 5, g_ChartNoticeText);
  if (g_ShowLegend == 1) DrawLegend(c);
}

// Copies the finished picture to the box's corner on the window. It draws nothing new, so a
// repaint of the window can use it without running down the notice counters.
void ShowPicture() {
  Engine& e = s_engine;
  if (Host() == nullptr || !e.picture) return;
  // The waterfall view draws its own image: while it is shown the box stays as it is.
  if (g_WaterfallShown == 1) return;
  Host()->Surface().BitBlt(e.left, e.top, e.width, e.height, *e.picture, 0, 0);
}

// Writes white on black straight to the window, not into the picture. The opaque mode paints the
// background behind the padding spaces too, which gives the title a margin on both sides.
void WriteTitle(const std::string& title) {
  Engine& e = s_engine;
  if (Host() == nullptr) return;
  Canvas& c = Host()->Surface();
  c.SelectFont(BoxFont());
  c.SetTextColour(0x00FFFFFF);
  c.SetBackgroundColour(0);
  c.SetBackgroundMode(platform::BackgroundMode::Opaque);
  platform::Point at{e.left + (g_WaterfallShown == 1 ? 6 : 2), e.top - 12};
  // "Update Required" over the image: the title goes up beside it.
  if (const std::optional<int> beside = waterfall::UpdateButtonEnd()) at = {*beside, e.top - 15};
  // The box stands only a few pixels below the window's top edge: a title above it would lose
  // its upper rows, so it starts no higher than the edge.
  at.y = std::max(at.y, 0);
  c.TextOut(at.x, at.y, "  " + title + "   ");
}

// A missing argument reads as 0, so a short command never reads past its span. An empty command
// thus counts as opcode 0.
double Arg(std::span<const double> v, size_t i) { return i < v.size() ? v[i] : 0.0; }

}  // namespace

ChartLook& ChartLookNow() { return s_look; }
// The pointer belongs to the engine. It no longer holds after ResetChartEngine or after an init
// with another box size, so it should be fetched anew rather than kept.
const platform::Canvas* ChartPicture() { return s_engine.picture.get(); }
const std::vector<Point>& ChartGammaPoints() { return s_engine.gamma; }
const std::vector<Point>& ChartNeutronPoints() { return s_engine.neutron; }
const ChartAxisTicks& ChartXAxisTicks() { return s_xAxis.ticks; }
const ChartAxisTicks& ChartYAxisTicks() { return s_yAxis.ticks; }
const ChartAxisTicks& ChartRightAxisTicks() { return s_yAxis.rightTicks; }

// Clears the ready flags as well, so the box and both ranges have to be sent again before the next
// plot.
void ResetChartEngine() {
  s_engine = Engine{};
  s_xAxis = Axis{};
  s_yAxis = Axis{};
}

// Runs one command. Setup commands return early, whereas plot and rescale update the points and
// then fall through to drawing and showing, so one command brings the new curve to the window.
void AplotChartCommand(std::span<const double> cmd, std::span<const double> data, std::span<const std::string> text) {
  Engine& e = s_engine;
  const double op = Arg(cmd, 0);
  if (op == CHART_INIT) {
    e.left = Trunc(Arg(cmd, 1));
    e.top = Trunc(Arg(cmd, 2));
    e.right = Trunc(Arg(cmd, 3));
    e.bottom = Trunc(Arg(cmd, 4));
    e.width = std::max(e.right - e.left + 1, 1);
    // The picture reaches 5 rows below the zero line. A box from 10 to 110 gives yBase 100 and a
    // height of 106, so a rate of zero is drawn clear of the picture's lower edge.
    e.height = std::max(e.bottom - e.top + 6, 1);
    e.yBase = e.bottom - e.top;
    // A picture of the right size is reused with its contents. Without a window none is made, yet
    // the box still counts as ready, so ranges and points can be computed. The pixels per unit are
    // not updated here: after a change of box size the ranges must be sent again.
    if (Host() != nullptr && (!e.picture || e.picture->Width() != e.width || e.picture->Height() != e.height)) {
      e.picture = Host()->CreatePicture(e.width, e.height);
    }
    e.boxReady = true;
    return;
  }
  if (!e.boxReady) {
    ChartMessage("APLOT ERROR: Did not initialize plot box yet!");
    return;
  }
  // Range commands that arrive while the waterfall is shown are dropped, so the curves keep their
  // earlier ranges until new ones are sent after it closes.
  const bool curves = g_WaterfallShown != 1;
  if (op == CHART_SET_Y_RANGE) {
    if (!curves) return;
    e.ymin = Arg(data, 0);
    e.ymax = Arg(data, 1);
    // Divides by the span, so the limits must differ; SetChartYRange checks this before a range
    // gets here.
    e.yPerUnit = (e.bottom - e.top) / (e.ymax - e.ymin);
    e.yReady = true;
    return;
  }
  if (op == CHART_SET_X_RANGE) {
    if (!curves) return;
    e.xmin = Arg(data, 2);
    e.xmax = Arg(data, 3);
    // The limits are turned into sample numbers once here, and BuildCurves reads them at the next
    // plot. Until then the points still belong to the old range.
    e.first = SampleAtX(e.xmin);
    e.last = SampleAtX(e.xmax);
    e.xPerUnit = (e.right - e.left) / (e.xmax - e.xmin);
    e.xReady = true;
    return;
  }
  if ((op == CHART_PLOT || op == CHART_RESCALE_Y) && curves) {
    if (!e.xReady) {
      ChartMessage("APLOT ERROR:  X Axis not setup yet!");
      return;
    }
    if (!e.yReady) {
      ChartMessage("APLOT ERROR:  Y Axis not setup yet!");
      return;
    }
    if (op == CHART_PLOT) {
      BuildCurves();
    } else {
      RescaleCurves();
    }
  }
  if (op == CHART_TITLE) {
    WriteTitle(text.empty() ? std::string() : text[0]);
    return;
  }
  // The numeric order of the opcodes matters: plot (1), rescale (10) and draw (19) pass both
  // tests, while show (20) passes only the second and copies the picture unchanged. A new opcode's
  // number decides whether it draws.
  if (op <= CHART_DRAW) DrawPicture();
  if (op <= CHART_SHOW) ShowPicture();
}

// ---- The axis engines ---------------------------------------------------------------------------

namespace {

void InitAxis(Axis& a, std::span<const double> cmd) {
  a.left = Trunc(Arg(cmd, 1));
  a.top = Trunc(Arg(cmd, 2));
  a.right = Trunc(Arg(cmd, 3));
  a.bottom = Trunc(Arg(cmd, 4));
  a.boxReady = true;
}

// CHART_INIT keeps the box; any other opcode needs it.  False when the command was dealt with.
bool AxisTakes(Axis& a, std::span<const double> cmd) {
  if (Arg(cmd, 0) == CHART_INIT) {
    InitAxis(a, cmd);
    return false;
  }
  if (!a.boxReady) {
    ChartMessage("APLOT ERROR: Plot box coordinates not initialized yet!");
    return false;
  }
  return true;
}

// Reaches past both ends of the box because labels are centred on their ticks and the outer ones
// stick out. At scale 1 it covers 17 rows, starting 6 below the box.
Rect XEraseRect(const Axis& a) {
  const int l = a.left - Trunc(34.01 * Sx());
  const int t = a.bottom + Trunc(6.01 * Sy());
  return {l, t, a.right + Trunc(24.01 * Sx()), t + Trunc(17.01 * Sy())};
}

void DrawXAxis(Axis& a) {
  if (Host() == nullptr) return;
  Canvas& c = Host()->Surface();
  c.FillRect(XEraseRect(a), Host()->FaceColour());
  const double perUnit = (a.right - a.left) / (a.xmax - a.xmin);
  c.SelectPen({platform::PenStyle::Solid, 1, 0});
  c.SelectFont(LabelFont());
  c.SetTextColour(kChartTextColour);
  c.SetBackgroundMode(platform::BackgroundMode::Transparent);
  // At scale 1 the ticks start 6 rows below the box's foot, just under the 5 extra rows of the
  // picture, so copying the picture does not wipe them out.
  const int y0 = a.bottom + Trunc(6.01 * Sy());
  a.ticks.pixels.clear();
  for (size_t k = 0; k < a.ticks.major.size(); ++k) {
    const int x = ChartPixel((a.ticks.major[k] - a.xmin) * perUnit + a.left, -kPixelReach, kPixelReach, a.left);
    a.ticks.pixels.push_back(x);
    c.MoveTo(x, y0);
    c.LineTo(x, a.bottom + Trunc(12.01 * Sy()));
    const std::string& label = a.ticks.labels[k];
    // Centres the label by taking half a character as 2.5 pixels: a three-character label starts 7
    // pixels left of its tick.
    c.TextOut(x - Trunc(2.5 * static_cast<double>(label.size())), a.bottom + Trunc(11.01 * Sy()), label);
  }
  for (double t : a.ticks.minor) {
    const int x = ChartPixel((t - a.xmin) * perUnit + a.left, -kPixelReach, kPixelReach, a.left);
    c.MoveTo(x, y0);
    c.LineTo(x, a.bottom + Trunc(9.01 * Sy()));
  }
  a.drawn = true;
}

// Adds one label per major tick in the same order; DrawYTicks finds the label by the tick's index.
ChartAxisTicks YTicks(double ymin, double ymax) {
  ChartAxisTicks t;
  t.step = ChartYStep(ymin, ymax);
  t.major = ChartYTicks(ymax, t.step);
  for (double v : t.major) t.labels.push_back(ChartYLabel(v, t.step));
  return t;
}

Rect LeftStrip(const Axis& a) {
  return {a.left - Trunc(50 * Sx()), 1, a.left, 1 + Trunc(a.bottom - a.top + 13.01 * Sy()) + 1};
}
Rect RightStrip(const Axis& a) {
  return {a.right, 1, a.right + Trunc(59.01 * Sx()), 1 + Trunc(a.bottom - a.top + 13.01 * Sy())};
}

// The waterfall's records over the image's height, the first record at the top.
ChartAxisTicks WaterfallRecordTicks(const Axis& a) {
  ChartAxisTicks t;
  const waterfall::Model& model = waterfall::BuiltModel();
  // Both factors are raised to at least 1, so the step is never computed from zero records. 50
  // rows of 4 combined samples make 200 records.
  const int records = std::max(model.rowCount, 1) * std::max(g_WaterfallRowsCombined, 1);
  const int step = WaterfallYStep(records, a.bottom - a.top + 5);
  t.step = step;
  t.major = WaterfallYTicks(a.ymin, a.ymax, step);
  for (double v : t.major) t.labels.push_back(platform::FormatPrintf(v == std::floor(v) ? "%.0f" : "%.1f", v));
  return t;
}

void DrawYTicks(Canvas& c, const Axis& a, ChartAxisTicks& t, double ymin, double ymax, bool rightSide) {
  // The image's records count down from the box's top; rates count up from its foot.
  const bool records = g_WaterfallShown == 1 && !rightSide;
  // With a box from 10 to 110 and a range of 0 to 100, a rate of 25 lands on row 85. A waterfall
  // record uses 105 rows for the same range, so record 20 lands on 10 + 21 + 1 = 32.
  const double perUnit = (a.bottom - a.top + (records ? 5 : 0)) / (ymax - ymin);
  const double sx = Sx();
  t.pixels.clear();
  for (size_t k = 0; k < t.major.size(); ++k) {
    const double at = records ? a.top + (t.major[k] - ymin) * perUnit + 1 : a.bottom - (t.major[k] - ymin) * perUnit;
    const int y = ChartPixel(at, -kPixelReach, kPixelReach, a.bottom);
    t.pixels.push_back(y);
    const std::string& label = t.labels[k];
    const double chars = static_cast<double>(label.size());
    if (rightSide) {
      c.MoveTo(a.right, y);
      c.LineTo(a.right + Trunc(5.01 * sx), y);
      c.TextOut(a.right + Trunc(7.01 * sx), y - 6, label);
    } else {
      c.MoveTo(a.left, y);
      c.LineTo(a.left - Trunc(5.01 * sx), y);
      // Moves the label left by its estimated width so that it ends near the tick. At scale 1
      // three plain characters give 23 pixels; an exponent label of six characters gives 34.
      const double shift = ChartYLabelIsExponent(t.major[k], t.step) ? chars - 3 + 31.01 : 6 * chars + 5.01;
      c.TextOut(a.left - Trunc(shift * sx), y - 6, label);
    }
  }
}

void DrawYAxis(Axis& a) {
  if (Host() == nullptr) return;
  Canvas& c = Host()->Surface();
  c.FillRect(LeftStrip(a), Host()->FaceColour());
  c.SelectPen({platform::PenStyle::Solid, 1, 0});
  c.SelectFont(LabelFont());
  c.SetTextColour(kChartTextColour);
  c.SetBackgroundMode(platform::BackgroundMode::Transparent);
  DrawYTicks(c, a, a.ticks, a.ymin, a.ymax, false);
  const bool rightAxis = g_ChartNeutronAxisOn == 1 && g_WaterfallShown != 1;
  size_t longest = 0;
  if (rightAxis) {
    c.FillRect(RightStrip(a), Host()->FaceColour());
    // The neutron curve is drawn multiplied by this scale on the gamma range, so the right axis
    // divides the limits by it. With a scale of 10 and a top of 200 the right axis ends at 20.
    // Zero is replaced by 1 to avoid the division.
    const double scale = g_ChartNeutronScale != 0.0 ? g_ChartNeutronScale : 1.0;
    DrawYTicks(c, a, a.rightTicks, a.ymin / scale, a.ymax / scale, true);
    for (const std::string& l : a.rightTicks.labels) longest = std::max(longest, l.size());
  }
  c.SelectFont(TitleFont());
  const int middle = (a.top + a.bottom) / 2;
  const std::string left = ChartLeftTitle();
  // The rotated text runs upwards, so it starts below the middle by about half its length, at 4
  // pixels a character: 64 pixels for the 16 characters of "Gamma Cnts / Sec".
  c.TextOut(a.left - Trunc(51.01 * Sx()), middle + 4 * static_cast<int>(left.size()), left);
  if (rightAxis) {
    const std::string right = "Neutron Cnts / Sec";
    // Longer tick labels push the title outwards. At scale 1 a longest label of 4 characters puts
    // it 35 + 24 - 29 = 30 pixels right of the box.
    const int x = a.right + Trunc(35.01 * Sx()) + 6 * static_cast<int>(longest) - 29;
    c.TextOut(x, middle + 4 * static_cast<int>(right.size()), right);
  }
  a.drawn = true;
}

}  // namespace

// The order of the tests is the order of precedence: the waterfall's title wins over the neutron
// one, and that over the ratio title.
std::string ChartLeftTitle() {
  if (g_WaterfallShown == 1) return "Spectrum (Sample) #";
  if (s_look.neutronListMode == 1) return "Neutron Cnts / Sec";
  if (s_look.roiNormalized == 1) return "ROI Normalized";
  return "Gamma Cnts / Sec";
}

void ChartXAxis(std::span<const double> cmd) {
  Axis& a = s_xAxis;
  if (!AxisTakes(a, cmd)) return;
  const double op = Arg(cmd, 0);
  if (op == CHART_SET_X_RANGE) {
    a.xmin = Arg(cmd, 3);
    a.xmax = Arg(cmd, 4);
    // While panning, the previous step is kept so that the tick spacing does not change under the
    // mouse. It must be read before the ticks are cleared on the next line.
    const double step = (g_ChartPanning == 1 && a.ticks.step > 0.0) ? a.ticks.step : ChartXStep(a.xmin, a.xmax);
    a.ticks = ChartAxisTicks{};
    a.ticks.step = step;
    a.ticks.major = ChartXTicks(a.xmin, a.xmax, step);
    a.ticks.minor = ChartXMinorTicks(a.xmin, a.xmax, step);
    for (double t : a.ticks.major) a.ticks.labels.push_back(ChartXLabel(t));
    DrawXAxis(a);
    // The engine expects the X limits in slots 2 and 3 of its data; the first two slots are not
    // used for X.
    const double data[4] = {0, 0, a.xmin, a.xmax};
    AplotChartCommand(std::array<double, 1>{CHART_SET_X_RANGE}, data);
    return;
  }
  if (op == CHART_AXIS_REDRAW && a.drawn) DrawXAxis(a);
}

void ChartYAxis(std::span<const double> cmd) {
  Axis& a = s_yAxis;
  if (!AxisTakes(a, cmd)) return;
  const double op = Arg(cmd, 0);
  if (op == CHART_SET_Y_AXIS) {
    a.ymin = Arg(cmd, 1);
    a.ymax = Arg(cmd, 2);
    a.ticks = g_WaterfallShown == 1 ? WaterfallRecordTicks(a) : YTicks(a.ymin, a.ymax);
    const double scale = g_ChartNeutronScale != 0.0 ? g_ChartNeutronScale : 1.0;
    a.rightTicks = YTicks(a.ymin / scale, a.ymax / scale);
    DrawYAxis(a);
    // Under the waterfall the limits are record numbers, which would spoil the rate range that the
    // curves go by.
    if (g_WaterfallShown != 1) {
      const double data[2] = {a.ymin, a.ymax};
      AplotChartCommand(std::array<double, 1>{CHART_SET_Y_RANGE}, data);
    }
    return;
  }
  if (op == CHART_CLEAR_RIGHT_AXIS) {
    if (Host() != nullptr && g_WaterfallShown != 1) Host()->Surface().FillRect(RightStrip(a), Host()->FaceColour());
    return;
  }
  // Repaints from the stored ticks and limits. Before an axis has been drawn once there are none,
  // so the request is ignored.
  if (op == CHART_AXIS_REDRAW && a.drawn) DrawYAxis(a);
}

// ---- Wrappers ---------------------------------------------------------------------------------------

void InitChartBox(int left, int top, int right, int bottom) {
  // An empty or reversed box is ignored without a message, and the previous box stays in force.
  if (!(left < right && top < bottom)) return;
  const double cmd[5] = {CHART_INIT, static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                         static_cast<double>(bottom)};
  AplotChartCommand(cmd);
  ChartXAxis(cmd);
  ChartYAxis(cmd);
}

void SetChartXRange(double xmin, double xmax) {
  // Written as a negated comparison so that a NaN limit is refused too; a test for xmax <= xmin
  // would let it through.
  if (!(xmax > xmin)) {
    ChartMessage("APLOT ERROR:  X-axis width is zero or negative");
    return;
  }
  const double cmd[5] = {CHART_SET_X_RANGE, 0, 0, xmin, xmax};
  ChartXAxis(cmd);
}

void SetChartYRange(double ymin, double ymax, int logY) {
  if (!(ymax > ymin)) {
    ChartMessage("APLOT ERROR:  Y-axis height is zero or negative");
    return;
  }
  const double cmd[4] = {CHART_SET_Y_AXIS, ymin, std::min(ymax, kChartYMaxLimit), static_cast<double>(logY)};
  ChartYAxis(cmd);
}

// Repaints from what is stored, for a window whose picture is still valid. The curves are not
// rebuilt and notices do not count down.
void RedrawChartWithAxes() {
  const double redraw[1] = {CHART_AXIS_REDRAW};
  ChartXAxis(redraw);
  ChartYAxis(redraw);
  const double show[1] = {CHART_SHOW};
  AplotChartCommand(show);
}

platform::Rect ChartBoxNow() { return {s_engine.left, s_engine.top, s_engine.right, s_engine.bottom}; }

int ChartXLabelsBottom(int boxBottom) {
  int height = 14;  // Arial 8 pt on a 96-dpi screen, when there is nothing to measure with
  if (Host() != nullptr) {
    Canvas& c = Host()->Surface();
    c.SelectFont(LabelFont());
    height = c.GetTextExtent("0123456789").cy;
  }
  // The labels start 11 scaled pixels below the box. At scale 1, with a box ending at 300 and no
  // window to measure with, the result is 300 + 11 + 14 = 325.
  return boxBottom + Trunc(11.01 * Sy()) + height;
}

// Uses the Y range last set, so SetChartYRange has to come first. It suits a change of height
// alone; a new X range needs CHART_PLOT.
void RescaleChartY() {
  const double cmd[1] = {CHART_RESCALE_Y};
  AplotChartCommand(cmd);
}

void ShowChartNotice(const std::string& text) {
  g_ChartNoticeOn = 1;
  g_ChartNoticeText = text;
  const double cmd[1] = {CHART_DRAW};
  AplotChartCommand(cmd);
  // The flag covers this one drawing. The text stays in the picture, and so on the window, until
  // the picture is next drawn.
  g_ChartNoticeOn = 0;
}
