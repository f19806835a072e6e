// The fit overlays drawn over the finished picture: the peak-fit overlay of the found peak under
// the pointer (APLOT_DRAW_PEAK_FIT) and the info box of the highlighted ROI (APLOT_DRAW_ROI_INFO),
// which also reports the fit in the Messages pane.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PeakServices.h"
#include "plot/PlotDraw.h"
#include "plot/PlotLayers.h"
#include "plot/PlotRoiLayers.h"
#include "plot/PlotStore.h"

using namespace plotdetail;
using platform::Canvas;
using platform::Point;

namespace {

// In channels, so an overlay curve has five points to a channel.
constexpr double kOverlayStep = 0.2;
constexpr platform::Colour kSelectedPeakColour = platform::RGB(200, 0, 0);

// ---- Peak-fit overlay ----------------------------------------------------------------------------

const SearchPeak& Search(int j) { return g_SearchPeaks[j]; }

// Whether search peak j is shown as a found-peak marker (or, when `userLinesToo`, a user line).
bool ShownAsMarker(int j, bool userLinesToo) {
  // A search peak may have several markers, so one of another kind doesn't end the search.
  const int markers = std::clamp(g_LineMarkerCount, 0, kLineMarkerLimit);
  for (int m = 0; m < markers; ++m) {
    if (g_LineMarkerSearchPeaks[m] != j) continue;
    const int kind = g_LineMarkerKinds[m];
    if (kind == kFoundPeakKindFound || (userLinesToo && kind == kFoundPeakKindUserLine)) return true;
  }
  return false;
}

// Gives the peak's height above the continuum at channel x; the caller adds the continuum.
double SearchPeakShape(const SearchPeak& peak, double x) {
  return PeakShape(peak.height, peak.centroid, peak.fwhm, peak.tail, g_FinderCztMode == 1, x);
}

// The continuum of the first segment of region `region` that holds x; 0 when none does.
double RegionContinuumAt(int region, double x) {
  const int segments = std::clamp(g_SearchRegionCount, 0, kSearchRegionCapacity);
  for (int k = 0; k < segments; ++k) {
    const SearchRegion& r = g_SearchRegions[k];
    // Both ends count as inside, so where two segments of a region touch, the one stored first
    // answers.
    if (r.index == region && x >= r.low && x <= r.high) return EvaluateContinuumSegment(x, k);
  }
  return 0.0;
}

// Samples value(x) in channels and converts x to energy only to find the column. The points go
// into the shared g_FitOverlayPoints from its start, so each curve overwrites the one before. They
// are filled even with g_ShowPeakFit at 0; only the drawing is left out.
template <typename Value>
void OverlayCurve(const RenderProfile& p, double from, double to, const platform::Pen& pen, Value value) {
  const int samples = SampleCount(from, to, kOverlayStep, kMaxOverlaySamples);
  int count = 0;
  for (int j = 0; j < samples; ++j) {
    const double x = from + j * kOverlayStep;
    AddPoint(g_FitOverlayPoints, count, kPlotPointLimit,
             Point{p.map.Column(ChannelToEnergy(x)), p.map.Row(value(x))});
  }
  if (g_ShowPeakFit > 0) {
    p.picture->SelectPen(pen);
    DrawPolyline(*p.picture, g_FitOverlayPoints, count);
  }
}

// ---- ROI info box ----------------------------------------------------------------------------------

void Post(const std::string& line) {
  // A draw made while the picture is being copied adds nothing to the Messages pane.
  if (g_PictureCopyActive == 0) PostMessageLine(line);
}

// "ROI #n:", or with the linked peak label's text while labels are shown.
std::string RoiTitle(int roi) {
  // Both reports call fitRoiAndPickPeak before asking for this title, so the linked label is read
  // after that call.
  const int label = g_LinkedLabel;
  if (label >= 0 && label < kPeakLabelCapacity && g_PrimaryLabelsShown == 1) {
    return platform::FormatPrintf("ROI #%d:  (%s)", roi + 1, g_PeakLabels[label].text.c_str());
  }
  return platform::FormatPrintf("ROI #%d:", roi + 1);
}

// The box is drawn while the calibration page is not shown and the ROI reaches into the window.
bool BoxVisible(int roi, const PlotMapping& map) {
  if (g_ActiveMainTab == 3) return false;
  const double lo = g_RoiTable.lowerEnergy[roi], up = g_RoiTable.upperEnergy[roi];
  auto inside = [&](double x) { return x > map.xMin && x < map.xMax; };
  // The last case is an ROI wider than the window: with 100 to 200 shown, an ROI from 50 to 300
  // has neither edge inside.
  return inside(lo) || inside(up) || (lo < map.xMin && up > map.xMax);
}

// The box with 45-degree corners at the ROI's left edge, standing on the plot's bottom, with its
// lines.  Its width follows the widest of the lines `measured` (starting from `startWidth`), its
// line height the last of them; lines marked in `red` show the selected peak's values.
void DrawBox(const RenderProfile& p, int roi, const std::vector<std::string>& lines,
             std::initializer_list<int> measured, int startWidth, const std::vector<bool>& red) {
  Canvas& c = *p.picture;
  CanvasSelection selection(c);
  // The font has to be selected before the lines are measured, or the box wouldn't fit the text
  // drawn in it.
  selection.Font(p.style.smallFont).Pen(p.style.grey).Background(p.style.background,
                                                                  platform::BackgroundMode::Transparent);
  int widest = startWidth, h = 0;
  for (int i : measured) {
    const platform::Size size = c.GetTextExtent(lines[static_cast<size_t>(i)]);
    widest = std::max(widest, size.cx);
    h = size.cy;
  }
  // The 10 extra pixels are 6 before the text and 4 after the widest measured line.
  const int w = widest + 10;
  const int height = static_cast<int>(lines.size()) * h + 5;
  // The box ends three pixels left of the ROI's lower edge, which leaves the ROI itself uncovered
  // where there is room.
  const int right = p.map.Column(ChannelToEnergy(g_RoiTable.lowerChannel[roi])) + 2 - 5;
  // Near the left border the box is pushed right instead: with the edge at column 80 and a width
  // of 110, 77 - 110 gives -33, so it starts at 2 and ends at 112, over the ROI.
  const int x0 = std::max(right - w, 2);
  const int b = p.map.bottom;
  // Each corner is cut through a point 2 pixels in from both sides, between points 8 pixels along
  // them; the first point is repeated to close the outline.
  const std::vector<Point> outline = {
      {x0 + 8, b},          {x0 + 2, b - 2},          {x0, b - 8},          {x0, b - height + 8},
      {x0 + 2, b - height + 2}, {x0 + 8, b - height},     {x0 + w - 8, b - height}, {x0 + w - 2, b - height + 2},
      {x0 + w, b - height + 8}, {x0 + w, b - 8},          {x0 + w - 2, b - 2},  {x0 + w - 8, b},
      {x0 + 8, b}};
  const platform::Brush previous = c.SelectBrush(p.style.nearWhite);
  c.Polygon(outline);
  c.SelectBrush(previous);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The red list may be shorter than the lines, or empty as for a failed fit; lines beyond it
    // are black.
    selection.TextColour(i < red.size() && red[i] ? kSelectedPeakColour : platform::RGB(0, 0, 0));
    c.TextOut(x0 + 6, b - height + 3 + static_cast<int>(i) * h, lines[i]);
  }
}

