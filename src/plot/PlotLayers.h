// The layers of a full plot draw, each a function of a render profile: the canvas to draw on, the
// mapping of values to pixels, the rows and sizes the texts and boxes use, and the pens, brushes,
// fonts and colours.  The live plot draws them with LiveRenderProfile(); the plot picture for the
// clipboard, the printer and files repeats them with a profile of its own geometry.
//
// The order of the layers is DrawPlotLayers' (PlotDraw.cpp):
//   1 per-draw resets and background          9 second trace and its peak labels
//   2 count-rate energy windows               10 primary trace and its peak labels
//   3 line markers under the ROIs (narrow)    11 ROI outlines and fit curves
//   4 ROI shading, highlighted ROI and fit    12 marker texts
//   5 identification continuum                13 texts of the sum and escape marks
//   6 identification overlay, early           14 the highlighted marker's text
//   7 sum and escape lines                    15 legend
//   8 line markers over the ROIs (wide)       16 page overlays, late identification overlay, frame,
//                                                sigma strip, marker line and companion lines
#pragma once

#include <functional>
#include <string>

#include "platform/Canvas.h"
#include "plot/PlotInternal.h"

namespace plotdetail {

// Values to pixels.  Columns and rows are computed in double and truncated toward zero (kept
// within kFarPixel first).
struct PlotMapping {
  int left = 0;  // column of xMin
  double xMin = 0.0, xMax = 0.0, xScale = 0.0;
  int bottom = 0;  // row of the Y window's bottom
  double yMin = 0.0, yScale = 0.0;
  int logY = 0;
  double logYMin = 0.0, logYScale = 0.0;

  int Column(double x) const { return left + PixelOf((x - xMin) * xScale); }
  // The nearest column (the sum and escape marks).
  int NearestColumn(double x) const { return left + PixelOf((x - xMin) * xScale + 0.5); }
  // A count: linear, or on a logarithmic axis log10 of the count raised to 0.4.
  int Row(double count) const;
  // Value i of the engine's primary (second) spectrum, through the second spectrum's display
  // transform; a value beyond those held reads 0 (log10 0.4 on a logarithmic axis).
  int PrimaryRow(int i) const;
  int SecondRow(int i) const;
};

// The engine's copy of primary value i, 0 beyond the values held.
double PrimaryValue(int i);

// A peak of height h, centroid c and FWHM w (channels) at channel x: a gaussian, or, with `tail`,
// below c - t w the low-energy tail of parameter t that joins it there.  0 for a peak of no width.
double PeakShape(double h, double c, double w, double t, bool tail, double x);

// Pens, brushes, fonts and colours of the layers.
struct PlotStyle {
  platform::Colour background = 0;
  platform::Colour labelColour = 0;  // marker texts
  platform::Colour textColour = 0;   // white: peak labels on a dark background
  platform::Colour plot1Colour = 0, plot2Colour = 0;
  platform::Font labelFont, smallFont, idLabelFont;
  // Line pens of the marker categories 1 .. 8 while channels are narrow and while they are wide
  // (element 0 unused); category 8 is the highlighted marker.
  platform::Pen categoryNarrow[9], categoryWide[9];
  platform::Pen black, grey, white, whiteDotted, whiteThin, redThin, plot1, plot2;
  platform::Pen yellow, yellow2nd, yellow3rd, olive, red, red2, red5, blue2, purple2, purple;
  platform::Pen sumPeakLine;
  platform::Colour sumPeakColour = 0;
  platform::Brush shade, redBrush, yellowBrush, nearWhite;
};

struct RenderProfile {
  platform::Canvas* picture = nullptr;
  platform::Canvas* sigma = nullptr;  // the sigma strip's picture; null when it is not drawn
  PlotMapping map;
  int width = 0, height = 0;  // of the picture
  int sigmaHeight = 0;
  int lineTop = 0, lineBottom = 0;  // rows that full-height lines and shades span
  int boxWidth = 0;                 // plot box width less one (the marker read-out test)
  int farColumn = 10000;            // right limit of the energy-window shades
  double scaleX = 1.0, scaleY = 1.0;
  // Marker texts: the two rows, and the row the marker's tick is drawn down to over them.
  int markerRow1 = 1, markerRow2 = 13, markerTick = 30;
  int legendLeft = 0, legendTop = 0, legendWidth = 0;
  PlotStyle style;

