/*
 * Unpacks a request block of doubles, runs the engine or a fitter on the counts, and copies the
 * results into the caller's areas. EngineSearch lets PeakAnalysisEngine search and fit a whole
 * spectrum; RegionFit fits one short stretch, as a multiplet or as a single gaussian. Both work in
 * g_FitPeakTable and g_FitRegionTable, so results must be copied out before another call reuses
 * those tables. A step background is rewritten as plain cubics, one for each stretch that
 * StepCutPoints yields.
 */
#include "peaks/PeakAnalysis.h"

#include <algorithm>
#include <cmath>

#include "peaks/LineTableEvaluation.h"
#include "peaks/MultipletRegionFit.h"
#include "peaks/PeakAnalysisEngine.h"

namespace {

constexpr int kMaxSpectrumChannels = 65536;
constexpr int kMaxRegionChannels = 1024;
constexpr int kFailedSearchPeaks = 600;
constexpr int kMaxRegionPeaks = MultiGaussianFitter::kMaxPeaks;

double Param(std::span<const double> params, int i) { return i < static_cast<int>(params.size()) ? params[i] : 0.0; }
int IntParam(std::span<const double> params, int i) { return TruncIndex(Param(params, i)); }

double Cubic(double c0, double c1, double c2, double c3, double u) { return c0 + u * (c1 + u * (c2 + u * c3)); }

// The background under two FWHM of a peak, at least 1 count, and the area's uncertainty from it.
double AreaSigma(double area, double backgroundLevel, double fwhm) {
  // With a level of 10 and an FWHM of 5, b is 100, and an area of 400 gets sqrt(200 + 400), about
  // 24.5. A negative level also ends up as b = 1.
  double b = backgroundLevel * 2 * fwhm;
  if (b <= 1) b = 1;
  return std::sqrt(2 * b + area);
}

void Put(std::span<double> summary, int i, double v) {
  if (i < static_cast<int>(summary.size())) summary[i] = v;
}

int EngineSearch(std::span<const double> params, std::span<const double> counts, std::span<double> summary,
                 std::span<SearchPeak> peaks, std::span<SearchRegion> regions) {
  const int n = IntParam(params, 0);
  if (n > kMaxSpectrumChannels) return -1;
  if (n < 1 || n > static_cast<int>(counts.size())) return -1;
  FitOptions options;
  options.fitTails = Param(params, 3) == 1.0 ? 1 : 0;
  // With -1 and no tails the engine reads the continuum's curvature beside groups of one or two
  // peaks and holds it during the fit.
  options.backgroundTerms = -1;
  options.fitStep = 0;
  options.significanceScale = 1.0;
  options.spareFlag = 1;
  options.outsideFlag = 0;
  // The last value is the smallest FWHM in channels, which keeps the search usable where the curve
  // falls lower.
  const FwhmModel model{Param(params, 10), Param(params, 11), Param(params, 12), 3.0};
  PeakAnalysisEngine engine(IntParam(params, 1), options, counts.first(n), model, g_FitPeakTable, g_FitRegionTable, n);
  engine.SetSmoothContinuum(Param(params, 6) == 1.0);
  engine.SetCurvatureFloor(IntParam(params, 7));
  engine.SetMiddleCurvature(Param(params, 8) == 1.0);
  PeakGroupQuery query;
  const int found = engine.Analyse(0, false, Param(params, 4) == 1.0, 0.0, false, query, false);
  if (found < 1) {
    Put(summary, 0, found);
    Put(summary, 1, 0);
    return 1;
  }
  // Unlike the empty case, this return leaves the summary as the caller passed it.
  if (found >= kFailedSearchPeaks) return 1;

  int region = 0, written = 0;
  for (int i = 0; i < found && written < static_cast<int>(peaks.size()); ++i) {
    const FitPeak& pk = g_FitPeakTable[i];
    // FitPeaks numbers its groups 0, 1, 2 in table order, so the first peak carrying the next
    // number opens that region. This must come before the peak's areaSigma, which needs the
    // region's cubic.
    if (pk.region == region && region < static_cast<int>(regions.size()) && region < kFitRegionTableSize) {
      const FitRegion& fit = g_FitRegionTable[region];
      SearchRegion& out = regions[region];
      // The engine's cubic runs in channels from the region's first channel, so it is evaluated at
      // channel minus reference. RegionFit writes 0 there.
      out.low = out.reference = fit.firstChannel;
      out.high = fit.lastChannel;
      out.c0 = fit.c0;
      out.c1 = fit.c1;
      out.c2 = fit.c2;
      out.c3 = fit.c3;
      out.index = region;
      // The previous region is stretched to one FWHM past its last peak: a peak at 100 with FWHM 4
      // moves an end of 102 to 104.
      if (i > 0 && region > 0) {
        const FitPeak& prev = g_FitPeakTable[i - 1];
        regions[region - 1].high = std::max(regions[region - 1].high, prev.centroid + prev.fwhm);
      }
      ++region;
    }
    SearchPeak& out = peaks[written++];
    out.centroid = pk.centroid;
    out.height = pk.height;
    out.fwhm = pk.fwhm;
    out.area = pk.area;
    out.tail = pk.tail;
    double level = 0.0;
    if (region > 0) {
      const SearchRegion& r = regions[region - 1];
      level = Cubic(r.c0, r.c1, r.c2, r.c3, pk.centroid - r.low);
    }
    out.areaSigma = AreaSigma(pk.area, level, pk.fwhm);
    out.shapeFactor = 1.5;
    out.region = pk.region;
    out.flag = pk.flag;
  }
  Put(summary, 0, written);
  Put(summary, 1, region);
  return 0;
}

}  // namespace

