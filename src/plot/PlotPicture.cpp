// The plot picture: its geometry, colours, pens and fonts as a render profile of the plot's
// layers, the layers only the picture has (axes, titles, title band, frame, times line, status
// text), and the output and restore steps.
#include "plot/PlotPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/ProgramInfo.h"
#include "app/Settings.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "platform/EmbeddedFiles.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/IdOverlay.h"
#include "plot/PictureSources.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotLayers.h"
#include "plot/PlotMarkerLine.h"
#include "plot/PlotRoiLayers.h"
#include "plot/PlotStore.h"
#include "plot/PlotTraceLayers.h"
#include "plot/PlotUpcalls.h"
#include "plot/PlotView.h"

namespace plotdetail {

using platform::BackgroundMode;
using platform::Canvas;
using platform::Colour;
using platform::Font;
using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;
using platform::RGB;

namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);

// Colours of the picture: the automatic set, or the colour preferences.
struct PictureColours {
  Colour background, plot1, plot2, label;
  Colour category[8];  // element 0 unused
  Colour continuum;
};

// In automatic mode the user's preferences are not read; otherwise the categories come from seven
// separate preference entries and the continuum from g_SchemeExtraColour. Element 0 of category
// ends up zero on both paths.
PictureColours ColoursFor(bool automatic) {
  PictureColours c{};
  if (automatic) {
    c.background = kWhite;
    c.plot1 = kBlack;
    c.plot2 = RGB(0, 0, 200);
    c.label = kBlack;
    // The leading 0 is a filler so that index k is category k, matching the loops from 1 to 7
    // elsewhere. Categories 2 and 3 share one colour here and differ through their pens.
    const Colour categories[8] = {0,           RGB(200, 0, 0), RGB(0, 150, 255), RGB(0, 150, 255),
                                  RGB(0, 0, 200), RGB(0, 210, 0), RGB(150, 0, 150), RGB(255, 128, 0)};
    std::copy(std::begin(categories), std::end(categories), c.category);
    c.continuum = kBlack;
    return c;
  }
  c.background = g_ColorPrefs[kColorPrefBackground];
  c.plot1 = g_ColorPrefs[kColorPrefPlot1];
  c.plot2 = g_ColorPrefs[kColorPrefPlot2];
  c.label = g_ColorPrefs[kColorPrefLabel];
  c.category[1] = g_ColorPrefs[kColorPrefNoneLine];
  c.category[2] = g_ColorPrefs[kColorPrefVeryWeakLine];
  c.category[3] = g_ColorPrefs[kColorPrefWeakLine];
  c.category[4] = g_ColorPrefs[kColorPrefStrongLine];
  c.category[5] = g_ColorPrefs[kColorPrefCalibLine];
  c.category[6] = g_ColorPrefs[kColorPrefLibraryLine];
  c.category[7] = g_ColorPrefs[kColorPrefSearchLine];
  c.continuum = g_SchemeExtraColour;
  return c;
}

// Everything one picture call works with.
struct Picture {
  PictureGeometry g;
  // Copy of g_PictureFileFormat taken at the start of CopyPlotGraphics. Some layers test this copy
  // and others the global, so the two must agree for the whole call.
  int format = 0;
  bool automatic = false;
  bool darkLines = false;  // white marker line and dashed companions: dark background, own colours
  PictureColours colours{};
  Font tiny, small, marker, medium, title, axisTitle, vertical;
  Pen categoryPens[8];
  Pen black, blackThin, white, grey;
  // The render profile keeps a pointer to this array, so a Picture must stay at one address once
  // MakeProfile has run.
  int markerColumns[kLineMarkerCapacity] = {};
  RenderProfile profile;
  // Set from the return values of DrawRoiBox and DrawStatus; ReplotLivePlot uses both flags to
  // decide what to put back on the live plot.
  bool roiBoxDrawn = false;
  bool statusDrawn = false;
};

// Maps an x-axis value to a picture column by linear scaling into the plot box. With the box from
// 106 to 1360 and an axis of 0 to 3000, x = 1500 gives PixelOf(627), which is added to 106. Values
// outside the axis give columns outside the box.
int BoxColumn(const Picture& pic, double x) {
  const double span = g_PlotXMax - g_PlotXMin;
  // An empty axis range would divide by zero below, so each value then falls on the left edge.
  if (!(span != 0.0)) return pic.g.left;
  return pic.g.left + PixelOf((x - g_PlotXMin) * (pic.g.right - pic.g.left) / span);
}

// Reads pic.g and pic.colours, so both must be set first; MakeProfile then copies these pens and
// fonts into the plot style. Fonts grow with the unit u, while pen widths are plain pixels and
// stay the same in the small upload picture.
void MakePensAndFonts(Picture& pic) {
  const int u = pic.g.u;
  // Indexed by category. Category 2 is one pixel wide and dotted, category 3 is two pixels wide
  // and solid, which keeps them apart in the automatic set where their colours are equal.
  const int widths[8] = {0, 2, 1, 2, 3, 3, 2, 3};
  for (int k = 1; k <= 7; ++k) {
    pic.categoryPens[k] = Pen{k == 2 ? PenStyle::Dot : PenStyle::Solid, widths[k], pic.colours.category[k]};
  }
  pic.black = Pen{PenStyle::Solid, 2, kBlack};
  pic.blackThin = Pen{PenStyle::Solid, 1, kBlack};
  pic.white = Pen{PenStyle::Solid, 2, kWhite};
  pic.grey = Pen{PenStyle::Solid, 2, RGB(150, 150, 150)};
  pic.tiny = PicturePointFont("Arial", 7, u);
  pic.small = PicturePointFont("Arial", 8, u);
  pic.marker = PicturePointFont("Arial", 8, u);
  pic.medium = PicturePointFont("Arial", 9, u);
  pic.title = PicturePointFont("Arial Bold Italic", 11, u);
  pic.axisTitle = PicturePointFont("Arial", 10, u);
  // Built by hand because its height is fixed in pixels and is not divided by the layout scale as
  // PicturePointFont does. With u = 2 the height is 30 pixels and the size 30 * 72 / 96 = 22
  // points after integer division. The escapement is in tenths of a degree, so 900 turns the text
  // to read upwards.
  pic.vertical = Font{};
  pic.vertical.face = "Arial";
  pic.vertical.pixelHeight = 15 * u;
  pic.vertical.pointSize = std::max(1, 15 * u * 72 / 96);
  pic.vertical.escapement = 900;
  pic.vertical.thin = true;
}

