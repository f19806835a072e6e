/*
 * Decides which peaks of the last search are real by passing the list through a fixed sequence of
 * rules, HpgeRules for HPGe and TemplateRules for the other classes. The rules read peaks, regions
 * and counts, and give their verdicts through run.status, which must be filled beforehand. Nearly
 * all look only at peaks still accepted, so a verdict in one rule changes what the later ones see.
 * Doublet refits also go through g_RoiFitResult and overwrite g_SearchPeaks. Neighbours are found
 * by index, which takes the peaks to be in ascending centroid order.
 */
#include <algorithm>
#include <cmath>

#include "calibration/EnergyConversion.h"
#include "peaks/DetectorClass.h"
#include "peaks/FinderRun.h"
#include "peaks/MarkRoi.h"
#include "stores/CalibrationStores.h"

namespace finder {

// The tests run as successive overrides: a high left level or one of the listed patterns says
// peak, a second set of patterns can withdraw that, and a candidate still refused may be kept by
// its energy.
bool EdgeVerdictIsPeak(double a, double b, double r, int rule, int detectorClass, double energy, bool gainIsOne) {
  const bool nai = detectorClass == kClassUndecided || detectorClass == kClassNai;
  const double b1 = detectorClass == kClassLabr && rule == 7 ? 0.75 : 0.8;
  bool peak = a > 0.3;
  if (b < -0.5 || (a < -0.2 && b > 0.4) || (a < 0.1 && b > 0.45) || (a < 0.2 && b > b1) || (a < -0.2 && b < a) ||
      (a > -0.2 && a < -0.1 && b < -0.2) || (rule == 7 && nai && a * r < -0.4 && b * r > 0.1)) {
    peak = true;
  }
  // This veto beats the tests above. With a = b = 0.4 and r = 3, a > 0.3 has said peak, but b lies
  // within 5 % of a and r exceeds 2.5, so the verdict turns to no peak.
  if ((0.0 < 0.95 * a && 0.95 * a < b && b < 1.05 * a && r > 2.5) || (0.0 < 1.5 * a && 1.5 * a < b && b < 2.2 * a) ||
      (a > -0.2 && a < 0.0 && b > -0.4 && b < a)) {
    peak = false;
  }
  // For a falling edge with gain exactly 1 the verdict stands here, and the energy windows below
  // are not consulted.
  if (peak || (rule == 7 && gainIsOne)) return peak;
  // Between 600 and 620 keV the candidate is kept only if both levels are within 0.3 of the top;
  // the windows below keep it whatever its levels.
  if (energy > 600.0 && energy < 620.0) return std::fabs(a) <= 0.3 && std::fabs(b) <= 0.3;
  const double upperLow = rule == 7 ? 360.0 : 370.0, upperHigh = rule == 7 ? 390.0 : 380.0;
  return (energy > 180.0 && energy < 190.0) || (energy > upperLow && energy < upperHigh);
}

// Later lines override earlier ones, so a width under 4 channels decides whatever the counts. For
// w = 6 and a sum of 5000 over 10 points, 500 per point is below 1000 and the limit is 6 *
// sqrt(5000), about 424.
double ChiSquareLimit(int detectorClass, double w, double sum, int points) {
  const double root = std::sqrt(std::max(0.0, sum));
  const double perPoint = points > 0 ? sum / points : 0.0;
  const double v = detectorClass == kClassUndecided || detectorClass == kClassNai ? 20000.0 : 10000.0;
  double limit = 4.0 * root;
  if (perPoint < v) limit = 5.0 * root;
  if (perPoint < 1000.0) limit = 6.0 * root;
  if (w < 4.0) limit = 8.0 * root;
  return limit;
}

}  // namespace finder

