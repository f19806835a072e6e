/*
 * Builds the background curve under a spectrum, one value per channel in g_IdentContinuum, in one
 * of two ways. FitContinuum masks the channels under the known peaks, gives back usable valleys,
 * gathers the rest into points and fits piecewise cubics segment by segment, splitting where the
 * counts step down at a gap. BuildSmoothedContinuum puts the region backgrounds in place of the
 * counts and averages repeatedly. Both read the primary counts and g_IdentPeaks, so the peak table
 * must be filled first. A fit that gives up leaves valid at 0, while the lack of a spectrum gives
 * a valid curve of zeros.
 */
#include "nuclides/IdentContinuum.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/NumericHelpers.h"
#include "calibration/EnergyConversion.h"
#include "nuclides/IdentPeakTable.h"
#include "peaks/LeastSquaresWorkspace.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"

namespace nuclides {

namespace {

constexpr int kMaxRuns = 1000;
constexpr int kMaxGaps = 1000;
constexpr int kMaxSegments = 100;
constexpr int kMaxFitKnots = 5;
// Channel flags: a masked channel gives no point, a continuum channel enters with its counts, and
// a valley channel with the region background stored in Fit::valley.
constexpr int kMasked = 0;
constexpr int kContinuum = 1;
constexpr int kValley = 2;

// Made on the first fit rather than before the program starts: most sessions never identify.
LeastSquaresWorkspace& ContinuumWorkspace() {
  static std::unique_ptr<LeastSquaresWorkspace> workspace;
  if (!workspace) workspace = std::make_unique<LeastSquaresWorkspace>();
  return *workspace;
}

// The clamp keeps every channel index derived from this count inside the continuum's arrays.
int ChannelCount() { return std::clamp(g_PrimaryChannelCount, 0, kIdentContinuumCapacity); }

double Counts(int c) { return g_PrimaryCounts[c + 1]; }  // channel c is element c + 1

// Both ends are point indices and inclusive: a run 10 to 15 has length 6 and middle 12.5.
struct Run {
  int first = 0;
  int last = 0;
  int Length() const { return last - first + 1; }
  double Middle() const { return (first + last) / 2.0; }
};

// A stretch of masked channels, both ends inclusive.
struct Gap {
  int first = 0;  // channels
  int last = 0;
};

// Everything one call of FitContinuum works on.
struct Fit {
  int n = 0;
  int start = 0;
  std::vector<double> valley;    // per channel, the value of a valley channel
  std::vector<int> pointChannel;  // per point
  std::vector<double> pointValue;
  std::vector<int> channelPoint;  // per channel: its point, or the last point before it
  std::vector<Run> runs;
  std::vector<Gap> gaps;
  int tailLimit = 0;  // channel; interior knots stay at or below it
  int segments = 0;
};

int* Flags() { return g_IdentContinuum.channelFlags; }

// Masks each peak out to where its Gaussian has fallen to the fraction frac of its height. With
// amplitude 1000, background 100, FWHM 5 and centroid 500, frac is 0.2 * 10 / 1000 = 0.002, h is
// about 7.49, and channels 493 to 507 are masked.
void MaskPeaks(const Fit& f) {
  const IdentPeaks& t = g_IdentPeaks;
  for (int p = 0; p < t.count; ++p) {
    const double c = t.centroid[p];
    const double w = t.fwhm[p];
    const double a = t.amplitude[p];
    if (!(w > 0.0) || !(a > 0.0) || !std::isfinite(c)) continue;
    double b = IdentRegionBackground(t.region[p], c);
    // A background below 2 is replaced by a small value that grows with the amplitude, so the
    // square root cannot reach zero or a negative argument.
    if (b < 2.0) b = a >= 1000 ? 2.0 : a >= 100 ? 1.5 : a >= 10 ? 1.0 : 0.8;
    double frac = std::min(0.2 * std::sqrt(b) / a, 0.1);
    if (frac < 1e-7) frac = 0.0001;
    const double sigma = w / 2.3548;
    const double h = std::sqrt(-2.0 * sigma * sigma * std::log(frac));
    // The value is limited while still a double, because converting an out-of-range double to int
    // is undefined. Adding 0.9999 rounds the lower edge up.
    int lo = std::clamp(static_cast<int>(std::clamp(c - h + 0.9999, -1.0, 1e9)), 0, f.n - 1);
    const int hi = std::clamp(static_cast<int>(std::clamp(c + h, -1.0, 1e9)), 0, f.n - 1);
    if (lo + 3 <= f.n - 1) {
      double y = Counts(lo);
      double s = std::sqrt(std::max(y, 0.0));
      // The flank test wants the next three channels above y by 3, 4 and 5 times its square root:
      // from 100 counts, more than 130, 140 and 150.
      if (Counts(lo + 1) > y + 3 * s && Counts(lo + 2) > y + 4 * s && Counts(lo + 3) > y + 5 * s) {
        // The window's lower edge still sits on a rising flank: follow it down.
        int steps = 0;
        bool stoppedByCounts = false;
        // Walks down at most six channels while the left neighbour is lower by at least the square
        // root of the current count, and stops at 2 counts or less.
        while (steps < 6 && lo - 1 >= 1 && y > 2) {
          if (Counts(lo - 1) > y - s) {
            stoppedByCounts = true;
            break;
          }
          --lo;
          y = Counts(lo);
          s = std::sqrt(std::max(y, 0.0));
          ++steps;
        }
        // If the left neighbour is higher, lo is a local minimum and goes back to the continuum.
        if (stoppedByCounts && steps >= 1 && y < Counts(lo - 1)) ++lo;
      }
    }
    for (int ch = lo; ch <= hi; ++ch) Flags()[ch] = kMasked;
  }
}

// Gives back masked channels between neighbouring peaks of one region where the counts come down
// close to the background. It relies on the table being in centroid order, since pairs that do not
// rise are skipped, and it must run after MaskPeaks, whose flags it overwrites.
void KeepValleys(Fit& f) {
  const IdentPeaks& t = g_IdentPeaks;
  const double limit = g_DetectorResolutionMask == 1 ? 0.05 : 0.09;
  auto tryChannel = [&](int m, int region, double ap, double aq) {
    if (m < 0 || m >= f.n) return;
    const double bg = IdentRegionBackground(region, m);
    const double d = Counts(m) - bg;
    // The excess must be small against both peaks: with amplitudes 200 and 100 and a limit of 0.09
    // it has to stay below 9.
    if (!(d / ap < limit && d / aq < limit)) return;
    // Counts under the background are used as they are; an excess is replaced by the background,
    // so the peak tails do not lift the curve.
    if (d < 0) {
      Flags()[m] = kContinuum;
    } else {
      Flags()[m] = kValley;
      f.valley[m] = bg;
    }
  };
  for (int p = 0; p + 1 < t.count; ++p) {
    const int q = p + 1;
    if (t.region[p] != t.region[q]) continue;
    const double ap = t.amplitude[p], aq = t.amplitude[q];
    const double cp = t.centroid[p], cq = t.centroid[q];
    if (!(ap > 0.0) || !(aq > 0.0) || !(cq > cp)) continue;
    const double s = ((t.fwhm[p] + t.fwhm[q]) / 2.0) / 2.3548;
    // The point where two Gaussians of the mean width cross, which is shifted towards the weaker
    // peak. Centroids 100 and 110, amplitudes 100 and 200 and sigma 2 give 105 - 0.28 = 104.72.
    const double x = (cp + cq) / 2.0 + s * s * std::log(aq / ap) / (cp - cq);
    const int from = std::max(static_cast<int>(x - 0.5 * t.fwhm[p]), static_cast<int>(cp));
    const int to = std::min(static_cast<int>(x + 0.5 * t.fwhm[q]), static_cast<int>(cq));
    int m = -1;
    double best = 0.0;
    for (int ch = std::max(from, 0); ch <= std::min(to, f.n - 1); ++ch) {
      const double d = Counts(ch) - IdentRegionBackground(t.region[p], ch);
      if (m < 0 || d < best) {
        m = ch;
        best = d;
      }
    }
    if (m < 0) continue;
    const double d = best;
    // The neighbours get a chance only if the lowest channel itself passes; each is then tested on
    // its own.
    if (!(d / ap < limit && d / aq < limit)) continue;
    tryChannel(m, t.region[p], ap, aq);
    tryChannel(m - 1, t.region[p], ap, aq);
    tryChannel(m + 1, t.region[p], ap, aq);
  }
}

// Points, runs of consecutive points (a long stretch is cut into runs of 150) and gaps.
void CollectPoints(Fit& f) {
  // Forced open even under a peak, so that point 0 exists and lies on the start channel.
  Flags()[f.start] = kContinuum;
  int runFirst = -1;
  int gapFirst = -1;
  for (int ch = f.start; ch < f.n; ++ch) {
    if (Flags()[ch] == kMasked) {
      if (runFirst >= 0 && static_cast<int>(f.runs.size()) < kMaxRuns)
        f.runs.push_back({runFirst, static_cast<int>(f.pointChannel.size()) - 1});
      runFirst = -1;
      if (gapFirst < 0) gapFirst = ch;
      f.channelPoint[ch] = std::max(static_cast<int>(f.pointChannel.size()) - 1, 0);
      continue;
    }
    if (gapFirst >= 0) {
      if (static_cast<int>(f.gaps.size()) < kMaxGaps) f.gaps.push_back({gapFirst, ch - 1});
      // Ends up as the first open channel after the last closed gap; a gap that runs to the end of
      // the spectrum does not move it.
      f.tailLimit = ch;
      gapFirst = -1;
    }
    const int point = static_cast<int>(f.pointChannel.size());
    f.pointChannel.push_back(ch);
    f.pointValue.push_back(Flags()[ch] == kValley ? f.valley[ch] : Counts(ch));
    f.channelPoint[ch] = point;
    if (runFirst < 0) runFirst = point;
    // At 301 points the first 150 are split off: points 0 to 300 give the run 0 to 149, and the
    // open run goes on from 150.
    if (point - runFirst + 1 > 300) {
      if (static_cast<int>(f.runs.size()) < kMaxRuns) f.runs.push_back({runFirst, point - 151});
      runFirst = point - 150;
    }
  }
  if (runFirst >= 0 && static_cast<int>(f.runs.size()) < kMaxRuns)
    f.runs.push_back({runFirst, static_cast<int>(f.pointChannel.size()) - 1});
  if (gapFirst >= 0 && static_cast<int>(f.gaps.size()) < kMaxGaps) f.gaps.push_back({gapFirst, f.n - 1});
  if (f.gaps.empty()) f.tailLimit = f.n;
}

// Fits a line to the unbroken stretch around the knot, at most 10 channels to each side. A masked
// channel below the knot restarts the collection and one above ends it, so the line does not reach
// across a peak.
KnotSlope EstimateKnotSlope(const Fit& f, int knotChannel) {
  std::vector<double> xs, ys;
  for (int ch = std::max(knotChannel - 10, f.start); ch <= std::min(knotChannel + 10, f.n - 1); ++ch) {
    if (Flags()[ch] == kMasked) {
      if (ch < knotChannel) {
        xs.clear();
        ys.clear();
        continue;
      }
      if (ch > knotChannel) break;
      continue;
    }
    xs.push_back(ch);
    ys.push_back(Flags()[ch] == kValley ? f.valley[ch] : Counts(ch));
  }
  KnotSlope out;
  out.value = Flags()[knotChannel] == kValley ? f.valley[knotChannel] : Counts(knotChannel);
  // Too few points for a line: the knot's own value is returned and the slope keeps its initial
  // value, which FitKnots compares with kNoSlope to drop the end condition.
  if (xs.size() < 5) return out;
  double line[2];
  FitLine(line, xs.data(), ys.data(), static_cast<int>(xs.size()));
  out.value = line[0] + line[1] * knotChannel;
  out.slope = line[1];
  return out;
}

// Appends basis rows for u: value (1, u, u^2, u^3) or slope (0, 1, 2u, 3u^2), times w.
void PutRow(LeastSquaresWorkspace& ws, int row, int segment, double u, double w, bool slope) {
  const double v[4] = {1.0, u, u * u, u * u * u};
  const double d[4] = {0.0, 1.0, 2.0 * u, 3.0 * u * u};
  for (int k = 0; k < 4; ++k) ws.SetBasisValue(row, 4 * segment + k, w * (slope ? d[k] : v[k]));
}

// Fits a piecewise cubic through the points between the given knots (point indices) and writes
// it into the continuum from the first to the last knot.  End mode: 1 condition at the first
// knot, 2 at the last, 3 both.  False when the system is singular.
bool FitKnots(const Fit& f, const std::vector<int>& knots, int endMode) {
  LeastSquaresWorkspace& ws = ContinuumWorkspace();
  const int segs = static_cast<int>(knots.size()) - 1;
  if (segs < 1 || segs * 4 > LeastSquaresWorkspace::kMaxParameters) return false;
  // Cubics are written in channels from the first knot, which keeps the third powers far smaller
  // than absolute channel numbers would.
  const double origin = f.pointChannel[knots[0]];
  auto pointsIn = [&](int j) { return std::max(knots[j + 1] - knots[j] + 1, 1); };
  KnotSlope first, last;
  if (endMode & 1) {
    first = EstimateKnotSlope(f, f.pointChannel[knots.front()]);
    if (first.slope == kNoSlope) endMode &= ~1;
  }
  if (endMode & 2) {
    last = EstimateKnotSlope(f, f.pointChannel[knots.back()]);
    if (last.slope == kNoSlope) endMode &= ~2;
  }
  int rows = 0;
  // An interior knot's point counts in both segments it joins. Knots 0, 10, 20 with both end
  // conditions need 11 + 11 + 2 + 2 + 2 = 28 rows.
  for (int j = 0; j < segs; ++j) rows += knots[j + 1] - knots[j] + 1;
  rows += 2 * (segs - 1) + ((endMode & 1) ? 2 : 0) + ((endMode & 2) ? 2 : 0);
  if (!ws.SetPointCount(rows) || !ws.SetParameterCount(4 * segs)) return false;
  // The workspace is shared by all fits, so old values are cleared before the sparse rows go in.
  for (int r = 0; r < rows; ++r) {
    for (int p = 0; p < 4 * segs; ++p) ws.SetBasisValue(r, p, 0.0);
    ws.SetDataValue(r, 0.0);
  }
  int row = 0;
  std::vector<int> segFirst(segs), segEnd(segs);
  segFirst[0] = 0;
  if (endMode & 1) {
    // Integer division: 11 points give weight 2, and fewer than 5 still give 1. The condition thus
    // keeps pace with the number of data rows, and the slope row counts double.
    const double w = std::max(pointsIn(0) / 5, 1);
    const double u = f.pointChannel[knots[0]] - origin;
    PutRow(ws, row, 0, u, w, false);
    ws.SetDataValue(row++, w * first.value);
    PutRow(ws, row, 0, u, 2 * w, true);
    ws.SetDataValue(row++, 2 * w * first.slope);
  }
  for (int j = 0; j < segs; ++j) {
    for (int i = knots[j]; i <= knots[j + 1]; ++i) {
      PutRow(ws, row, j, f.pointChannel[i] - origin, 1.0, false);
      ws.SetDataValue(row++, f.pointValue[i]);
    }
    if (j + 1 < segs) {
      // Two rows ask that value and slope of the neighbouring cubics differ by zero. These are
      // weighted least-squares rows, not exact constraints, and the curvature may jump.
      const double w = std::max((pointsIn(j) + pointsIn(j + 1)) / 5, 1);
      const double u = f.pointChannel[knots[j + 1]] - origin;
      // The joint rows hold parameters of both segments, so the two row ranges overlap there;
      // segEnd is one past a segment's last row.
      segEnd[j] = row + 2;
      segFirst[j + 1] = row;
      for (int slope = 0; slope < 2; ++slope) {
        PutRow(ws, row, j, u, w, slope != 0);
        PutRow(ws, row, j + 1, u, -w, slope != 0);
        ++row;
      }
    }
  }
  if (endMode & 2) {
    const double w = std::max(pointsIn(segs - 1) / 5, 1);
    const double u = f.pointChannel[knots[segs]] - origin;
    PutRow(ws, row, segs - 1, u, w, false);
    ws.SetDataValue(row++, w * last.value);
    PutRow(ws, row, segs - 1, u, 2 * w, true);
    ws.SetDataValue(row++, 2 * w * last.slope);
  }
  segEnd[segs - 1] = row;
  for (int j = 0; j < segs; ++j)
    for (int k = 0; k < 4; ++k) {
      ws.SetParameterFirstPoint(4 * j + k, segFirst[j]);
      ws.SetParameterLastPoint(4 * j + k, segEnd[j]);
    }
  ws.BuildNormalMatrix();
  if (ws.InvertNormalMatrix()) return false;
  ws.BuildSolutionOperator();
  if (!ws.ApplySolutionOperator()) return false;
  for (int j = 0; j < segs; ++j) {
    const double a[4] = {ws.GetParameter(4 * j), ws.GetParameter(4 * j + 1), ws.GetParameter(4 * j + 2),
                         ws.GetParameter(4 * j + 3)};
    // Evaluating every channel, masked ones too, is what carries the curve under the peaks. At a
    // shared knot the later segment's value stays.
    for (int ch = f.pointChannel[knots[j]]; ch <= f.pointChannel[knots[j + 1]]; ++ch) {
      const double u = ch - origin;
      g_IdentContinuum.values[ch] = a[0] + u * (a[1] + u * (a[2] + u * a[3]));
    }
  }
  return true;
}

// Largest fall below the first point as a fraction of it: 500 falling to 75 gives 0.85. A first
// value not above the floor gives 0, which keeps low counts from looking steep.
double RelativeDrop(const Fit& f, int i0, int i1, double floor) {
  const double v0 = f.pointValue[i0];
  if (!(v0 > floor)) return 0.0;
  double drop = 0.0;
  for (int i = i0; i <= i1; ++i) drop = std::max(drop, (v0 - f.pointValue[i]) / v0);
  return drop;
}

// Where a segment that starts at point i0 ends: about 900 points on, at the middle of a long run.
int SegmentEnd(const Fit& f, int i0) {
  const int last = static_cast<int>(f.pointChannel.size()) - 1;
  int i1 = i0 + 900;
  if (i1 >= last) return last;
  // Close to the end the segment is shortened so that the rest is not a stub: from point 0 with
  // last point 1000, the end moves from 900 to 600 and leaves 400.
  if (i1 + 450 >= last) i1 -= 300;
  int r = 0;
  while (r + 1 < static_cast<int>(f.runs.size()) && f.runs[r].last < i1) ++r;
  if (r > 0 && i1 < f.runs[r].Middle()) --r;
  for (double reach : {225.0, 450.0}) {
    int best = -1;
    for (int j = r; j >= 0 && f.runs[j].Middle() >= i1 - reach; --j)
      if (best < 0 || f.runs[j].Length() > f.runs[best].Length()) best = j;  // ties: nearest i1
    if (best >= 0) {
      const int middle = static_cast<int>(f.runs[best].Middle());
      // A middle at or before i0 would stop the segment from advancing, so the plain end is used
      // instead.
      return middle > i0 ? middle : i1;
    }
  }
  return i1;
}

// Knots from all segments are appended, with kind 1 for the ends of a fit and 2 for interior ones.
// Once the table is full, the last slot is overwritten.
void AddDisplayKnots(const Fit& f, const std::vector<int>& knots) {
  IdentContinuum& k = g_IdentContinuum;
  for (size_t i = 0; i < knots.size(); ++i) {
    const int slot = std::min(k.knotCount, kIdentKnotCapacity - 1);
    k.knots[slot] = {static_cast<double>(f.pointChannel[knots[i]]), f.pointValue[knots[i]],
                     (i == 0 || i + 1 == knots.size()) ? 1 : 2};
    if (k.knotCount < kIdentKnotCapacity) ++k.knotCount;
  }
}

// Knots every (i1 - i0 + 1) / k points (a real step, so the intervals come out even).
std::vector<int> PlaceKnots(const Fit& f, int i0, int i1) {
  // A steep start gets four intervals instead of three. For points 0 to 899 the knots are 0, 300,
  // 600, 899, or 0, 225, 450, 675, 899 when steep.
  const int k = RelativeDrop(f, i0, i1, 90.0) > 0.8 ? 4 : 3;
  const double step = (i1 - i0 + 1) / static_cast<double>(k);
  std::vector<int> knots{i0};
  for (int j = 1; static_cast<int>(knots.size()) < kMaxFitKnots - 1; ++j) {
    const int at = i0 + static_cast<int>(j * step);
    if (!(at < i1 - step / 2.0) || f.pointChannel[at] > f.tailLimit) break;
    knots.push_back(at);
  }
  knots.push_back(i1);
  return knots;
}

// Knots for a segment shortened at a gap, chosen by energy span instead of point count. A span of
// 60 without a steep drop makes three intervals, so points 0 to 90 get knots 0, 30, 60, 90.
// Interior knots keep at least 4 points from both ends.
std::vector<int> RefineKnots(const Fit& f, int i0, int iEnd) {
  const double span = ChannelToEnergy(f.pointChannel[iEnd]) - ChannelToEnergy(f.pointChannel[i0]);
  int intervals = 1;
  if (span > 10.0) ++intervals;
  if (span > 50.0) ++intervals;
  if (RelativeDrop(f, i0, iEnd, 100.0) > 0.8) ++intervals;
  const double step = (iEnd - i0) / static_cast<double>(intervals);
  std::vector<int> knots{i0};
  for (int j = 1; j < intervals; ++j) {
    const int at = i0 + static_cast<int>(j * step);
    if (at >= i0 + 4 && at <= iEnd - 4 && at > knots.back()) knots.push_back(at);
  }
  knots.push_back(iEnd);
  return knots;
}

// The gap inside the segment where the continuum steps down, or -1.
int ChooseGap(const Fit& f, int i0, int i1) {
  const int lo = f.pointChannel[i0], hi = f.pointChannel[i1];
  int chosen = -1;
  double best = 0.0;
  auto cont = [](int ch) { return std::max(g_IdentContinuum.values[ch], 1.0); };
  for (int g = 0; g < static_cast<int>(f.gaps.size()); ++g) {
    const Gap& gap = f.gaps[g];
    if (gap.first <= lo || gap.first >= hi) continue;
    // The last closed gap is taken at once, without the step test, if it begins inside the
    // segment.
    if (gap.last + 1 == f.tailLimit) return g;
    const int before = gap.first - 1, after = gap.last + 1;
    if (before < f.start + 5 || after + 5 >= f.n) continue;
    // Compares the counts with the curve just fitted, so a fit must come first. With a curve of
    // 100 on both sides, 145 before and 80 after give 4.5 and 2, which passes; the floor of 1 in
    // cont keeps the division defined.
    const double z1 = (Counts(before) - cont(before)) / std::sqrt(cont(before));
    const double z2 = (cont(after) - Counts(after)) / std::sqrt(cont(after));
    if (z1 < 4 || z2 < 2 || z1 + z2 < 6) continue;
    // Five channels on each side must also agree, so that a single outlier does not split the fit.
    bool shape = true;
    for (int i = 1; i <= 5 && shape; ++i)
      shape = Counts(gap.first - i) >= g_IdentContinuum.values[gap.first - i] &&
              Counts(gap.last + i) <= g_IdentContinuum.values[gap.last + i];
    if (shape && (chosen < 0 || z1 + z2 > best)) {
      chosen = g;
      best = z1 + z2;
    }
  }
  return chosen;
}

}  // namespace

void FitContinuum() {
  IdentContinuum& k = g_IdentContinuum;
  k.valid = 0;
  k.knotCount = 0;
  Fit f;
  f.n = ChannelCount();
  if (g_SpectrumLoaded != 1 || f.n < 2) {
    std::fill(std::begin(k.values), std::end(k.values), 0.0);
    k.valid = 1;
    return;
  }
  f.start = std::clamp(g_ContinuumStartChannel, 0, f.n - 1);
  f.valley.assign(f.n, 0.0);
  f.channelPoint.assign(f.n, 0);
  std::fill(Flags(), Flags() + f.n, kContinuum);
  // The order matters: valleys reopen masked channels, and the points are collected from the final
  // flags.
  MaskPeaks(f);
  KeepValleys(f);
  CollectPoints(f);
  const int last = static_cast<int>(f.pointChannel.size()) - 1;
  if (last < 1) return;
  int i0 = 0;
  bool firstOfSpectrum = true;
  std::vector<Gap> bridged;
  while (f.segments < kMaxSegments) {
    ++f.segments;
    int i1 = SegmentEnd(f, i0);
    // The first segment has nothing to join on its left, so it gets a condition only at its far
    // end; later ones get both. The segment that reaches the last point drops the far one.
    int mode = firstOfSpectrum ? 2 : 3;
    if (i1 == last) mode = mode == 3 ? 1 : 0;
    std::vector<int> knots = PlaceKnots(f, i0, i1);
    if (!FitKnots(f, knots, mode)) return;
    int nextStart = -1;
    for (int pass = 0; pass < 4; ++pass) {
      const int g = ChooseGap(f, i0, i1);
      if (g < 0) break;
      const int gapPoint = f.channelPoint[f.gaps[g].first];  // the last point before the gap
      // Fewer than 4 points before the gap cannot carry a cubic; leaving here keeps the fit
      // already made.
      if (gapPoint + 1 - i0 < 4) break;
      i1 = gapPoint;
      knots = RefineKnots(f, i0, i1);
      // The shortened fit ends freely at the gap, so its level is not tied to what follows.
      mode &= ~2;
      for (int ch = f.gaps[g].first; ch <= f.gaps[g].last; ++ch) g_IdentContinuum.values[ch] = 0.0;
      if (!FitKnots(f, knots, mode)) return;
      nextStart = f.gaps[g].last + 1 < f.n ? f.channelPoint[f.gaps[g].last + 1] : -1;
      bridged.push_back(f.gaps[g]);
    }
    AddDisplayKnots(f, knots);
    // The next segment starts past the gap as if it were the first, with no condition on its left
    // end, so the step in level is kept.
    if (nextStart >= 0 && nextStart < last) {
      i0 = nextStart;
      firstOfSpectrum = true;
      continue;
    }
    if (i1 >= last || nextStart >= 0) break;
    // Neighbouring segments share this knot, and the next one is held near the local value and
    // slope by its first condition.
    i0 = i1;
    firstOfSpectrum = false;
  }
  // A gap where the fit was split has no curve of its own; a zero there would drop the
  // continuum under the peak that made the gap, so it gets the straight line across.
  for (const Gap& gap : bridged) {
    if (gap.first < 1 || gap.last + 1 >= f.n) continue;
    const double a = g_IdentContinuum.values[gap.first - 1];
    const double b = g_IdentContinuum.values[gap.last + 1];
    // Counts the steps between the two open channels: a gap 10 to 12 has span 4, and values 20 and
    // 12 beside it give 18, 16, 14.
    const int span = gap.last - gap.first + 2;
    for (int ch = gap.first; ch <= gap.last; ++ch)
      g_IdentContinuum.values[ch] = a + (b - a) * (ch - gap.first + 1) / span;
  }
  k.valid = 1;
}

void BuildSmoothedContinuum() {
  IdentContinuum& k = g_IdentContinuum;
  const int n = ChannelCount();
  if (g_SpectrumLoaded != 1 || n < 1) {
    std::fill(std::begin(k.values), std::end(k.values), 0.0);
    k.valid = 1;
    return;
  }
  const int start = std::clamp(g_ContinuumStartChannel, 0, n - 1);
  // A channel inside a search region counts with the region's background (the last region
  // holding it wins); -1 marks channels outside every region.
  std::vector<double> regionValue(n, -1.0);
  for (int r = 0; r < g_IdentPeaks.regionCount; ++r) {
    const IdentPeaks::Region& reg = g_IdentPeaks.regions[r];
    // Rounds inward, so limits 10.2 and 14.8 cover channels 11 to 14, in either order of the
    // limits. A region outside the spectrum yields an empty loop.
    const int lo = std::clamp(static_cast<int>(std::ceil(std::min(reg.low, reg.high))), 0, n);
    const int hi = std::clamp(static_cast<int>(std::floor(std::max(reg.low, reg.high))), -1, n - 1);
    for (int c = lo; c <= hi; ++c) regionValue[c] = std::max(IdentRegionBackground(r, c), 0.0);
  }
  const int q = g_FinderDetectorClass == 2 ? 20 : 8;
  std::vector<double> work(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + n), next(n);
  // Each pass reads the previous result and writes to next, so channels already averaged do not
  // feed into their neighbours. Region channels contribute their fixed background in all three
  // passes.
  for (int pass = 0; pass < 3; ++pass) {
    for (int p = 0; p < n; ++p) {
      int lo = p - q, hi = p + q;
      // Near the edges the window shifts instead of shrinking to one side of p: with 1000 channels
      // and q = 8, channel 995 averages 983 to 999.
      if (p < start) {
        lo = start;
        hi = start + 8;
      } else if (lo < start) {
        lo = start;
        hi = start + q;
      }
      if (lo < 0) {
        lo = 0;
        hi = 2 * q;
      }
      if (hi > n - 1) {
        lo = n - 2 * q - 1;
        hi = n - 1;
      }
      // For spectra shorter than the window the limits are pulled inside; hi stays at or above lo,
      // so the divisor is at least 1.
      lo = std::clamp(lo, 0, n - 1);
      hi = std::clamp(hi, lo, n - 1);
      double sum = 0.0;
      for (int c = lo; c <= hi; ++c) sum += regionValue[c] >= 0.0 ? regionValue[c] : work[c];
      next[p] = sum / (hi - lo + 1);
    }
    work.swap(next);
  }
  std::copy(work.begin(), work.end(), k.values);
  k.valid = 1;
}

}  // namespace nuclides