// The live profile's layers in the picture's geometry, pens and colours.
void MakeProfile(Picture& pic, Canvas& canvas) {
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  RenderProfile& p = pic.profile;
  // Starting from the live profile means that a field not overwritten below keeps its live value.
  // A new profile field that depends on size or colour therefore needs its own line here.
  p = LiveRenderProfile();
  // The layer functions draw through this pointer, so the canvas has to outlive the profile.
  p.picture = &canvas;
  p.sigma = nullptr;
  const double span = g_PlotXMax - g_PlotXMin;
  const double ySpan = g_PlotYMax - g_PlotYMin;
  const double logSpan = g_PlotLogYMax - g_PlotLogYMin;
  // Both the linear and the logarithmic scale are filled in, each 0 when its range is empty, to
  // avoid a division by zero. In the large picture the box is 700 pixels high, so a count range of
  // 0 to 1000 gives 0.7 pixels per count.
  p.map = PlotMapping{g.left,
                      g_PlotXMin,
                      g_PlotXMax,
                      span != 0.0 ? (g.right - g.left) / span : 0.0,
                      g.bottom,
                      g_PlotYMin,
                      ySpan != 0.0 ? (g.bottom - g.top) / ySpan : 0.0,
                      g_PlotLogY,
                      g_PlotLogYMin,
                      logSpan != 0.0 ? (g.bottom - g.top) / logSpan : 0.0};
  p.width = g.width;
  p.height = g.height;
  p.sigmaHeight = 0;
  p.lineTop = g.top;
  // With u = 2 this is 12 pixels below the box, deeper than the frame's 6. DrawMargins later
  // paints over the surplus of the lines drawn before it.
  p.lineBottom = g.bottom + 6 * u;
  p.boxWidth = g.right - g.left;
  p.farColumn = 40000;
  p.scaleX = u;
  p.scaleY = u;
  p.markerRow1 = g.top + u;
  p.markerRow2 = g.top + 13 * u;
  p.markerTick = g.top + 30 * u;
  // The legend ends 4 units short of the box's right edge: with right = 1360 and u = 2 it runs
  // from 1112 to 1352. DrawPictureLegend takes its place from these fields.
  p.legendLeft = g.right - 124 * u;
  p.legendTop = g.top + 27 * u;
  p.legendWidth = 120 * u;
  p.forPicture = true;
  p.autoColours = pic.automatic;
  p.unit = u;
  p.roiBottom = g.bottom + 5 * u;
  p.markLineBottom = g.bottom;
  p.farMark = 50000;
  p.markerColumns = pic.markerColumns;
  p.markerCategoryLimit = 7;
  p.markerBlanks = 19;
  // The thicker pass applies to format 0 alone, when no picture file is written; file formats set
  // their trace width through the pens further down.
  p.tracePass = g_PictureFileFormat == 0 && g_ThickerLines == 1 ? RenderProfile::TracePass::Thicker
                                                                 : RenderProfile::TracePass::None;
  p.overlayWithoutModel = true;

  PlotStyle& st = p.style;
  const PictureColours& c = pic.colours;
  st.background = c.background;
  st.labelColour = c.label;
  // ROI labels and peak labels: white only on a dark background in the user's own colours.
  st.textColour = g_DarkBackground == 1 && !pic.automatic ? kWhite : kBlack;
  st.plot1Colour = c.plot1;
  st.plot2Colour = c.plot2;
  st.labelFont = pic.marker;
  st.smallFont = pic.small;
  // Narrow and wide channels get the same pen, so a category's line looks alike whichever of the
  // two DrawLineMarkers calls draws it.
  for (int k = 1; k <= 7; ++k) st.categoryNarrow[k] = st.categoryWide[k] = pic.categoryPens[k];
  const int traceWidth = g_PictureFileFormat == kPictureJpeg || g_PictureFileFormat == kPictureUpload ? 2 : 1;
  st.plot1 = Pen{PenStyle::Solid, traceWidth, c.plot1};
  st.plot2 = Pen{PenStyle::Solid, traceWidth, c.plot2};
  st.black = pic.black;
  st.grey = pic.grey;
  st.white = pic.white;
  // The continuum curve has its own pen in the picture.
  st.whiteThin = st.redThin = Pen{PenStyle::Solid, 2, c.continuum};
  st.olive = Pen{PenStyle::Solid, 1, g_PlotPalette[kPaletteOlive]};
  st.yellowBrush = platform::Brush{false, RGB(255, 255, 0)};
  st.redBrush = platform::Brush{false, RGB(255, 0, 0)};
  st.nearWhite = platform::Brush{false, RGB(250, 250, 250)};
  st.sumPeakColour = g_SumPeakLineColor;

  // The marker columns are worked out once with the picture's scale. The clamp keeps a negative or
  // oversized count from steering the loop.
  const int n = std::clamp(g_AplotState.markerCount, 0, kLineMarkerLimit);
  for (int k = 0; k < n; ++k) pic.markerColumns[k] = BoxColumn(pic, g_LineMarkerXValues[k]);
}