// Peaks must come in rising order of centroid. For n = 100 and peaks at 20 and 35, both of FWHM
// 10, the windows 9..31 and 24..46 overlap and the cuts become 0, 9, 24, 31, 46, 100.
int StepCutPoints(std::span<const FitPeak> peaks, int kept, int n, double* cuts) {
  int count = 0;
  cuts[count++] = 0.0;
  double previousEnd = 0.0;
  for (int k = 0; k < kept; ++k) {
    const FitPeak& pk = peaks[k];
    const double a = pk.centroid - 1.1 * pk.fwhm, b = pk.centroid + 1.1 * pk.fwhm;
    if (k == 0) {
      if (a >= 0) cuts[count++] = a;
      cuts[count++] = b;
    } else if (previousEnd < a) {
      cuts[count++] = a;
      cuts[count++] = b;
    } else {
      // The window starts inside the one before, so its left end is inserted among the cuts
      // already there.
      int at = count;
      while (at > 0 && cuts[at - 1] > a) --at;
      std::copy_backward(cuts + at, cuts + count, cuts + count + 1);
      cuts[at] = a;
      ++count;
      cuts[count++] = std::min(b, static_cast<double>(n));
    }
    previousEnd = b;
  }
  if (cuts[count - 1] < n) cuts[count++] = n;
  return count;
}

