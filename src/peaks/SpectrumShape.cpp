#include "peaks/SpectrumShape.h"

#include <algorithm>
#include <cmath>

#include "calibration/EnergyConversion.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

namespace {

// Counts with everything outside the spectrum read as 0: the look-ahead of the scan runs past the
// end of a short spectrum.
struct CountsView {
  const double* values = nullptr;
  long size = 0;
  double operator()(long c) const { return c >= 0 && c < size ? values[c] : 0.0; }
};

// Where the rising threshold edge turns over: the first channel (from 5) whose look-ahead counts
// are all non-zero and some of them lower, with the level between it and the last lower one.  A
// low level is not taken while counts 30 or 40 channels on are still high.
void FindTurnOver(const CountsView& v, int limit, const int (&ahead)[5], int& turn, double& level) {
  for (int c = 5; c < limit; ++c) {
    const double here = v(c);
    bool zero = here == 0.0;
    int lastBelow = -1;
    for (int d : ahead) {
      const double x = v(c + d);
      if (x == 0.0) zero = true;
      if (x < here) lastBelow = d;
    }
    if (zero || lastBelow < 0) continue;
    turn = c;
    level = (here + v(c + lastBelow)) / 2.0;
    const double at30 = v(c + 30), at40 = v(c + 40);
    const bool stillHigh = (level < 1.0 && (at30 > 10.0 || at40 > 10.0)) ||
                           (level < 10.0 && (at30 > 100.0 || at40 > 100.0));
    if (!stillHigh) return;
  }
}

}  // namespace

int ScanSpectrumShape(int channelCount, const double* counts, int detectorClass) {
  const int n = std::max(0, channelCount);
  const CountsView v{counts, counts != nullptr ? n : 0};
  const int detector = detectorClass == 0 ? 1 : detectorClass;
  const int limit = static_cast<int>(n < 1000 ? 0.07 * n : 0.05 * n);
  static constexpr int kLong[5] = {16, 14, 11, 9, 7}, kShort[5] = {10, 9, 8, 7, 6}, kNarrow[5] = {8, 7, 6, 5, 4};
  const int(&ahead)[5] = detector > 2 ? kNarrow : n < 1000 ? kShort : kLong;

  double vmax = 0.0;
  int cmax = 0;
  for (int c = 5; c < limit; ++c) {
    if (v(c) > vmax) vmax = v(c), cmax = c;
  }

  long r = cmax;
  if (n >= 500) {
    int turn = limit;
    double level = 0.0;
    FindTurnOver(v, limit, ahead, turn, level);
    if (level == 0.0) level = (v(limit - 1) + v(limit) + v(limit + 1)) / 3.0;
    double t = level / 3.0;
    if (vmax > 10000.0 && t < vmax / 1000.0) t = vmax / 1000.0;
    if (vmax < 10000.0 && t < 50.0) t = 50.0;
    r = limit;
    for (int c = 5; c < limit; ++c) {
      if (c >= turn) {
        r = c - 3;
        if (3.0 * v(c - 3) < level || v(c) < 100.0) r = c - 2;
        if (3.0 * v(c - 2) < level) r = c - 1;
        if (2.1 * v(c - 1) < level || n > 4000 || v(c) < 10.0) r = c;
        r = std::max(1L, r);
        for (long x = r; x < 0.05 * n; ++x) {
          if (v(x) >= 3.0) {
            r = x;
            break;
          }
        }
        break;
      }
      if (v(c) >= vmax) {
        r = std::max(1, c - 1);
        break;
      }
      const double here = v(c), next = v(c + 1), after = v(c + 2);
      if (here >= t && next != 0.0 && after != 0.0 && next <= 1.8 * here && after <= 3.0 * here &&
          (t >= 10.0 || here >= level)) {
        r = c + 1;
        break;
      }
    }
  }

  // Step off a falling edge.
  while (r < 100 && (v(r) / std::max(1.0, v(r + 1)) > 2.0 || v(r) / std::max(1.0, v(r + 2)) > 3.0)) ++r;

  // Long spectra start at the first gentle decrease.
  if (n > 4000) {
    for (long c = r; c < n / 4; ++c) {
      const double here = v(c);
      if (v(c + 1) < here && here - 5.0 * std::max(2.0, std::sqrt(here)) <= v(c + 1)) {
        r = c;
        break;
      }
    }
  }

  // Never start above 40 keV while there are counts there.
  if (ChannelToEnergy(static_cast<double>(r)) > 40.0) {
    const double c40 = std::floor(EnergyToChannel(40.0));
    const CountsView plot{g_PlotPrimaryValues, std::min<long>(n, kPlotValueCapacity)};
    if (std::isfinite(c40) && c40 < r && plot(static_cast<long>(c40)) > 3.0) r = static_cast<long>(c40);
  }
  return static_cast<int>(r);
}

double EvaluateContinuumSegment(double channel, int region) {
  if (region < 0 || region >= kSearchRegionCapacity) return 0.0;
  const SearchRegion& r = g_SearchRegions[region];
  const double d = channel - r.reference;
  const double value = r.c0 + r.c1 * d + r.c2 * d * d + r.c3 * d * d * d;
  return value < 0.0 ? 0.0 : value;
}