// Layer 9: the trace points computed again for the picture's box into the engine's arrays (the
// re-plot at the end of the call puts the live ones back).
void ComputePicturePoints(const Picture& pic) {
  AplotState& s = g_AplotState;
  const RenderProfile& p = pic.profile;
  // The point functions take no scale as an argument, so the picture's scales are put into the
  // shared state for the two calls and the live ones put back at the end. A return in between
  // would leave the live plot with the picture's scales.
  const double xScale = s.xScale, yScale = s.yScale, logYScale = s.logYScale;
  const int plotHeight = s.plotHeight;
  s.xScale = p.map.xScale;
  s.yScale = p.map.yScale;
  s.logYScale = p.map.logYScale;
  // The bottom row is used rather than the box height: it already includes the space above the
  // box, so the rows need no shift afterwards, whereas the columns do.
  s.plotHeight = pic.g.bottom;
  if (g_PlotPrimaryLoaded == 1 && ComputePrimaryPoints()) {
    const int count = std::clamp(s.primaryPointCount, 0, kPlotPointCapacity);
    // Moves the computed columns right by the left margin into the plot box. The count is clamped
    // first so that the loop stays within the point capacity.
    for (int i = 0; i < count; ++i) g_PlotPrimaryPoints[i].x += pic.g.left;
  }
  if (g_PlotSecondLoaded == 1 && ComputeSecondPoints()) {
    const int count = std::clamp(s.secondPointCount, 0, kPlotPointCapacity);
    for (int i = 0; i < count; ++i) g_PlotSecondPoints[i].x += pic.g.left;
  }
  s.xScale = xScale;
  s.yScale = yScale;
  s.logYScale = logYScale;
  s.plotHeight = plotHeight;
}

// Labels of the second spectrum count only while that spectrum is loaded; the primary ones need
// just a positive count and their display switch. DrawAllLayers picks the font of the marker texts
// by this answer.
bool AnyPeakLabels() {
  return (g_PeakLabelCount > 0 && g_PrimaryLabelsShown == 1) ||
         (g_SecondPeakLabelCount > 0 && g_SecondLabelsShown == 1 && g_PlotSecondLoaded == 1);
}