// A width of 0 stands for no result. The percentage loses decimals as it grows: 45 keV at 600 keV
// prints 7.50%, a 12.5% width keeps one decimal and 100% or more has none.
std::string FwhmLine(double fwhm, double centroid, bool channelAxis) {
  if (fwhm == 0) return "Peak FWHM:     Not Calculated";
  const double percent = 100 * fwhm / centroid;
  const char* format;
  if (percent < 10) {
    format = channelAxis ? "Peak FWHM:   %.2f  (%.2f%%)" : "Peak FWHM:   %.2f keV  (%.2f%%)";
  } else if (percent < 100) {
    format = channelAxis ? "Peak FWHM:   %.2f  (%.1f%%)" : "Peak FWHM:   %.2f keV  (%.1f%%)";
  } else {
    format = channelAxis ? "Peak FWHM:   %.2f  (%.0f%%)" : "Peak FWHM:   %.2f keV  (%.0f%%)";
  }
  return platform::FormatPrintf(format, fwhm, percent);
}

std::string ChiSquaredLine(double chi, int gaussians) {
  // ModelAndChiSquared returns 0 when too few channels are left to judge the fit, hence NA.
  if (gaussians == 0 || chi == 0) return "Reduced Chi-Squared: NA";
  if (chi >= 10) return platform::FormatPrintf("Reduced Chi-Squared: %.1f", chi);
  if (chi >= 1) return platform::FormatPrintf("Reduced Chi-Squared: %.2f", chi);
  return platform::FormatPrintf("Reduced Chi-Squared: %0.3f", chi);
}

std::string AreaLine(double area, double sigma) {
  if (area >= 100000) return platform::FormatPrintf("Net Peak Area: %.0f  (+/- %.0f)", area, sigma);
  return platform::FormatPrintf("Net Peak Area: %.1f  (+/- %.1f)", area, sigma);
}

