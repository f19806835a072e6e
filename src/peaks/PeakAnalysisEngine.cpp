#include "peaks/PeakAnalysisEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/NumericHelpers.h"
#include "peaks/FwhmCurveAt.h"
#include "stores/PeakStores.h"

namespace {

// The normal equations of a + b u + c u^2 from the sums s[k] = sum w u^k and t[k] = sum w y u^k:
// their inverse and solution.  False for a singular matrix.
bool SolveQuadraticNormal(const double s[5], const double t[3], double inv[3][3], double coef[3]) {
  const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  for (int r = 0; r < 3; ++r) coef[r] = inv[r][0] * t[0] + inv[r][1] * t[1] + inv[r][2] * t[2];
  return true;
}

constexpr int kMinWindow = 5;
constexpr int kMaxWindow = 225;
constexpr double kFourLn2 = 2.772588722239781;  // a gaussian is exp(-4 ln 2 d^2 / FWHM^2)
// Standard deviations a continuum curvature must reach to be held under a group of one or two peaks.
constexpr double kHeldCurvatureSignificance = 3.0;
// The same under a lone peak on a smooth continuum whose curvature bands no neighbour reaches.
constexpr double kLoneHeldCurvatureSignificance = 1.0;
// Counts every curvature band channel must hold for the continuum to be fitted in their log.
constexpr double kLogContinuumMinimum = 10.0;

// The value to six significant digits, so that computed weights equal the decimal constants they
// stand for.  Values far below the largest of their set are rounding noise of an exact 0.
double SixDigits(double v, double scale) {
  if (std::fabs(v) < 1e-12 * scale) return 0.0;
  return RoundToSixDigits(v);
}

struct CurvatureWeightSet {
  int offset[kMaxWindow + 1] = {};
  double weights[(kMaxWindow + 1) * (kMaxWindow + 2) / 2] = {};
};

// w_j = (x_j^2 - m) / sum_k (x_k^2 - m)^2 with x_j = j - (W - 1) / 2 and m the mean of the x_k^2:
// the least-squares quadratic coefficient over W values.
const CurvatureWeightSet& CurvatureSets() {
  static const CurvatureWeightSet* sets = [] {
    auto* s = new CurvatureWeightSet;
    int at = 0;
    for (int w = 3; w <= kMaxWindow; ++w) {
      s->offset[w] = at;
      const long double half = (w - 1) / 2.0L;
      long double mean = 0;
      for (int j = 0; j < w; ++j) mean += (j - half) * (j - half);
      mean /= w;
      long double norm = 0;
      for (int j = 0; j < w; ++j) {
        const long double d = (j - half) * (j - half) - mean;
        norm += d * d;
      }
      double largest = 0;
      for (int j = 0; j < w; ++j) {
        const long double d = ((j - half) * (j - half) - mean) / norm;
        largest = std::max(largest, std::fabs(static_cast<double>(d)));
      }
      for (int j = 0; j < w; ++j) {
        const long double d = ((j - half) * (j - half) - mean) / norm;
        s->weights[at + j] = SixDigits(static_cast<double>(d), largest);
      }
      at += w;
    }
    return s;
  }();
  return *sets;
}

// Least squares of a + b x + c x^2 at x = 0 .. n - 1: the weights are the rows of the inverse
// normal matrix times the design, solved in long double and rounded.
const QuadraticWeightRow* QuadraticRows() {
  static const QuadraticWeightRow* rows = [] {
    auto* r = new QuadraticWeightRow[kQuadraticWeightRows]();
    for (int n = 3; n <= kMaxWindow; ++n) {
      long double s[5] = {};
      for (int x = 0; x < n; ++x) {
        long double p = 1;
        for (int k = 0; k < 5; ++k) {
          s[k] += p;
          p *= x;
        }
      }
      // Normal matrix M[i][j] = s[i + j]; its inverse by cofactors.
      const long double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
      long double inv[3][3];
      inv[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
      inv[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
      inv[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
      inv[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
      inv[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
      inv[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
      inv[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
      inv[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
      inv[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
      const long double det = m[0][0] * inv[0][0] + m[0][1] * inv[1][0] + m[0][2] * inv[2][0];
      double largest[3] = {};
      long double exact[kMaxWindow][3];
      for (int x = 0; x < n; ++x) {
        for (int k = 0; k < 3; ++k) {
          exact[x][k] = (inv[k][0] + inv[k][1] * x + inv[k][2] * x * static_cast<long double>(x)) / det;
          largest[k] = std::max(largest[k], std::fabs(static_cast<double>(exact[x][k])));
        }
      }
      QuadraticWeightRow* row = r + n * (n - 1) / 2;
      for (int x = 0; x < n; ++x) {
        row[x].a = SixDigits(static_cast<double>(exact[x][0]), largest[0]);
        row[x].b = SixDigits(static_cast<double>(exact[x][1]), largest[1]);
        row[x].c = SixDigits(static_cast<double>(exact[x][2]), largest[2]);
      }
    }
    return r;
  }();
  return rows;
}

// ln W for the window widths the filter uses.
double LogWidth(int w) {
  static const double* table = [] {
    auto* t = new double[kMaxWindow + 1];
    t[0] = 0.0;
    for (int i = 1; i <= kMaxWindow; ++i) t[i] = std::log(static_cast<double>(i));
    return t;
  }();
  return w >= 1 && w <= kMaxWindow ? table[w] : std::log(static_cast<double>(std::max(w, 1)));
}

bool Succeeded(int status) {
  return status == kFitConverged || status == kFitNoConvergence || status == kFitConvergedNoTails;
}

}  // namespace

double TailAreaFactor(double t) {
  return -8.392463966 * std::pow(t, 5) + 29.89793094 * std::pow(t, 4) - 42.38948271 * std::pow(t, 3) +
         30.25981534 * t * t - 11.10684788 * t + 2.731222061;
}

std::span<const QuadraticWeightRow> QuadraticFitWeights() { return {QuadraticRows(), kQuadraticWeightRows}; }

std::span<const double> CurvatureWeights(int w) {
  if (w < 3 || w > kMaxWindow) return {};
  const CurvatureWeightSet& s = CurvatureSets();
  return {s.weights + s.offset[w], static_cast<size_t>(w)};
}

PeakAnalysisEngine::PeakAnalysisEngine(int lowestChannel, FitOptions options, std::span<const double> counts,
                                       const FwhmModel& fwhm, std::span<FitPeak> peaks, std::span<FitRegion> regions,
                                       int channels)
    : table_(peaks),
      regions_(regions),
      options_(options),
      counts_(counts),
      fwhm_(fwhm),
      lowest_(lowestChannel),
      channels_(std::clamp(channels, 0, std::min<int>(kSignificanceSize, static_cast<int>(counts.size())))) {
  ClearResults();
}

void PeakAnalysisEngine::ClearResults() {
  std::fill(g_SignificanceSpectrum, g_SignificanceSpectrum + channels_, 0.0);
  if (!table_.empty()) table_[0].centroid = kPeakTableEnd;
}

double PeakAnalysisEngine::FwhmAt(double x) const {
  const double f = FwhmCurveAt(fwhm_.c0, fwhm_.c1, fwhm_.c2, x);
  return f < fwhm_.minimum ? fwhm_.minimum : f;
}

int PeakAnalysisEngine::WindowWidth(double x, double k) const {
  double f = FwhmAt(x);
  if (binned_) f = FwhmAt(x + 0.5 * k * f);
  const double w = f * k + 0.5;
  if (!(w >= kMinWindow)) return kMinWindow;  // also NaN
  if (w > kMaxWindow) return kMaxWindow;
  return static_cast<int>(w);
}

int PeakAnalysisEngine::LastWindowStart(int last, double k) const {
  int c = last;
  while (c + WindowWidth(binned_ ? 3.0 * c : c, k) > last) --c;
  return c - 1;
}

double PeakAnalysisEngine::Sig(int i) const {
  return i >= 0 && i < channels_ ? g_SignificanceSpectrum[i] : 0.0;
}

double PeakAnalysisEngine::Count(int i) const { return i >= 0 && i < channels_ ? counts_[i] : 0.0; }

double PeakAnalysisEngine::BaselineEnd(int edge, int outward) const {
  // A region narrower than its peak ends on the peak's flanks, and a line through the edge
  // channels then cuts the peak off.  The continuum beside the region is the better level there;
  // the edge channel still caps it, so a neighbouring peak just outside never raises the line.
  double sum = 0.0;
  int n = 0;
  for (int k = 1; k <= kBaselineSideChannels; ++k) {
    const int i = edge + outward * k;
    if (i < 0 || i >= channels_) break;
    sum += counts_[i];
    ++n;
  }
  const double at = Count(edge);
  return n > 0 ? std::min(at, sum / n) : at;
}

// The held square and cube terms (in channels from lo) of the cubic nearest, over lo .. top, to the
// continuum exp(a + b v + q v^2) with v measured from the region's middle.  Matching only its
// curvature at the middle left a continuum falling by e over the region's half-width some 40 counts
// a channel above the held terms at the region's ends, and the fit took them from a weak peak.
PeakAnalysisEngine::ContinuumBend PeakAnalysisEngine::HeldCubic(double a, double b, double q, int lo, int top) const {
  const double mid = 0.5 * (lo + top), half = std::max(0.5 * (top - lo), 1.0);
  if (middleCurvature_) {
    const double level = std::exp(a);
    const double a2 = level * (b * b + 2.0 * q) / 2.0, a3 = level * (b * b * b + 6.0 * b * q) / 6.0;
    if (!std::isfinite(a2) || !std::isfinite(a3)) return ContinuumBend{};
    return ContinuumBend{a2 - 3.0 * (mid - lo) * a3, a3};
  }
  // Least squares over the region's channels, x scaled to -1 .. 1 to keep the sums in range.
  std::vector<double> xs, ys;
  for (int i = lo; i <= top; ++i) {
    const double v = i - mid;
    xs.push_back(v / half);
    ys.push_back(std::exp(a + v * (b + v * q)));
  }
  const unsigned char enable[5] = {1, 1, 1, 1, 0};
  double coef[5] = {};
  if (!FitPolynomial(xs.data(), ys.data(), enable, coef, static_cast<int>(xs.size()), 4)) return ContinuumBend{};
  const double d2 = coef[2] / (half * half), d3 = coef[3] / (half * half * half);
  if (!std::isfinite(d2) || !std::isfinite(d3)) return ContinuumBend{};
  // The fit's background runs in channels from lo: c2 u^2 + c3 u^3 with u = v + (mid - lo).
  return ContinuumBend{d2 - 3.0 * (mid - lo) * d3, d3};
}

PeakAnalysisEngine::ContinuumBend PeakAnalysisEngine::ContinuumCurvature(int lo, int top, int g, int count,
                                                                  int tablePeaks) const {
  // A straight background under one or two peaks lies above a convex continuum in the middle of
  // the region (on a NaI spectrum below 400 keV by several hundred counts a channel), and the fit
  // then narrows the peak and takes its area.  The continuum's curvature is read from the counts
  // on both sides of the group, one FWHM beyond each end and clear of 1.5 FWHM of every peak of
  // the table, by a least-squares parabola; the fit keeps it and frees only the level and slope.
  // A curvature within three standard deviations of the counts' spread is not taken: read from a
  // few channels between close peaks it is mostly their flanks and shoulders, not the continuum.
  // Beside a lone peak on a smooth continuum the bands hold nothing else, and one deviation is
  // enough: a 2,000-count peak at 136-400 keV on a gentle NaI continuum lies over a curvature of
  // one to three deviations, and a straight background took 8-17 % of its area.
  bool neighbourNear = false;
  auto clear = [&](int i) {
    for (int m = std::max(0, g - 1); m < std::min(g + count + 1, tablePeaks); ++m) {
      const double c = table_[m].centroid;
      if (std::fabs(i - c) < 1.5 * FwhmAt(c)) {
        if (m < g || m >= g + count) neighbourNear = true;
        return false;
      }
    }
    return true;
  };
  const int reachLow = TruncIndex(FwhmAt(lo) + 0.5), reachHigh = TruncIndex(FwhmAt(top) + 0.5);
  const double firstCentroid = table_[g].centroid, lastCentroid = table_[g + count - 1].centroid;
  double s[5] = {}, t[3] = {}, ls[5] = {}, lt[3] = {};
  int below = 0, above = 0;
  bool positive = true;
  const double mid = 0.5 * (lo + top);
  for (int i = std::max({lo - reachLow, 0, curvatureFloor_}); i <= std::min(top + reachHigh, channels_ - 1); ++i) {
    if (!clear(i)) continue;
    if (i < firstCentroid) ++below;
    else if (i > lastCentroid) ++above;
    else continue;
    // What is left there of the peaks' own flanks (at their start values) is no continuum.
    double y = counts_[i];
    for (int m = std::max(0, g - 1); m < std::min(g + count + 1, tablePeaks); ++m) {
      const FitPeak& pk = table_[m];
      const double d = (i - pk.centroid) / pk.fwhm;
      if (pk.fwhm > 0.0) y -= pk.height * std::exp(-kFourLn2 * d * d);
    }
    const double u = i - mid;
    positive = positive && y >= kLogContinuumMinimum;
    const double ly = positive ? std::log(y) : 0.0;
    double p = 1.0;
    for (int k = 0; k < 5; ++k, p *= u) {
      s[k] += p;
      if (positive) ls[k] += y * p;
      if (k < 3) {
        t[k] += p * y;
        if (positive) lt[k] += y * p * ly;
      }
    }
  }
  ContinuumBend none;
  // Where the search start cuts the lower band (the threshold edge lies below it), the continuum
  // is taken as the exponential through what is left beside the group, mostly its upper band: with
  // no curvature read a straight background lay over the convex continuum and a 60 keV peak read
  // 13-25 % low.  An exponential needs no curvature read from the bands, only a slope.
  const bool cutBelow = below < 3 && lo - reachLow < curvatureFloor_;
  const bool exponential = positive && cutBelow && above >= 3;
  if (!exponential && (below < 3 || above < 3)) return none;
  const double significance = smoothContinuum_ && count == 1 && !neighbourNear ? kLoneHeldCurvatureSignificance
                                                                              : kHeldCurvatureSignificance;
  // Where every band channel holds enough counts the continuum is fitted in the log of the counts
  // (weighted by them): a NaI continuum falls nearly exponentially, and an ordinary parabola through
  // bands two to three FWHM out overstated its curvature at the peak by up to 60 % (a 2,000-count
  // peak at 400 keV read 2,143).  The curvature tested is the model's at the region's middle.
  if (exponential) {
    const double det = ls[0] * ls[2] - ls[1] * ls[1];
    if (!(det > 0.0)) return none;
    const double a = (ls[2] * lt[0] - ls[1] * lt[1]) / det, b = (ls[0] * lt[1] - ls[1] * lt[0]) / det;
    const double level = std::exp(a);
    const double a2 = level * b * b / 2.0, a3 = level * b * b * b / 6.0;
    // Spread of a2 from those of a and b (the inverse of the 2 x 2 normal matrix).
    const double grad[2] = {a2, level * b};
    const double var = (grad[0] * grad[0] * ls[2] - 2.0 * grad[0] * grad[1] * ls[1] + grad[1] * grad[1] * ls[0]) / det;
    if (!std::isfinite(a2) || !std::isfinite(a3) || !(a2 >= significance * std::sqrt(std::max(var, 0.0)))) return none;
    return HeldCubic(a, b, 0.0, lo, top);
  }
  if (positive) {
    double inv[3][3];
    double coef[3];
    if (SolveQuadraticNormal(ls, lt, inv, coef)) {
      // ln y = a + b u + q u^2: half the second derivative is y (b^2 + 2 q) / 2, a sixth of the
      // third y (b^3 + 6 b q) / 6.
      const double level = std::exp(coef[0]), b = coef[1], q = coef[2];
      const double a2 = level * (b * b + 2.0 * q) / 2.0;
      const double a3 = level * (b * b * b + 6.0 * b * q) / 6.0;
      const double grad[3] = {a2, level * b, level};
      double var = 0.0;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) var += grad[r] * inv[r][c] * grad[c];
      if (!std::isfinite(a2) || !std::isfinite(a3) || !(std::fabs(a2) >= significance * std::sqrt(std::max(var, 0.0))))
        return none;
      return HeldCubic(coef[0], coef[1], coef[2], lo, top);
    }
  }
  double inv[3][3];
  double coef[3];
  if (!SolveQuadraticNormal(s, t, inv, coef)) return none;
  const double c = coef[2];
  // Poisson spread of c: the mean band count times the (2,2) element of the inverse normal matrix.
  const double spread = std::sqrt(std::max(t[0] / s[0], 1.0) * std::max(inv[2][2], 0.0));
  if (!std::isfinite(c) || !(std::fabs(c) >= significance * spread)) return none;
  return ContinuumBend{c, 0.0};
}

double PeakAnalysisEngine::Source(int i) const {
  if (!binned_) return Count(i);
  const int at = binnedBase_ + i;
  return i >= 0 && at >= 0 && at < channels_ ? g_SignificanceSpectrum[at] : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Curvature significance

void PeakAnalysisEngine::BinByThree() {
  binned_ = true;
  const int n = channels_;
  binnedBase_ = static_cast<int>(n * (1.0 - 1.0 / 3.0)) - 1;
  int j = 0;
  auto put = [&](int bin, double v) {
    const int at = binnedBase_ + bin;
    if (at >= 0 && at < n) g_SignificanceSpectrum[at] = v;
  };
  for (; 3 * j < n - 6; ++j) put(j, counts_[3 * j] + counts_[3 * j + 1] + counts_[3 * j + 2]);
  double rest = 0.0;
  for (int c = 3 * j; c < n; ++c) rest += counts_[c];
  put(j, rest);
  for (int at = std::max(binnedBase_ + j + 1, 0); at < n; ++at) g_SignificanceSpectrum[at] = 0.0;
}

// On a steep NaI continuum the curvature filter reads the continuum's own upward bend as well as a
// peak's: below 300 keV, falling by e over 60 keV, it cancels much of a weak peak's significance
// (a 2,000-count peak at 250 keV on 1,165 counts a channel reached 1.2 in the fine pass and 0.65
// in the binned one, and was never searched).  The continuum beside the window, a parabola in the
// log of the counts through bands 1.5 to 3 FWHM out, is run through the same filter, and what it
// gives is taken away before the value is scaled by the noise.
void PeakAnalysisEngine::TakeContinuumSource() {
  // Taken before the pass: the binned pass writes its output over the binned counts as it goes.
  continuumSource_.assign(channels_, 0.0);
  continuumLog_.assign(channels_, 0.0);
  for (int i = 0; i < channels_; ++i) {
    continuumSource_[i] = Source(i);
    if (continuumSource_[i] >= kLogContinuumMinimum) continuumLog_[i] = std::log(continuumSource_[i]);
  }
}

double PeakAnalysisEngine::ContinuumFilterResponse(int p, int w, std::span<const double> weights) const {
  const double centre = p + 0.5 * (w - 1);
  // The bands lie 1.5 to 3 FWHM from the window's middle: the window spans 1.5 FWHM of channels,
  // or 3 FWHM of channels binned by three.
  const int inner = binned_ ? (w + 1) / 2 : w, outer = 2 * inner;
  const int floor = std::max(binned_ ? (lowest_ + 2) / 3 : lowest_, 0);
  double ls[5] = {}, lt[3] = {}, lyy = 0.0;
  int n = 0;
  for (int side = -1; side <= 1; side += 2) {
    for (int d = inner; d <= outer; ++d) {
      const int i = TruncIndex(centre + side * d + 0.5);
      if (i < floor || i >= static_cast<int>(continuumSource_.size())) return 0.0;
      const double y = continuumSource_[i];
      if (!(y >= kLogContinuumMinimum)) return 0.0;
      const double u = i - centre, ly = continuumLog_[i];
      lyy += y * ly * ly;
      double q = 1.0;
      for (int k = 0; k < 5; ++k, q *= u) {
        ls[k] += y * q;
        if (k < 3) lt[k] += y * q * ly;
      }
      ++n;
    }
  }
  double inv[3][3], coef[3];
  if (n < 6 || !SolveQuadraticNormal(ls, lt, inv, coef)) return 0.0;
  // Only where the bands follow the model within their counting spread: the weighted sum of
  // squares of the log residuals (about chi-square) at most twice the degrees of freedom.
  const double residual = lyy - (coef[0] * lt[0] + coef[1] * lt[1] + coef[2] * lt[2]);
  if (!(residual <= 2.0 * (n - 3))) return 0.0;
  // The model over the window, exp(a + b u + q u^2), stepped by its ratio from channel to channel.
  double u = p - centre;
  double value = std::exp(coef[0] + u * (coef[1] + u * coef[2]));
  double ratio = std::exp(coef[1] + coef[2] * (2.0 * u + 1.0));
  const double ratioStep = std::exp(2.0 * coef[2]);
  double response = 0.0;
  for (int j = 0; j < w; ++j) {
    response += weights[j] * value;
    value *= ratio;
    ratio *= ratioStep;
  }
  // Only a continuum that bends up (as a NaI continuum falls) is taken away.
  return std::isfinite(response) && response > 0.0 ? response : 0.0;
}

double PeakAnalysisEngine::CurvatureNoise(double mean, int w, double scale) {
  // A negative mean (counts below zero) is taken as none, so the logarithm stays defined.
  const double level = std::max(mean, 0.0) + 0.01;
  return -std::exp(4.039174423 - 2.528010215 * LogWidth(w) + 0.497729068328571 * std::log(level)) * scale;
}

void PeakAnalysisEngine::ComputeCurvatureSignificance(double* output, int first, int last, double k, double scale) {
  const int n = channels_;
  if (first < 1 || last > n - 1 || last < first) return;
  auto widthAt = [&](int p) { return binned_ ? WindowWidth(3.0 * p, 1.0) : WindowWidth(p, k); };
  if (smoothContinuum_ && scale > 0) TakeContinuumSource();
  // The running sum of the window: elements [sumStart, sumEnd).  Its end never moves back.
  int sumEnd = first - 1;
  double sum = 0.0;
  for (const int w0 = widthAt(first); sumEnd < first - 1 + w0; ++sumEnd) sum += Source(sumEnd);
  for (int p = first; p <= last; ++p) {
    const int w = widthAt(p);
    sum -= Source(p - 1);
    for (; sumEnd < p + w; ++sumEnd) sum += Source(sumEnd);
    const std::span<const double> weights = CurvatureWeights(w);
    double value = 0.0;
    for (int j = 0; j < w; ++j) value += weights[j] * Source(p + j);
    if (smoothContinuum_ && scale > 0) value -= ContinuumFilterResponse(p, w, weights);
    if (scale > 0) {
      double noise = CurvatureNoise(sum / w, w, scale);
      if (!binned_ && w < 6) noise *= 1.4;
      value /= noise;
    }
    if (binned_) {
      for (int c = 3 * p; c < 3 * p + 3; ++c)
        if (c < n) output[c] = value;
    } else {
      output[p] = value;
    }
  }
  if (binned_)
    for (int c = 3 * last + 1; c < n; ++c) output[c] = 0.0;
}

// ---------------------------------------------------------------------------------------------
// Search windows

void PeakAnalysisEngine::BuildSearchWindows(int first, int last) {
  if (last >= 0 && last < channels_) g_SignificanceSpectrum[last] = 1.1;
  int m = 0;
  std::fill(std::begin(windows_), std::end(windows_), SearchWindow{});
  // Half the difference of the binned and the fine window widths: a binned-window position moved
  // to a fine-window position.
  auto shift = [&](int x) { return TruncIndex((WindowWidth(x, 3.0) - WindowWidth(x, 1.5)) * 0.5 + 0.5); };
  for (int i = 0; i < last; ++i) {
    if (m >= kMaxWindows - 1) break;  // further windows are dropped; the terminator keeps its place
    if (Sig(i) < 1 && Sig(i + 1) > 1) {
      const int c = i + 1;
      const int lo = std::max(c - TruncIndex(0.8 * FwhmAt(c)), first);
      windows_[m].start = lo + shift(lo);
      if (m > 0 && windows_[m].start <= windows_[m - 1].end) --m;
    } else if (Sig(i) > 1 && Sig(i + 1) < 1) {
      const int hi = std::min(i + TruncIndex(0.8 * FwhmAt(i)), last);
      if (m > 1 && windows_[m].start < windows_[m - 1].end) --m;
      windows_[m].end = hi + shift(hi);
      ++m;
    }
  }
  windows_[m] = {last, last};
  windowCount_ = m;
}

void PeakAnalysisEngine::AddMissedWindows(int first, int last) {
  int i = first;
  while (i < last) {
    while (Sig(i) < 2 && i < last - 1) ++i;
    if (Sig(i) < 2) break;
    int k = 0;
    while (k < windowCount_ && windows_[k].end < i) ++k;
    if (i < windows_[k].start) {
      const int lo = std::max(i - TruncIndex(0.8 * FwhmAt(i)), first);
      while (Sig(i) > 2) ++i;
      const int hi = i + TruncIndex(0.8 * FwhmAt(i));
      while (k < windowCount_ && windows_[k].start < lo) ++k;
      // Window k is a real window only below the count; the terminator is never merged or moved.
      const bool beforeReal = k < windowCount_;
      if (k > 0 && lo < windows_[k - 1].end) {
        if (beforeReal && hi > windows_[k].start) {
          windows_[k - 1].end = windows_[k].end;
          std::copy(windows_ + k + 1, windows_ + windowCount_ + 1, windows_ + k);
          --windowCount_;
        } else {
          windows_[k - 1].end = hi;
        }
      } else if (beforeReal && hi > windows_[k].start) {
        windows_[k].start = lo;
      } else if (windowCount_ < kMaxWindows - 1) {
        std::copy_backward(windows_ + k, windows_ + windowCount_ + 1, windows_ + windowCount_ + 2);
        windows_[k] = {lo, hi};
        ++windowCount_;
      }
    }
    ++i;
  }
  windows_[windowCount_] = {last, last};
}

// ---------------------------------------------------------------------------------------------
// Peak search

double PeakAnalysisEngine::Crossing(int j, double level) const {
  const double a = Sig(j), b = Sig(j + 1);
  if (b == a) return j;  // two equal values have no crossing between them
  return j + (level - a) / (b - a);
}

double PeakAnalysisEngine::Vertex(int i) const {
  const double sm = Sig(i - 1), s0 = Sig(i), sp = Sig(i + 1);
  const double a2 = (sp + sm) / 2 - s0;
  if (a2 == 0) return s0;  // three values on a line: no vertex
  const double a1 = 2 * s0 - 1.5 * sm - 0.5 * sp;
  const double t = -a1 / (2 * a2);
  return sm + a1 * t + a2 * t * t;
}

double PeakAnalysisEngine::ExpectedExcessWidth(double x, double fwhm) {
  const double v = 1.0 / x;
  return fwhm * (1.030276521 + v * (-0.3347906343 + v * (-2.390523156 +
                                                          v * (5.116632157 + v * (-4.483797059 + v * 1.155724286)))));
}

double PeakAnalysisEngine::ExpectedLobeWidth(double depth, double fwhm) {
  const double v = -1.0 / depth;
  return fwhm * (1.473166862 + v * (-4.725946812 + v * (16.35010351 +
                                                         v * (-33.62005929 + v * (33.14746565 + v * -12.58278037)))));
}

QuadraticWeightRow PeakAnalysisEngine::FitQuadratic(int firstChannel, int row, int count) const {
  QuadraticWeightRow sum{0, 0, 0};
  const std::span<const QuadraticWeightRow> rows = QuadraticFitWeights();
  for (int k = 0; k < count && row + k < kQuadraticWeightRows; ++k) {
    const double y = Count(firstChannel + k);
    sum.a += rows[row + k].a * y;
    sum.b += rows[row + k].b * y;
    sum.c += rows[row + k].c * y;
  }
  return sum;
}

bool PeakAnalysisEngine::AddCandidate(int position, double significance, int multiplet) {
  if (candidateCount_ >= kMaxCandidates) return false;
  candidates_[candidateCount_++] = {position, significance, 0, 0.0, multiplet};
  return true;
}

double PeakAnalysisEngine::LastPeakReach() const {
  if (peakCount_ == 0) return -1.0;
  const FitPeak& last = table_[peakCount_ - 1];
  return last.centroid + last.fwhm;
}

void PeakAnalysisEngine::WriteTableEntry(double centroid, int flag) {
  if (peakCount_ + 1 >= static_cast<int>(table_.size())) return;
  FitPeak entry;
  entry.centroid = centroid;
  entry.fwhm = FwhmAt(centroid);
  entry.height = std::max(Count(TruncIndex(centroid + 0.5)), 5.0);
  entry.flag = flag;
  entry.spare = 0;
  entry.tail = options_.fitTails ? 0.8 : 1.5;
  entry.region = 0;
  entry.area = 0.0;
  table_[peakCount_] = entry;
  table_[peakCount_ + 1].centroid = kPeakTableEnd;
}

void PeakAnalysisEngine::AnalyseRegion(int cur, double rise, double fall, int p, double pm, double excess,
                                       double expected) {
  const bool tails = options_.fitTails != 0;
  const int n = channels_;
  const double ratio = excess / expected;
  if ((!tails && shapeTests_ && ratio > 1.2 && pm > 2.0) || ratio > 1.4) {
    // Too wide for one peak: two candidates from the distribution of the significance inside.
    std::fill(std::begin(histogram_), std::end(histogram_), 0.0);
    const int from = TruncIndex(rise), to = TruncIndex(fall + 1) - 1;
    double mx = Sig(from);
    for (int i = from; i <= to; ++i) mx = std::max(mx, Sig(i));
    const double sc = mx < 10 ? 10 : mx < 100 ? 1 : mx < 1000 ? 0.1 : mx < 10000 ? 0.01 : 0.001;
    const double ms = mx * sc;
    auto bin = [](double v) { return std::clamp(TruncIndex(v), 0, kHistogramBins - 1); };
    for (int i = from; i <= to; ++i)
      if (Sig(i) > 0) histogram_[bin(Sig(i) * sc)] += 1;
    double total = 0.0;
    int best = 0;
    const int below = TruncIndex(ms);
    const double fcp = Fc(p);
    for (int j = bin(ms + 0.5); j >= 0; --j) {
      total += histogram_[j];
      histogram_[j] = total / ExpectedExcessWidth(10 * pm / j, fcp);
      if (j < below && histogram_[j] > histogram_[best]) best = j;
    }
    int c1, c2;
    double s1, s2;
    if (best / ms > 0.5) {
      c1 = TruncIndex(rise + (fall - rise) / 6 + 0.5);
      c2 = TruncIndex(rise + 5 * (fall - rise) / 6 + 0.5);
      s1 = s2 = Sig(p);
    } else {
      const double f = FwhmAt(p + 0.5 * WindowWidth(p, 1.5) + 0.5);
      if (fall - p > p - rise) {
        c1 = p - TruncIndex(0.25 * f);
        s1 = Sig(p);
        c2 = TruncIndex(p + 0.9 * f);
        s2 = Sig(c2) > 0 ? Sig(c2) : 0.1;
      } else {
        c1 = TruncIndex(p - 0.9 * f);
        s1 = Sig(c1) > 0 ? Sig(c1) : 0.1;
        c2 = p + TruncIndex(0.25 * f);
        s2 = Sig(p);
      }
    }
    AddCandidate(c1, s1, 1);
    AddCandidate(c2, s2, 1);
    if (peakCount_ > 0 && c1 - Fc(c1) < outerEdge_) {
      --peakCount_;
      table_[peakCount_].centroid = kPeakTableEnd;
    }
    return;
  }

  // Left side lobe.
  const double fcRise = Fc(rise);
  int lo1 = TruncIndex(rise - 0.5 * fcRise) - 1;
  if (TruncIndex(rise) - lo1 < 2) lo1 = TruncIndex(rise) - 2;
  lo1 = std::max(lo1, searchFirst_);
  const int lo2 = std::max(TruncIndex(rise - fcRise) - 1, 0);
  double lx = rise;
  bool crossed = false, other = false;
  double lowest = 0.0;
  int lowIndex = -1;
  int j = TruncIndex(rise);
  for (; j > lo1; --j) {
    if (!crossed && Sig(j) < -1) {
      lx = Crossing(j, -1);
      crossed = true;
    }
    if (Sig(j) < lowest) {
      lowest = Sig(j);
      lowIndex = j;
    }
    if (Sig(j) > 1) other = true;
  }
  for (; j > lo2; --j) {
    if (!crossed && Sig(j) < -1) {
      lx = Crossing(j, -1);
      crossed = true;
    }
    if (Sig(j) > 1) other = true;
  }
  double d = lowIndex > lo1 + 1 && lowIndex > 0 ? Vertex(lowIndex) : lowest;
  if (rightLobePending_) {
    if (j < TruncIndex(outerEdge_ + 0.25 * FwhmAt(outerEdge_))) {
      if (candidateCount_ > 0) {
        --candidateCount_;
      } else if (peakCount_ > 0) {
        --peakCount_;
        table_[peakCount_].centroid = kPeakTableEnd;
      }
    }
    rightLobePending_ = false;
  }
  if (!tails && shapeTests_ && !other && pm > 3.85 && d != 0 && -d < 0.47 * pm - 0.8) {
    const int at = TruncIndex(rise - 0.4 * fcRise + 0.5);
    if (at > 0) AddCandidate(at, 1.0, 0);
  } else if (candidateCount_ == 0 && d < -1) {
    const double e = ExpectedLobeWidth(d, Fc(p));
    j = std::max(TruncIndex(lx - 1 - 0.25 * Fc(lx) + 0.5), 0);
    while (Sig(j) < -1 && j > 0) --j;
    while (Sig(j) > -1 && j < n) ++j;
    const double o = Crossing(j - 1, -1);
    const double w = lx - o;
    if (!tails && shapeTests_ && ((d < -3 && w > 1.3 * e + 1) || (d < -1.25 && w > 1.5 * e + 1)) &&
        LastPeakReach() < o)
      AddCandidate(TruncIndex(lx + 0.5), 1.0, 0);
  }

  // The region's own candidate.
  AddCandidate(p, Sig(p), 0);

  // Right side lobe.
  const double fcFall = Fc(fall);
  int hi1 = TruncIndex(fall + 0.5 * fcFall) + 1;
  if (hi1 - (TruncIndex(fall) + 1) < 2) hi1 = TruncIndex(fall) + 3;
  hi1 = std::min(hi1, n - 1);
  const int hi2 = std::min(TruncIndex(fall + fcFall) - 1, n);
  lowest = 0.0;
  lowIndex = -1;
  other = false;
  j = TruncIndex(fall) + 1;
  for (; j < hi1; ++j) {
    if (Sig(j) < lowest) {
      lowest = Sig(j);
      lowIndex = j;
    }
    if (Sig(j) > 1) other = true;
  }
  for (; j < hi2; ++j)
    if (Sig(j) > 1) other = true;
  d = lowIndex >= 0 && lowIndex < hi1 - 1 && lowIndex > 0 ? Vertex(lowIndex) : lowest;
  if (shapeTests_ && lowIndex < lastSignificance_ && !other && pm > 3.85 && -d < 0.47 * pm - 0.8) {
    AddCandidate(TruncIndex(fall + 0.4 * fcFall + 0.5), 1.0, 0);
  } else {
    const double e = ExpectedLobeWidth(d, Fc(p));
    j = cur;
    while (Sig(j) < 0.8 && j > 0) --j;
    while (Sig(j) > -1 && j < n) ++j;
    --j;
    const double rx = Crossing(j, -1);
    j = std::min(TruncIndex(rx + 1 + 0.25 * Fc(rx) + 0.5), n);
    while (Sig(j) < -1 && j < n) ++j;
    while (Sig(j) > -1 && j > 0) --j;
    const double o = Crossing(j, -1);
    const double w = o - rx;
    if (shapeTests_ && ((d < -3 && w > 1.5 * e + 1) || (d < -1.25 && w > 1.7 * e + 1))) {
      if (AddCandidate(TruncIndex(rx + 0.5 + e), 1.0, 0)) {
        outerEdge_ = o;
        rightLobePending_ = true;
      }
    }
  }
}

void PeakAnalysisEngine::FinishWindow(double k, bool quick, bool& full) {
  if (candidateCount_ >= kMaxCandidates) candidateCount_ = 0;
  for (int i = 0; i < candidateCount_; ++i) {
    PeakCandidate& c = candidates_[i];
    const int w = WindowWidth(c.position, 1.5);
    const QuadraticWeightRow q = FitQuadratic(c.position, w * (w - 1) / 2, w);
    double t = q.c != 0 ? -q.b / (2 * q.c) : std::nan("");
    if (t >= 3.0 * w / 8 && t <= 5.0 * w / 8)
      c.refined = c.position + t;
    else if (t > 5.0 * w / 8)
      c.refined = c.position + 0.6 * w;
    else  // below, or no vertex at all
      c.refined = c.position + 0.4 * w;
  }
  for (;;) {
    int best = -1;
    for (int i = 0; i < candidateCount_; ++i)
      if (candidates_[i].state == 0 && candidates_[i].significance > 0 &&
          (best < 0 || candidates_[i].significance > candidates_[best].significance))
        best = i;
    if (best < 0) break;
    candidates_[best].state = 1;
    const double r = candidates_[best].refined;
    const double reach = 0.4 * FwhmAt(r + 0.5 * WindowWidth(r, k));
    for (int i = 0; i < candidateCount_; ++i)
      if (candidates_[i].state == 0 && std::fabs(candidates_[i].refined - r) < reach) candidates_[i].state = -1;
  }
  const int cap = quick ? kMaxQuickPeaks : kMaxTablePeaks;
  for (int i = 0; i < candidateCount_; ++i) {
    const PeakCandidate& c = candidates_[i];
    if (c.state != 1) continue;
    if (peakCount_ > 0 && !(c.refined > table_[peakCount_ - 1].centroid)) continue;
    WriteTableEntry(c.refined, c.multiplet);
    if (c.refined > lowest_ && peakCount_ + 1 < static_cast<int>(table_.size())) ++peakCount_;
    if (peakCount_ >= cap) {
      full = true;
      break;
    }
  }
  if (peakCount_ < static_cast<int>(table_.size())) table_[peakCount_].centroid = kPeakTableEnd;
}

int PeakAnalysisEngine::SearchPeaks(int mode, int first, int last, double k, bool quick) {
  peakCount_ = 0;
  searchFirst_ = first;
  rightLobePending_ = false;
  outerEdge_ = 0.0;
  if (table_.size() < 2) return 0;
  table_[0].centroid = kPeakTableEnd;
  if (mode == -1) {
    WriteTableEntry(0.1, 0);
    peakCount_ = 1;
  }
  int cur = first;
  bool full = false;
  for (int w = 0; w <= windowCount_ && !full && cur < last && windows_[w].start < last; ++w) {
    const SearchWindow window = windows_[w];
    cur = window.start + 1;
    candidateCount_ = 0;
    bool open = false;
    double rise = 0.0, regionMax = 0.0;
    int p = 0;
    double windowMax = 0.0;
    int windowMaxAt = cur;
    foundInWindow_ = false;
    while (Sig(cur) > 1 && cur > 0) --cur;
    while ((cur < window.end || Sig(cur) > 1) && candidateCount_ < kMaxCandidates && cur < channels_) {
      const double s = Sig(cur);
      if (s > windowMax) {
        windowMax = s;
        windowMaxAt = cur;
      }
      if (s < 1 && Sig(cur + 1) > 1 && !open) {
        open = true;
        rise = Crossing(cur, 1);
        regionMax = 0.0;
      }
      if (open && s > regionMax) {
        regionMax = s;
        p = cur;
      }
      if (open && s > 1 && Sig(cur + 1) < 1 && Sig(cur + 2) < 1) {
        open = false;
        foundInWindow_ = true;
        const double fall = Crossing(cur, 1);
        const double pm = Vertex(p);
        int u = 0;
        for (int j = TruncIndex(rise + 1); j < TruncIndex(fall); ++j)
          if (Sig(j) < 1) ++u;
        const double excess = fall - rise - u;
        AnalyseRegion(cur, rise, fall, p, pm, excess, ExpectedExcessWidth(pm, Fc(p)));
      }
      ++cur;
    }
    if (!foundInWindow_ && windowMax > 0.8) AddCandidate(windowMaxAt, windowMax, 0);
    FinishWindow(k, quick, full);
  }
  if (mode == 1) {
    WriteTableEntry(last - 1, 0);
    if (peakCount_ + 1 < static_cast<int>(table_.size())) ++peakCount_;
  }
  return peakCount_;
}

// ---------------------------------------------------------------------------------------------
// Analyse

int PeakAnalysisEngine::Analyse(int searchMode, bool quick, bool shapeTests, double position, bool select,
                                PeakGroupQuery& query, bool searchOnly) {
  const int n = channels_;
  const double s = options_.significanceScale;
  shapeTests_ = shapeTests;
  peakCount_ = 0;
  if (!table_.empty()) table_[0].centroid = kPeakTableEnd;
  if (n < 2 || table_.size() < 2) return 0;
  if (!quick) {
    binned_ = true;
    const int lb = LastWindowStart(TruncIndex(n / 3.0 + 0.5) - 1, 1.0);
    BinByThree();
    ComputeCurvatureSignificance(g_SignificanceSpectrum, 1, lb, 3.0, s * 1.0);
    binned_ = false;
    BuildSearchWindows(1, n - 1);
  }
  lastSignificance_ = LastWindowStart(n - 1, 1.5);
  ComputeCurvatureSignificance(g_SignificanceSpectrum, 1, lastSignificance_, 1.5, s * 0.6);
  if (!quick) {
    AddMissedWindows(1, n - 1);
  } else {
    windows_[0] = {0, lastSignificance_};
    windows_[1] = {n, n};
    windowCount_ = 1;
  }
  SearchPeaks(searchMode, 1, n - 1, 1.5, quick);
  if (searchOnly) return peakCount_;
  if (select) {
    bool near = false;
    for (int i = 0; i < peakCount_ && !near; ++i) {
      const FitPeak& pk = table_[i];
      const bool counts = pk.flag == 0 || (pk.flag == 1 && peakCount_ > 2);
      near = counts && position > pk.centroid - 0.25 * pk.fwhm && position < pk.centroid + 0.25 * pk.fwhm;
    }
    if (near)
      for (int i = 0; i < peakCount_; ++i)
        if (table_[i].flag == 0) {
          query.selected = i;
          break;
        }
  }
  return FitPeaks(1, n - 1, quick, query);
}

// ---------------------------------------------------------------------------------------------
// Peak fitting

double PeakAnalysisEngine::PeakSpread(const FitPeak& peak) {
  return peak.height > 2 ? 0.6 * peak.fwhm * std::sqrt(std::log(peak.height)) : 0.499532 * peak.fwhm;
}

void PeakAnalysisEngine::RemoveTablePeaks(int index, int count, int& npk) {
  if (count <= 0) return;
  std::copy(table_.begin() + index + count, table_.begin() + npk + 1, table_.begin() + index);
  npk -= count;
}

void PeakAnalysisEngine::MarkGroupEnd(int peak, int npk) {
  int& here = table_[peak].region;
  here = here == 0 ? 1 : here == 2 ? 3 : here;
  if (peak + 1 < npk) {
    int& after = table_[peak + 1].region;
    after = after == 0 ? 2 : after == 1 ? 3 : after;
  }
}

int PeakAnalysisEngine::FitPeaks(int first, int last, bool quick, PeakGroupQuery& query) {
  preFit_ = FitOptions{};
  preFit_.fitPositions = 0;
  preFit_.fitHeights = 1;
  preFit_.fitCommonWidth = 0;
  preFit_.fitTails = 0;
  preFit_.backgroundTerms = options_.backgroundTerms;
  preFit_.fitStep = options_.fitStep;
  preFit_.significanceScale = 1.0;
  preFit_.spareFlag = 1;
  preFit_.outsideFlag = 0;
  preFit_.spareLast = 0;
  const bool tails = options_.fitTails != 0;
  const int lowest = std::max(lowest_, 0);
  auto F = [&](double x) { return FwhmAt(x); };
  auto isStart = [&](int i) { return table_[i].region == 2 || table_[i].region == 3; };
  auto isEnd = [&](int i) { return table_[i].region == 1 || table_[i].region == 3; };

  int npk = peakCount_;
  int g = 0, next = 0, count = 0, lo = 0, r = 0, status = 0;
  double hi = 0.0;
  int splitIndex = -1;  // the last peak of a group cut at a split, until the group is done
  bool backgroundRetry = false, extremaRefitted = false;
  // A retry after a fitted background ran below zero holds a straight line across the region
  // (its ends from the counts beside the region, BaselineEnd) in its place, pre-fit included:
  // with nothing under it the peak would be fitted to the continuum as well, and the pre-fit's
  // own background is the one that failed.
  bool baselineRetry = false;
  if (!regions_.empty()) regions_[0].lastChannel = kRegionListEnd;

  while ((next < npk && npk > 0) || backgroundRetry) {
    int nw = std::min(count, MultiGaussianFitter::kMaxPeaks);
    if (status == kFitImplausiblePeak) {
      for (;;) {
        int m = nw - 1;
        while (m >= 0 && working_[m].flag == 0) --m;
        if (m < 0) break;
        working_[m].flag = 0;
        RemoveTablePeaks(g + m, 1, npk);
        --count;
        if (splitIndex > 0) --splitIndex;
      }
      status = 0;
      if (backgroundRetry) {
        options_.backgroundTerms = -1;
        backgroundRetry = baselineRetry = false;
      }
    }
    if (g >= npk && !quick) {
      backgroundRetry = baselineRetry = false;
      next = npk;
      continue;
    }
    if (quick) {
      lo = first;
      hi = last;
      count = npk;
      next = npk;
      g = 0;
    } else if (!backgroundRetry) {
      g = next;
      const double c = table_[g].centroid;
      lo = TruncIndex(c - (isStart(g) ? 1.25 : tails ? 3.0 : 2.0) * F(c) + 0.5);
      lo = std::max(lo, lowest);
      if (splitIndex >= g && splitIndex < npk) {
        next = splitIndex;
      } else {
        next = g;
        while (next < npk - 1 &&
               table_[next + 1].centroid - 2 * F(table_[next + 1].centroid) <
                   table_[next].centroid + 2 * F(table_[next].centroid))
          ++next;
      }
      count = next - g + 1;
      bool cut = false;
      while (count > 1 && (count > kMaxGroupPeaks ||
                           TruncIndex(table_[next].centroid + 2 * F(table_[next].centroid) + 0.5) - lo > kMaxGroupChannels)) {
        int widest = g;
        double gap = -1.0;
        for (int m = g; m < next; ++m) {
          const double here = (table_[m + 1].centroid - table_[m].centroid) / table_[m + 1].fwhm;
          if (here > gap) {
            gap = here;
            widest = m;
          }
        }
        next = widest;
        count = next - g + 1;
        cut = true;
      }
      if (cut) MarkGroupEnd(next, npk);
      hi = table_[next].centroid + (isEnd(next) ? 1.0 : 2.0) * F(table_[next].centroid);
      hi = std::min(hi, static_cast<double>(last));
      ++next;
      if (tails && count > 1 && !isStart(g))
        lo = std::max(lo + TruncIndex(table_[g].fwhm + 0.5), lowest);
      // The fitter takes at most 1024 channels.
      if (TruncIndex(hi + 0.5) - lo > kMaxGroupChannels) hi = lo + kMaxGroupChannels;
    }
    nw = std::min(count, MultiGaussianFitter::kMaxPeaks);

    if (query.reportOnly) {
      if (query.selected >= g && query.selected < next) {
        query.firstChannel = lo;
        query.lastChannel = TruncIndex(hi + 0.5);
      }
      g = next;
      continue;
    }

    // The region and the working array.
    const bool regionRoom = r + 1 < static_cast<int>(regions_.size());
    FitRegion scratchRegion;
    FitRegion& region = regionRoom ? regions_[r] : scratchRegion;
    const int top = TruncIndex(hi + 0.5);
    region = FitRegion{};
    region.c0 = Count(lo);
    if (options_.backgroundTerms != 0 && options_.backgroundTerms != 1 && top != lo)
      region.c1 = (Count(top) - Count(lo)) / (top - lo);
    if (!quick && !tails && options_.backgroundTerms == -1 && count < 3 && !baselineRetry && top != lo) {
      const ContinuumBend bend = ContinuumCurvature(lo, top, g, count, npk);
      region.c2 = bend.c2;
      region.c3 = bend.c3;
      region.c1 -= (region.c2 + region.c3 * (top - lo)) * (top - lo);
    }
    if (options_.backgroundTerms == 0) region.c0 = region.c1 = 0.0;
    if (baselineRetry) {
      const double left = BaselineEnd(lo, -1), right = BaselineEnd(top, +1);
      region.c0 = left;
      region.c1 = top != lo ? (right - left) / (top - lo) : 0.0;
    }
    region.firstChannel = lo;
    region.lastChannel = top;
    region.stepFraction = 0.05;
    if (regionRoom) regions_[r + 1].lastChannel = kRegionListEnd;
    for (int m = 0; m < nw; ++m) {
      const FitPeak& pk = table_[g + m];
      FitPeak& w = working_[m];
      w = FitPeak{};
      w.centroid = w.startCentroid = pk.centroid - lo;
      w.height = pk.height;
      w.fwhm = w.startFwhm = pk.fwhm;
      w.tail = tails ? 0.8 : 1.5;
    }
    working_[nw] = FitPeak{};
    working_[nw].centroid = kWorkingArrayEnd;

    const std::span<const double> from =
        lo < channels_ ? counts_.subspan(lo, channels_ - lo) : std::span<const double>{};
    const std::span<FitPeak> work(working_, nw + 1);
    auto fit = [&](const FitOptions& o, int limit) {
      if (!regionRoom) return static_cast<int>(kFitTooManyPeaks);
      return fitter_.Fit(0.0, true, false, nw, top - lo, from, true, work, region, o, limit);
    };
    status = 0;
    if (!quick) {
      FitOptions pre = preFit_;
      if (baselineRetry) pre.backgroundTerms = 0;
      status = fit(pre, 2);
      region.referenceLevel = region.c0;
      region.spareAfterLevel = 0.0;
      if (!backgroundRetry && count > 1 && Succeeded(status)) {
        for (int m = 0; m + 1 < nw; ++m) {
          if (working_[m].centroid + 0.75 * PeakSpread(working_[m]) <
              working_[m + 1].centroid - 0.75 * PeakSpread(working_[m + 1])) {
            hi = std::min(TruncIndex((table_[g + m].centroid + table_[g + m + 1].centroid) / 2), last);
            region.lastChannel = TruncIndex(hi);
            MarkGroupEnd(g + m, npk);
            next = g + m + 1;
            count = m + 1;
            nw = count;
            working_[nw] = FitPeak{};
            working_[nw].centroid = kWorkingArrayEnd;
            if (options_.backgroundTerms == -1 && count < 3) {
              const ContinuumBend bend =
                  tails ? ContinuumBend{} : ContinuumCurvature(lo, TruncIndex(hi), g, count, npk);
              region.c2 = bend.c2;
              region.c3 = bend.c3;
            }
            break;
          }
        }
      }
    } else {
      region.referenceLevel = 0.0;
      region.spareAfterLevel = 0.0;
    }
    const int fitTop = TruncIndex(region.lastChannel);
    auto fullFit = [&](const FitOptions& o) {
      if (!regionRoom) return static_cast<int>(kFitTooManyPeaks);
      return fitter_.Fit(0.0, true, false, nw, fitTop - lo, from, true, std::span<FitPeak>(working_, nw + 1), region,
                         o, -1);
    };
    if (quick || status == kFitConverged || status == kFitNoConvergence) {
      status = fullFit(options_);
      if (status == kFitNoConvergence) status = fullFit(preFit_);
    }

    if (backgroundRetry) {
      if (status == kFitBackgroundWidened || status == kFitBackgroundTail) status = kFitNoConvergence;
      options_.backgroundTerms = -1;
      backgroundRetry = baselineRetry = false;
    }
    if (status == kFitBackgroundWidened || status == kFitBackgroundTail) {
      backgroundRetry = true;
      options_.backgroundTerms = 0;
      continue;
    }
    bool anyFlag = false;
    for (int m = 0; m < nw; ++m) anyFlag = anyFlag || working_[m].flag != 0;
    if (status == kFitImplausiblePeak && anyFlag) {
      next = g;
      continue;
    }
    if (!Succeeded(status)) {
      // The group failed: its peaks go, the neighbours stay as they are.
      RemoveTablePeaks(g, count, npk);
      next = g;
      status = 0;
      splitIndex = -1;
      extremaRefitted = false;
      continue;
    }

    if (!quick && count > 1) {
      const double c0 = region.c0, c1 = region.c1, c2 = region.c2, c3 = region.c3;
      auto B = [&](double u) { return c0 + u * (c1 + u * (c2 + u * c3)); };
      bool split = false;
      int splitAfter = 0;
      if (c3 != 0) {
        const double D = (2 * c2) * (2 * c2) - 4 * (3 * c3) * c1;
        if (D > 0) {
          const double q = 2 * c2 > 0 ? -0.5 * (2 * c2 + std::sqrt(D)) : -0.5 * (2 * c2 - std::sqrt(D));
          const double r1 = q / (3 * c3);
          const double r2 = q != 0 ? c1 / q : r1;
          const double rmax = std::max(r1, r2);
          if (rmax > 0 && rmax < hi - lo && B(rmax) < 0) split = true;
          if (!split && !extremaRefitted &&
              ((r1 > 0 && r1 < hi && B(r1) < 0) || (r2 > 0 && r2 < hi && B(r2) < 0))) {
            backgroundRetry = baselineRetry = true;
            options_.backgroundTerms = 0;
            extremaRefitted = true;
            continue;
          }
        }
      }
      if (split) {
        double drop = 0.0;
        for (int m = 0; m + 1 < nw; ++m) {
          const double here = (working_[m].height - working_[m + 1].height) / working_[m + 1].height;
          if (here > drop) {
            drop = here;
            splitAfter = m;
          }
        }
      } else {
        for (int m = 0; m + 1 < nw && !split; ++m) {
          const double before = table_[g + m].height;
          if ((working_[m].height - before) / std::sqrt(before) > 5) {
            split = true;
          } else {
            const double v = (working_[m].centroid + working_[m + 1].centroid) / 2;
            const double bv = B(v);
            if (bv - 10 * std::sqrt(bv) > Count(lo + TruncIndex(v + 0.5))) split = true;
          }
          if (split) splitAfter = m;
        }
      }
      if (split) {
        MarkGroupEnd(g + splitAfter, npk);
        splitIndex = g + splitAfter;
        next = g;
        continue;
      }
    }

    // A background that runs below zero under a peak hands the peak counts that are not there.
    // The extremes test above never sees it in a group of one peak (a group cut from a larger
    // one at a negative extreme included) or in a background of fewer than four terms, so the
    // same refit without background, once per group, also follows a negative background at any
    // peak's centroid.
    if (!quick && !extremaRefitted) {
      const double c0 = region.c0, c1 = region.c1, c2 = region.c2, c3 = region.c3;
      bool negative = false;
      for (int m = 0; m < nw && !negative; ++m) {
        const double u = working_[m].centroid;
        negative = c0 + u * (c1 + u * (c2 + u * c3)) < 0;
      }
      if (negative) {
        backgroundRetry = baselineRetry = true;
        options_.backgroundTerms = 0;
        extremaRefitted = true;
        continue;
      }
    }

    if (!quick && count > 2) {
      bool squeezed = false;
      for (int m = 1; m + 1 < nw; ++m) {
        if ((working_[m].centroid - working_[m - 1].centroid) / working_[m].fwhm < 0.9 &&
            (working_[m + 1].centroid - working_[m].centroid) / working_[m].fwhm < 0.9) {
          working_[m - 1].flag = working_[m].flag = working_[m + 1].flag = 1;
          squeezed = true;
        }
      }
      if (squeezed) {
        status = kFitImplausiblePeak;
        next = g;
        continue;
      }
    }

    for (int m = 0; m < nw; ++m) {
      FitPeak& pk = table_[g + m];
      const FitPeak& w = working_[m];
      pk.centroid = lo + w.centroid;
      if (m == 0 && r > 0 && pk.centroid < regions_[r - 1].lastChannel) regions_[r - 1].lastChannel = pk.centroid - 1;
      if (region.lastChannel < pk.centroid) region.lastChannel = pk.centroid + 1;
      pk.height = w.height;
      pk.widthRatio = pk.fwhm != 0 ? w.fwhm / pk.fwhm : 0.0;
      pk.fwhm = w.fwhm;
      pk.tail = w.tail;
      pk.area = pk.height * pk.fwhm * 1.0735;
      if (pk.tail < 1) pk.area *= TailAreaFactor(pk.tail);
      pk.updateCount = 0;
      pk.region = r;
      if (status == kFitNoConvergence) pk.flag = 2;
    }
    // A group of more peaks than one fit takes (quick mode only) loses the rest.
    if (count > nw) {
      RemoveTablePeaks(g + nw, count - nw, npk);
      next = g + nw;
    }
    ++r;
    g = next;
    splitIndex = -1;
    extremaRefitted = false;
  }
  peakCount_ = npk;
  if (npk < static_cast<int>(table_.size())) table_[npk].centroid = kPeakTableEnd;
  return npk;
}