  // Switches of the plot picture for the clipboard, the printer and files (plot/PlotPicture.h);
  // the live plot keeps these defaults.
  bool forPicture = false;  // ROIs only read; highlighted ROI light; energy windows in the shades last used
  bool autoColours = false; // the picture's automatic (light) colours are in force
  int unit = 1;          // the picture's pixel unit u: widths of the sum and escape marks, text offsets
  int roiBottom = -1;    // row the ROI polygons close on; -1: lineBottom
  int markLineBottom = -1;              // bottom of the sum and escape lines; -1: lineBottom
  int farMark = 20000;                  // sum and escape marks this far right or further are left out
  const int* markerColumns = nullptr;   // line-marker columns; null: g_LineMarkerImageX
  int markerCategoryLimit = 8;          // highest line-marker category drawn
  int markerBlanks = 21;                // blanks that erase a marker's text rows
  enum class TracePass { Presentation, Thicker, None };
  // The second pass of each trace: one row higher in presentation mode (live), one row lower
  // (and one column right on histogram steps) for thicker lines, or none.
  TracePass tracePass = TracePass::Presentation;
  bool overlayWithoutModel = false;     // identification overlay without the model curve and escape peaks
};

// The live plot: the engine's pictures, windows, pens and fonts.
RenderProfile LiveRenderProfile();

// The services of later capabilities that the layers call.  The program uses the capabilities'
// own; tests stand stub fits and efficiencies in with LayerServicesScope.
struct LayerServices {
  std::function<int(int roi)> fitRoi;
  std::function<void(int roi, int pick, double position)> fitRoiAndPickPeak;
  std::function<double(double energy)> detectorEfficiency;
};
LayerServices& PlotLayerServices();
class LayerServicesScope {
 public:
  explicit LayerServicesScope(LayerServices services);
  ~LayerServicesScope();
  LayerServicesScope(const LayerServicesScope&) = delete;
  LayerServicesScope& operator=(const LayerServicesScope&) = delete;

 private:
  LayerServices previous_;
};

// Points of a polyline kept in a fixed array: once the count has reached `limit` it stops
// advancing, so later points overwrite the last slot.
inline void AddPoint(platform::Point* points, int& count, int limit, platform::Point p) {
  points[count] = p;
  if (count < limit) ++count;
}

// A polyline through points[0 .. count - 1] (nothing for fewer than one point).
void DrawPolyline(platform::Canvas& c, const platform::Point* points, int count);

// Samples of an overlay curve at 0.2 channel: enough to cross the longest spectrum.  A curve that
// claims more (bad peak or region data) is cut there, so that no draw can hang; its points past the
// work array's end overwrite the array's last slot.
inline constexpr int kMaxOverlaySamples = 200000;

// The number of samples from `from` to `to` (both included when reached) at `step`, kept to
// `limit`, so that curves of absurd extents stay bounded; 0 when there is none.
int SampleCount(double from, double to, double step, int limit);

// ---- The layers --------------------------------------------------------------------------------

// All sixteen layers in their order.
void DrawPlotLayers(const RenderProfile& p);

// Layer 1: the per-draw resets (live plot only) and the background.
void ResetPerDrawState();
void FillBackground(const RenderProfile& p);
// Layer 2: the count-rate energy windows.
void DrawEnergyWindows(const RenderProfile& p);
// Between layers 2 and 3: the peak-label window closes unless its own handlers redraw.
void ClosePeakLabelWindow();
// Layers 3 and 8: the line markers; `widePosition` is layer 8 (channels at least
// g_ThinLineLimit wide), else layer 3.  The category flags are cleared before layer 3.
void DrawLineMarkers(const RenderProfile& p, bool widePosition);
// Layer 12: the two texts of every marker; layer 14: the highlighted marker's.
void DrawMarkerTexts(const RenderProfile& p);
void DrawHighlightedMarkerText(const RenderProfile& p);
// Layer 15: the neutron legend or the category legend.
void DrawLegend(const RenderProfile& p);

}  // namespace plotdetail