namespace {

using namespace finder;

// The bounds test comes first, so a caller may ask about a neighbour beyond either end. A doubtful
// peak is not alive.
bool Alive(const FinderRun& run, int i) { return i >= 0 && i < run.peakCount && run.status[i] >= kStatusAccepted; }

bool Inside(double x, double low, double high) { return x > low && x < high; }

bool SameIndex(int i, int j) { return g_SearchPeakRegionIndex[i] == g_SearchPeakRegionIndex[j]; }

// The clamp keeps a peak without a valid region index from reading outside the array; it then gets
// the first or last region.
const SearchRegion& RegionOf(int i) {
  return g_SearchRegions[std::clamp(g_SearchPeakRegionIndex[i], 0, kSearchRegionCapacity - 1)];
}

bool IsNai(int detectorClass) { return detectorClass == kClassUndecided || detectorClass == kClassNai; }

// Marks an ROI around the taller peak of a pair (j on a tie) and reports whether a fit came back.
bool RefitPair(int i, int j) {
  const int taller = g_SearchPeaks[i].height > g_SearchPeaks[j].height ? i : j;
  // The finder's own fit: the "Peak Fit Analysis" display switch must not change which peaks it finds.
  return MarkRoiAroundPeak(static_cast<int>(Channel(g_SearchPeaks[taller].centroid + 0.5)), 0, RoiFitUse::Internal) ==
             1 &&
         g_RoiFitResult.peakCount > 0;
}

// Takes only the first fitted peak, so call it only after RefitPair has returned true. Fields not
// copied here, such as region and tail, keep the search's values.
void TakeFittedPeak(int i) {
  const RoiFitResult::Peak& fit = g_RoiFitResult.peaks[0];
  SearchPeak& p = g_SearchPeaks[i];
  p.centroid = fit.centroid, p.fwhm = fit.fwhm, p.height = fit.height, p.area = fit.area;
}

// Rejects both peaks of an overlapping pair when the right one's low-energy tail alone more than
// accounts for the left one.
void CztTailPairs(FinderRun& run) {
  constexpr double k = 2.35482;
  for (int i = 0; i + 1 < run.peakCount; ++i) {
    const int j = i + 1;
    const SearchPeak &p = g_SearchPeaks[i], &q = g_SearchPeaks[j];
    if (!Alive(run, i) || !(q.centroid - 0.4 * q.fwhm < p.centroid + 0.4 * p.fwhm) || !SameIndex(i, j)) continue;
    const double t = q.tail;
    // An exponential tail with t in units of the FWHM. For t = 0.5 and a distance of 0.7 FWHM the
    // exponent is -1.94 + 0.69 = -1.25, so the tail still has about 29 % of q's height.
    const double tail = q.height * std::exp((p.centroid - q.centroid) * k * k * t / q.fwhm + t * t * k * k / 2.0);
    // Top includes the continuum, so this asks whether the tail exceeds 1.5 times p's height:
    // above 150 counts for a height of 100.
    if (tail + Continuum(i, p.centroid) - Top(i) > p.height / 2.0) {
      Reject(run, i);
      Reject(run, j);
    }
  }
}

// Handles a first peak whose left side hangs over the search start. With start 20 and FWHM 10, a
// centroid of 24 counts as below and is rejected with the peaks chained to it; a centroid of 27
// matters only if the second peak overlaps it, and then only peaks with similar tops go.
void FirstPeakAtStart(FinderRun& run) {
  if (run.peakCount == 0) return;
  const SearchPeak& first = g_SearchPeaks[0];
  if (!(first.centroid - first.fwhm < run.start)) return;
  const bool below = run.start > first.centroid - 0.5 * first.fwhm;
  if (!below && !(run.peakCount > 1 &&
                  g_SearchPeaks[1].centroid - 0.6 * g_SearchPeaks[1].fwhm <= first.centroid + 0.6 * first.fwhm)) {
    return;
  }
  const double reach = below ? 0.6 : 0.7;
  const double top0 = Top(0);
  if (below) Reject(run, 0);
  int previous = 0;
  for (int j = 1; j < run.peakCount && SameIndex(j, 0); ++j) {
    const SearchPeak &prev = g_SearchPeaks[previous], &q = g_SearchPeaks[j];
    if (prev.centroid + reach * prev.fwhm < q.centroid - reach * q.fwhm) break;
    if (below) {
      Reject(run, j);
    } else if (Inside(Top(j) / top0, 0.8, 1.3)) {
      Reject(run, 0);
      Reject(run, j);
    }
    // The chain moves on even past a peak that was kept, so overlap is measured between direct
    // neighbours and not from the first peak.
    previous = j;
  }
}

// The smallest credible FWHM in percent of the centroid channel, falling with energy. At 662 keV a
// limit starting from 3.0 is about 2.5 %.
double NarrowLimit(const FinderRun& run, double e) {
  switch (run.detectorClass) {
    case kClassCzt:
      return 2.0 - 0.00075 * e;
    case kClassLabr:
      return (run.channels < 1000 ? 2.0 : 3.0) - 0.00075 * e;
    default:
      return (run.channels < 500 ? 2.0 : 3.0) - 0.00075 * e;
  }
}

void WidthRules(FinderRun& run) {
  for (int i = 0; i < run.peakCount; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double f = ExpectedWidth(p.centroid);
    const double wide = p.centroid > run.channels / 2 ? 2.5 : 2.0;
    const double narrow = p.centroid < 30.0 ? 5.0 : 3.0;
    if (p.fwhm > wide * f || p.fwhm < f / narrow) Demote(run, i);
  }
  // Runs after the demotions, so it sees only widths the first loop let through. With an expected
  // width of 12 at channel 30 or above, widths below 4 are already demoted, and those from 4 to 6
  // are rejected if their percentage is also too small.
  for (int i = 0; i < run.peakCount; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    if (100.0 * p.fwhm / p.centroid < NarrowLimit(run, ChannelToEnergy(p.centroid)) &&
        p.fwhm < ExpectedWidth(p.centroid) / 2.0) {
      Reject(run, i);
    }
  }
}

// Replaces two close peaks by one fitted peak, stored at the left index, when they look like a
// single peak split by the search.
void DoubletRefits(FinderRun& run) {
  for (int i = 0; i + 1 < run.peakCount; ++i) {
    const int j = i + 1;
    if (!Alive(run, i) || !Alive(run, j)) continue;
    const SearchPeak &p = g_SearchPeaks[i], &q = g_SearchPeaks[j];
    if (!(q.centroid - q.fwhm / 1.5 <= p.centroid + p.fwhm / 1.5) || p.region != q.region) continue;
    // An accepted third peak in the same region, on either side, stops the merge, because a single
    // fitted peak would stand for only two of them.
    if (i + 2 < run.peakCount && run.status[i + 2] == kStatusAccepted && g_SearchPeaks[i + 2].region == p.region) continue;
    if (i > 0 && g_SearchPeaks[i - 1].region == p.region && run.status[i - 1] == kStatusAccepted) continue;
    // Unequal pairs merge from farther apart: heights 100 and 60 differ by 40 % and reach a full
    // FWHM, 100 and 80 only 0.8.
    const double q8 = std::fabs(p.height - q.height) / p.height > 0.3 ? 1.0 : 0.8;
    const bool narrowOrClose = p.fwhm * 1.2 <= ExpectedWidth(p.centroid) ||
                               q.fwhm * 1.2 <= ExpectedWidth(q.centroid) ||
                               q.centroid - 0.4 * q.fwhm <= p.centroid + 0.4 * p.fwhm;
    const bool near = q.centroid - q8 * q.fwhm < p.centroid || q.centroid < p.centroid + q8 * p.fwhm;
    if (!narrowOrClose || !near) continue;
    const double width = p.fwhm;
    // The fit may be at most 2.5 times as wide as the left peak was; otherwise both peaks stay as
    // they were.
    if (!RefitPair(i, j) || !(g_RoiFitResult.peaks[0].fwhm / 2.5 < width)) continue;
    Reject(run, j);
    run.status[i] = kStatusAccepted;
    TakeFittedPeak(i);
    // The region takes over the fit's continuum and limits, so that later rules measure the new
    // height against the continuum it was fitted on.
    const int index = g_SearchPeakRegionIndex[i];
    if (index >= 0 && index < kSearchRegionCapacity && g_RoiFitResult.regionCount > 0) {
      const RoiFitResult::Region& fit = g_RoiFitResult.regions[0];
      SearchRegion& r = g_SearchRegions[index];
      r.c0 = fit.c0, r.c1 = fit.c1, r.c2 = fit.c2, r.c3 = fit.c3;
      r.reference = r.low = fit.first;
      r.high = fit.last;
    }
  }
}

// Compares the counts within half a FWHM of the centroid with a model of continuum, gaussian and
// overlapping neighbours, and rejects a peak whose reduced chi-square is over the limit.
void ChiSquareRule(FinderRun& run) {
  bool previousAlive = false;
  for (int i = 0; i < run.peakCount; ++i) {
    const bool alive = Alive(run, i);
    // This is the neighbour's state before its own verdict here, so a peak rejected one step
    // earlier still adds to the model; its counts are in the spectrum either way.
    const bool neighbourBefore = previousAlive;
    previousAlive = alive;
    if (!alive) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double c = p.centroid, w = p.fwhm, sigma = w / 2.35482;
    const auto gauss = [sigma](double d) { return std::exp(-d * d / (2.0 * sigma * sigma)); };
    const bool withBefore = i > 0 && neighbourBefore && c - w < g_SearchPeaks[i - 1].centroid + w;
    const bool withAfter = i + 1 < run.peakCount && run.status[i + 1] == kStatusAccepted &&
                           g_SearchPeaks[i + 1].centroid - w < c + w;
    double sum = 0.0, chi = 0.0;
    int points = 0;
    for (double x = c - w / 2.0; x < c + w / 2.0; x += 1.0) {
      // Snaps to whole channels, so the model is evaluated where the count was taken. For c =
      // 100.3 and w = 6 the points are channels 97 to 103.
      x = std::floor(x + 0.5);
      const double n = Count(run, static_cast<long>(x));
      sum += n;
      ++points;
      double model = Continuum(i, x) + p.height * gauss(x - c);
      if (withBefore) model += g_SearchPeaks[i - 1].height * gauss(x - g_SearchPeaks[i - 1].centroid);
      if (withAfter) model += g_SearchPeaks[i + 1].height * gauss(x - g_SearchPeaks[i + 1].centroid);
      if (model > 0.0) chi += (n - model) * (n - model) / model;
    }
    const double reduced = points < 2 ? 0.0 : chi / (points - 1);
    if (ChiSquareLimit(run.detectorClass, w, sum, points) < reduced) Reject(run, i);
  }
}

// Rejects bumps that are only the shoulder of a falling continuum. The last peak is not judged,
// since the loop needs a right neighbour.
void FallingEdgeRule(FinderRun& run) {
  const int cls = run.detectorClass;
  if (cls == kClassCzt || run.channels <= 200) return;
  const bool nai = IsNai(cls);
  const bool gainIsOne = g_PrimaryCalibration.Polynomial().gain == 1.0;
  for (int i = 0; i + 1 < run.peakCount; ++i) {
    const SearchRegion& region = RegionOf(i);
    if (!Alive(run, i) || !(region.c1 < 0.0 || region.c2 < 0.0)) continue;
    const SearchPeak &p = g_SearchPeaks[i], &next = g_SearchPeaks[i + 1];
    const double c = p.centroid, w = p.fwhm, h = p.height, top = Top(i);
    // For NaI the right neighbour limits the window even when it has been rejected; for the other
    // classes only an accepted one does.
    const bool nextSeen = nai || run.status[i + 1] == kStatusAccepted;
    if (nextSeen && next.centroid - next.fwhm < c + w) continue;
    if (nai && Inside(next.centroid / c, 1.1, 1.3)) continue;
    const long half = WindowHalfWidth(run, w);
    const long u = nextSeen ? Channel(next.centroid - next.fwhm) : run.channels - 1;
    const long e = std::min(Channel(c + 2.0 * w), u);
    // The drop from the top to the right-hand level, in peak heights. A flat continuum gives about
    // 1. With top 300, height 100 and a right level of 140, r is 1.6: the continuum itself has
    // fallen by 0.6 heights.
    const double r = (top - Mean(run, e - 2 * half, e)) / h;
    const SearchPeak* prev = i > 0 ? &g_SearchPeaks[i - 1] : nullptr;
    const double r1 = cls == kClassLabr ? 1.45 : 1.4;
    if (!(r >= 1.5 || (prev && r >= r1 && c - w < prev->centroid + prev->fwhm))) continue;
    const long left = Channel(c - w);
    double m = Mean(run, left - half, left + half);
    if (prev && left < Channel(prev->centroid + prev->fwhm)) {
      // The left window would sit on the previous peak, so the level is read between the two,
      // nearer the smaller one: heights 300 and 100 at channels 100 and 110 give 107.5.
      const double x = prev->centroid + (c - prev->centroid) * prev->height / (prev->height + h);
      m = Mean(run, Channel(x - half), Channel(x + half));
    }
    // When a NaI pair overlaps within half widths there is no usable gap, so this replaces the
    // level with one from the previous peak's far side.
    if (prev && nai && Channel(c - w / 2.0) < Channel(prev->centroid + prev->fwhm / 2.0)) {
      m = Mean(run, Channel(prev->centroid - prev->fwhm), Channel(prev->centroid - prev->fwhm + half));
    }
    // Dividing by h * r scales by the whole drop to the right: 0 is level with the top, -1 as low
    // as the right side. A left level of 230 in the example above gives -70 / 160, about -0.44,
    // deep enough to keep the peak.
    const double a = (m - top) / (h * r);
    const long e2 = Channel(c + 1.8 * w);
    const double b = (Mean(run, e2 - 2 * half, e2) - top) / (h * r);
    const double a0 = cls == kClassLabr ? -0.28 : -0.27;
    if (a < a0) continue;
    bool peak = EdgeVerdictIsPeak(a, b, r, 7, cls, ChannelToEnergy(c), gainIsOne);
    // A peak on the flank of a clearly higher neighbour has no free left side to judge, so it is
    // kept.
    if (!peak && prev && c - 0.8 * w < prev->centroid + 0.8 * prev->fwhm && Top(i - 1) / top > 1.3) peak = true;
    if (peak) continue;
    // Rejects the bump together with overlapping peaks to its left whose tops are within 0.8 to
    // 1.3 of its own, as they belong to the same shoulder.
    int cur = i;
    for (int j = i - 1; j >= 0 && SameIndex(j, i); --j) {
      const SearchPeak &q = g_SearchPeaks[j], &now = g_SearchPeaks[cur];
      if (q.centroid + q.fwhm < now.centroid - now.fwhm) break;
      if (now.centroid - 0.7 * now.fwhm < q.centroid + 0.7 * q.fwhm && Inside(Top(j) / top, 0.8, 1.3)) Reject(run, j);
      cur = j;
    }
    Reject(run, i);
  }
}

// The counterpart for a rising continuum, with the drop measured to the left. Unlike the falling
// rule it also judges CZT spectra and the last peak.
void RisingEdgeRule(FinderRun& run) {
  if (run.channels <= 200) return;
  const int cls = run.detectorClass;
  const bool nai = IsNai(cls);
  for (int i = 0; i < run.peakCount; ++i) {
    const SearchRegion& region = RegionOf(i);
    if (!Alive(run, i) || !(region.c1 > 0.0 || region.c2 > 0.0)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double c = p.centroid, w = p.fwhm, h = p.height, top = Top(i);
    const double g = i == 0 ? run.start : g_SearchPeaks[i - 1].centroid + g_SearchPeaks[i - 1].fwhm;
    if (i > 0 && !(g <= c - w)) continue;
    const long half = WindowHalfWidth(run, w);
    const long l = std::max(Channel(c - 2.0 * w), Channel(g));
    const double r = (top - Mean(run, l, l + 2 * half)) / h;
    const SearchPeak* next = i + 1 < run.peakCount ? &g_SearchPeaks[i + 1] : nullptr;
    const bool crowded = next && next->centroid - next->fwhm < c + w;
    if (!(r >= 1.5 || (crowded && r >= 1.4))) continue;
    if (crowded) {
      // A dip of more than 0.3 heights midway to the next peak shows two separate peaks, so the
      // candidate stays.
      const double v = (c + next->centroid) / 2.0;
      if ((Mean(run, Channel(v - 1.0), Channel(v + 1.0)) - top) / h < -0.3) continue;
    }
    // Both levels are read to the right here, about one FWHM and just under 1.8 FWHM from the
    // centroid.
    const double a = (Mean(run, Channel(c + w - half - 1.0), Channel(c + w + half - 1.0)) - top) / (h * r);
    const long e2 = Channel(c + 1.8 * w);
    const double b = (Mean(run, e2 - 2 * half, e2) - top) / (h * r);
    if (a < -0.3 || EdgeVerdictIsPeak(a, b, r, 8, cls, ChannelToEnergy(c), false)) continue;
    int cur = i;
    for (int j = i + 1; j < run.peakCount && SameIndex(j, i); ++j) {
      const SearchPeak &q = g_SearchPeaks[j], &now = g_SearchPeaks[cur];
      if (q.centroid - q.fwhm > now.centroid + now.fwhm) break;
      if (q.centroid - 0.7 * q.fwhm < now.centroid + 0.7 * now.fwhm) {
        if (nai && !(h <= 1.5 * q.height)) continue;  // passed over: cur stays
        if (Inside(Top(j) / top, 0.8, 1.3)) Reject(run, j);
      }
      cur = j;
    }
    Reject(run, i);
  }
}

// Demotes peaks below the Currie limit, then takes back those on a very low continuum that have
// the expected width. Over a continuum of 4 a height above 5 is enough. Only peaks that enter
// accepted can be rescued, not those demoted by earlier rules.
void WeakPeaksWithRescue(FinderRun& run) {
  for (int i = 0; i < run.peakCount; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double b = Continuum(i, p.centroid);
    if (BelowCurrie(i)) Demote(run, i);
    if (b <= 5.0) {
      const double t = (b <= 3.0 ? 2.0 : 2.5) * std::sqrt(b);
      if (p.height > t && std::fabs(ExpectedWidth(p.centroid) - p.fwhm) / p.fwhm < 0.3) run.status[i] = kStatusAccepted;
    }
  }
}

// The nearer the neighbour, the larger a peak must be: at a distance of 1 neighbour FWHM it needs
// 15 % of the neighbour's height, at 0.5 it needs 30 %.
bool TooSmallBeside(int i, int neighbour, double d) {
  return d < 1.4 && g_SearchPeaks[i].height / g_SearchPeaks[neighbour].height < 0.15 / d;
}

void SmallNeighbours(FinderRun& run) {
  for (int i = 0; i < run.peakCount; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    if (i + 1 < run.peakCount) {
      if (!SameIndex(i, i + 1) || !Alive(run, i + 1)) continue;
      const SearchPeak& q = g_SearchPeaks[i + 1];
      if (TooSmallBeside(i, i + 1, (q.centroid - p.centroid) / q.fwhm)) {
        Reject(run, i);
        continue;
      }
    }
    if (i > 0 && SameIndex(i, i - 1) && Alive(run, i - 1)) {
      const SearchPeak& q = g_SearchPeaks[i - 1];
      if (TooSmallBeside(i, i - 1, (p.centroid - q.centroid) / q.fwhm)) Reject(run, i);
    }
  }
}

void LastRule(FinderRun& run) {
  for (int i = 0; i < run.peakCount; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    // For LaBr this repeats the Currie test without a rescue, so a peak restored by
    // WeakPeaksWithRescue falls here. The other classes need a height of 3 % of the continuum.
    const bool weak = run.detectorClass == kClassLabr ? BelowCurrie(i)
                                                      : p.height / Continuum(i, p.centroid) < 0.03;
    if (weak) Reject(run, i);
  }
}

// The order matters: widths are checked before pairs are merged, and merged peaks then face the
// chi-square and edge rules with their fitted values.
void TemplateRules(FinderRun& run) {
  if (run.detectorClass == kClassCzt) CztTailPairs(run);
  FirstPeakAtStart(run);
  WidthRules(run);
  DoubletRefits(run);
  ChiSquareRule(run);
  FallingEdgeRule(run);
  RisingEdgeRule(run);
  WeakPeaksWithRescue(run);
  SmallNeighbours(run);
  LastRule(run);
}

void HpgeRules(FinderRun& run) {
  const int n = run.peakCount;
  for (int i = 0; i < n; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double f = ExpectedWidth(p.centroid);
    if (p.fwhm > 3.0 * f || p.fwhm < f / 3.0) Demote(run, i);
  }
  for (int i = 0; i < n; ++i) {
    if (!Alive(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double c = p.centroid, w = p.fwhm, h = p.height, b = Continuum(i, c), top = Top(i);
    // The height must exceed 4 times the continuum's square root, or 3 times below 5 counts: 40
    // counts over a continuum of 100, 6 over 4.
    if (h < (b < 5.0 ? 3.0 : 4.0) * std::sqrt(b)) {
      Demote(run, i);
      continue;
    }
    if (FailsShoulder(i, w)) {
      Reject(run, i);
      continue;
    }
    // Only with the next peak more than 3 FWHM away. The top must stand above the right-hand
    // continuum by at least a fifth of its rise over the left: with 100 on the left, 15 on the
    // right is rejected.
    if (i + 1 < n && c + 3.0 * w < g_SearchPeaks[i + 1].centroid) {
      const double dl = top - Continuum(i, c - w), dr = top - Continuum(i, c + w);
      if (dr < 0.0 || dr < dl / 5.0) {
        Reject(run, i);
        continue;
      }
    }
    const long below = Channel(c - w), mid = Channel(c + w / 2.0), above = Channel(c + w);
    const double m1 = (Mean(run, below - 2, below + 3) - top) / h;
    const double m2 = (Mean(run, mid - 2, mid + 2) - top) / h;
    const double m3 = (Mean(run, above - 2, above + 2) - top) / h;
    // The counts climb steeply on the left, stay near the top half a FWHM to the right and rise
    // again after that: a step and not a peak, provided it is also much too wide.
    if (m1 < -1.5 && m2 > -0.2 && m2 < m3 && w > 1.75 * ExpectedWidth(c)) Reject(run, i);
  }
  for (int i = 0; i + 1 < n;) {
    const int j = i + 1;
    const SearchPeak &p = g_SearchPeaks[i], &q = g_SearchPeaks[j];
    if (!Alive(run, i) || !Alive(run, j)) {
      ++i;
      continue;
    }
    // Later lines widen the reach for unequal pairs. Beside a right peak of 100, a left one of 15
    // gets 1.0 and one of 8 gets 1.5.
    double reach = 0.8;
    if (p.height < q.height / 5.0 || q.height < p.height / 5.0) reach = 1.0;
    if (p.height < q.height / 10.0) reach = 1.5;
    if (!(q.centroid - reach * q.fwhm < p.centroid || q.centroid < p.centroid + reach * p.fwhm)) {
      ++i;
      continue;
    }
    const double width = q.fwhm;
    if (RefitPair(i, j) && g_RoiFitResult.peaks[0].fwhm / 2.5 < width) {
      // Here the merged peak is kept at the right index, unlike in DoubletRefits.
      Reject(run, i);
      run.status[j] = kStatusAccepted;
      TakeFittedPeak(j);
    }
    // Steps past both peaks whether or not the refit was taken, so a merged peak is not merged
    // again with the next one.
    i = j + 1;
  }
}

}  // namespace

void ApplyFinalFilter(FinderRun& run) {
  // The status and peak arrays have fixed capacity, so the count is bounded before any rule
  // indexes them, and the bounded value stays in run.
  run.peakCount = std::clamp(run.peakCount, 0, kSearchPeakCapacity);
  if (run.detectorClass == kClassHpge) {
    HpgeRules(run);
  } else {
    TemplateRules(run);
  }
}
