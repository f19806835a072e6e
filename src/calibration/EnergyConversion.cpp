/*
 * Evaluates a calibration forward in a single pass and undoes it layer by layer, each with its own
 * method: a few repeated evaluations for the deviation, a closed formula for the quadratic, a
 * stepping search for the quartic and a linear scan for the table. The four public functions read
 * the calibration stores at each call and need no set-up. Both spectra share the helpers, but each
 * has its own quartic cache, which the search rebuilds when its key no longer matches.
 */
#include "calibration/EnergyConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/SecondStores.h"
#include "stores/PlotStores.h"

namespace {

using Term = EnergyCalibration::Term;

constexpr int kMaxChannels = 32768;
// Must hold the n + 1 buckets of the largest spectrum (32769) and the trailing ones; BucketOf
// stops at 32899, so the trailing fill ends inside the array.
constexpr int kBucketCount = 33000;
constexpr int kTrailingBuckets = 100;      // buckets filled after the last one the scan reached
constexpr int kFirstScannedChannel = 100;  // the scan for the turn-back starts here
// With a span of 1, a search going down from channel 100 moves by 0.25, so channel 0 is 400 steps
// away and still within reach.
constexpr int kSearchSteps = 500;
constexpr double kTopEnergyFallback = 100000.0;

// What the quartic inverse keeps between calls, rebuilt when the five coefficients or the
// channel count change.  Bucket j holds a channel near the energies of bucket j, so a search
// starts within a few channels of its answer.
struct QuarticInverseCache {
  bool built = false;
  double key[5] = {};
  int keyChannels = 0;
  double eLow = 0.0;   // P(-0.5)
  double eHigh = 0.0;  // the highest energy reached before the calibration turns back
  double xHigh = 0.0;  // the last usable channel
  double width = 0.0;  // keV per bucket
  int bucket[kBucketCount] = {};
};

QuarticInverseCache s_primaryCache;
QuarticInverseCache s_secondCache;

int TableCount(const ChannelEnergyTable& table) {
  const int n = std::clamp(table.count, 0, kChannelEnergyCapacity);
  return n >= 2 ? n : 0;
}

int PairCount(const DeviationPairs& pairs) { return std::clamp(pairs.count, 0, kDeviationPairCapacity); }

// ---- Table ------------------------------------------------------------------------------------

double TableValue(const ChannelEnergyTable& table, int n, double x) {
  // Boundary 1 shifts by half a channel: channel 10 reads midway between entries 10 and 11.
  // TableChannel takes the same half off again.
  if (table.boundary == 1) x += 0.5;
  int lo;
  if (x >= n - 1) {
    lo = n - 2;
  } else if (x > -1.0) {
    lo = static_cast<int>(x);  // toward zero
  } else {
    lo = 0;  // below the table, or not a number
  }
  const double tlo = table[lo];
  const double thi = table[lo + 1];
  return tlo + (x - lo) * (thi - tlo);
}

double TableChannel(const ChannelEnergyTable& table, int n, double value) {
  // Expects ascending entries. For 0, 2, 4 and value 3, k stops at 2, i is 1 and x is 1.5;
  // stopping at n - 1 makes larger values extend the last segment.
  int k = 1;
  while (k < n - 1 && table[k] <= value) ++k;
  const int i = k - 1;
  const double ti = table[i];
  const double step = static_cast<double>(table[k]) - ti;
  double x = step != 0.0 ? i + (value - ti) / step : i;
  if (table.boundary == 1) x -= 0.5;
  return x;
}

// ---- Polynomial ---------------------------------------------------------------------------------

double PolynomialValue(const EnergyCalibration& c, double x) {
  const double* k = c.coeffs;
  double e = k[Term::kGainTerm] * x + k[Term::kOffsetTerm] + k[Term::kQuadraticTerm] * x * x;
  if (c.form == kQuarticForm) e += k[Term::kCubicTerm] * x * x * x + k[Term::kQuarticTerm] * x * x * x * x;
  return e;
}

double QuadraticInverse(const EnergyCalibration& c, int channels, double e, bool linearBelowTiny) {
  const double c0 = c.coeffs[Term::kOffsetTerm];
  const double c1 = c.coeffs[Term::kGainTerm];
  const double c2 = c.coeffs[Term::kQuadraticTerm];
  // Dividing by a tiny c2 would magnify the rounding error left by subtracting two nearly equal
  // numbers.
  const bool linear = linearBelowTiny ? std::fabs(c2) < 1e-16 : c2 == 0.0;
  if (linear) {
    if (c1 == 0.0) return e >= c0 ? channels : 0.0;
    return (e - c0) / c1;
  }
  const double d = c1 * c1 - 4.0 * c2 * (c0 - e);
  if (d < 0.0) return e >= c0 ? channels : 0.0;
  // This root lies where the parabola rises, as its slope there is sqrt(d). With c0 = 0, c1 = 1,
  // c2 = 0.001 and e = 110, d is 1.44 and x is 100.
  return ((std::sqrt(d) - c1) / 2.0) / c2;
}

// ---- Quartic inverse ----------------------------------------------------------------------------

// The bucket of energy e, kept inside the table (a bucket beyond it, or a value that is not a
// number, clamps to the nearest end).
int BucketOf(const QuarticInverseCache& cache, double e) {
  const double pos = (e - cache.eLow) / cache.width;
  if (!(pos > 0.0)) return 0;
  if (pos >= kBucketCount - kTrailingBuckets - 1) return kBucketCount - kTrailingBuckets - 1;
  return static_cast<int>(pos);
}

// Gives each bucket skipped since the last call the channel that passed it: with fill 3 and e in
// bucket 5, buckets 3 and 4 get it. The cursor never moves back.
void FillBuckets(QuarticInverseCache& cache, int& fill, double e, int channel) {
  const int b = BucketOf(cache, e);
  while (fill < b) cache.bucket[fill++] = channel;
}

void BuildQuarticCache(QuarticInverseCache& cache, const EnergyCalibration& c, int n) {
  std::memcpy(cache.key, c.coeffs, sizeof cache.key);
  cache.keyChannels = n;
  cache.built = true;

  const double spread = n + 1.0;
  cache.eLow = PolynomialValue(c, -0.5);
  cache.xHigh = n - 0.5;
  cache.eHigh = PolynomialValue(c, n - 0.5);
  // Without a rise from end to end the bucket width would not be positive; this provisional top
  // gives way to the real one if the scan finds a turn.
  if (!(cache.eHigh > cache.eLow)) cache.eHigh = kTopEnergyFallback;
  cache.width = (cache.eHigh - cache.eLow) / spread;

  int fill = 0;
  cache.bucket[0] = 0;
  double prev = cache.eLow;
  bool wrapped = false;
  int ch = kFirstScannedChannel;
  for (; ch < n; ++ch) {
    const double e = PolynomialValue(c, ch);
    if (e > cache.eHigh) {
      cache.eHigh = e;
      cache.width = (e - cache.eLow) / spread;
    } else if (e < prev) {
      // The calibration turns back on itself: nothing above the previous channel is usable.
      cache.xHigh = ch - 1;
      cache.eHigh = prev;
      wrapped = true;
      break;
    } else {
      FillBuckets(cache, fill, e, ch);
    }
    prev = e;
  }
  // The turn changed eHigh and with it the width, so buckets filled so far belong to other
  // energies and are filled afresh, up to xHigh only.
  if (wrapped) {
    fill = 0;
    cache.bucket[0] = 0;
    cache.width = (cache.eHigh - cache.eLow) / spread;
    for (ch = kFirstScannedChannel; ch <= cache.xHigh; ++ch)
      FillBuckets(cache, fill, PolynomialValue(c, ch), ch);
  }
  cache.bucket[0] = 0;
  const int last = ch - 1;
  // Energies just above the last scanned channel, such as those in the upper half of the last bin,
  // still need a starting channel.
  for (int i = fill; i < fill + kTrailingBuckets; ++i) cache.bucket[i] = last;
}

double QuarticInverse(const EnergyCalibration& c, QuarticInverseCache& cache, int channels, double e,
                      bool precise) {
  const int n = std::clamp(channels, 0, kMaxChannels);
  // The form needs no place in the key, because both callers come here only for kQuarticForm.
  if (!cache.built || cache.keyChannels != n || std::memcmp(cache.key, c.coeffs, sizeof cache.key) != 0) {
    BuildQuarticCache(cache, c, n);
  }
  // Written as a negation so that an energy that is not a number also leaves here.
  if (!(e <= cache.eHigh)) return n + 2.0;
  if (e < cache.eLow) return -0.5;

  const int b = BucketOf(cache, e);
  double x = cache.bucket[b];
  // Channels per bucket just below b, taken over two buckets. Bucket 0 is forced to channel 0 and
  // would distort the difference; b = 5 reads buckets 3 and 1, and lower b use that same pair.
  int span =
      b < 5 ? (cache.bucket[3] - cache.bucket[1]) / 2 : (cache.bucket[b - 2] - cache.bucket[b - 4]) / 2;
  if (span < 1) span = 1;

  // Channels per keV around the start, for a tolerance in channels.
  double lo = x - 1.0;
  double hi = x + 1.0;
  if (lo < 0.0) {
    lo = 0.0;
    hi = 2.0;
  }
  // Keeps both points below the last usable channel, so the slope is not measured across the turn.
  if (cache.xHigh - 1.0 < hi) {
    lo = cache.xHigh - 3.0;
    hi = cache.xHigh - 1.0;
  }
  const double rise = PolynomialValue(c, hi) - PolynomialValue(c, lo);
  const double slope = rise != 0.0 ? (hi - lo) / rise : 0.0;

  const double scale = g_PlotScales.xScale;
  double tolX;
  double tolE;
  if (precise || !(scale > 0.0) || !std::isfinite(scale)) {
    tolX = slope / 100.0;
    tolE = 0.0;
  } else {
    // At 2 pixels per keV and 2 channels per keV this is 0.1 channel, which is 0.05 keV or a tenth
    // of a pixel.
    tolX = slope / scale / 10.0;
    tolE = (1.0 / scale) / 16.0;
  }

  double step = span / 2.0;
  bool up = true;
  double ex = PolynomialValue(c, x);
  // The step halves only when the direction changes. With P(x) = x, a start at 50, step 0.5 and e
  // = 50.7, x runs 50.5, 51, 50.75, 50.5, 50.625 and so on, until a tolerance is met.
  for (int i = 0; i < kSearchSteps; ++i) {
    if (e <= ex) {
      if (up) {
        step /= 2.0;
        up = false;
      }
      x -= step;
    } else {
      if (!up) {
        step /= 2.0;
        up = true;
      }
      x += step;
    }
    ex = PolynomialValue(c, x);
    if (step <= tolX || std::fabs(e - ex) < tolE) break;
  }
  // The search may step past the turn, where the polynomial no longer belongs to a usable channel.
  if (x > cache.xHigh) return n + 2.0;
  if (x < 0.0) return 0.0;
  return x;
}

// ---- Deviation pairs -----------------------------------------------------------------------------

double DeviationAt(const DeviationPairs& p, int a, int b, double u) {
  const double span = p.energies[b] - p.energies[a];
  if (span == 0.0) return p.deviations[a];
  return p.deviations[a] + (u - p.energies[a]) / span * (p.deviations[b] - p.deviations[a]);
}

double AddDeviation(const DeviationPairs& p, double e) {
  const int n = PairCount(p);
  for (int k = 1; k < n; ++k) {
    const double e1 = p.energies[k - 1];
    const double e2 = p.energies[k];
    // Accepts rising and falling segments. The half-open ranges give a shared point to one
    // segment, and a segment of zero width matches nothing.
    const bool match = e2 > e1 ? (e1 <= e && e < e2) : (e2 < e && e <= e1);
    if (match) return e + DeviationAt(p, k - 1, k, e);
  }
  return e;
}

// The first k with e below energy k, or 0 when there is none.
int SegmentAbove(const DeviationPairs& p, int n, double e) {
  for (int k = 1; k < n; ++k) {
    if (e < p.energies[k]) return k;
  }
  return 0;
}

// The deviation was added at the uncorrected energy u, so u + d(u) = e is solved by repetition.
// With deviations 0 at 0 and 10 at 100, e = 55 gives 49.5, 50.05 and then 49.995, where 50 is
// exact.
double RemoveDeviation(const DeviationPairs& p, double e) {
  const int n = PairCount(p);
  const int k = SegmentAbove(p, n, e);
  if (k == 0) return e;
  int a = k - 1;
  int b = k;
  const double u1 = e - DeviationAt(p, a, b, e);
  // Moves at most one segment, chosen from the first estimate; the checks on k keep both indices
  // inside the pairs.
  if (u1 < p.energies[k - 1] && k > 1) {
    a = k - 2;
    b = k - 1;
  } else if (u1 > p.energies[k] && k + 1 < n) {
    a = k;
    b = k + 1;
  }
  const double u2 = e - DeviationAt(p, a, b, u1);
  return e - DeviationAt(p, a, b, u2);
}

double RemoveSecondDeviation(const DeviationPairs& p, double e) {
  const int n = PairCount(p);
  const int k = SegmentAbove(p, n, e);
  if (k == 0) return e;
  const double u1 = e - DeviationAt(p, k - 1, k, e);
  return e - DeviationAt(p, k - 1, k, u1);
}

// ---- The layers together --------------------------------------------------------------------------

double Forward(const EnergyCalibration& c, double x) {
  const int n = TableCount(c.table);
  // The polynomial works on the table's value, not on the channel.
  if (n > 0) x = TableValue(c.table, n, x);
  double e = PolynomialValue(c, x);
  if (c.pairs.on > 0) e = AddDeviation(c.pairs, e);
  return e;
}

}  // namespace

