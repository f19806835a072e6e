/*
 * Turns the ROI table into pixel polygons and fit curves and paints them in two passes.
 * DrawRoiShading settles each ROI's bounds, builds one closed polygon per visible ROI in a shared
 * point array, fills them and, for the highlighted ROI, runs the fit and samples its curves.
 * DrawRoiOutlinesAndFits strokes what that pass left in g_RoiPolygons, g_RoiShadePoints and
 * g_RoiFitCurves and computes no geometry itself, so the shading has to come first. FitModel
 * evaluates the fit result as a peak shape plus a piecewise cubic background.
 */
#include "plot/PlotRoiLayers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ColourScheme.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "plot/PlotStore.h"
#include "stores/WriterStores.h"

namespace plotdetail {

using platform::Canvas;
using platform::Point;

namespace {

constexpr double kMaxChannel = 32900;
// A fit curve takes at most this many samples, however far the view is zoomed in.
constexpr int kMaxFitSamples = 16000;

// ROI bounds beyond the last possible channel are drawn at it.
double LowClamp(double channel, double below) {
  // Used for low bounds. High bounds are capped one channel further, at kMaxChannel + 1, so an ROI
  // wholly beyond the end becomes 32900 to 32901 and keeps a positive width.
  if (channel >= kMaxChannel) return kMaxChannel;
  return channel < 0 ? below : channel;
}

// The sampling of one ROI's curves: about every 4 pixels, never more than once per channel.
struct Sampling {
  double from = 0.0;
  double step = 1.0;
  int count = 0;
  double At(int j) const { return from + j * step; }
};

// The step is 4 pixels' worth of channels but at most one channel: at 8 pixels per channel it is 4
// / 8 = 0.5, at 2 pixels per channel 4 / 2 = 2 is cut to 1.
Sampling FitSampling(const PlotMapping& map, double lowCh, double highCh) {
  Sampling s;
  s.from = lowCh;
  // Pixels per channel across the ROI.
  const double q =
      highCh > lowCh ? (ChannelToEnergy(highCh) - ChannelToEnergy(lowCh)) * map.xScale / (highCh - lowCh) : 0.0;
  double u = q > 0.0 ? 4.0 / q : 1.0;
  // The negated test also catches NaN, which would pass a plain u <= 0.
  if (!(u > 0.0) || u > 1.0) u = 1.0;
  // Applied after the cap, so it wins for very wide ROIs: 32000 channels give a step of about 2,
  // which spreads the permitted samples over the whole ROI instead of ending early.
  u = std::max(u, (highCh - lowCh) / (kMaxFitSamples - 1));
  s.step = u;
  s.count = SampleCount(lowCh, highCh, u, kMaxFitSamples);
  return s;
}

// One curve of the fit, with one empty slot after it.
template <typename Value>
void AddCurve(const PlotMapping& map, const Sampling& s, Point* points, int& count, int& first, int& used,
              Value value) {
  first = count;
  for (int j = 0; j < s.count; ++j) {
    const double x = s.At(j);
    AddPoint(points, count, kPlotPointLimit, Point{map.Column(ChannelToEnergy(x)), map.Row(value(x))});
  }
  // Taken before the separating slot is skipped, so the slot is not counted as part of the curve.
  used = count - first;
  if (count < kPlotPointLimit) ++count;
}

// A continuation of the outer peak beyond the ROI, from `start` in steps of `step` (negative to
// the left) while within `limit`.  Where the curve jumps more than 7 pixels the sample is moved
// back toward the previous one and computed once more.
void Continue(const PlotMapping& map, const FitModel& model, int peak, int segment, bool tails, double start,
              double step, double limit, Point* peakPoints, Point* backgroundPoints, int& count) {
  // Bounds the work when the limit is far away compared with the step.
  constexpr int kMaxSteps = 20000;
  auto total = [&](double x) { return model.Shape(peak, x, tails) + model.Background(segment, x); };
  double x = start, previousX = start;
  int previousRow = 0;
  // A start already past the limit gives no sample, and count stays as it was.
  for (int n = 0; n < kMaxSteps && (step < 0 ? x >= limit : x <= limit); ++n) {
    int row = map.Row(total(x));
    const int jump = std::abs(row - previousRow);
    // The first sample has no predecessor (previousRow is just 0), hence n > 0. A jump of 20
    // pixels retries at 5 / 20 = 0.25 of the step; a jump of 100 would give 0.05 and is raised to
    // 0.1, so x still advances by at least a tenth of a step each round.
    if (n > 0 && jump > 7) {
      x = previousX + step * std::max(0.1, 5.0 / jump);
      row = map.Row(total(x));
    }
    const int column = map.Column(ChannelToEnergy(x));
    peakPoints[count] = Point{column, row};
    backgroundPoints[count] = Point{column, map.Row(model.Background(segment, x))};
    // Once count reaches kFitSumCapacity - 1, later samples overwrite that one slot, which lies
    // outside the count that is drawn.
    if (count < kFitSumCapacity - 1) ++count;
    previousRow = row;
    previousX = x;
    x += step;
  }
}

// Appends to g_RoiFitCurves, so the counts must have been reset, and reads g_RoiFitResult, so the
// fit must have succeeded for this same ROI. Without gaussians just the background curves are
// produced.
void ComputeFitCurves(const PlotMapping& map, int roi) {
  RoiFitCurves& fc = g_RoiFitCurves;
  const double lowCh = g_RoiTable.lowerChannel[roi];
  const double highCh = g_RoiTable.upperChannel[roi];
  const int gaussians = g_RoiTable.gaussians[roi];
  const FitModel model(g_RoiFitResult, lowCh);
  const int n = model.PeakCount();
  const bool tails = g_RoiFitResult.tailFlag == 1;
  const Sampling s = FitSampling(map, lowCh, highCh);

  // The segment is carried on from sample to sample and from peak to peak.
  int segment = 0;
  for (int k = 0; gaussians > 0 && k < n; ++k) {
    AddCurve(map, s, fc.peakPoints, fc.peakPointCount, fc.peakFirst[k], fc.peakCount[k], [&](double x) {
      segment = model.SegmentOf(x, segment);
      return model.Shape(k, x, tails) + model.Background(segment, x);
    });
  }
  // With a single peak the peak curve already includes the background and equals the sum, so none
  // is built.
  if (gaussians > 0 && n > 1) {
    segment = 0;
    for (int j = 0; j < s.count; ++j) {
      const double x = s.At(j);
      segment = model.SegmentOf(x, segment);
      double v = model.Background(segment, x);
      for (int k = 0; k < n; ++k) v += model.Shape(k, x, tails);
      // Stored at the index the next AddPoint fills, before the count moves on, so sumValues[j]
      // and sumPoints[j] describe the same sample.
      fc.sumValues[fc.sumPointCount] = v;
      AddPoint(fc.sumPoints, fc.sumPointCount, kFitSumCapacity - 1,
               Point{map.Column(ChannelToEnergy(x)), map.Row(v)});
    }
  }
  for (int k = 0; k < n; ++k) {
    segment = 0;
    AddCurve(map, s, fc.backgroundPoints, fc.backgroundPointCount, fc.backgroundFirst[k], fc.backgroundCount[k],
             [&](double x) {
               segment = model.SegmentOf(x, segment);
               return model.Background(segment, x);
             });
  }
  if (gaussians <= 0 || n < 1) return;
  const RoiFitResult::Peak& first = g_RoiFitResult.peaks[0];
  const RoiFitResult::Peak& last = g_RoiFitResult.peaks[n - 1];
  int lowest = 0, highest = 0;
  for (int k = 1; k < n; ++k) {
    if (g_RoiFitResult.peaks[k].centroid < g_RoiFitResult.peaks[lowest].centroid) lowest = k;
    if (g_RoiFitResult.peaks[k].centroid > g_RoiFitResult.peaks[highest].centroid) highest = k;
  }
  const bool roiTails = g_RoiTable.lowerTail[roi] == 1;
  // With no region this is 0, and Background then returns 0 because no such segment exists.
  const int lastSegment = std::max(0, std::min(g_RoiFitResult.regionCount, kRoiFitRegionCapacity) - 1);
  // For a single peak at channel 500 with a width of 10 the left limit is 500 - 16 = 484: an ROI
  // starting at 490 is continued down to 484, one starting at 480 gets no continuation.
  Continue(map, model, lowest, 0, roiTails, lowCh, -s.step, first.centroid - 1.6 * first.fwhm, fc.leftPeak,
           fc.leftBackground, fc.leftCount);
  Continue(map, model, highest, lastSegment, roiTails, highCh, s.step, last.centroid + 1.6 * last.fwhm,
           fc.rightPeak, fc.rightBackground, fc.rightCount);
}

// Clearing the counts is enough: the drawing checks them before it uses a start index or a point,
// so old contents may stay.
void ResetFitCurves() {
  RoiFitCurves& fc = g_RoiFitCurves;
  fc.peakPointCount = fc.backgroundPointCount = fc.sumPointCount = fc.leftCount = fc.rightCount = 0;
  std::fill(std::begin(fc.peakCount), std::end(fc.peakCount), 0);
  std::fill(std::begin(fc.backgroundCount), std::end(fc.backgroundCount), 0);
}

std::vector<Point> PolygonOf(int roi) {
  const int first = g_RoiPolygons.firstPoints[roi];
  return std::vector<Point>(g_RoiShadePoints + first, g_RoiShadePoints + first + g_RoiPolygons.pointCounts[roi]);
}

// The polygon's trace part: from its second point to its third-last.
void Outline(Canvas& c, int roi) {
  // The polygon holds one baseline point before the trace part and two after it. A polygon of 7
  // points thus yields 4, from index 1 to 4, leaving out the sides and the baseline.
  const int count = g_RoiPolygons.pointCounts[roi];
  if (count < 4) return;
  const Point* start = g_RoiShadePoints + g_RoiPolygons.firstPoints[roi] + 1;
  DrawPolyline(c, start, count - 3);
}

// Every second segment of a curve: points 1-2, 3-4, ...
void Dashed(Canvas& c, const Point* points, int count) {
  for (int i = 1; i + 1 < count; i += 2) {
    c.MoveTo(points[i].x, points[i].y);
    c.LineTo(points[i + 1].x, points[i + 1].y);
  }
}

}  // namespace

// Example with rows 200 and 180 at channels 10 and 11: channel 10.25 gives 195 on a line trace. On
// a histogram the step changes halfway, so 10.25 takes 200 and 10.75 takes 180.
int TraceRowAt(const PlotMapping& map, double channel, int i) {
  const int a = map.PrimaryRow(i);
  const int b = map.PrimaryRow(i + 1);
  if (g_PrimaryHistogramDrawn == 0) return PixelOf((b - a) * (channel - i) + a);
  return i >= channel - 0.5 ? a : b;
}

// Leaves out channel lo on a line trace, because the caller adds the point at the left bound
// itself: lo = 10 and hi = 13 append channels 11, 12 and 13.
void AppendTraceBetween(const PlotMapping& map, int lo, int hi, double lowX, double highX, Point* points,
                        int& count) {
  if (g_PrimaryHistogramDrawn == 0) {
    for (int c = lo + 1; c <= hi; ++c) {
      AddPoint(points, count, kPlotPointLimit, Point{map.Column(ChannelToEnergy(c)), map.PrimaryRow(c)});
    }
    return;
  }
  // The steps at the channel boundaries inside the range.
  for (int c = lo; c <= hi + 1; ++c) {
    // Channel c's step ends at c + 0.5. Both points share that column, which draws the vertical
    // edge between two steps. Stopping at the first boundary past highX relies on energies rising
    // with the channel.
    const double e = ChannelToEnergy(c + 0.5);
    if (e < lowX) continue;
    if (e > highX) break;
    const int x = map.Column(e);
    AddPoint(points, count, kPlotPointLimit, Point{x, map.PrimaryRow(c)});
    AddPoint(points, count, kPlotPointLimit, Point{x, map.PrimaryRow(c + 1)});
  }
}

// Keeps a reference to the result, which must outlive the model. The counts are clamped because
// they index fixed arrays. The background polynomial has its origin at firstChannel_, 101 for a
// lower bound of 100.3, so a different bound shifts the whole background.
FitModel::FitModel(const RoiFitResult& result, double lowerChannel)
    : result_(result),
      peaks_(std::clamp(result.peakCount, 0, kRoiFitPeakCapacity)),
      segments_(std::clamp(result.regionCount, 0, kRoiFitRegionCapacity)),
      firstChannel_(TruncToInt(lowerChannel + 1)) {}

double FitModel::Shape(int k, double x, bool tails) const {
  const RoiFitResult::Peak& peak = result_.peaks[k];
  return PeakShape(peak.height, peak.centroid, peak.fwhm, peak.tail, tails, x);
}

int FitModel::SegmentOf(double x, int current) const {
  if (segments_ == 0) return -1;
  auto contains = [&](int s) { return x >= result_.regions[s].first && x <= result_.regions[s].last; };
  // Staying in the current segment decides channels that two segments share, so a curve sampled
  // from left to right changes over once.
  if (current >= 0 && current < segments_ && contains(current)) return current;
  // Segment 0 needs no test of its own, since it is the fallback at the end; a channel in a gap
  // between segments lands there too.
  for (int s = 1; s < segments_; ++s) {
    if (contains(s)) return s;
  }
  return x > result_.regions[segments_ - 1].last ? segments_ - 1 : 0;
}

double FitModel::Background(int segment, double x) const {
  // Accepts the -1 of SegmentOf, so a fit without segments draws its peaks on a zero background.
  if (segment < 0 || segment >= segments_) return 0.0;
  const RoiFitResult::Region& r = result_.regions[segment];
  const double d = x - firstChannel_;
  return r.c0 + r.c1 * d + r.c2 * d * d + r.c3 * d * d * d;
}

void DrawRoiShading(const RenderProfile& p) {
  RoiPolygons& polygons = g_RoiPolygons;
  // All results are cleared before the early return, so a draw without ROIs leaves nothing for the
  // outline pass to stroke.
  polygons.polygonCount = 0;
  polygons.highlightedPolygon = -1;
  g_RoiShadePointCount = 0;
  ResetFitCurves();
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  if (rois == 0) return;
  const PlotMapping& map = p.map;
  RoiTable& t = g_RoiTable;
  const bool byEnergy = g_RoiEnergiesFixed == 1 || g_BatchRoiMode == 1;
  const int bottom = p.roiBottom >= 0 ? p.roiBottom : p.lineBottom;
  for (int i = 0; i < rois; ++i) {
    // A count of 0 marks an ROI outside the view; the fill and the outlines skip it by this.
    polygons.pointCounts[i] = 0;
    polygons.firstPoints[i] = g_RoiShadePointCount;
    double lowCh, highCh, lowE, highE;
    if (p.forPicture) {
      // The picture reads the table as the live plot left it.
      lowCh = LowClamp(t.lowerChannel[i], 0.0);
      highCh = t.upperChannel[i];
      highCh = highCh >= kMaxChannel ? kMaxChannel + 1 : (highCh < -0.049 ? -0.49 : highCh);
      lowE = t.lowerEnergy[i];
      highE = t.upperEnergy[i];
    } else if (byEnergy) {
      // The energies rule: channels follow them (and are written back).
      g_PreciseInverseRois = 1;
      lowCh = LowClamp(EnergyToChannel(t.lowerEnergy[i]), 0.0);
      highCh = EnergyToChannel(t.upperEnergy[i]);
      g_PreciseInverseRois = 0;
      highCh = highCh >= kMaxChannel ? kMaxChannel + 1 : (highCh < 0 ? 0.0 : highCh);
      t.lowerChannel[i] = lowCh;
      t.upperChannel[i] = highCh;
      lowE = t.lowerEnergy[i];
      highE = t.upperEnergy[i];
    } else {
      lowCh = LowClamp(t.lowerChannel[i], 0.0);
      highCh = t.upperChannel[i];
      highCh = highCh >= kMaxChannel ? kMaxChannel + 1 : (highCh < -0.049 ? -0.49 : highCh);
      lowE = ChannelToEnergy(lowCh);
      highE = ChannelToEnergy(highCh);
      // The energies come from the clamped bounds, while the table's channels stay as entered.
      t.lowerEnergy[i] = lowE;
      t.upperEnergy[i] = highE;
    }
    // Written as a negation so that an ROI with NaN energies is skipped as well.
    if (!(highE > map.xMin && lowE < map.xMax)) continue;
    const int lo = TruncToInt(lowCh), hi = TruncToInt(highCh);
    // g_HighlightedRoi counts from 1, with 0 for none. The polygon index counts visible ROIs: with
    // ROI 1 out of view and ROI 3 highlighted, highlightedPolygon is 1.
    if (i + 1 == g_HighlightedRoi) {
      polygons.highlightedPolygon = polygons.polygonCount;
      polygons.highlightedSecondPoint = g_RoiShadePointCount + 1;
    }
    const int x0 = map.Column(lowE), xR = map.Column(highE);
    Point* points = g_RoiShadePoints;
    int& count = g_RoiShadePointCount;
    // Order of the points: bottom left, left bound on the trace, the trace, right bound on the
    // trace, bottom right, and bottom left again to close. Outline depends on this layout.
    AddPoint(points, count, kPlotPointLimit, Point{x0, bottom});
    AddPoint(points, count, kPlotPointLimit, Point{x0, TraceRowAt(map, lowCh, lo)});
    AppendTraceBetween(map, lo, hi, lowE, highE, points, count);
    AddPoint(points, count, kPlotPointLimit, Point{xR, TraceRowAt(map, highCh, hi)});
    AddPoint(points, count, kPlotPointLimit, Point{xR, bottom});
    AddPoint(points, count, kPlotPointLimit, Point{x0, bottom});
    polygons.pointCounts[i] = count - polygons.firstPoints[i];
    // polygonCounts is packed by visible polygon, pointCounts is indexed by ROI.
    polygons.polygonCounts[polygons.polygonCount++] = polygons.pointCounts[i];
  }
  Canvas& c = *p.picture;
  if (polygons.polygonCount > 0) {
    std::vector<std::vector<Point>> set;
    for (int i = 0; i < rois; ++i) {
      if (polygons.pointCounts[i] > 0) set.push_back(PolygonOf(i));
    }
    c.SelectBrush(p.style.redBrush);
    c.SelectPen(p.style.red);
    c.PolyPolygon(set);
  }

  const int g = g_HighlightedRoi;
  if (g <= 0 || g > rois) return;
  g_LastHighlightedRoiDrawn = g;
  const int i = g - 1;
  // A highlighted ROI out of view is not fitted either; its curves stay empty from the reset.
  if (ChannelToEnergy(t.upperChannel[i]) <= map.xMin || ChannelToEnergy(t.lowerChannel[i]) >= map.xMax) return;
  const bool dark = g_DarkBackground == 1 && !p.forPicture;
  c.SelectBrush(dark ? p.style.shade : p.style.yellowBrush);
  c.SelectPen(dark ? p.style.yellow : p.style.olive);
  if (polygons.pointCounts[i] > 0) c.Polygon(PolygonOf(i));
  // A non-zero return means there is no usable result; the curve counts then stay 0 and the later
  // pass draws no fit.
  if (g_ShowPeakFit > 0 && PlotLayerServices().fitRoi(i) == 0) ComputeFitCurves(map, i);
}

void DrawRoiOutlinesAndFits(const RenderProfile& p) {
  const RoiPolygons& polygons = g_RoiPolygons;
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  if (rois == 0 || polygons.polygonCount <= 0) return;
  g_FitPeakHighlighted = 0;
  Canvas& c = *p.picture;
  // Stays -1 when the highlighted ROI is out of view, and the loop below then outlines every
  // visible ROI in red.
  const int highlighted = polygons.highlightedPolygon >= 0 ? g_HighlightedRoi - 1 : -1;
  c.SelectPen(p.style.red);
  for (int i = 0; i < rois; ++i) {
    if (polygons.pointCounts[i] > 0 && i != highlighted) Outline(c, i);
  }
  if (highlighted < 0 || highlighted >= rois) return;
  const int gaussians = g_RoiTable.gaussians[highlighted];
  c.SelectPen(gaussians > 0 ? (g_DarkBackground == 1 ? p.style.yellow : p.style.olive) : p.style.red);
  // Stroked after the others so that it lies on top where ROIs touch.
  Outline(c, highlighted);
  if (g_ShowPeakFit <= 0) return;
  const RoiFitCurves& fc = g_RoiFitCurves;
  const int n = std::clamp(g_RoiFitResult.peakCount, 0, kRoiFitPeakCapacity);
  for (int k = 0; k < n; ++k) {
    // Drawn in the first round, ahead of the peaks, so the single curves lie over the sum.
    if (k == 0 && n > 1 && fc.sumPointCount > 0) {
      c.SelectPen(p.style.purple2);
      DrawPolyline(c, fc.sumPoints, fc.sumPointCount);
    }
    if (gaussians > 0 && fc.peakCount[k] > 0) {
      // With one peak there is nothing to choose between, so a pick is shown for two or more.
      const bool picked = n > 1 && g_PickedPeakIndex == k;
      if (picked) {
        g_FitPeakHighlighted = 1;
        g_HighlightedFitPeak = k;
      }
      c.SelectPen(picked ? p.style.red5 : p.style.red2);
      DrawPolyline(c, fc.peakPoints + fc.peakFirst[k], fc.peakCount[k]);
    }
    if (fc.backgroundCount[k] > 0) {
      c.SelectPen(p.style.blue2);
      DrawPolyline(c, fc.backgroundPoints + fc.backgroundFirst[k], fc.backgroundCount[k]);
    }
  }
  if (gaussians <= 0 || n == 0) return;
  // The continuations, dashed.
  const Point* curves[][2] = {{fc.leftPeak, fc.leftBackground}, {fc.rightPeak, fc.rightBackground}};
  const int counts[] = {fc.leftCount, fc.rightCount};
  for (int side = 0; side < 2; ++side) {
    if (counts[side] <= 1) continue;
    c.SelectPen(p.style.red2);
    Dashed(c, curves[side][0], counts[side]);
    c.SelectPen(p.style.blue2);
    Dashed(c, curves[side][1], counts[side]);
  }
}

}  // namespace plotdetail