// The fitted model over the ROI's channels into g_RoiFitCurve, and the reduced chi-squared of the
// counts against it.
double ModelAndChiSquared(int roi, int first, int last) {
  const RoiFitResult& r = g_RoiFitResult;
  const FitModel model(r, g_RoiTable.lowerChannel[roi]);
  const bool tails = r.tailFlag == 1;
  double sum = 0.0;
  int used = 0;
  // Channels beyond the curve's capacity are left out of both the curve and the sum.
  for (int c = first; c <= last && c - first < kRoiFitCurveCapacity; ++c) {
    double v = model.Background(model.SegmentOf(c, -1), c);
    for (int k = 0; k < model.PeakCount(); ++k) v += model.Shape(k, c, tails);
    g_RoiFitCurve[c - first] = v;
    const double counts = PrimaryValue(c);
    // Nearly empty channels don't count, which also keeps the division by v away from zero.
    if (counts >= 1 && v >= 1.5) {
      // The model value serves as the variance: 110 counts against a model of 100 add 1.
      sum += (counts - v) * (counts - v) / v;
      ++used;
    }
  }
  // Each peak costs two degrees of freedom. With 30 channels used, two peaks, no extra parameters
  // and tails, 30 - 1 - 4 - 0 - 1 leaves 24.
  const int freedom = used - 1 - 2 * model.PeakCount() - r.extraParameters - (tails ? 1 : 0);
  return freedom >= 1 ? sum / freedom : 0.0;
}

void ReportFailure(const RenderProfile& p, int roi, int first, int last, bool visible) {
  const bool quiet = g_QuietRoiInfo == 1;
  if (!quiet) {
    Post("  ");
    PlotLayerServices().fitRoiAndPickPeak(roi, -1, 0);
    Post(RoiTitle(roi));
  }
  // With the peak-fit display off the first line gives the channel range instead of naming a
  // failure.
  const std::vector<std::string> lines = {
      g_ShowPeakFit == 0 ? platform::FormatPrintf("Chan: %d - %d", first, last) : "Unable to Fit Peak:",
      platform::FormatPrintf("Num Channels: %d", last - first + 1),
      platform::FormatPrintf("Total Counts: %.0f", g_RoiInfoTotal)};
  if (visible) {
    DrawBox(p, roi, lines, {0, 1, 2}, 0, {});
    g_RoiInfoBoxKind = 2;
  }
  if (!quiet) {
    // The channel count appears in the box only, not among the messages.
    Post(lines[0]);
    Post(lines[2]);
  }
}

void ReportFit(const RenderProfile& p, int roi, int first, int last, bool visible) {
  RoiFitResult& r = g_RoiFitResult;
  const int n = std::clamp(r.peakCount, 0, kRoiFitPeakCapacity);
  // The picked peak counts only in a multiplet with a highlighted peak; otherwise the first peak
  // is reported.
  int selected = n > 1 && g_FitPeakHighlighted == 1 ? g_PickedPeakIndex : 0;
  // The inner max keeps the upper limit at 0 when there are no peaks, as std::clamp needs a range
  // that isn't reversed.
  selected = std::clamp(selected, 0, std::max(n - 1, 0));
  const RoiFitResult::Peak& peak = r.peaks[selected];
  g_RoiInfoCentroid = ChannelToEnergy(peak.centroid);
  g_RoiInfoArea = peak.area;
  // The two half-height points are converted one by one, because converting the width itself would
  // add the calibration's offset. With energy = 10 + 0.5 x channel, a width of 4 at channel 1000
  // gives 511 - 509 = 2.
  g_RoiInfoFwhm = ChannelToEnergy(peak.centroid + peak.fwhm / 2) - ChannelToEnergy(peak.centroid - peak.fwhm / 2);
  r.selectedPeakEnergy = g_RoiInfoCentroid;
  // Also fills g_RoiFitCurve, and has to run before the chi-squared line is built below.
  g_RoiInfoChiSquared = ModelAndChiSquared(roi, first, last);

  const bool channelAxis = g_StoredCalibrationChoice == 0;
  std::string* lines = g_RoiInfoLines;
  lines[0] = platform::FormatPrintf(channelAxis ? "Peak Centroid:  %.2f  Chan." : "Peak Centroid:  %.2f keV",
                                    g_RoiInfoCentroid);
  lines[1] = FwhmLine(g_RoiInfoFwhm, g_RoiInfoCentroid, channelAxis);
  lines[2] = platform::FormatPrintf("Total ROI Counts: %.0f", g_RoiInfoTotal);
  lines[3] = ChiSquaredLine(g_RoiInfoChiSquared, g_RoiTable.gaussians[roi]);
  lines[4] = AreaLine(peak.area, peak.areaSigma);
  if (visible) {
    // In a multiplet the centroid, width and area belong to the selected peak and turn red; total
    // counts and chi-squared describe the whole ROI and stay black.
    const bool multiplet = n > 1;
    DrawBox(p, roi, std::vector<std::string>(lines, lines + 5), {1, 4}, 100,
            {multiplet, multiplet, false, false, multiplet});
    g_RoiInfoBoxKind = 1;
  }
  // Quiet mode drops only the messages; the stored values and the box are already up to date.
  if (g_QuietRoiInfo == 1) return;
  Post("  ");
  if (n > 1) {
    Post(platform::FormatPrintf("ROI #%d:  (Peak %d of %d)", roi + 1, selected + 1, n));
  } else {
    PlotLayerServices().fitRoiAndPickPeak(roi, 0, 0);
    Post(RoiTitle(roi));
  }
  for (int i : {0, 1, 2, 4}) Post(lines[i]);
}

}  // namespace