namespace {

int RegionFit(std::span<const double> params, std::span<const double> counts, std::span<double> summary,
              std::span<SearchPeak> peaks, std::span<SearchRegion> regions) {
  const int n = IntParam(params, 0);
  if (n > kMaxRegionChannels) return -1;
  const int first = IntParam(params, 5);
  // Comparing with size - n avoids the overflow that first + n could give for a huge offset.
  if (n < 1 || first < 0 || first > static_cast<int>(counts.size()) - n) return -1;
  const int gaussians = IntParam(params, 1), iterations = IntParam(params, 4);
  const int code = IntParam(params, 3);
  int terms = code;
  bool step = false;
  // Codes above 98 ask for a step: 103 means three terms with a step, 99 means -1 terms with one,
  // and 100 means neither background nor step.
  if (code > 98) {
    terms = code - 100;
    step = terms != 0;
  }
  FitOptions options;
  options.fitTails = Param(params, 2) != 0 ? 1 : 0;
  options.backgroundTerms = terms;
  options.fitStep = step ? 1 : 0;
  options.significanceScale = 1.0;
  options.spareFlag = 1;
  options.outsideFlag = 1;

  FitRegion& fitRegion = g_FitRegionTable[0];
  const int starts = std::clamp(IntParam(params, 20), 0, std::min<int>(kMaxRegionPeaks, static_cast<int>(peaks.size())));
  if (starts > 0) {
    for (int k = 0; k < starts; ++k) {
      FitPeak& pk = g_FitPeakTable[k];
      pk.centroid = pk.startCentroid = peaks[k].centroid;
      pk.height = peaks[k].height;
      pk.fwhm = pk.startFwhm = peaks[k].fwhm;
      pk.tail = peaks[k].tail;
    }
    g_FitPeakTable[starts].centroid = kWorkingArrayEnd;
    if (!regions.empty()) {
      fitRegion.c0 = regions[0].c0;
      fitRegion.c1 = regions[0].c1;
      fitRegion.c2 = regions[0].c2;
      fitRegion.c3 = regions[0].c3;
    }
  } else {
    // The shared entries still hold the previous call's results, so peak and background are reset
    // when no start values are given.
    g_FitPeakTable[0] = FitPeak{};
    g_FitPeakTable[0].tail = 1.5;
    g_FitPeakTable[1].centroid = kWorkingArrayEnd;
    fitRegion.c0 = fitRegion.c1 = fitRegion.c2 = fitRegion.c3 = 0.0;
  }

  const std::span<const double> region = counts.subspan(first, n);
  // fitRegion refers to the shared entry, so this tests the background of whichever fit ran last.
  auto negativeAt = [&](double x) { return Cubic(fitRegion.c0, fitRegion.c1, fitRegion.c2, fitRegion.c3, x) < 0; };
  int found = 0, status = 0;
  // Any number above 1 only asks for a multiplet; its peak count is found by the fit. Fewer than
  // two peaks lead to the single gaussian below.
  if (gaussians > 1) {
    found = MultipletRegionFit(n, region, g_FitPeakTable, g_FitRegionTable, options, 0);
    if (found >= 2) status = negativeAt(g_FitPeakTable[0].centroid) ? kFitImplausiblePeak : kFitConverged;
  }
  if (gaussians <= 1 || found < 2) {
    MultiGaussianFitter fitter;
    status = fitter.Fit(0.0, true, true, 1, n, region, starts > 0, std::span<FitPeak>(g_FitPeakTable, 2), fitRegion,
                        options, iterations);
    if (status == kFitConverged || status == kFitConvergedNoTails) {
      found = 1;
      // A negative background changes only the status; the peak is still passed on.
      if (negativeAt(g_FitPeakTable[0].centroid)) status = kFitImplausiblePeak;
    } else if (status != kFitImplausiblePeak) {
      found = 0;
    }
  }
  // This limit also keeps the cut points within the fixed array below.
  found = std::min(found, kMaxRegionPeaks);

  int kept = 0;
  for (int k = 0; k < found && kept < static_cast<int>(peaks.size()); ++k) {
    const FitPeak& pk = g_FitPeakTable[k];
    // Same area formula as in FitPeaks, so change both together.
    double area = pk.height * pk.fwhm * 1.0735;
    if (pk.tail < 1) area *= TailAreaFactor(pk.tail);
    const double sigma =
        AreaSigma(area, Cubic(fitRegion.c0, fitRegion.c1, fitRegion.c2, fitRegion.c3, pk.centroid), pk.fwhm);
    // Drops peaks whose uncertainty exceeds their area. At level 50 and FWHM 4, an area of 20 has
    // a sigma of 28.6 and goes, while 40 has 29 and stays.
    if (sigma > area) continue;
    SearchPeak& out = peaks[kept++];
    out.centroid = pk.centroid;
    out.height = pk.height;
    out.fwhm = pk.fwhm;
    out.area = area;
    out.areaSigma = sigma;
    out.tail = pk.tail;
    out.shapeFactor = 1.5;
  }
  if (kept == 0) return status;

  const double s = fitRegion.stepFraction;
  int stretches = 1;
  if (!step || !(s > 0)) {
    if (!regions.empty()) {
      SearchRegion& out = regions[0];
      out.low = 0;
      out.high = n;
      out.reference = 0;
      out.c0 = fitRegion.c0;
      out.c1 = fitRegion.c1;
      out.c2 = fitRegion.c2;
      out.c3 = fitRegion.c3;
    }
  } else {
    double cuts[2 * kMaxRegionPeaks + 2];
    // Uses found, not kept: a dropped peak's step is still part of the fitted background.
    const int cutCount = StepCutPoints(g_FitPeakTable, found, n, cuts);
    stretches = std::min(cutCount - 1, static_cast<int>(regions.size()));
    for (int i = 0; i < stretches; ++i) {
      SearchRegion& out = regions[i];
      out.low = cuts[i];
      out.high = cuts[i + 1];
      out.reference = 0;
      out.c0 = fitRegion.c0;
      out.c1 = fitRegion.c1;
      out.c2 = fitRegion.c2;
      out.c3 = fitRegion.c3;
    }
    // A high of 0 marks the end of the list when the caller has room for more.
    if (stretches < static_cast<int>(regions.size())) regions[stretches].high = 0;
    // Each peak's smooth step S H (-3 v^2/L^2 + 2 v^3/L^3), v = channel - a, as a cubic in the
    // channel; above its window the background stays S H lower.
    for (int k = 0; k < found; ++k) {
      const FitPeak& pk = g_FitPeakTable[k];
      const double h = s * pk.height, len = 2.2 * pk.fwhm;
      // Must match the expressions in StepCutPoints exactly, since the loops below compare these
      // ends with the cut points.
      const double a = pk.centroid - 1.1 * pk.fwhm, b = pk.centroid + 1.1 * pk.fwhm;
      const double al = -3.0 / (len * len), be = 2.0 / (len * len * len);
      int i = 0;
      while (i + 1 < stretches && regions[i + 1].low <= a) ++i;
      for (; i < stretches && regions[i].high > 0 && regions[i].high <= b; ++i) {
        // Expands h (al v^2 + be v^3) with v = channel - a into powers of the channel. With h = 10
        // the background is 5 lower at the centroid and 10 lower at b, which meets the constant
        // drop applied after the window.
        regions[i].c0 += h * (al * a * a - be * a * a * a);
        regions[i].c1 += h * (-2 * al * a + 3 * be * a * a);
        regions[i].c2 += h * (al - 3 * be * a);
        regions[i].c3 += h * be;
      }
      for (; i < stretches; ++i) regions[i].c0 -= h;
    }
  }

  int used = 4;
  if (step) used += 1;
  if (step && s == 0) used -= 1;
  // Counts terms from the highest power down and stops at the first nonzero one, so a zero below
  // it still counts. A nonzero step with only c0 and c1 set gives 5 - 2 = 3.
  for (double c : {fitRegion.c3, fitRegion.c2, fitRegion.c1, fitRegion.c0}) {
    if (c != 0) break;
    --used;
  }
  if (used == 1 && step) used = 0;
  Put(summary, 0, kept);
  Put(summary, 1, stretches);
  Put(summary, 2, used);
  return status;
}

}  // namespace

int RunPeakAnalysis(int mode, std::span<const double> params, std::span<const double> counts,
                    std::span<std::string> labels, std::span<double> summary, std::span<SearchPeak> peaks,
                    std::span<SearchRegion> regions) {
  switch (mode) {
    case 2: return EngineSearch(params, counts, summary, peaks, regions);
    case 3: return RegionFit(params, counts, summary, peaks, regions);
    case 8: return EvaluateGammaLines(params, labels, summary, peaks);
    // An unknown mode returns before any output or shared table is touched.
    default: return -1;
  }
}
