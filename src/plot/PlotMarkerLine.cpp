/*
 * Draws what goes over the finished traces: search results of the active page, picture frames, the
 * sigma strip, and the marker line with its read-out and companion lines. The marker's channel is
 * the starting point: DrawMarkerLine turns it into an energy, stores that energy and its pixel
 * back in the shared globals, and passes the energy on to the calculator fields and companion
 * lines. Overlay curves share one work array, so each is drawn before the next is built. Pens and
 * text colours stay selected on the canvas between helpers, which makes their call order matter.
 */
#include "plot/PlotMarkerLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ColourScheme.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotStore.h"
#include "plot/PlotUpcalls.h"

namespace plotdetail {

using platform::BackgroundMode;
using platform::Canvas;
using platform::Colour;
using platform::Point;
using platform::RGB;

namespace {

constexpr double kOverlayStep = 0.2;  // channels between the samples of the page overlays

// The work array the overlays build each polyline in.
Point g_OverlayPoints[kPlotPointCapacity];

double Gaussian(double height, double fwhm, double centroid, double x) {
  return PeakShape(height, centroid, fwhm, 0.0, false, x);
}

// A search region's continuum, never below 0.
double RegionContinuum(const SearchRegion& r, double x) {
  const double d = x - r.reference;
  // The cubic is taken about the region's reference channel, not channel 0, and cut at 0 where the
  // polynomial dips below the axis.
  return std::max(0.0, r.c0 + r.c1 * d + r.c2 * d * d + r.c3 * d * d * d);
}

// Draws the first count points of the shared work array, so it must run before another curve is
// built there.
void Polyline(Canvas& c, const platform::Pen& pen, int count) {
  c.SelectPen(pen);
  DrawPolyline(c, g_OverlayPoints, count);
}

// Draws the continuum of each region first, then each peak as a curve standing on its own region's
// continuum.
void DrawFinderPageResult(const RenderProfile& p) {
  Canvas& c = *p.picture;
  const PlotMapping& map = p.map;
  // The summary holds its counts as floating-point values; clamping after truncation keeps the
  // loop inside the region array.
  const int regions = std::clamp(TruncToInt(g_FinderPageSummary[1]), 0, kSearchRegionCapacity);
  for (int r = 0; r < regions; ++r) {
    const SearchRegion& region = g_FinderPageRegions[r];
    const int samples = SampleCount(region.low, region.high, kOverlayStep, kMaxOverlaySamples);
    int count = 0;
    for (int j = 0; j < samples; ++j) {
      const double x = region.low + j * kOverlayStep;
      const double e = ChannelToEnergy(x);
      if (e < map.xMin) continue;
      // Stopping here relies on energy rising with channel: once one sample is past the right
      // edge, the later ones are too.
      if (e > map.xMax) break;
      AddPoint(g_OverlayPoints, count, kPlotPointLimit, Point{map.Column(e), map.Row(RegionContinuum(region, x))});
    }
    Polyline(c, p.style.blue2, count);
  }
  const int peaks = std::clamp(TruncToInt(g_FinderPageSummary[0]), 0, kSearchPeakCapacity);
  for (int k = 0; k < peaks; ++k) {
    const int r = g_FinderPagePeakRegion[k];
    // The stored region number is used as an array index, so a peak without a valid region is
    // skipped.
    if (r < 0 || r >= kSearchRegionCapacity) continue;
    const SearchRegion& region = g_FinderPageRegions[r];
    const SearchPeak& peak = g_FinderPagePeaks[k];
    const int samples = SampleCount(region.low, region.high, kOverlayStep, kMaxOverlaySamples);
    int count = 0;
    for (int j = 0; j < samples; ++j) {
      const double x = region.low + j * kOverlayStep;
      const double v = Gaussian(peak.height, peak.fwhm, peak.centroid, x) + RegionContinuum(region, x);
      AddPoint(g_OverlayPoints, count, kPlotPointLimit, Point{map.Column(ChannelToEnergy(x)), map.Row(v)});
    }
    Polyline(c, p.style.red2, count);
  }
}

// A gaussian over its centroid +- 2 FWHM; drawn only while the peak-fit display is on.
void DiagnosticGaussian(const RenderProfile& p, const platform::Pen& pen, double centroid, double fwhm,
                        double height) {
  // At 2 FWHM from the centroid a gaussian is down to 1/65536 of its height, so the cut ends are
  // not visible. A FWHM of 5 channels gives a span of 20 channels, about 100 samples.
  const double from = centroid - 2 * fwhm;
  const int samples = SampleCount(from, centroid + 2 * fwhm, kOverlayStep, kMaxOverlaySamples);
  int count = 0;
  for (int j = 0; j < samples; ++j) {
    const double x = from + j * kOverlayStep;
    AddPoint(g_OverlayPoints, count, kPlotPointLimit,
             Point{p.map.Column(ChannelToEnergy(x)), p.map.Row(Gaussian(height, fwhm, centroid, x))});
  }
  if (g_ShowPeakFit > 0) Polyline(*p.picture, pen, count);
}

// Draws two sets of gaussians from a zero baseline, without a continuum: the search's own peaks,
// then the tabled ones over them.
void DrawIdentificationDiagnostics(const RenderProfile& p) {
  const int searched = std::clamp(TruncToInt(g_SearchSummary[0]), 0, kSearchPeakCapacity);
  for (int i = 0; i < searched; ++i) {
    const SearchPeak& peak = g_SearchPeaks[i];
    DiagnosticGaussian(p, p.style.blue2, peak.centroid, peak.fwhm, peak.height);
  }
  const int tabled = std::clamp(g_SearchPeakCount, 0, kSearchPeakCapacity);
  for (int i = 0; i < tabled; ++i) {
    // The centroid comes from the search table but width and height from the identification table,
    // so both must keep the same peak at the same index.
    DiagnosticGaussian(p, p.style.red2, g_SearchPeaks[i].centroid, g_IdentPeaks.fwhm[i], g_IdentPeaks.amplitude[i]);
  }
}

// Uses whatever pen is selected, so callers select it on both canvases first. Presentation mode
// draws columns x - 1 to x + 1 for a thicker line.
void VerticalLines(const RenderProfile& p, int x) {
  const int spread = g_PresentationMode == 1 ? 1 : 0;
  for (int dx = -spread; dx <= spread; ++dx) {
    p.picture->MoveTo(x + dx, p.lineTop);
    p.picture->LineTo(x + dx, p.lineBottom);
    if (p.sigma != nullptr) {
      p.sigma->MoveTo(x + dx, 0);
      p.sigma->LineTo(x + dx, p.sigmaHeight);
    }
  }
}

// White on purple, or black on pink in presentation mode; opaque, so dotted lines drawn after it
// get gaps of the background colour.
void ReadoutColours(Canvas& c) {
  const bool presentation = g_PresentationMode == 1;
  c.SetTextColour(presentation ? RGB(0, 0, 0) : RGB(255, 255, 255));
  c.SetBackgroundColour(presentation ? RGB(255, 128, 255) : RGB(127, 0, 127));
  c.SetBackgroundMode(BackgroundMode::Opaque);
}

std::string Kev(double e) { return platform::FormatPrintf(" %.1f keV", e); }

// Needs a calculator view to exist; the caller checks. Without a stored calibration the check
// boxes are disabled and all the fields read NA.
void FillCalculator(double e) {
  MarkerCalculatorView& view = *PlotInput().markerCalculator;
  const bool energyAxis = g_StoredCalibrationChoice > 0;
  for (int box : {kCalculatorSumPeakBox, kCalculatorScatterBox, kCalculatorSingleEscapeBox, kCalculatorDoubleEscapeBox,
                  kCalculatorSingleEscapeSourceBox, kCalculatorDoubleEscapeSourceBox, kCalculatorComptonEdgeBox}) {
    view.EnableCheckBox(box, energyAxis);
  }
  const CompanionEnergies c = CompanionEnergiesOf(e, g_ScatterAngle);
  const std::string na = "NA";
  struct Field {
    int id;
    bool met;
    double value;
  };
  // Each value is shown only where it has a meaning. At 800 keV both escape fields read NA, being
  // at or below 1022, while the single escape source reads 1311.0 keV.
  const Field fields[] = {
      {kCalculatorScatterEdit, e > 0, c.scatter},
      {kCalculatorSingleEscapeEdit, e > 1022, c.singleEscape},
      {kCalculatorDoubleEscapeEdit, e > 1022, c.doubleEscape},
      {kCalculatorSingleEscapeSourceEdit, e > 511, c.singleEscapeSource},
      {kCalculatorDoubleEscapeSourceEdit, e > 0, c.doubleEscapeSource},
      {kCalculatorSumPeakEdit, e > 0, c.sumPeak},
      {kCalculatorComptonEdgeEdit, e > 0, c.comptonEdge},
  };
  view.SetFieldText(kCalculatorMarkerEnergyEdit,
                    energyAxis ? platform::FormatPrintf(g_McsData == 1 ? " %.1f Sec" : " %.1f keV", e) : na);
  for (const Field& f : fields) view.SetFieldText(f.id, energyAxis && f.met ? Kev(f.value) : na);
  view.Refresh();
}

// Expects ReadoutColours to have run on the picture, because the first dotted line takes its gap
// colour from the background set there.
void DrawCompanionLines(const RenderProfile& p, double e) {
  if (p.sigma != nullptr) {
    p.sigma->SelectPen(p.style.whiteDotted);
    p.sigma->SetBackgroundColour(RGB(127, 0, 127));
    p.sigma->SetBackgroundMode(BackgroundMode::Opaque);
  }
  Canvas& c = *p.picture;
  c.SelectPen(p.style.whiteDotted);
  if (g_StoredCalibrationChoice <= 0) return;
  const auto lines = CompanionLinesAt(e);
  const int row = TruncToInt(27 * p.scaleY);
  for (const CompanionLine& line : lines) {
    // A line needs both its switch on and its energy condition met, so a marker at 900 keV gets no
    // escape lines even when they are switched on.
    if (line.shown != 1 || !line.met) continue;
    const int x = p.map.Column(line.energy);
    VerticalLines(p, x);
    ReadoutColours(c);
    c.TextOut(x + 4, row, line.name);
    c.TextOut(x + 4, row + 13, platform::FormatPrintf(" %.0f keV", line.energy));
  }
}

}  // namespace

MarkerReadout MarkerReadoutTexts(int n, double counts, double x) {
  MarkerReadout r;
  r.channel = n > g_PrimaryChannelCount - 1 ? " Chan: NA" : platform::FormatPrintf(" Chan: %d", n);
  // The bound keeps the cast within the range of long long; larger whole values are formatted as
  // doubles below.
  if (counts == std::trunc(counts) && std::fabs(counts) < 9e18) {
    r.counts = platform::FormatPrintf(" Cnts:  %lld", static_cast<long long>(counts));
  } else if (counts == std::trunc(counts)) {
    r.counts = platform::FormatPrintf(" Cnts:  %.0f", counts);
  } else {
    // The last that applies wins: negative fractions show four decimals.
    const char* format = " Cnts:  %.1f";
    // Smaller counts get more decimals: 0.05 passes the first two tests but not the third and
    // reads 0.050.
    if (counts < 1) format = " Cnts:  %.2f";
    if (counts < 0.1) format = " Cnts:  %.3f";
    if (counts < 0.01) format = " Cnts:  %.4f";
    r.counts = platform::FormatPrintf(format, counts);
  }
  r.value = platform::FormatPrintf(g_McsData == 1 ? " %.1f Sec" : " %.1f keV", x);
  return r;
}

// The escape lines need more than 1022 keV, the pair production threshold, and the single escape
// source more than 511. Those marked true are left to their switches alone.
std::array<CompanionLine, 7> CompanionLinesAt(double e) {
  const CompanionEnergies energies = CompanionEnergiesOf(e, g_ScatterAngle);
  return {{
      {g_ShowScatterLine, energies.scatter, true, g_ScatterAngle == 180 ? " B.S.      " : " Scatter   "},
      {g_ShowDoubleEscapeLine, energies.doubleEscape, e > 1022, " D.E.          "},
      {g_ShowSingleEscapeLine, energies.singleEscape, e > 1022, " S.E.          "},
      {g_ShowSingleEscapeSourceLine, energies.singleEscapeSource, e > 511, " S.E. Source"},
      {g_ShowDoubleEscapeSourceLine, energies.doubleEscapeSource, true, " D.E. Source"},
      {g_ShowSumPeakLine, energies.sumPeak, true, " Sum Peak"},
      {g_ShowComptonEdgeLine, energies.comptonEdge, true, " Compton Edge"},
  }};
}

CompanionEnergies CompanionEnergiesOf(double e, double angleDegrees) {
  constexpr double m = 511.0;
  const double theta = angleDegrees * 3.14159265359 / 180;
  CompanionEnergies c;
  // Compton scattering formula. For 662 keV at 180 degrees the divisor is 1 + 1.2955 * 2 = 3.591,
  // giving about 184.3 keV.
  c.scatter = e / (1 + (e / m) * (1 - std::cos(theta)));
  c.singleEscape = e - 511;
  c.doubleEscape = e - 1022;
  c.singleEscapeSource = e + 511;
  c.doubleEscapeSource = e + 1022;
  c.sumPeak = 2 * e;
  // The edge is the energy left to the electron after scattering through 180 degrees: 662 - 184.3
  // = 477.7 keV.
  c.comptonEdge = e - e / (1 + 2 * e / m);
  return c;
}

// At most one overlay is drawn per call, as each needs a different main tab to be active.
void DrawPageOverlays(const RenderProfile& p) {
  if (g_FinderPageResultShown == 1 && g_ActiveMainTab == 5) DrawFinderPageResult(p);
  if (g_IdDiagPeaksShown == 1 && g_ActiveMainTab == 4) DrawIdentificationDiagnostics(p);
}

namespace {
// Runs along the outermost pixels inside the picture: a width of 100 puts the right side at column
// 99.
void Frame(Canvas& c, const platform::Pen& pen, int width, int height) {
  c.SelectPen(pen);
  c.MoveTo(0, 0);
  c.LineTo(width - 1, 0);
  c.LineTo(width - 1, height - 1);
  c.LineTo(0, height - 1);
  c.LineTo(0, 0);
}
}  // namespace

void DrawFrame(const RenderProfile& p) { Frame(*p.picture, p.style.black, p.width, p.height); }

// Fills the whole strip first, so it must come before the strip's frame and the marker lines,
// which it would otherwise erase.
void DrawSigmaStrip(const RenderProfile& p) {
  if (p.sigma == nullptr) return;
  Canvas& c = *p.sigma;
  const int h = p.sigmaHeight;
  c.FillRect(platform::Rect{0, 0, p.width, h}, p.style.background);
  const int count = std::clamp(g_SigmaStripPointCount, 0, kPlotPointCapacity);
  if (count > 0) {
    c.SelectPen(g_DarkBackground == 1 ? p.style.yellow3rd : p.style.black);
    DrawPolyline(c, g_SigmaStripPoints, count);
  }
  c.SelectPen(p.style.redThin);
  c.MoveTo(0, h / 2);
  c.LineTo(p.width - 1, h / 2);
}

void DrawSigmaFrame(const RenderProfile& p) {
  if (p.sigma != nullptr) Frame(*p.sigma, p.style.black, p.width, p.sigmaHeight);
}

void DrawMarkerLine(const RenderProfile& p) {
  // The negated test also turns away a marker energy that is not a number.
  if (g_MarkerLineOn != 1 || !(g_MarkerEnergy >= 0)) return;
  const double v = g_MarkerChannel;
  // A bar covers its channel from the left edge, so 10.7 belongs to channel 10; on a line trace
  // the nearest channel, 11, is read.
  int n = g_PrimaryBarDisplay == 1 ? TruncToInt(v) : TruncToInt(v + 0.5);
  if (v < 0) n = 0;
  const double e = ChannelToEnergy(v);
  // Recomputed from the channel on each draw, so the marker keeps its channel when the calibration
  // changes.
  g_MarkerEnergy = e;
  const MarkerReadout readout = MarkerReadoutTexts(n, PrimaryValue(n), e);
  // A channel past the values held reads as 0 counts (0.4 on a logarithmic axis).
  const int y = p.map.PrimaryRow(n);
  const int x = p.map.Column(e);
  g_MarkerPixel = x + g_PlotBoxLeft;

  Canvas& c = *p.picture;
  const platform::Pen& pen = g_DarkBackground == 1 ? p.style.white : p.style.black;
  c.SelectPen(pen);
  if (p.sigma != nullptr) p.sigma->SelectPen(pen);
  VerticalLines(p, x);
  // The cross marks where the line meets the primary trace and is left out when that row lies
  // outside the picture.
  if (y >= 0 && y <= p.height) {
    c.MoveTo(x - 3, y - 3);
    c.LineTo(x + 4, y + 4);
    c.MoveTo(x - 3, y + 3);
    c.LineTo(x + 4, y - 4);
  }
  ReadoutColours(c);
  if (p.sigma != nullptr) p.sigma->SetBackgroundMode(BackgroundMode::Opaque);
  // Near the right edge of the box the read-out goes left of the line.
  int column = x + 4;
  // With scaleX 1, a box width of 560 and x at 500, 565 exceeds 560. A longest text of 11
  // characters then moves the column to 500 - 60 = 440.
  if (x + TruncToInt(65 * p.scaleX) > p.boxWidth) {
    const size_t longest = std::max({readout.channel.size(), readout.counts.size(), readout.value.size()});
    column = x - TruncToInt(static_cast<double>(longest) * p.scaleX * 5.5);
  }
  c.SelectFont(p.style.labelFont);
  const int top = TruncToInt(p.scaleY * 27);
  c.TextOut(column, top, readout.channel);
  c.TextOut(column, top + TruncToInt(13 * p.scaleY), readout.counts);
  // The energy or time row appears only with a stored calibration and an axis not forced to
  // channels.
  if (g_StoredCalibrationChoice > 0 && g_XAxisForcedChannels == 0) {
    c.TextOut(column, top + TruncToInt(26 * p.scaleY), readout.value);
  }
  if (PlotInput().markerCalculator != nullptr) FillCalculator(e);
  // Comes last because it replaces the selected pens and relies on the colours set for the
  // read-out.
  DrawCompanionLines(p, e);
}

}  // namespace plotdetail
