#include <algorithm>
#include <cmath>

#include "app/NumericHelpers.h"
#include "calibration/EnergyConversion.h"
#include "peaks/DetectorClass.h"
#include "peaks/FinderRun.h"
#include "peaks/SpectrumShape.h"
#include "stores/PlotStores.h"

namespace finder {

double Count(const FinderRun& run, long x) {
  const long size = std::min<long>(run.channels, kPlotValueCapacity);
  return x >= 0 && x < size ? g_PlotPrimaryValues[x] : 0.0;
}

double Mean(const FinderRun& run, long a, long b) {
  const long size = std::min<long>(run.channels, kPlotValueCapacity);
  if (size <= 0) return 0.0;
  const long from = std::clamp(a, 0L, size), to = std::clamp(b, 0L, size);
  if (from >= to) return Count(run, std::clamp(a, 0L, size - 1));
  double sum = 0.0;
  for (long x = from; x < to; ++x) sum += g_PlotPrimaryValues[x];
  return sum / static_cast<double>(to - from);
}

double Continuum(int i, double x) { return EvaluateContinuumSegment(x, g_SearchPeakRegionIndex[i]); }

double Top(int i) { return Continuum(i, g_SearchPeaks[i].centroid) + g_SearchPeaks[i].height; }

double ExpectedWidth(double c) { return CurveWidth(g_FwhmCurve, c); }

long WindowHalfWidth(const FinderRun& run, double w) {
  long k = std::min(5L, Channel(w / 6.0 + 0.5));
  if (run.channels > 300) k = std::max(2L, k);
  return std::max(1L, k);
}

void Demote(FinderRun& run, int i) {
  if (run.status[i] == kStatusAccepted) run.status[i] = kStatusDoubtful;
}

void Reject(FinderRun& run, int i) { run.status[i] = kStatusRejected; }

bool FailsShoulder(int i, double distance) {
  const SearchPeak& p = g_SearchPeaks[i];
  const double sigma = p.fwhm / 2.35482;
  const double x = p.centroid - distance;
  const double d = x - p.centroid;
  return Continuum(i, x) + p.height * std::exp(-d * d / (2.0 * sigma * sigma)) > Top(i);
}

bool BelowCurrie(int i) {
  const SearchPeak& p = g_SearchPeaks[i];
  return p.area < 3.0 * std::sqrt(2.3 * p.fwhm * Continuum(i, p.centroid));
}

long Channel(double x) {
  if (!std::isfinite(x)) return 0;
  return static_cast<long>(std::clamp(x, -1.0e9, 1.0e9));
}

}  // namespace finder

