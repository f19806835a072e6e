// The render profile of the live plot, and the layers that belong to the line markers: resets and
// background, count-rate windows, marker lines and texts, the highlighted marker and the legend.
#include "plot/PlotLayers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PeakServices.h"
#include "plot/PlotStore.h"
#include "peaks/PeakLabelSettings.h"
#include "plot/PlotUpcalls.h"

namespace plotdetail {

using platform::BackgroundMode;
using platform::Canvas;
using platform::Colour;
using platform::Pen;

namespace {

// About -0.398. It stands in for a missing value on the log axis and matches the 0.4 to which
// PlotMapping::Row raises small counts.
const double kLogFloor = std::log10(0.4);
constexpr Colour kBlack = platform::RGB(0, 0, 0);
constexpr int kCategoryCalibration = 5;
constexpr int kCategoryVeryWeak = 2;
constexpr int kCategorySearch = 7;
constexpr int kCategoryHighlighted = 8;

AplotState& S() { return g_AplotState; }

// The loops over markers index fixed arrays with this count, so it is held within their limit
// whatever the state says.
int MarkerCount() { return std::clamp(S().markerCount, 0, kLineMarkerLimit); }
int MarkerCategory(int k) { return TruncToInt(S().markerValues[k]); }

void VerticalLine(Canvas& c, int x, int top, int bottom) {
  c.MoveTo(x, top);
  c.LineTo(x, bottom);
}

// The line pen of a category, null for a category outside 1 .. 8 (the pen in use then stays).
const Pen* CategoryPen(const RenderProfile& p, int category, bool wide) {
  if (category < 1 || category > 8) return nullptr;
  return wide ? &p.style.categoryWide[category] : &p.style.categoryNarrow[category];
}

void SelectIfAny(Canvas& c, const Pen* pen) {
  if (pen != nullptr) c.SelectPen(*pen);
}

bool InPicture(const RenderProfile& p, int x) { return x >= 0 && x <= p.width; }

// A profile may bring its own marker columns for another picture size; without them the columns of
// the live plot are used.
int MarkerX(const RenderProfile& p, int k) { return p.markerColumns != nullptr ? p.markerColumns[k] : g_LineMarkerImageX[k]; }

// A marker the profile leaves out (the picture draws categories 1 to 7 only).
bool Skipped(const RenderProfile& p, int k) { return MarkerCategory(k) > p.markerCategoryLimit; }

// The calibration markers that the next marker would cover: the last marker, or one whose next
// marker stands at most two columns to its right.
bool CalibrationOnTop(const RenderProfile& p, int k, int n) {
  // For example, a calibration marker at column 100 is drawn again when the next one stands at
  // 102, but not when it stands at 103.
  if (MarkerCategory(k) != kCategoryCalibration) return false;
  return k == n - 1 || MarkerX(p, k + 1) <= MarkerX(p, k) + 2;
}

// Opaque blanks over the two text rows right of a marker line, then its first text.
void EraseAndWriteFirstText(const RenderProfile& p, int k, int x, int blanks) {
  Canvas& c = *p.picture;
  c.SetTextColour(p.style.labelColour);
  c.SetBackgroundColour(p.style.background);
  c.SetBackgroundMode(BackgroundMode::Opaque);
  const std::string blank(static_cast<size_t>(blanks), ' ');
  // The blanks start one column left of the line and so wipe its top as well, which is why the
  // callers draw that part again down to markerTick.
  c.TextOut(x - 1, p.markerRow1, blank);
  c.TextOut(x - 1, p.markerRow2, blank);
  // Back to transparent, so that the texts written next do not paint boxes of their own over the
  // picture.
  c.SetBackgroundMode(BackgroundMode::Transparent);
  c.TextOut(x + 3 * p.unit, p.markerRow1, S().markerTexts1[k]);
}

// The legend box: filled with the background, framed in grey, texts transparent from here on.
void LegendBox(const RenderProfile& p, int height) {
  // Leaves the grey pen and transparent mode selected, so the callers choose their own pen before
  // each sample line.
  Canvas& c = *p.picture;
  const int l = p.legendLeft, t = p.legendTop, w = p.legendWidth;
  c.FillRect(platform::Rect{l, t, l + w, t + height}, p.style.background);
  c.SelectPen(p.style.grey);
  c.MoveTo(l, t);
  c.LineTo(l + w, t);
  c.LineTo(l + w, t + height);
  c.LineTo(l, t + height);
  c.LineTo(l, t);
  c.SetBackgroundMode(BackgroundMode::Transparent);
}

void DrawNeutronLegend(const RenderProfile& p) {
  Canvas& c = *p.picture;
  const double sy = p.scaleY;
  const int l = p.legendLeft, t = p.legendTop;
  // Sized as for three rows although two are written: at scale 1 the height is 40.5, truncated to
  // 40.
  LegendBox(p, TruncToInt((3 * 10.5 + 9) * sy));
  const bool presentation = g_PresentationMode == 1;
  c.SetTextColour(presentation ? kBlack : p.style.plot1Colour);
  const int y0 = t + TruncToInt(4 * sy);
  c.TextOut(l + 45, y0, "Feynman Hist");
  c.SelectPen(p.style.plot1);
  // The histogram's sample is a step, two levels joined by a vertical edge; the distribution below
  // gets a straight line.
  const int stepTop = y0 + TruncToInt(5 * sy), stepBottom = y0 + TruncToInt(12 * sy);
  c.MoveTo(l + 5, stepTop);
  c.LineTo(l + 20, stepTop);
  c.LineTo(l + 20, stepBottom);
  c.LineTo(l + 40, stepBottom);
  c.SetTextColour(presentation ? kBlack : p.style.plot2Colour);
  const int y1 = t + TruncToInt(20 * sy);
  c.TextOut(l + 45, y1, "Poisson Dist");
  c.SelectPen(p.style.plot2);
  c.MoveTo(l + 5, y1 + TruncToInt(7 * sy));
  c.LineTo(l + 40, y1 + TruncToInt(7 * sy));
}

// Reads the categoryShown flags that DrawLineMarkers sets, so it has to run after the markers are
// drawn. The highlighted category, 8, gets no row.
void DrawCategoryLegend(const RenderProfile& p) {
  const AplotState& s = S();
  int n = 0;
  // The rows are counted first because the box is filled before any text: 3 categories at scale 1
  // give a box 40 pixels high, with texts 1, 12 and 23 pixels below its top.
  for (int category = 1; category <= 7; ++category) n += s.categoryShown[category] == 1 ? 1 : 0;
  if (n == 0) return;
  Canvas& c = *p.picture;
  const double sy = p.scaleY;
  LegendBox(p, TruncToInt((n * 10.5 + 9) * sy));
  int row = 0;
  for (int category = 7; category >= 1; --category) {
    if (s.categoryShown[category] != 1) continue;
    // The palette counts from 0, the categories from 1.
    c.SetTextColour(g_PresentationMode == 1 ? kBlack : g_PlotPalette[category - 1]);
    const int y = p.legendTop + TruncToInt((11 * row + 1) * sy);
    c.TextOut(p.legendLeft + 45, y, s.legendTexts[category]);
    c.SelectPen(*CategoryPen(p, category, g_WideChannels == 1));
    const int sample = y + TruncToInt(7 * sy);
    c.MoveTo(p.legendLeft + 5, sample);
    c.LineTo(p.legendLeft + 40, sample);
    ++row;
  }
}

}  // namespace

// ---- Mapping ---------------------------------------------------------------------------------------

int PlotMapping::Row(double count) const {
  // Rows grow downwards, so the scaled height is taken from the bottom: with bottom 400, yMin 0
  // and yScale 2, a count of 50 lands on row 300. PixelOf bounds the height, which keeps the
  // subtraction within int.
  if (logY == 0) return bottom - PixelOf((count - yMin) * yScale);
  // Counts below 0.4, zero and negative ones included, are drawn at the height of 0.4, as their
  // logarithm would be too low or undefined.
  return bottom - PixelOf((std::log10(std::max(count, 0.4)) - logYMin) * logYScale);
}

// An index outside the values held reads as 0, so callers may run past either end.
double PrimaryValue(int i) {
  const int held = std::clamp(g_PlotPrimaryCount, 0, kPlotValueCapacity);
  return i >= 0 && i < held ? g_PlotPrimaryValues[i] : 0.0;
}

double PeakShape(double h, double c, double w, double t, bool tail, double x) {
  constexpr double k = 2.35482;  // FWHM per sigma
  if (!(w > 0.0)) return 0.0;
  if (tail && x <= c - t * w) return h * std::exp(k * k * t * (x - c) / w + k * k * t * t / 2);
  const double sigma = w / k;
  return h * std::exp(-(x - c) * (x - c) / (2 * sigma * sigma));
}

// Does the same as Row for a stored value, but takes the logarithm from g_PlotPrimaryLog instead
// of computing it for each point. That array must therefore be kept in step with the values.
int PlotMapping::PrimaryRow(int i) const {
  const int held = std::clamp(g_PlotPrimaryCount, 0, kPlotValueCapacity);
  const bool inside = i >= 0 && i < held;
  if (logY == 0) return bottom - PixelOf(((inside ? g_PlotPrimaryValues[i] : 0.0) - yMin) * yScale);
  return bottom - PixelOf(((inside ? g_PlotPrimaryLog[i] : kLogFloor) - logYMin) * logYScale);
}

// The second trace is scaled while it is mapped, so its stored values stay as loaded. On the
// linear axis it is multiplied and then offset; on the log axis both adjustments are added to the
// logarithm, where 1 lifts the trace by a decade.
int PlotMapping::SecondRow(int i) const {
  const int held = std::clamp(g_PlotSecondCount, 0, kPlotValueCapacity);
  const bool inside = i >= 0 && i < held;
  if (logY == 0) {
    const double v = (inside ? g_PlotSecondValues[i] : 0.0) * g_SecondMultiplier + g_SecondOffset;
    return bottom - PixelOf((v - yMin) * yScale);
  }
  const double l = (inside ? g_PlotSecondLog[i] : kLogFloor) + g_SecondMultiplierLog10 + g_SecondLogShift;
  return bottom - PixelOf((l - logYMin) * logYScale);
}

void DrawPolyline(Canvas& c, const platform::Point* points, int count) {
  if (count < 1) return;
  c.Polyline(std::vector<platform::Point>(points, points + count));
}

// Number of points from `from` to `to`, both ends included. The small addend makes up for rounding
// in the division: 0.3 / 0.1 comes out just under 3, yet 4 points are wanted. A reversed range, a
// step that is not positive or a NaN gives 0.
int SampleCount(double from, double to, double step, int limit) {
  if (!(to >= from) || !(step > 0.0)) return 0;
  const double n = std::floor((to - from) / step + 1e-9) + 1.0;
  // Compared as a double first, because converting a value too large for int is undefined.
  return n >= limit ? limit : static_cast<int>(n);
}

// ---- Profile and services ----------------------------------------------------------------------------

RenderProfile LiveRenderProfile() {
  // Takes a snapshot of the engine state for one draw: later changes of colours or scales do not
  // reach it. The pictures are held by plain pointer and stay owned by the state, so the profile
  // must not outlive them. Fields not assigned here keep the defaults of RenderProfile.
  const AplotState& s = S();
  RenderProfile p;
  p.picture = s.plotPicture.get();
  // Null when the strip is hidden, so code that draws on it has to test the pointer.
  p.sigma = g_SigmaStripShown == 1 ? s.sigmaPicture.get() : nullptr;
  p.map = PlotMapping{0, s.xMin, s.xMax, s.xScale, s.plotHeight, s.yMin, s.yScale, s.logY, g_PlotLogYMin,
                      s.logYScale};
  p.width = s.imageWidth;
  p.height = s.imageHeight;
  p.sigmaHeight = g_SigmaStripHeight;
  p.lineTop = 0;
  p.lineBottom = s.imageHeight;
  p.boxWidth = s.boxRight - s.boxLeft;
  p.scaleX = g_LayoutScaleX;
  p.scaleY = g_LayoutScaleY;
  p.markerRow1 = 1;
  p.markerRow2 = TruncToInt(13 * g_LayoutScaleY);
  p.markerTick = TruncToInt(30 * g_LayoutScaleY);
  p.legendLeft = s.legendLeft;
  p.legendTop = s.legendTop;
  p.legendWidth = s.legendWidth;

  PlotStyle& st = p.style;
  st.background = s.backgroundColor;
  st.labelColour = s.labelColor;
  st.textColour = s.textColor;
  st.plot1Colour = g_ColorPrefs[kColorPrefPlot1InEffect];
  st.plot2Colour = g_ColorPrefs[kColorPrefPlot2InEffect];
  st.labelFont = s.labelFont;
  st.smallFont = s.smallFont;
  st.idLabelFont = g_IdLabelFont;
  // Indexed by category, with an empty place for 0. Categories 1 to 6 use one pen for both widths;
  // the search and highlighted categories below have a wide pen of their own.
  const Pen* categories[] = {nullptr,           &s.penNoneLine,  &s.penVeryWeakLine, &s.penWeakLine,
                             &s.penStrongLine,  &s.penCalibLine, &s.penLibraryLine};
  for (int k = 1; k <= 6; ++k) st.categoryNarrow[k] = st.categoryWide[k] = *categories[k];
  st.categoryNarrow[kCategorySearch] = s.penSearchLine;
  st.categoryWide[kCategorySearch] = s.penSearchLineThick;
  st.categoryNarrow[kCategoryHighlighted] = g_PlotScreenPens[kScreenPenRed1];
  st.categoryWide[kCategoryHighlighted] = g_PlotScreenPens[kScreenPenRed3];
  st.black = s.penBlack;
  st.grey = s.penGrey;
  st.white = s.penWhite;
  st.whiteDotted = s.penWhiteDotted;
  st.whiteThin = s.penWhiteThin;
  st.redThin = s.penRedThin;
  st.plot1 = s.penPlot1;
  st.plot2 = s.penPlot2;
  st.yellow = s.penYellow;
  st.yellow2nd = s.penYellow2nd;
  st.yellow3rd = s.penYellow3rd;
  st.olive = s.penOlive;
  st.red = s.penRed;
  st.red2 = s.penRed2;
  st.red5 = s.penRed5;
  st.blue2 = s.penBlue2;
  st.purple2 = s.penPurple2;
  st.purple = g_PlotScreenPens[kScreenPenPurple];
  st.sumPeakLine = g_SumPeakLinePen;
  st.sumPeakColour = g_SumPeakLineColor;
  st.shade = s.brushShade;
  st.redBrush = s.brushRed;
  st.yellowBrush = s.brushYellow;
  st.nearWhite = s.brushNearWhite;
  return p;
}

// One shared set of callbacks, built at the first call and handed out by reference, so a
// replacement made through LayerServicesScope is seen by every later caller.
LayerServices& PlotLayerServices() {
  static LayerServices services{[](int roi) { return FitRoi(roi); }, FitRoiAndPickPeak, [](double energy) {
                                  return Upcall(PlotInput().detectorEfficiency, "DetectorEfficiencyAt", energy);
                                }};
  return services;
}

// Moves the current callbacks aside and installs the given ones until the scope ends. Nested
// scopes must end in reverse order, or an older set would be put back over a newer one.
LayerServicesScope::LayerServicesScope(LayerServices services) : previous_(std::move(PlotLayerServices())) {
  PlotLayerServices() = std::move(services);
}

LayerServicesScope::~LayerServicesScope() { PlotLayerServices() = std::move(previous_); }

// ---- Layers 1, 2 -----------------------------------------------------------------------------------

void ResetPerDrawState() {
  // Clears what the previous draw reported about itself, so it belongs before the layers that set
  // these values again.
  g_SigmaStripPointCount = 0;
  g_CursorLineDrawn = 0;
  g_RoiInfoBoxShown = 0;
  g_StatusTextShown = 0;
  // A draw made by the mouse-move code keeps the sticky hint, which that code shows again.
  if (g_StickyStatusHintShown == 1 && g_MouseMoveRedraw == 0) {
    g_StickyStatusHintShown = 0;
    g_StickyStatusHint.clear();
  }
  // A redraw that must not lose the highlighted marker sets g_KeepMarkerHighlight beforehand;
  // otherwise the highlight ends with this draw.
  if (g_KeepMarkerHighlight == 0) {
    g_MarkerHighlightShown = 0;
    g_HighlightedMarker = -1;
  }
}

void FillBackground(const RenderProfile& p) {
  // Covers the whole picture, so whatever was drawn before it is lost; the other layers follow.
  p.picture->FillRect(platform::Rect{0, 0, p.width, p.height}, p.style.background);
}

void DrawEnergyWindows(const RenderProfile& p) {
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  if (w.shown != 1) return;
  // The light shades on a light background (the colour read as a number), the dark ones else.
  Colour sumShade, normShade;
  if (p.forPicture && p.autoColours) {
    // The picture's automatic colours are light.
    sumShade = g_ChartEnergyWindows.sum_color;
    normShade = g_ChartEnergyWindows.norm_color;
  } else if (p.forPicture) {
    // The picture keeps the shades the live plot used last.
    sumShade = g_SumWindowShadeUsed;
    normShade = g_NormWindowShadeUsed;
  } else {
    // Colours are 0x00BBGGRR, so blue weighs most in this comparison: pure blue, 16711680, counts
    // as light, while pure yellow, 65535, counts as dark.
    const bool light = g_ColorPrefs[kColorPrefBackgroundInEffect] >= 6000000u;
    // The shade is also remembered, since a picture without automatic colours reads it back in the
    // branch above.
    sumShade = g_SumWindowShadeUsed = light ? g_ChartEnergyWindows.sum_color : g_ChartEnergyWindows.sum_color_dark;
    normShade = g_NormWindowShadeUsed =
        light ? g_ChartEnergyWindows.norm_color : g_ChartEnergyWindows.norm_color_dark;
  }
  auto shade = [&p](double lo, double hi, Colour colour) {
    // The window is cut to the columns from 0 to farColumn; one that is empty, reversed or wholly
    // outside draws nothing.
    const int x1 = std::max(p.map.Column(lo), 0);
    const int x2 = std::min(p.map.Column(hi), p.farColumn);
    if (lo >= hi || x1 >= x2) return;
    p.picture->FillRect(platform::Rect{x1, p.lineTop, x2, p.lineBottom}, colour);
  };
  // The selected window is shaded last, over the other.
  if (w.sum_on_top == 0) shade(w.sum_low, w.sum_high, sumShade);
  if (w.norm_mode == 2) shade(w.norm_low, w.norm_high, normShade);
  if (w.sum_on_top == 1) shade(w.sum_low, w.sum_high, sumShade);
}

void ClosePeakLabelWindow() {
  // A redraw that the label dialog itself asked for must leave it open, or the dialog would vanish
  // while in use.
  if (g_LabelDialogOpen != 1 || g_RedrawFromLabelDialog != 0) return;
  DestroyPeakLabelWindow();
  g_LabelDialogOpen = 0;
}

// ---- Layers 3, 8, 12, 14, 15 --------------------------------------------------------------------------

void DrawLineMarkers(const RenderProfile& p, bool widePosition) {
  AplotState& s = S();
  Canvas& c = *p.picture;
  const int n = MarkerCount();
  const bool presentation = g_PresentationMode == 1;
  for (int k = 0; k < n; ++k) {
    const int category = MarkerCategory(k);
    if (Skipped(p, k)) continue;
    // Marked before the test of the column, so the legend also lists categories whose markers lie
    // outside the visible range.
    if (category >= 1 && category <= 8) s.categoryShown[category] = 1;
    const int x = MarkerX(p, k);
    if (!InPicture(p, x)) continue;
    SelectIfAny(c, CategoryPen(p, category, widePosition));
    VerticalLine(c, x, p.lineTop, p.lineBottom);
    // In presentation mode a very weak line is doubled to the next column, which makes it stand
    // out more.
    if (presentation && category == kCategoryVeryWeak) VerticalLine(c, x + 1, p.lineTop, p.lineBottom);
  }
  // Calibration markers that a neighbour covered are drawn again on top.
  for (int k = 0; k < n; ++k) {
    // A second pass is needed because the lines are drawn in index order and a close neighbour
    // would otherwise hide the calibration line.
    if (!CalibrationOnTop(p, k, n)) continue;
    s.categoryShown[kCategoryCalibration] = 1;
    const int x = MarkerX(p, k);
    if (!InPicture(p, x)) continue;
    c.SelectPen(p.style.categoryWide[kCategoryCalibration]);
    VerticalLine(c, x, p.lineTop, p.lineBottom);
  }
}

void DrawMarkerTexts(const RenderProfile& p) {
  const AplotState& s = S();
  Canvas& c = *p.picture;
  // Reset on each call, so DrawHighlightedMarkerText cannot pick up an index from an earlier draw.
  g_HighlightedMarkerDrawnAt = -1;
  const int n = MarkerCount();
  const bool wide = g_WideChannels == 1;
  for (int k = 0; k < n; ++k) {
    const int x = MarkerX(p, k);
    if (!InPicture(p, x) || Skipped(p, k)) continue;
    // Markers are handled in index order, so the blanks of a later one cut off an earlier text
    // that runs beneath them, and the texts do not overprint each other.
    EraseAndWriteFirstText(p, k, x, p.markerBlanks);
    const int category = MarkerCategory(k);
    if (category == kCategoryHighlighted) {
      // The second text and the line top of the highlighted marker are left to
      // DrawHighlightedMarkerText, which finds the marker through this index.
      g_HighlightedMarkerDrawnAt = k;
      continue;
    }
    c.TextOut(x + 3 * p.unit, p.markerRow2, s.markerTexts2[k]);
    // The top of the line again, over the blanks.
    SelectIfAny(c, CategoryPen(p, category, wide));
    VerticalLine(c, x, p.lineTop, p.markerTick);
    if (g_PresentationMode == 1 && category == kCategoryVeryWeak) VerticalLine(c, x + 1, p.lineTop, p.markerTick);
  }
  for (int k = 0; k < n; ++k) {
    const int x = MarkerX(p, k);
    if (!CalibrationOnTop(p, k, n) || !InPicture(p, x)) continue;
    // Repeats blanks, texts and line top for calibration markers, whose texts a close neighbour
    // has just wiped.
    EraseAndWriteFirstText(p, k, x, p.markerBlanks);
    c.TextOut(x + 3 * p.unit, p.markerRow2, s.markerTexts2[k]);
    c.SelectPen(p.style.categoryWide[kCategoryCalibration]);
    VerticalLine(c, x, p.lineTop, p.markerTick);
  }
}

// Must run after DrawMarkerTexts, which sets the index. Writing this marker's texts last keeps
// them above those of its neighbours.
void DrawHighlightedMarkerText(const RenderProfile& p) {
  AplotState& s = S();
  const int k = g_HighlightedMarkerDrawnAt;
  if (k < 0 || k >= MarkerCount()) return;
  const int x = g_LineMarkerImageX[k];
  if (!InPicture(p, x)) return;
  Canvas& c = *p.picture;
  EraseAndWriteFirstText(p, k, x, 17);
  const double value = g_LineMarkerXValues[k];
  // Stored in the state as well as drawn, replacing the marker's former second text. Below 100 one
  // decimal is kept: 59.54 reads "59.5 keV", 661.7 reads "662 keV".
  s.markerTexts2[k] = platform::FormatPrintf(value < 100 ? "%.1f keV " : "%.0f keV ", value);
  c.TextOut(x + 3, p.markerRow2, s.markerTexts2[k]);
  c.SelectPen(*CategoryPen(p, kCategoryHighlighted, g_WideChannels == 1));
  VerticalLine(c, x, p.lineTop, p.markerTick);
}

void DrawLegend(const RenderProfile& p) {
  // A neutron file rules out the category legend altogether; in the time interval display no
  // legend is drawn.
  if (g_NeutronFileLoaded == 1) {
    if (g_TimeIntervalDisplay == 0) DrawNeutronLegend(p);
    return;
  }
  if (S().legendOn == 1) DrawCategoryLegend(p);
}

}  // namespace plotdetail