void Line(Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// Layers 17 and 18: the marker line with its cross and read-out, and its companion lines.
void DrawPictureMarkerLine(const Picture& pic) {
  // The negated comparison rejects a NaN energy as well as a negative one.
  if (g_MarkerLineOn != 1 || !(g_MarkerEnergy >= 0)) return;
  const RenderProfile& p = pic.profile;
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  Canvas& c = *p.picture;
  const double v = g_MarkerChannel;
  // The bar display takes the channel the position falls in, the other displays the nearest one:
  // 10.7 reads channel 10 with bars and 11 without.
  int n = g_PrimaryBarDisplay == 1 ? TruncToInt(v) : TruncToInt(v + 0.5);
  if (v < 0) n = 0;
  // The energy comes from the unrounded position, so the line stands exactly at the marker while
  // the count belongs to the whole channel n.
  const double e = ChannelToEnergy(v);
  MarkerReadout readout = MarkerReadoutTexts(n, PrimaryValue(n), e);
  // The picture's channel and count texts end in a blank.
  if (readout.channel != " Chan: NA") readout.channel += ' ';
  readout.counts += ' ';
  const int y = p.map.PrimaryRow(n);
  const int x = p.map.Column(e);
  c.SelectPen(pic.darkLines ? pic.white : pic.black);
  Line(c, x, g.top, x, g.bottom + 6);
  // The cross is left out when the count's row lies above the picture or below the frame. Its
  // parts between the picture's top edge and the box are covered later by DrawMargins.
  if (y >= 0 && y <= g.bottom + 6) {
    Line(c, x - 6, y - 6, x + 6, y + 6);
    Line(c, x - 6, y + 6, x + 6, y - 6);
  }
  c.SelectFont(pic.small);
  c.SetTextColour(kWhite);
  c.SetBackgroundColour(RGB(127, 0, 127));
  c.SetBackgroundMode(BackgroundMode::Opaque);
  int column = x + 4 * u;
  // Near the right edge the read-out moves to the left of the line. With u = 2 and right = 1360
  // this starts above x = 1230, and a longest text of 12 characters shifts the start 132 pixels
  // left. The width is estimated from the character count, not measured.
  if (x + 65 * u > g.right) {
    const size_t longest = std::max({readout.channel.size(), readout.counts.size(), readout.value.size()});
    column = x - TruncToInt(5.5 * u * static_cast<double>(longest));
  }
  c.TextOut(column, g.top + 27 * u, readout.channel);
  c.TextOut(column, g.top + 39 * u, readout.counts);
  if (g_StoredCalibrationChoice > 0 && g_XAxisForcedChannels == 0) c.TextOut(column, g.top + 51 * u, readout.value);

  // Companion lines are placed by energy, so without a stored calibration there is nothing to draw
  // them at.
  if (g_StoredCalibrationChoice <= 0) return;
  const auto lines = CompanionLinesAt(e);
  const Colour dash = pic.darkLines ? kWhite : kBlack;
  const Colour gap = pic.darkLines ? kBlack : kWhite;
  for (const CompanionLine& line : lines) {
    if (line.shown != 1 || !line.met) continue;
    const int cx = p.map.Column(line.energy);
    c.SelectPen(Pen{PenStyle::Dash, 1, dash});
    // In opaque mode the gaps of a dashed line take the background colour. It has to be set again
    // for each line because the labels below change it to their purple.
    c.SetBackgroundColour(gap);
    c.SetBackgroundMode(BackgroundMode::Opaque);
    Line(c, cx, g.top, cx, g.bottom + 6);
    // A companion outside the box has its line painted over by DrawMargins, but its label could
    // reach into the box, so the label is skipped.
    if (cx < g.left || cx > g.right) continue;
    c.SetTextColour(kWhite);
    c.SetBackgroundColour(RGB(127, 0, 127));
    c.TextOut(cx + 3 * u, g.top + 27 * u + u, line.name);
    c.TextOut(cx + 3 * u, g.top + 27 * u + 12 * u, platform::FormatPrintf(" %.0f keV", line.energy));
  }
}

// Layer 19: the category legend, after the marker line.
void DrawPictureLegend(const Picture& pic) {
  const AplotState& s = g_AplotState;
  // Relies on the categoryShown flags, which DrawAllLayers clears at its start, so it has to run
  // after the layers that mark a category as shown.
  if (g_ShowLegend != 1 || g_NeutronFileLoaded == 1) return;
  int n = 0;
  for (int k = 1; k <= 7; ++k) n += s.categoryShown[k] == 1 ? 1 : 0;
  if (n == 0) return;
  const int u = pic.g.u;
  Canvas& c = *pic.profile.picture;
  const int l = pic.profile.legendLeft, t = pic.profile.legendTop, w = pic.profile.legendWidth;
  // Three categories give 3 * 10.5 + 9 = 40.5, cut to 40, which is 80 pixels with u = 2. The cut
  // comes before the multiplication, so both picture sizes keep the same proportions.
  const int h = TruncToInt(n * 10.5 + 9) * u;
  c.FillRect(Rect{l, t, l + w, t + h}, pic.colours.background);
  c.SelectPen(pic.grey);
  c.MoveTo(l, t);
  c.LineTo(l + w, t);
  c.LineTo(l + w, t + h);
  c.LineTo(l, t + h);
  c.LineTo(l, t);
  c.SelectFont(pic.medium);
  c.SetBackgroundMode(BackgroundMode::Transparent);
  int row = 0;
  // Category 7 comes first. The row advances just for categories that are shown, so hidden ones
  // leave no gap.
  for (int k = 7; k >= 1; --k) {
    if (s.categoryShown[k] != 1) continue;
    const int y = t + (11 * row + 1) * u;
    c.SetTextColour(pic.colours.category[k]);
    c.TextOut(l + 45 * u, y, s.legendTexts[k]);
    c.SelectPen(pic.categoryPens[k]);
    Line(c, l + 5 * u, y + 7 * u, l + 40 * u, y + 7 * u);
    ++row;
  }
}

// Layer 22: everything outside the plot box.
void DrawMargins(const Picture& pic) {
  // These four fills do the work of a clip region: lines and traces may run out of the box and are
  // covered here. Whatever belongs in the margins, such as axes and titles, must therefore be
  // drawn afterwards. The rectangles overlap at the corners, which is harmless because they share
  // one colour.
  const PictureGeometry& g = pic.g;
  Canvas& c = *pic.profile.picture;
  const Colour colour = g_ShadedBorder == 1 && g_PrintBorder == 1 ? g_ButtonFaceColor : kWhite;
  c.FillRect(Rect{0, 0, g.left, g.height}, colour);
  c.FillRect(Rect{0, 0, g.width, g.top}, colour);
  // Starts 6 pixels under the box, at the row where DrawFrames puts the lower frame line, so
  // traces near zero stay visible down to the frame.
  c.FillRect(Rect{0, g.bottom + 6, g.width, g.height}, colour);
  c.FillRect(Rect{g.right, 0, g.width, g.height}, colour);
}

// Layer 23: the axes by the axis engines' tick rules, in the picture's places.
void DrawAxes(const Picture& pic) {
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  Canvas& c = *pic.profile.picture;
  c.SelectPen(pic.format == kPictureUpload ? pic.blackThin : pic.black);
  c.SelectFont(pic.small);
  c.SetTextColour(kBlack);
  c.SetBackgroundMode(BackgroundMode::Transparent);

  const XAxisTicks x = ComputeXAxisTicks(g_PlotXMin, g_PlotXMax, g.left, g.right, 1.0);
  for (size_t k = 0; k < x.majorValues.size(); ++k) {
    // Uses the same mapping as the line markers, so ticks and markers at equal values share a
    // column.
    const int col = BoxColumn(pic, x.majorValues[k]);
    Line(c, col, g.bottom + 6, col, g.bottom + 10 * u);
    if (k < x.texts.size()) {
      const int chars = static_cast<int>(x.texts[k].size());
      // Centres the text by an estimate of 6 units per character: a four-digit label starts 24
      // pixels left of its tick when u = 2.
      c.TextOut(col - 3 * u * chars, g.bottom + 11 * u, x.texts[k]);
    }
  }
  for (double value : x.minorValues) {
    const int col = BoxColumn(pic, value);
    Line(c, col, g.bottom + 6, col, g.bottom + 7 * u);
  }

  if (g_PlotLogY == 0) {
    const YAxisScale y = ComputeLinearYAxis(g_PlotYMin, g_PlotYMax, g.left, g.top, g.bottom, 1.0);
    for (size_t k = 0; k < y.majorRows.size(); ++k) {
      const int row = y.majorRows[k];
      Line(c, g.left, row, g.left - 5 * u, row);
      if (k >= y.majorTexts.size()) continue;
      const std::string& text = y.majorTexts[k];
      const int chars = static_cast<int>(text.size());
      int k0 = 8;
      const size_t plus = text.find('+');
      if (plus != std::string::npos) {
        // The exponent forms: one decimal, or two below 1e10 and from 1e10.
        const size_t dot = text.find('.');
        const bool twoDecimals = dot != std::string::npos && plus - dot == 3;
        k0 = !twoDecimals ? 3 : (text.size() - plus - 1 >= 2 ? 6 : 4);
      }
      // Right-aligns by the same estimate of 6 units per character, plus the gap k0. The plain
      // text "1000" takes 6 * 4 + 8 = 32 units, so with u = 2 and left = 106 it starts at column
      // 42.
      c.TextOut(g.left - (6 * chars + k0) * u, row - 6 * u, text);
    }
    return;
  }
  // Measures with the font selected on the canvas, so the small font chosen above must still be
  // selected when ComputeLogYAxis calls this.
  const auto widthOf = [&c](const std::string& text) { return c.GetTextExtent(text).cx; };
  const YAxisScale y = ComputeLogYAxis(g_PlotYMin, g_PlotYMax, g.left, g.top, g.bottom, 1.0, widthOf);
  for (size_t k = 0; k < y.majorRows.size(); ++k) {
    const int row = y.majorRows[k];
    Line(c, g.left, row, g.left - 5 * u, row);
    // Powers of ten are written in two pieces: the base here, then the exponent 12 units to the
    // right and 5 units higher.
    c.TextOut(g.left - 25 * u, row - 7 * u, "10");
    if (k < y.majorTexts.size()) c.TextOut(g.left - 13 * u, row - 12 * u, y.majorTexts[k]);
  }
  for (int row : y.minorRows) Line(c, g.left, row, g.left - 3 * u, row);
  // Fallback texts are right-aligned by their measured width, 5 units from the box, and centred on
  // their row. Just the y of the engine's position is used, and the loop stops at the shorter of
  // the two lists.
  for (size_t k = 0; k < y.fallbackTexts.size() && k < y.fallbackTextAt.size(); ++k) {
    const platform::Size size = c.GetTextExtent(y.fallbackTexts[k]);
    c.TextOut(g.left - 5 * u - size.cx, y.fallbackTextAt[k].y - size.cy / 2, y.fallbackTexts[k]);
  }
}

std::string PictureXTitle() {
  using T = EnergyCalibration::Term;
  // The later tests override the earlier ones: "Seconds" wins whenever its condition holds, even
  // if the calibration test above it has just chosen the channel title.
  std::string title = g_StoredCalibrationChoice > 0 ? "Energy (keV)" : "Channel Number";
  const double* k = g_PrimaryCalibration.coeffs;
  if (k[T::kGainTerm] == 1 && k[T::kQuadraticTerm] == 0 && g_SystemType == 88) title = "Channel Number";
  if (g_McsData == 1 && g_StoredCalibrationChoice > 0) title = "Seconds";
  return title;
}

// Layer 24.
void DrawAxisTitles(const Picture& pic) {
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  Canvas& c = *pic.profile.picture;
  c.SetTextColour(kBlack);
  c.SetBackgroundMode(BackgroundMode::Transparent);
  const std::string x = PictureXTitle();
  const int chars = static_cast<int>(x.size());
  c.SelectFont(pic.axisTitle);
  // Centres by about 5 units per character. "Energy (keV)" has 12 characters, giving 30 units, so
  // with u = 2 it starts 60 pixels left of the box centre at 733, in column 673.
  c.TextOut((g.right - g.left) / 2 + g.left - ((chars * 5) / 2) * u,
            g.bottom + (pic.format == kPictureUpload ? 22 : 30) * u, x);
  const std::string y = "Counts";
  c.SelectFont(pic.vertical);
  // The turned text runs upwards from its start, so it begins below the middle of the box: with u
  // = 2, 36 pixels below row 450.
  c.TextOut(g.left - 52 * u, (g.bottom - g.top) / 2 + g.top + static_cast<int>(y.size()) * 3 * u, y);
}

// Layer 25: the highlighted ROI's information box again, with the texts the engine stored.
bool DrawRoiBox(const Picture& pic) {
  const int roi = g_HighlightedRoi;
  // The highlighted number counts from 1 and 0 means none; the table is indexed with roi - 1
  // below. The check against the clamped count keeps a stale number from reading past the table.
  if (roi <= 0 || roi > std::clamp(g_RoiCount, 0, kRoiCapacity) || g_RoiInfoBoxShown != 1) return false;
  const int kind = g_RoiInfoBoxKind;
  if (kind != 1 && kind != 2) return false;
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  Canvas& c = *pic.profile.picture;
  c.SelectFont(pic.small);
  const auto width = [&c](int k) { return c.GetTextExtent(g_RoiInfoLines[k]).cx; };
  const int lines = kind == 1 ? 5 : 3;
  const int textHeight = c.GetTextExtent("Xg").cy;
  int w;
  if (kind == 1) {
    w = std::max({100, width(1), width(4)}) + 10 * u;
  } else {
    w = std::max({10, width(0), width(1), width(2)}) + 10 * u;
  }
  const int h = lines * textHeight + 5 * u;
  const int lowColumn = pic.profile.map.Column(ChannelToEnergy(g_RoiTable.lowerChannel[roi - 1]));
  // The box normally sits left of the ROI. With its lower edge at column 600, w = 180 and u = 2,
  // it runs from 412 to 592. For an ROI near the axis the box is held 2 units inside the plot box
  // and may then cover the ROI.
  const int left = std::max(lowColumn + 2 - w - 5 * u, g.left + 2 * u);
  const int bottom = g.bottom, top = bottom - h, right = left + w;
  // The outline with its corners cut by 2 and 8 pixels.
  const std::vector<Point> outline = {{left + 2, top},     {right - 8, top},   {right, top + 8},
                                      {right, bottom - 2}, {right - 2, bottom}, {left + 8, bottom},
                                      {left, bottom - 8},  {left, top + 2},    {left + 2, top}};
  c.SelectBrush(platform::Brush{false, RGB(250, 250, 250)});
  c.FillPath(outline);
  // The outline is drawn after the fill so that the fill does not cover it. Its last point repeats
  // the first, which closes the polyline.
  c.SelectPen(pic.grey);
  c.Polyline(outline);
  c.SetBackgroundMode(BackgroundMode::Transparent);
  const bool several = g_RoiFitResult.peakCount > 1;
  for (int k = 0; k < lines; ++k) {
    const bool red = several && (kind == 2 || k == 0 || k == 1 || k == 4);
    c.SetTextColour(red ? RGB(200, 0, 0) : kBlack);
    c.TextOut(left + 6 * u, top + 3 * u + k * textHeight, g_RoiInfoLines[k]);
  }
  return true;
}

// Layer 26: the title band with the version and the file line.
void DrawTitleBand(const Picture& pic, const PictureFileInfo& info) {
  if (g_PrintBorder != 1) return;
  const PictureGeometry& g = pic.g;
  const int u = g.u, W = g.width;
  Canvas& c = *pic.profile.picture;
  c.FillRect(Rect{0, 0, W, 25 * u}, RGB(0, 100, 255));
  // This strip and the next lie over the full band, so the band has to be filled first.
  c.FillRect(Rect{0, 1, W, 1 + 3 * u}, RGB(0, 150, 255));
  c.FillRect(Rect{0, 3 * u, W, 3 * u + 2 * u}, RGB(0, 128, 255));
  c.SetTextColour(kWhite);
  c.SetBackgroundMode(BackgroundMode::Transparent);
  c.SelectFont(pic.title);
  const std::string version = platform::FormatPrintf("Vantorel Ver. %.2f", kProgramVersion);
  c.TextOut(10 * u, 6 * u, version);
  // Measured while the title font is still selected. The file line is laid out in the space to the
  // right of this column.
  const int versionEnd = 10 * u + c.GetTextExtent(version).cx;

  const std::string fileText = Controls().ControlText(kPictureFileNameBox);
  // The record number is added just when the box shows the loaded file and that file has several
  // records, giving for example "name (3)".
  std::string line = info.fileBoxShowsLoadedFile && info.recordCount > 1
                         ? platform::FormatPrintf("%s (%ld)", fileText.c_str(), static_cast<long>(info.currentRecord))
                         : fileText;
  if (info.secondLoaded && g_NeutronFileLoaded != 1) {
    const std::string second = Controls().ControlText(kSecondFileNameEditId);
    line += info.secondRecordCount >= 2 ? platform::FormatPrintf("  +  %s (%ld)", second.c_str(),
                                                                 static_cast<long>(info.secondCurrentRecord))
                                        : "  +  " + second;
  }
  const double room = 0.95 * (W - versionEnd);
  // The first measurement uses the title font; each pass then drops to the next smaller font until
  // the line fits. If even the tiny font is too wide, the line is still drawn in it. For W = 1400
  // and versionEnd = 300 the room is 1045 pixels.
  for (const Font* smaller : {&pic.medium, &pic.small, &pic.tiny}) {
    if (!(c.GetTextExtent(line).cx > room)) break;
    c.SelectFont(*smaller);
  }
  const int lineWidth = c.GetTextExtent(line).cx;
  // Centres the line between the version text and the right edge. A line too wide for that would
  // run into the version, so it starts 5 percent further right instead: versionEnd 300 gives 315.
  int left = (W + versionEnd) / 2 - lineWidth / 2;
  if (left < versionEnd) left = TruncToInt(1.05 * versionEnd);
  c.TextOut(left, 6 * u, line);
}

// Layer 27: the plot frame, and the picture border with the title band.
void DrawFrames(const Picture& pic) {
  const PictureGeometry& g = pic.g;
  Canvas& c = *pic.profile.picture;
  c.SelectPen(pic.format == kPictureUpload ? pic.blackThin : pic.black);
  c.MoveTo(g.left, g.top);
  c.LineTo(g.right, g.top);
  c.LineTo(g.right, g.bottom + 6);
  c.LineTo(g.left, g.bottom + 6);
  c.LineTo(g.left, g.top);
  if (g_PrintBorder != 1) return;
  c.MoveTo(0, 0);
  // The last column and row are width - 1 and height - 1; a line at the full size would fall
  // outside the canvas.
  c.LineTo(g.width - 1, 0);
  c.LineTo(g.width - 1, g.height - 1);
  c.LineTo(0, g.height - 1);
  c.LineTo(0, 0);
}

// Layer 28: live time, dead time and neutrons.
void DrawTimesLine(const Picture& pic, const PictureFileInfo& info) {
  const int u = pic.g.u;
  Canvas& c = *pic.profile.picture;
  c.SelectFont(pic.medium);
  c.SetTextColour(kBlack);
  c.SetBackgroundMode(BackgroundMode::Transparent);
  const int row = (pic.format == kPictureUpload ? 27 : 30) * u;
  // Without a usable live time the first box's text is labelled as clock time, and the dead time
  // reads "NA" without its box being consulted.
  const bool clockOnly = !info.liveTimeKnown || info.liveTimeUnavailable;
  const std::string live = Controls().ControlText(kPictureLiveTimeBox);
  c.TextOut(300 * u, row, (clockOnly ? "Clocktime: " : "Livetime: ") + live);
  c.TextOut(445 * u, row, clockOnly ? std::string("Deadtime: NA") : "Deadtime: " + Controls().ControlText(kPictureDeadTimeBox));
  c.TextOut(575 * u, row, "Neutrons: " + Controls().ControlText(kPictureNeutronBox));
}

// Layer 29.
bool DrawStatus(const Picture& pic) {
  if (g_StatusTextShown != 1) return false;
  const PictureGeometry& g = pic.g;
  const int u = g.u;
  Canvas& c = *pic.profile.picture;
  c.SelectFont(pic.medium);
  c.SetTextColour(kBlack);
  c.SetBackgroundColour(pic.colours.background);
  c.SetBackgroundMode(BackgroundMode::Opaque);
  const int h = c.GetTextExtent(g_StatusText).cy;
  // The split measures with the font selected above, so it has to match the font the lines are
  // written in.
  const StatusLines lines =
      SplitStatusText(g_StatusText, g.right - g.left, [&c](const std::string& t) { return c.GetTextExtent(t).cx; });
  if (!lines.second.empty()) {
    // The two rows are exactly one text height apart: with h = 30, u = 2 and bottom = 800 they
    // start at 736 and 766. A single line uses the lower position.
    c.TextOut(g.left + 6 * u, g.bottom - 2 * (h + u), lines.first);
    c.TextOut(g.left + 6 * u, g.bottom - (h + 2 * u), lines.second);
  } else {
    c.TextOut(g.left + 6 * u, g.bottom - (h + 2 * u), lines.first);
  }
  return true;
}

// The call order decides what covers what; the numbers name the layers and do not always follow
// the calls. Layers before DrawMargins are cut to the box by it, later ones are not.
void DrawAllLayers(Picture& pic, const PictureFileInfo& info) {
  RenderProfile& p = pic.profile;
  Canvas& c = *p.picture;
  const std::function<double(double)>& efficiency = PlotLayerServices().detectorEfficiency;
  // Cleared so that the legend does not list categories left over from an earlier drawing of the
  // live plot.
  std::fill(std::begin(g_AplotState.categoryShown), std::end(g_AplotState.categoryShown), 0);
  c.SelectFont(pic.marker);
  DrawEnergyWindows(p);                                       // 1
  DrawRoiShading(p);                                          // 3 to 6
  DrawIdContinuum(p);                                         // 7
  // The overlay is drawn at one of two places, chosen by g_IdOverlayDrawnLate: here, beneath the
  // traces, or after the axes, where the margins no longer cover it.
  if (g_IdOverlayOn == 1 && g_IdOverlayDrawnLate == 0) DrawIdentificationOverlay(p, efficiency);  // 8
  // Narrow or wide channels as the live plot last found them.
  const bool wide = !(g_ThinLineLimit > g_PlotChannelWidth);
  ComputePicturePoints(pic);                                  // 9
  if (!wide) DrawLineMarkers(p, false);                       // 2, here over the ROI shading
  // The marks found while drawing the lines are kept so that their texts can be written after the
  // traces and lie on top of them.
  const SumEscapeMarks marks = DrawSumEscapeLines(p);         // 10
  if (wide) DrawLineMarkers(p, true);                         // 11
  // Taken before the trace layers run, and used after them to choose the font of the marker texts.
  const bool labelsBefore = AnyPeakLabels();
  c.SelectFont(pic.tiny);
  DrawSecondTrace(p);                                         // 12
  DrawPrimaryTrace(p);                                        // 13
  DrawRoiOutlinesAndFits(p);                                  // 14
  c.SelectFont(labelsBefore ? pic.tiny : pic.marker);
  DrawMarkerTexts(p);                                         // 15
  DrawSumEscapeTexts(p, marks);
  DrawPictureMarkerLine(pic);                                 // 17, 18
  DrawPictureLegend(pic);                                     // 19
  DrawMargins(pic);                                           // 22
  DrawAxes(pic);                                              // 23
  if (g_IdOverlayOn == 1 && g_IdOverlayDrawnLate == 1) DrawIdentificationOverlay(p, efficiency);  // 21
  DrawAxisTitles(pic);                                        // 24
  pic.roiBoxDrawn = DrawRoiBox(pic);                          // 25
  DrawTitleBand(pic, info);                                   // 26
  DrawFrames(pic);                                            // 27
  DrawTimesLine(pic, info);                                   // 28
  pic.statusDrawn = DrawStatus(pic);                          // 29
}

// The default branch covers the upload picture too, so it is written as a JPEG file.
platform::PictureFormat FileFormatOf(int format) {
  switch (format) {
    case kPictureBmp: return platform::PictureFormat::Bmp;
    case kPictureTiff: return platform::PictureFormat::Tiff;
    case kPictureGif: return platform::PictureFormat::Gif;
    default: return platform::PictureFormat::Jpeg;
  }
}

// The live plot re-plotted, with its ROI box and status text.
void ReplotLivePlot(bool roiBox, bool status, const std::string& statusText) {
  // The ROI box drawn again is not reported in the Messages pane a second time.
  const int quiet = std::exchange(g_PictureCopyActive, 1);
  // Also replaces the picture's points in the engine's arrays with those of the live plot, so it
  // must come after the last layer is drawn.
  ReplotTraces(true);
  if (roiBox) {
    const double cmd[] = {APLOT_DRAW_ROI_INFO};
    const double data[] = {0};
    AplotCommand(cmd, data);
    ShowPlot();
  }
  // Puts back the earlier value instead of 0, so a caller that had already set the flag keeps it.
  g_PictureCopyActive = quiet;
  if (status) ShowPlotStatusText(statusText);
}

}  // namespace

