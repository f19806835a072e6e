// The command call, its dispatch, the plot box and the X and Y windows, and the range and redraw
// wrappers.
#include "app/MainWindowControls.h"
#include "plot/PlotEngine.h"

#include <algorithm>
#include <cmath>

#include "app/Settings.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotAxes.h"
#include "plot/PlotDraw.h"
#include "plot/PlotHost.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

namespace plotdetail {

void PlotMessage(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// Dereferences the pointer unchecked, so a picture must exist first. AplotCommand ensures that by
// refusing every command but APLOT_INIT until boxReady is 1.
platform::Canvas& PlotPicture() { return *g_AplotState.plotPicture; }
platform::Canvas& SigmaPicture() { return *g_AplotState.sigmaPicture; }

// Puts back only the attributes whose flag is set, so a selection that changed just the pen leaves
// the font and colours of the canvas alone.
CanvasSelection::~CanvasSelection() {
  if (font_) canvas_.SelectFont(oldFont_);
  if (pen_) canvas_.SelectPen(oldPen_);
  if (text_) canvas_.SetTextColour(oldText_);
  if (background_) {
    canvas_.SetBackgroundColour(oldBackground_);
    canvas_.SetBackgroundMode(oldMode_);
  }
}

CanvasSelection& CanvasSelection::Font(const platform::Font& font) {
  platform::Font old = canvas_.SelectFont(font);
  // Only the first replaced font is remembered. With A on the canvas, Font(B) followed by Font(C)
  // still ends with A selected again. The pen and the colours follow the same rule.
  if (!font_) oldFont_ = old, font_ = true;
  return *this;
}

CanvasSelection& CanvasSelection::Pen(const platform::Pen& pen) {
  platform::Pen old = canvas_.SelectPen(pen);
  if (!pen_) oldPen_ = old, pen_ = true;
  return *this;
}

CanvasSelection& CanvasSelection::TextColour(platform::Colour colour) {
  platform::Colour old = canvas_.SetTextColour(colour);
  if (!text_) oldText_ = old, text_ = true;
  return *this;
}

CanvasSelection& CanvasSelection::Background(platform::Colour colour, platform::BackgroundMode mode) {
  platform::Colour old = canvas_.SetBackgroundColour(colour);
  platform::BackgroundMode oldMode = canvas_.SetBackgroundMode(mode);
  // Colour and mode share one flag because they are changed and restored as a pair.
  if (!background_) oldBackground_ = old, oldMode_ = oldMode, background_ = true;
  return *this;
}

}  // namespace plotdetail

using namespace plotdetail;

namespace {

AplotState& S() { return g_AplotState; }

// Runs once, on the first AplotCommand of any code, and even if that command is then refused.
// brushPlot1 copies the colour preference as it stands at that moment.
void MakeBrushes() {
  S().brushShade = platform::Brush{false, platform::RGB(220, 220, 0)};
  S().brushRed = platform::Brush{false, platform::RGB(255, 0, 0)};
  S().brushYellow = platform::Brush{false, platform::RGB(255, 255, 0)};
  S().brushNearWhite = platform::Brush{false, platform::RGB(250, 250, 250)};
  S().brushPlot1 = platform::Brush{false, g_ColorPrefs[kColorPrefPlot1InEffect]};
}

// The two pictures at the size of the plot box (and of the sigma strip).
void MakePictures() {
  PlotHost& host = GetPlotHost();
  S().plotPicture = host.CreatePicture(S().imageWidth, S().imageHeight);
  // The height follows the strip only while the strip is shown. While it is hidden, the sigma
  // picture is made with the height stored last.
  if (g_SigmaStripShown == 1) g_SigmaStripHeight = g_SigmaStripBottom - g_SigmaStripTop;
  S().sigmaPicture = host.CreatePicture(S().imageWidth, g_SigmaStripHeight);
}

// Takes the box as cmd[1] to cmd[4] (left, top, right, bottom) and the background colour as
// cmd[5]. The first call sets up everything; a later one refreshes just the geometry, the legend
// place and the pictures.
void InitEngine(std::span<const double> cmd) {
  AplotState& s = S();
  s.boxLeft = TruncToInt(Arg(cmd, 1));
  s.boxTop = TruncToInt(Arg(cmd, 2));
  s.boxRight = TruncToInt(Arg(cmd, 3));
  s.boxBottom = TruncToInt(Arg(cmd, 4));
  // Computed wide: a box given by a direct caller cannot overflow the sizes.
  auto narrow = [](long long v) {
    const long long far = static_cast<long long>(kFarPixel);
    return static_cast<int>(std::clamp(v, -far, far));
  };
  // Both edge columns count: left 60 and right 1059 give a width of 1000.
  s.imageWidth = narrow(static_cast<long long>(s.boxRight) - s.boxLeft + 1);
  // The picture reaches 5 rows below the box. Top 50 and bottom 549 give an image height of 505
  // and a plot height of 499, and g_PlotImageBottom becomes 554 to match.
  s.imageHeight = narrow(static_cast<long long>(s.boxBottom) - s.boxTop + 6);
  s.plotHeight = narrow(static_cast<long long>(s.boxBottom) - s.boxTop);
  g_PlotImageTop = s.boxTop;
  g_PlotImageBottom = narrow(static_cast<long long>(s.boxBottom) + 5);
  g_ButtonFaceColor = kButtonFaceColour;
  s.legendWidth = TruncToInt(110 * g_LayoutScaleX);
  s.legendTop = TruncToInt(27 * g_LayoutScaleY);
  // Measured inside the picture, leaving 4 pixels on the right: an image 1000 wide with a legend
  // of 110 puts the left edge at 886. It needs imageWidth and legendWidth from the lines above.
  s.legendLeft = s.imageWidth - s.legendWidth - 4;
  if (s.boxReady == 1) {
    // A resize: new pictures; colours, pens, fonts and the background stay.
    MakePictures();
    return;
  }
  g_PlotPrimaryLoaded = 0;
  g_PlotSecondLoaded = 0;
  MakePictures();
  s.backgroundColor = ColourOf(Arg(cmd, 5));
  g_ColorPrefs[kColorPrefBackground] = s.backgroundColor;
  s.textColor = platform::RGB(255, 255, 255);
  MakeAllPens();
  s.labelColor = g_ColorPrefs[kColorPrefLabel];
  static const char* const kLegendTexts[] = {"No Peaks", "Very Weak", "Weak", "Strongest",
                                             "Calibration", "Library", "Peak Search"};
  // The texts fill elements 1 to 7; element 0 is not written.
  for (int i = 0; i < 7; ++i) s.legendTexts[i + 1] = kLegendTexts[i];
  s.labelFont = platform::Font{"Arial", 8};
  s.smallFont = platform::Font{"Arial", 8};
  s.statusFont = platform::Font{"Arial", 9};
  s.presentationFont = platform::Font{"Arial", 10};
  // From here on other commands are accepted, and a further APLOT_INIT is taken as a resize.
  s.boxReady = 1;
}

// Derives pixels per unit for both the linear and the logarithmic axis, whichever logY selects,
// and copies them to g_PlotScales. A box 500 high with a window of 0 to 1000 gives yScale 0.5 and
// a logYScale of about 147. It needs yMax above yMin, the condition SetPlotYRange checks.
void SetEngineYRange(std::span<const double> data) {
  AplotState& s = S();
  s.yMin = Arg(data, 0);
  s.yMax = Arg(data, 1);
  s.logY = TruncToInt(Arg(data, 2));
  // The lower bound is floored at 0.4 because zero and negative bounds have no logarithm.
  g_PlotLogYMin = s.yMin > 0.4 ? std::log10(s.yMin) : std::log10(0.4);
  g_PlotLogYMax = std::log10(s.yMax);
  const double height = static_cast<double>(s.boxBottom) - s.boxTop;
  s.yScale = height / (s.yMax - s.yMin);
  s.logYScale = height / (g_PlotLogYMax - g_PlotLogYMin);
  g_PlotScales.logYScale = s.logYScale;
  g_PlotScales.log10YMax = g_PlotLogYMax;
  g_PlotScales.log10YMinFloored = g_PlotLogYMin;
  g_PlotScales.yScale = s.yScale;
  s.yReady = 1;
}

void SetEngineXRange(std::span<const double> data) {
  AplotState& s = S();
  s.xMin = Arg(data, 0);
  s.xMax = Arg(data, 1);
  s.xScale = (static_cast<double>(s.boxRight) - s.boxLeft) / (s.xMax - s.xMin);
  g_PlotScales.xScale = s.xScale;
  s.xReady = 1;
  // Marker pixels depend on the X scale. This command returns before the recompute step in
  // AplotCommand, so the flag leaves that work to a later command.
  g_PlotMarkersStale = 1;
}

void ForgetSecondSpectrum() {
  g_PlotSecondLoaded = 0;
  Controls().ShowControl(kClearSecondButtonId, false);
  Controls().ShowControl(kSecondOffsetBarId, false);
  const std::string name = Controls().ControlText(kSecondFileNameEditId);
  // A name box containing "Drag & Drop" keeps its text; any other name is replaced by a single
  // space.
  Controls().SetControlText(kSecondFileNameEditId, name.find("Drag & Drop") == std::string::npos ? " " : name);
}

}  // namespace

// The tests run from top to bottom and their order matters: some return, some replace `code` so
// that a later test picks it up, and the rest fall through. Comparisons such as `code < 4` select
// whole groups of commands by number, so a new code must be placed with these ranges in mind.
void AplotCommand(std::span<const double> cmd, std::span<const double> data, std::span<const std::string> text) {
  AplotState& s = S();
  const double code0 = Arg(cmd, 0);
  if (s.firstCallDone == 0) {
    s.firstCallDone = 1;
    MakeBrushes();
  }
  if (code0 == APLOT_INIT) {
    InitEngine(cmd);
    return;
  }
  if (s.boxReady == 0) {
    PlotMessage("APLOT ERROR: Did not initialize plot box yet!");
    return;
  }
  // A load continues as the matching point command.
  double code = code0;
  if (code == APLOT_LOAD_PRIMARY) {
    LoadPrimaryValues(cmd, data);
    code = APLOT_PLOT_PRIMARY;
  }
  if (code == APLOT_LOAD_SECOND) {
    LoadSecondValues(cmd, data);
    code = APLOT_PLOT_SECOND;
  }
  if (code == APLOT_SET_Y_RANGE) return SetEngineYRange(data);
  if (code == APLOT_SET_X_RANGE) return SetEngineXRange(data);
  // When the overlay asks to be shown, 40 becomes 20 and ends in ShowPlotPicture. Otherwise 40
  // passes the drawing and showing tests unmatched.
  if (code == APLOT_DRAW_PEAK_FIT && g_PrimaryBarDisplay == 0) {
    if (DrawPeakFitOverlay()) code = APLOT_SHOW;
  }
  if (code == APLOT_DRAW_ROI_INFO && g_PrimaryBarDisplay == 0) return DrawRoiInfoBox();
  // Does not return, but 33 lies above APLOT_SHOW, so the text is not shown yet.
  // ShowPlotStatusText sends APLOT_SHOW afterwards for that reason.
  if (code == APLOT_STATUS_TEXT) DrawStatusText(TextArg(text, 0));
  if (code == APLOT_ERASE_ROI_RANGE) return EraseRoiRange();
  if (code == APLOT_SHADE_DRAG_RANGE && g_PrimaryBarDisplay == 0) return ShadeDragRange();
  if (code == APLOT_COMMIT_ROI && g_PrimaryBarDisplay == 0) return CommitDragRange();
  // A primary load arrives here as code 1. If the points cannot be computed, the command ends
  // before anything is drawn; otherwise it goes on to the full draw below.
  if (code < 4 && g_PlotPrimaryLoaded == 1) {
    if (!ComputePrimaryPoints()) return;
  }
  // A second load arrives here as code 5 and stops once its points are computed, leaving the
  // redraw to the caller. With no second spectrum loaded, code 5 goes on to the full draw instead.
  if (code > 2 && code < 6 && g_PlotSecondLoaded == 1) {
    ComputeSecondPoints();
    return;
  }
  if (code == APLOT_RESCALE_Y) RescaleTraces();
  if (code == APLOT_SET_LINE_MARKERS) StoreLineMarkers(cmd, data, text);
  if (g_PlotMarkersStale == 1) RecomputeMarkerPixels();
  if (code == APLOT_SET_COLORS) ApplyColours(cmd);
  RebuildCategoryPensIfNeeded();
  if (code == APLOT_SET_LEGEND) s.legendOn = TruncToInt(Arg(cmd, 1));
  if (code == APLOT_CLEAR_PRIMARY) g_PlotPrimaryLoaded = 0;
  if (code == APLOT_CLEAR_SECOND) ForgetSecondSpectrum();
  // Every code up to 19 that gets this far, such as new colours, markers or a cleared spectrum,
  // repaints the picture and is then shown by the next test. Code 20 skips the painting and only
  // copies the existing picture.
  if (code <= APLOT_DRAW) DrawPlotPicture();
  if (code <= APLOT_SHOW) return ShowPlotPicture();
  if (code == APLOT_LAYOUT_PEAK_LABELS) LayoutPrimaryLabels();
  if (code == APLOT_LAYOUT_SECOND_LABELS) LayoutSecondLabels();
}

void SetPlotXRange(double xmin, double xmax) {
  if (xmax <= xmin) {
    PlotMessage("APLOT ERROR:  X-axis width is zero or negative");
    return;
  }
  double args[] = {APLOT_SET_X_RANGE, xmin, xmax};
  AplotXAxis(args);
}

void SetPlotYRange(double ymin, double ymax, int logY) {
  if (ymax <= ymin) {
    PlotMessage("APLOT ERROR:  Y-axis height is zero or negative");
    return;
  }
  if (ymax > 1e12) ymax = 1e12;
  double args[] = {APLOT_SET_Y_AXIS, ymin, ymax, static_cast<double>(logY)};
  AplotYAxis(args);
}

namespace {
void SendCode(double code) {
  const double cmd[] = {code};
  AplotCommand(cmd);
}
}  // namespace

void ShowPlot() { SendCode(APLOT_SHOW); }

void RedrawPlot() { SendCode(APLOT_DRAW); }

void RedrawPlotWithAxes() {
  SendCode(APLOT_SHOW);
  double yArgs[] = {APLOT_AXIS_REDRAW};
  AplotYAxis(yArgs);
  double xArgs[] = {APLOT_AXIS_REDRAW};
  AplotXAxis(xArgs);
  // ShowTabPage takes pages 0 to 5, so any other tab number is skipped.
  if (g_ActiveMainTab >= 0 && g_ActiveMainTab <= 5) GetPlotHost().ShowTabPage(g_ActiveMainTab);
}

void ShowPlotStatusText(const std::string& text) {
  const double cmd[] = {APLOT_STATUS_TEXT};
  const double data[] = {0};
  const std::string texts[] = {text, std::string()};
  AplotCommand(cmd, data, texts);
  ShowPlot();
}