namespace {

using namespace finder;

struct TemplateConstants {
  double f1, w1Low, w1High;  // falling edge: neighbour reach and top ratio window
  double f2, w2Low, w2High;  // rising edge
  int widestLimit;           // Q0
};

TemplateConstants ConstantsFor(int detectorClass) {
  switch (detectorClass) {
    case kClassLabr:
      return {0.9, 0.5, 2.0, 0.8, 0.8, 1.3, 4};
    case kClassCzt:
      return {0.8, 0.8, 1.3, 0.8, 0.8, 1.3, 4};
    default:
      return {0.8, 0.5, 2.0, 0.8, 0.5, 2.0, 3};
  }
}

// The narrow-peak limit in percent of the channel, at energy e.
double NarrowLimit(int detectorClass, int channels, double e) {
  if (channels >= 1000) return (detectorClass == kClassNai ? 4.0 : 3.0) - 0.00075 * e;
  return (detectorClass == kClassLabr || detectorClass == kClassCzt ? 2.0 : 3.0) - 0.00075 * e;
}

bool Accepted(const FinderRun& run, int i) { return run.status[i] == kStatusAccepted; }

bool Inside(double x, double low, double high) { return x > low && x < high; }

void CommonRules(FinderRun& run) {
  const int n = run.peakCount;
  int flagged = 0;
  for (int i = 0; i < n; ++i) flagged += g_SearchPeaks[i].flag != 0;
  if (flagged > 0 && flagged < n - 2) {
    for (int i = 0; i < n; ++i) {
      if (g_SearchPeaks[i].flag != 0) run.status[i] = kStatusDoubtful;
    }
  }
  const double lowest = EnergyToChannel(run.detectorClass == kClassHpge ? 20.0 : 55.0);
  for (int i = 0; i < n; ++i) {
    if (Accepted(run, i) && g_SearchPeaks[i].centroid < lowest) Reject(run, i);
  }
  for (int i = 0; i < n; ++i) {
    if (!Accepted(run, i) || !(g_SearchSignificance[i] < 5.0)) continue;
    Demote(run, i);
    if (g_SearchPeaks[i].centroid <= 0.33 * run.channels) Reject(run, i);
  }
  for (int i = 0; i < n; ++i) {
    const SearchPeak& p = g_SearchPeaks[i];
    if (Accepted(run, i) && p.height / Continuum(i, p.centroid) < 0.03) Reject(run, i);
  }
}

const SearchRegion& RegionOf(int i) {
  return g_SearchRegions[std::clamp(g_SearchPeakRegionIndex[i], 0, kSearchRegionCapacity - 1)];
}

void FallingEdges(FinderRun& run, const TemplateConstants& k) {
  for (int i = 0; i + 1 < run.peakCount; ++i) {
    const SearchRegion& region = RegionOf(i);
    if (!Accepted(run, i) || !(region.c1 < 0.0 || region.c2 < 0.0)) continue;
    const SearchPeak &p = g_SearchPeaks[i], &next = g_SearchPeaks[i + 1];
    const double g = next.centroid - next.fwhm;
    if (!(p.centroid + 0.5 * p.fwhm <= g)) continue;
    const long half = WindowHalfWidth(run, p.fwhm);
    const long e = std::min(Channel(p.centroid + 2.0 * p.fwhm), Channel(g));
    const double top = Top(i);
    if (!((top - Mean(run, e - 2 * half, e)) / p.height > 1.3)) continue;
    Reject(run, i);
    for (int j = i - 1; j >= 0 && g_SearchPeakRegionIndex[j] == g_SearchPeakRegionIndex[i]; --j) {
      const SearchPeak& q = g_SearchPeaks[j];
      if (q.centroid + k.f1 * q.fwhm > p.centroid - k.f1 * p.fwhm && Inside(Top(j) / top, k.w1Low, k.w1High)) {
        Reject(run, j);
      }
    }
  }
}

void RisingEdges(FinderRun& run, const TemplateConstants& k) {
  for (int i = 0; i < run.peakCount; ++i) {
    const SearchRegion& region = RegionOf(i);
    if (!Accepted(run, i) || !(region.c1 > 0.0 || region.c2 > 0.0)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double g = i == 0 ? 0.0 : g_SearchPeaks[i - 1].centroid + g_SearchPeaks[i - 1].fwhm;
    if (!(g <= p.centroid - 0.5 * p.fwhm)) continue;
    const long half = WindowHalfWidth(run, p.fwhm);
    const long a = std::max(Channel(p.centroid - 2.0 * p.fwhm), Channel(g));
    const double top = Top(i);
    if (!((top - Mean(run, a, a + 2 * half)) / p.height > 1.4)) continue;
    Reject(run, i);
    for (int j = i + 1; j < run.peakCount && g_SearchPeakRegionIndex[j] == g_SearchPeakRegionIndex[i]; ++j) {
      const SearchPeak& q = g_SearchPeaks[j];
      if (q.centroid - k.f2 * q.fwhm < p.centroid + k.f2 * p.fwhm && Inside(Top(j) / top, k.w2Low, k.w2High)) {
        Reject(run, j);
      }
    }
  }
}

// Rejects peak 0 and the peaks after it in its region when its half-width reaches below S.
void FirstRegionAtStart(FinderRun& run) {
  if (run.peakCount == 0) return;
  const SearchPeak& first = g_SearchPeaks[0];
  if (!(first.centroid - first.fwhm / 2.0 < run.start)) return;
  for (int j = 0; j < run.peakCount && g_SearchPeakRegionIndex[j] == g_SearchPeakRegionIndex[0]; ++j) Reject(run, j);
}

// The step test: counts that rise steeply up to the peak and stay at its top after it.
bool IsStep(const FinderRun& run, int i) {
  const SearchPeak& p = g_SearchPeaks[i];
  const double c = p.centroid, w = p.fwhm, h = p.height, top = Top(i);
  static double xs[300], ys[300];
  int points = 0;
  for (long x = Channel(c - w); x <= Channel(c - 2.0) && points < 300; ++x, ++points) {
    xs[points] = points;
    ys[points] = Count(run, x);
  }
  double line[2] = {0.0, 0.0};
  FitLine(line, xs, ys, points);
  // Without the steep rise there is no step, whatever the levels after the peak.
  if (!((points - 1) * line[1] / h > 1.0)) return false;
  const double d1 = std::fabs(Mean(run, Channel(c) + 3, Channel(c + w / 1.5) + 1) - top) / h;
  const double d2 = std::fabs(Mean(run, Channel(c + w / 1.5) - 1, Channel(c + w + 2.0) + 1) - top) / h;
  return d1 < 0.3 && d2 < 0.3;
}

void TemplateRules(FinderRun& run) {
  const TemplateConstants k = ConstantsFor(run.detectorClass);
  const int n = run.peakCount;
  const double third = 0.33 * run.channels;
  FallingEdges(run, k);
  RisingEdges(run, k);
  for (int i = 0; i + 1 < n; ++i) {
    const SearchPeak &p = g_SearchPeaks[i], &q = g_SearchPeaks[i + 1];
    if (g_SearchPeakRegionIndex[i] == g_SearchPeakRegionIndex[i + 1] &&
        q.centroid - 0.5 * q.fwhm < p.centroid + 0.5 * p.fwhm) {
      Demote(run, i);
      Demote(run, i + 1);
    }
  }
  FirstRegionAtStart(run);
  for (int i = 0; i < n; ++i) {
    const SearchPeak& p = g_SearchPeaks[i];
    const double f = ExpectedWidth(p.centroid);
    if (Accepted(run, i) && (p.fwhm > 3.0 * f || p.fwhm < f / 3.0)) {
      Demote(run, i);
      if (p.centroid <= third) Reject(run, i);
    }
    if (Accepted(run, i) && p.centroid > (2 * run.channels) / 3 && p.fwhm > 2.0 * f) Demote(run, i);
  }
  for (int i = 0; i < n; ++i) {
    const SearchPeak& p = g_SearchPeaks[i];
    const double percent = 100.0 * p.fwhm / p.centroid;
    const double limit = NarrowLimit(run.detectorClass, run.channels, ChannelToEnergy(p.centroid));
    if (percent < limit && p.fwhm < ExpectedWidth(p.centroid) / 2.0) Reject(run, i);
  }
  for (int i = 0; i < n; ++i) {
    if (Accepted(run, i) && FailsShoulder(i, 1.3 * g_SearchPeaks[i].fwhm)) Demote(run, i);
  }
  for (int i = 0; i < n; ++i) {
    if (!Accepted(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    if (BelowCurrie(i)) {
      Demote(run, i);
      continue;
    }
    const double b = Continuum(i, p.centroid);
    const bool firstInRegion = i == 0 || p.region != g_SearchPeaks[i - 1].region;
    if ((b - Continuum(i, p.centroid - p.fwhm)) / p.height > 0.5 && firstInRegion &&
        p.centroid / run.channels <= 0.1 && IsStep(run, i)) {
      Reject(run, i);
    }
  }
  int accepted = 0;
  for (int i = 0; i < n; ++i) accepted += Accepted(run, i);
  if (accepted > k.widestLimit) {
    int widest = -1;
    double excess = 0.0;
    for (int i = 0; i < n; ++i) {
      const double over = g_SearchPeaks[i].fwhm - ExpectedWidth(g_SearchPeaks[i].centroid);
      if (Accepted(run, i) && over > excess) widest = i, excess = over;
    }
    if (widest >= 0) Reject(run, widest);
  }
}

void HpgeRules(FinderRun& run) {
  const int n = run.peakCount;
  for (int i = 0; i + 1 < n; ++i) {
    const SearchPeak &p = g_SearchPeaks[i], &q = g_SearchPeaks[i + 1];
    if (q.centroid - 1.25 * q.fwhm < p.centroid + 1.25 * p.fwhm) {
      Demote(run, i);
      Demote(run, i + 1);
    }
  }
  if (run.forAnalysis) {
    for (int i = 0; i + 1 < n; ++i) {
      if (Inside(ChannelToEnergy(g_SearchPeaks[i].centroid), 510.0, 512.0)) Demote(run, i);
    }
  }
  // The curve's offset follows the mean excess width of the accepted peaks.
  int counted = 0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!Accepted(run, i) || (i == n - 1 && counted >= 3)) continue;
    sum += g_SearchPeaks[i].fwhm - ExpectedWidth(g_SearchPeaks[i].centroid);
    ++counted;
  }
  if (counted > 2) g_FwhmCurve.C0 += sum / counted;
  if (counted == 1 && sum < 0.0) g_FwhmCurve.C0 += sum;
  int shapely = 0;
  for (int i = 0; i < n; ++i) {
    if (!Accepted(run, i)) continue;
    const SearchPeak& p = g_SearchPeaks[i];
    const double f = ExpectedWidth(p.centroid);
    if (p.fwhm > 2.0 * f || p.fwhm < f / 2.0) {
      Demote(run, i);
      if (p.centroid <= 0.33 * run.channels) Reject(run, i);
      continue;
    }
    if (p.height < 2.0 * std::sqrt(Continuum(i, p.centroid)) || FailsShoulder(i, 1.3 * p.fwhm)) {
      Demote(run, i);
    } else {
      ++shapely;
    }
  }
  int rounds = shapely / 10;
  if (shapely > 4) rounds = std::max(1, rounds);
  for (int r = 0; r < rounds; ++r) {
    int worst = -1;
    double largest = -1.0;
    for (int i = 0; i < n; ++i) {
      const double off = std::fabs(g_SearchPeaks[i].fwhm - ExpectedWidth(g_SearchPeaks[i].centroid));
      if (Accepted(run, i) && off > largest) worst = i, largest = off;
    }
    if (worst >= 0) Reject(run, worst);
  }
}

}  // namespace

void ApplyFirstFilter(FinderRun& run) {
  run.peakCount = std::clamp(run.peakCount, 0, kSearchPeakCapacity);
  CommonRules(run);
  if (run.detectorClass == kClassHpge) {
    HpgeRules(run);
  } else {
    TemplateRules(run);
  }
}