// Sizes are in units of u, so the large picture is drawn with two pixels per unit. The upload
// picture has its box at 53 to 680 by 45 to 208 within 700 x 250; the others have 106 to 1360 by
// 100 to 800 within 1400 x 900.
PictureGeometry PictureGeometryFor(int format) {
  PictureGeometry g;
  const bool upload = format == kPictureUpload;
  g.u = upload ? 1 : 2;
  g.width = 700 * g.u;
  g.height = (upload ? 250 : 450) * g.u;
  g.left = 53 * g.u;
  g.right = 680 * g.u;
  g.top = (upload ? 45 : 50) * g.u;
  g.bottom = (upload ? 208 : 400) * g.u;
  return g;
}

Font PicturePointFont(const char* face, double points, int u) {
  const double scale = g_LayoutScaleY > 0 ? g_LayoutScaleY : 1.0;
  Font f;
  f.face = face;
  // Dividing by the layout scale offsets a scaled screen: 8 points with u = 2 and scale 1.25 give
  // 128 tenths, and a whole point size of 12. Both values are kept at 1 or more, and a scale of 0
  // or below counts as 1.
  f.pointTenths = std::max(1, TruncToInt(10 * points * u / scale));
  f.pointSize = std::max(1, f.pointTenths / 10);
  return f;
}