double ChannelToEnergy(double channel) { return Forward(g_PrimaryCalibration, channel); }

double SecondChannelToEnergy(double channel) { return Forward(g_SecondCalibration, channel); }

double EnergyToChannel(double energy) {
  const EnergyCalibration& c = g_PrimaryCalibration;
  if (c.pairs.on > 0) energy = RemoveDeviation(c.pairs, energy);
  const bool precise = g_PreciseInverseLines == 1 || g_PreciseInverseRois == 1;
  double x = c.form == kQuarticForm
                 ? QuarticInverse(c, s_primaryCache, g_PrimaryChannelCount, energy, precise)
                 : QuadraticInverse(c, g_PrimaryChannelCount, energy, true);
  const int n = TableCount(c.table);
  // With a table the polynomial's inverse is a table value, so it still has to be looked up;
  // out-of-range results pass through here too.
  if (n > 0) x = TableChannel(c.table, n, x);
  return x;
}

double SecondEnergyToChannel(double energy) {
  const EnergyCalibration& c = g_SecondCalibration;
  if (c.pairs.on > 0) energy = RemoveSecondDeviation(c.pairs, energy);
  double x = c.form == kQuarticForm ? QuarticInverse(c, s_secondCache, g_SecondChannelCount, energy, false)
                                    : QuadraticInverse(c, g_SecondChannelCount, energy, false);
  const int n = TableCount(c.table);
  if (n > 0) x = TableChannel(c.table, n, x);
  return x;
}