// Returns false when the pointer's found peak, its region or its search peak is not valid. True
// means the curves were computed, even if g_ShowPeakFit kept them from being drawn.
bool DrawPeakFitOverlay() {
  const int found = std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity);
  const int f = g_HoverFoundPeak;
  if (found == 0 || f < 0 || f >= found) return false;
  const int region = g_FoundPeaks[f].region;
  if (region < 0) return false;
  const int s = g_HoverSearchPeak;
  if (s < 0 || s >= kSearchPeakCapacity) return false;
  // The multiplet around s: overlapping neighbours of the same region that are shown as found
  // peaks (on the left also as user lines).
  int first = s, last = s;
  for (int j = s - 1; j >= 0; --j) {
    const SearchPeak &a = Search(j), &f0 = Search(first);
    // Each candidate is compared with the outermost peak so far, so a chain of overlaps can grow.
    // With widths of 10, peaks at 100 and 112 join (107 reaches past 105), but 100 and 115 don't
    // (107 falls short of 108).
    if (a.region != region || a.centroid + 0.7 * a.fwhm < f0.centroid - 0.7 * f0.fwhm || !ShownAsMarker(j, true)) break;
    first = j;
  }
  const int peaks = std::clamp(g_SearchPeakCount, 0, kSearchPeakCapacity);
  for (int j = s + 1; j < peaks; ++j) {
    const SearchPeak &a = Search(j), &l0 = Search(last);
    if (a.region != region || a.centroid - 0.7 * a.fwhm > l0.centroid + 0.7 * l0.fwhm || !ShownAsMarker(j, false)) break;
    last = j;
  }
  // The curves run 1.8 widths past the outer peaks but stay within the found peak's ROI.
  const double from = std::max(Search(first).centroid - 1.8 * Search(first).fwhm, g_FoundPeaks[f].roiLow);
  const double to = std::min(Search(last).centroid + 1.8 * Search(last).fwhm, g_FoundPeaks[f].roiHigh);
  const RenderProfile p = LiveRenderProfile();
  // Every peak gets its own red curve on top of the continuum; the peaks are not summed.
  for (int j = first; j <= last; ++j) {
    OverlayCurve(p, from, to, p.style.red2,
                 [&](double x) { return SearchPeakShape(Search(j), x) + RegionContinuumAt(region, x); });
  }
  const int segments = std::clamp(g_SearchRegionCount, 0, kSearchRegionCapacity);
  for (int k = 0; k < segments; ++k) {
    if (g_SearchRegions[k].index != region) continue;
    OverlayCurve(p, from, to, p.style.blue2, [&](double x) { return EvaluateContinuumSegment(x, k); });
  }
  return true;
}

// Totals the highlighted ROI's counts, fits it and passes the outcome to ReportFit or
// ReportFailure. Without a valid highlighted ROI it returns with the stored values and
// g_RoiInfoBoxShown untouched.
void DrawRoiInfoBox() {
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  const int roi = g_HighlightedRoi - 1;
  if (g_HighlightedRoi <= 0 || rois == 0 || roi >= rois) return;
  const RenderProfile p = LiveRenderProfile();
  // The channel holding the lower bound is left out and the one holding the upper bound is
  // included: bounds of 100.4 and 110.7 give channels 101 to 110.
  const int first = TruncToInt(g_RoiTable.lowerChannel[roi]) + 1;
  const int last = TruncToInt(g_RoiTable.upperChannel[roi]);
  // Channels past the values held add nothing.
  double total = 0.0;
  for (int c = std::max(first, 0); c <= std::min(last, kPlotValueCapacity - 1); ++c) total += PrimaryValue(c);
  // Stored before the fit because both reports read it from here.
  g_RoiInfoTotal = total;
  const bool visible = BoxVisible(roi, p.map);
  // The fit runs even when the box is out of view, since the messages still report it; a nonzero
  // result means failure.
  if (PlotLayerServices().fitRoi(roi) != 0) {
    ReportFailure(p, roi, first, last, visible);
  } else {
    ReportFit(p, roi, first, last, visible);
  }
  // Set after either report, whether or not a box was visible.
  g_RoiInfoBoxShown = 1;
}