StatusLines SplitStatusText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf) {
  if (widthOf(text) <= maxWidth) return StatusLines{text, {}};
  size_t blank = std::string::npos;
  // Remembers the last blank that still fits. Starting at index 10 keeps at least ten characters
  // on the first line. If blanks stand at 12 and 18 and the text grows too wide at 21, it breaks
  // at 18.
  for (size_t i = 10; i < text.size(); ++i) {
    if (widthOf(text.substr(0, i + 1)) > maxWidth) break;
    if (text[i] == ' ') blank = i;
  }
  // With no usable blank the text stays on one line although it is too wide.
  if (blank == std::string::npos) return StatusLines{text, {}};
  // The blank at the break is dropped. The second part is not measured or split again, so it may
  // still exceed maxWidth.
  return StatusLines{text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace plotdetail

bool CopyPlotGraphics(std::string* error) {
  using namespace plotdetail;
  if (error != nullptr) error->clear();
  // The sound belongs to the clipboard copy and finishes before any drawing starts. If the
  // embedded file is not found, an empty span is passed.
  if (g_PictureForOutput == 0) {
    const platform::EmbeddedFile* sound = platform::FindEmbeddedFile(kCopySoundId);
    platform::Host().PlaySoundAndWait(sound != nullptr ? sound->bytes : std::span<const uint8_t>());
  }
  // Held on the heap at a fixed address, which the profile needs because it points into this
  // object.
  auto pic = std::make_unique<Picture>();
  pic->format = g_PictureFileFormat;
  pic->g = PictureGeometryFor(pic->format);
  pic->automatic = g_AutoColors == 1 || pic->format == kPictureUpload;
  const int darkAtEntry = g_DarkBackground;
  if (pic->automatic) {
    // Automatic colours need a light scheme while the layers draw, so the global flag is cleared
    // and the brushes rebuilt. Both are put back before the live plot is redrawn.
    g_DarkBackground = 0;
    SetupSchemeBrushes();
  }
  // Uses the flag as it was on entry, since the global may just have been cleared.
  pic->darkLines = darkAtEntry == 1 && !pic->automatic;
  pic->colours = ColoursFor(pic->automatic);
  MakePensAndFonts(*pic);
  g_PictureWidth = pic->g.width;
  g_PictureHeight = pic->g.height;
  // Owned by a global rather than by this call, so the finished picture remains available for
  // printing after the return.
  g_PictureCanvas = GetPlotHost().CreatePicture(pic->g.width, pic->g.height);
  Canvas& canvas = *g_PictureCanvas;
  canvas.FillRect(Rect{0, 0, pic->g.width, pic->g.height}, pic->colours.background);
  // Needs the geometry, colours, pens and canvas made above, and must come before any layer is
  // drawn.
  MakeProfile(*pic, canvas);
  const PictureFileInfo info = CurrentPictureFileInfo();
  // Copied before drawing and re-plotting, so ReplotLivePlot can show the same text again even if
  // the global changes meanwhile.
  const std::string statusText = g_StatusText;
  {
    // The inner block ends this selection object before the canvas goes to the clipboard or the
    // file.
    CanvasSelection selection(canvas);
    selection.Pen(pic->black).Font(pic->marker);
    DrawAllLayers(*pic, info);
  }

  bool written = true;
  if (g_PictureForOutput == 0) platform::Host().CopyPictureToClipboard(canvas);
  // Independent of the clipboard test above, so one call can do both. A failed save does not
  // return early, because the live plot still has to be restored below.
  if (g_PictureFileFormat > 0) {
    std::string why;
    written = platform::Host().SavePictureFile(canvas, g_PictureFilePath, FileFormatOf(g_PictureFileFormat), why);
    if (!written && error != nullptr) *error = why;
  }

  // The scheme has to be restored before the re-plot, or the live plot would be drawn with the
  // picture's light background setting.
  if (g_DarkBackground != darkAtEntry) {
    g_DarkBackground = darkAtEntry;
    SetupSchemeBrushes();
  }
  ReplotLivePlot(pic->roiBoxDrawn, pic->statusDrawn, statusText);
  if (g_PictureForOutput == 0) platform::Host().PostMessageLine("INFO> Graphics copied to clipboard.");
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
  return written;
}
