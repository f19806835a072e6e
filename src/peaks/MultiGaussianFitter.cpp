/*
 * Fits gaussians, with optional low-side tails, and a polynomial background to counts by repeated
 * linear least squares. Fit checks its arguments, stores the settings, estimates start values
 * unless they are given, and then loops: BuildColumns turns the present tables into data and basis
 * columns, SolveStep solves them in the workspace, and UpdateParameters applies limited changes
 * and asks CheckPlausibility whether to go on. The helpers work through views of the caller's
 * tables that Fit sets up, and AssignParameters must run before the columns are built because it
 * hands out their indices.
 */
#include "peaks/MultiGaussianFitter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFwhmPerSigma = 2.35482;  // 2 sqrt(2 ln 2)
constexpr double kEightLn2 = 5.54518;       // 8 ln 2

// trunc(v) held to lo .. hi; NaN gives lo, so no position from the data can make a wild index.
int TruncWithin(double v, int lo, int hi) {
  // Both limits are tested before the cast, since converting a double outside int's range is
  // undefined; the negated comparison catches NaN.
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

double Limited(double delta, double limit) {
  limit = std::fabs(limit);
  return std::clamp(delta, -limit, limit);
}

}  // namespace

MultiGaussianFitter::MultiGaussianFitter(LeastSquaresWorkspace& workspace) : ws_(workspace) {}

double MultiGaussianFitter::PeakWindowHalfWidth(const FitPeak& peak) {
  // A gaussian of height h falls to one count at 0.6 * sqrt(ln h) FWHM, and this is twice that:
  // height 100 and FWHM 4 give 1.2 * 4 * 2.146, about 10.3 channels.
  if (peak.height > 2.0) return 1.2 * peak.fwhm * std::sqrt(std::log(peak.height));
  return 0.499532 * peak.fwhm;
}

double MultiGaussianFitter::TailWindowLength(const FitPeak& peak) {
  // Solving the tail's exponential for one count gives this length, 0.18 being 1 / (8 ln 2).
  // Height 100, tail 0.8 and FWHM 4 give 4 * (0.829 / 0.8 + 0.4), about 5.7 channels. The tail is
  // a divisor and must not be zero.
  const double a = peak.height > 2.0 ? 0.18 * std::log(peak.height) : 0.0541854;
  return peak.fwhm * (a / peak.tail + peak.tail / 2.0);
}

double MultiGaussianFitter::BackgroundAt(double u) const {
  const FitRegion& r = *region_;
  return r.c0 + u * (r.c1 + u * (r.c2 + u * r.c3));
}

double MultiGaussianFitter::CountAt(int channel) const { return counts_[channel]; }

int MultiGaussianFitter::Fit(double thresholdChannel, bool startSearch, bool userRegion, int peakCount,
                             int channelCount, std::span<const double> counts, bool startValuesGiven,
                             std::span<FitPeak> peaks, FitRegion& region, FitOptions options, int iterationLimit) {
  // Everything is checked before anything is touched.
  if (peakCount > kMaxPeaks || peakCount < 1 || static_cast<size_t>(peakCount) > peaks.size())
    return kFitTooManyPeaks;
  if (channelCount > kMaxChannels || channelCount < 1 || static_cast<size_t>(channelCount) > counts.size())
    return kFitTooManyChannels;
  if (options.backgroundTerms < -1 || options.backgroundTerms > 4) return kFitTooManyPeaks;
  const int background = options.backgroundTerms == -1 ? (peakCount < 3 ? 2 : 4) : options.backgroundTerms;
  const int free = (int{options.fitPositions != 0} + int{options.fitHeights != 0}) * peakCount + background +
                   int{options.fitTails != 0} + int{options.fitCommonWidth != 0} + int{options.fitStep != 0};
  if (free > LeastSquaresWorkspace::kMaxParameters) return kFitTooManyPeaks;

  background_ = background;
  outside_ = options.outsideFlag != 0;
  channels_ = channelCount;
  peakCount_ = peakCount;
  counts_ = counts.first(channelCount);
  peaks_ = peaks.first(peakCount);
  region_ = &region;
  startValuesGiven_ = startValuesGiven;
  startSearch_ = startSearch;
  userRegion_ = userRegion;
  options_ = options;
  tails_ = options.fitTails != 0;
  step_ = options.fitStep != 0;
  linearOnly_ = !tails_ && !options.fitCommonWidth && !options.fitPositions && !step_ && options.fitHeights;
  status_ = kFitConverged;
  iterations_ = 0;
  iterationLimit_ = iterationLimit >= 0 ? iterationLimit
                                        : background + 6 + int{options.fitCommonWidth != 0} +
                                              static_cast<int>(peakCount * 0.5 + 0.5) + 2 * int{tails_};
  AssignParameters();
  // One peak with position, height, width and two background terms has 5 free parameters and so
  // needs 8 channels.
  if (channelCount - 3 < freeParameters_) status_ = kFitTooFewChannels;
  if (!startValuesGiven_) EstimateStartValues(thresholdChannel);
  if (status_ == kFitTooFewChannels) return status_;
  if (iterationLimit_ == 0) return TablesFinite() ? kFitConverged : kFitSingular;

  // The tails and the step are each dropped at most once, and iterations_ restarts only then, so
  // the loop ends within three rounds of iterationLimit_ steps. Each drop shifts the parameter
  // indices, hence the new assignment on each pass.
  for (;;) {
    AssignParameters();
    BuildColumns();
    if (!SolveStep()) {
      if (!tails_) {
        status_ = kFitSingular;
        break;
      }
      tails_ = false;
      if (!startValuesGiven_) EstimateStartValues(0.0);
      iterations_ = 0;
      status_ = kFitConvergedNoTails;
      continue;
    }
    ++iterations_;
    bool converged = true;
    const int reason = UpdateParameters(converged);
    if (converged || reason != 0) {
      // A plausibility reason ends the fit even if the step had not converged. Reasons 1 to 5
      // share one status and leave the detail in a peak's flag.
      if (reason == 6) status_ = kFitBackgroundWidened;
      else if (reason == 7) status_ = kFitBackgroundTail;
      else if (reason != 0) status_ = kFitImplausiblePeak;
      else if (status_ != kFitConvergedNoTails) status_ = kFitConverged;
      break;
    }
    if (step_ && region.stepFraction < 0.0) {
      step_ = false;
      region.stepFraction = 0.0;
      if (!startValuesGiven_) EstimateStartValues(thresholdChannel);
      iterations_ = 0;
      status_ = kFitConverged;
      continue;
    }
    if (iterations_ >= iterationLimit_) {
      if (!tails_) {
        status_ = kFitNoConvergence;
        break;
      }
      tails_ = false;
      if (!startValuesGiven_) EstimateStartValues(thresholdChannel);
      iterations_ = 0;
      status_ = kFitConvergedNoTails;
    }
  }
  // A success never hands back a value that is not a number.
  if ((status_ == kFitConverged || status_ == kFitConvergedNoTails) && !TablesFinite()) status_ = kFitSingular;
  return status_;
}

void MultiGaussianFitter::AssignParameters() {
  // An index of -1 marks a parameter that is not fitted. For one peak with two background terms
  // and a common width, the background takes 0 and 1, the width 2, the position 3 and the height
  // 4.
  int next = background_;
  stepIndex_ = step_ ? next++ : -1;
  widthIndex_ = options_.fitCommonWidth ? next++ : -1;
  tailIndex_ = tails_ ? next++ : -1;
  firstPeakParameter_ = next;
  perPeak_ = int{options_.fitPositions != 0} + int{options_.fitHeights != 0};
  freeParameters_ = next + perPeak_ * peakCount_;
  ws_.SetPointCount(channels_);
  ws_.SetParameterCount(freeParameters_);
}

void MultiGaussianFitter::EstimateStartValues(double thresholdChannel) {
  const int n = channels_;
  double top = 0.0;
  int first = 0, last = 0;
  for (int c = 0; c < n; ++c) {
    const double v = CountAt(c);
    // first and last bracket the channels sharing the maximum: a top reached first at channel 10
    // and last at 14 gives centroid 12 and width 4. If all counts are zero, the bracket spans the
    // whole stretch.
    if (v > top) {
      top = v;
      first = last = c;
    } else if (v == top) {
      last = c;
    }
  }
  const double b = background_ >= 1 ? (CountAt(0) + CountAt(n - 1)) / 2.0 : 0.0;
  FitPeak& p = peaks_[0];
  // In a start search, a maximum left of the threshold moves the start to the last channel:
  // threshold 6 and a maximum at channel 3 of 12 give 11.
  if (startSearch_ && first < TruncWithin(thresholdChannel, -1, kMaxChannels + 1))
    p.centroid = n - 1;
  else
    p.centroid = (first + last) / 2.0;
  p.height = std::max(2.0, top - std::sqrt(top) - b);
  if (last - first <= 1) {
    int above = 0;
    for (int c = 0; c < n; ++c)
      if (CountAt(c) > b + p.height / 2.0) ++above;
    p.fwhm = above;
  } else {
    p.fwhm = last - first;
  }
  // A low-count region can have no channel above half the height; every column divides by the
  // width, so a peak starts at least one channel wide.
  p.fwhm = std::max(1.0, p.fwhm);
  p.tail = tails_ ? 0.8 : 1.5;
  // CheckPlausibility measures drift and widening from these two. Fit sets them only here, so
  // given start values must bring them along in the peak table.
  p.startCentroid = p.centroid;
  p.startFwhm = p.fwhm;
  FitRegion& r = *region_;
  r.stepFraction = 0.0;
  if (background_ == 1) {
    r.c0 = b;
    r.c1 = r.c2 = r.c3 = 0.0;
  } else if (background_ >= 2) {
    r.c0 = CountAt(0);
    r.c1 = n > 1 ? (CountAt(n - 1) - CountAt(0)) / (n - 1) : 0.0;
    r.c2 = r.c3 = 0.0;
  }
  if (step_) r.stepFraction = 0.05;
}

// In a nonlinear fit the present model is subtracted from the counts, so the solution is a
// correction to add. With linearOnly_ just the held background terms are subtracted, and the
// solution is the new value itself.
void MultiGaussianFitter::BuildColumns() {
  const int n = channels_;
  const FitRegion& r = *region_;
  for (int c = 0; c < n; ++c) {
    double v = CountAt(c);
    if (options_.backgroundTerms == 0) v -= BackgroundAt(c);
    ws_.SetDataValue(c, v);
  }
  for (int idx : {stepIndex_, widthIndex_, tailIndex_}) {
    if (idx < 0) continue;
    for (int c = 0; c < n; ++c) ws_.SetBasisValue(c, idx, 0.0);
    ws_.SetParameterFirstPoint(idx, 0);
    ws_.SetParameterLastPoint(idx, n);
  }
  // The step column comes before the background, whose residual takes S times it.
  if (stepIndex_ >= 0 && background_ > 0) {
    for (const FitPeak& p : peaks_) {
      // Stopping at the first centroid beyond the stretch relies on the peaks being in ascending
      // order.
      if (!(p.centroid < n)) break;
      const double x = p.centroid, f = p.fwhm, h = p.height;
      const double len = 2.2 * f;
      // The column falls smoothly from 0 to -h, so a positive step fraction lowers the background
      // above the peak. Centroid 20 and FWHM 5 put the ramp on channels 15 to 25 and -h from 26
      // on; height 1000 and fraction 0.05 lower the level there by 50 counts.
      const int j0 = TruncWithin(x - 1.1 * f + 1.0, 0, n);
      const int j1 = std::max(j0, TruncWithin(x + 1.1 * f + 1.0, 0, n));
      for (int c = j0; c < j1; ++c) {
        const double v = (c - j0) / len;
        ws_.AddToBasisValue(c, stepIndex_, -h * (3.0 * v * v - 2.0 * v * v * v));
      }
      for (int c = j1; c < n; ++c) ws_.AddToBasisValue(c, stepIndex_, -h);
    }
  }
  if (background_ > 0) {
    for (int c = 0; c < n; ++c) {
      ws_.SetBasisValue(c, 0, 1.0);
      if (!linearOnly_) {
        double level = BackgroundAt(c);
        if (stepIndex_ >= 0) level += r.stepFraction * ws_.GetBasisValue(c, stepIndex_);
        ws_.SubtractFromDataValue(c, level);
      } else {
        // The terms above the fitted ones are held, in a linear fit as in the others.
        double held = 0.0;
        const double coefficient[4] = {r.c0, r.c1, r.c2, r.c3};
        // With two fitted terms this leaves c2 + c3 * c, and the next loop multiplies twice by c
        // to give the quadratic and cubic parts.
        for (int k = 3; k >= background_; --k) held = held * c + coefficient[k];
        for (int k = 0; k < background_; ++k) held *= c;
        ws_.SubtractFromDataValue(c, held);
      }
    }
    for (int k = 0; k < background_; ++k) {
      ws_.SetParameterFirstPoint(k, 0);
      ws_.SetParameterLastPoint(k, n);
      if (k == 0) continue;
      for (int c = 0; c < n; ++c) ws_.SetBasisValue(c, k, std::pow(static_cast<double>(c), k));
    }
  }

  for (int i = 0; i < peakCount_; ++i) {
    const FitPeak& p = peaks_[i];
    const int posIdx = PositionIndex(i), hIdx = HeightIndex(i);
    const double x = p.centroid, f = p.fwhm, h = p.height, t = p.tail;
    const double sigma = f / kFwhmPerSigma;
    const double k = kEightLn2 / f;
    const double w = PeakWindowHalfWidth(p) * (userRegion_ ? 3.0 : 1.0);
    const bool last = i == peakCount_ - 1;
    int start = 0, gaussFrom = 0;
    if (!tails_) {
      start = TruncWithin(x - w, 0, n - 1);
      gaussFrom = start;
    } else {
      // Tail and gaussian meet here with equal value and slope; for tail 0.5 both are at half the
      // height, half a FWHM below the centroid.
      const double junction = x - t * f;
      start = TruncWithin(x - TailWindowLength(p), 0, n);
      const int tailEnd = TruncWithin(junction + 1.0, 0, n);
      for (int c = start; c < tailEnd; ++c) {
        const double d = c - x;
        const double tv = std::exp(kEightLn2 * t * t / 2.0 + d * t * k);
        const double a = h * tv * kEightLn2;
        if (tailIndex_ >= 0) ws_.AddToBasisValue(c, tailIndex_, (d / f + t) * a);
        if (widthIndex_ >= 0) ws_.AddToBasisValue(c, widthIndex_, -a * (d / f) * (t / f));
        if (posIdx >= 0) ws_.SetBasisValue(c, posIdx, -a * t / f);
        if (hIdx >= 0) ws_.SetBasisValue(c, hIdx, tv);
        ws_.SubtractFromDataValue(c, h * tv);
      }
      // A low peak's window can start above the junction: height 2 and tail 0.8 reach only 0.47
      // FWHM down, the junction lies at 0.8. Then no tail channel is computed and the gaussian
      // begins at start.
      gaussFrom = std::max(start, tailEnd);
      if (i == 0 && tailIndex_ >= 0) ws_.SetParameterFirstPoint(tailIndex_, start);
      if (last && tailIndex_ >= 0) ws_.SetParameterLastPoint(tailIndex_, TruncWithin(junction + 1.0, 0, n));
    }
    const int gaussEnd = std::max(gaussFrom, TruncWithin(x + w + 1.5, 0, n));
    for (int c = gaussFrom; c < gaussEnd; ++c) {
      const double d = c - x;
      const double g = std::exp(-d * d / (2.0 * sigma * sigma));
      if (!linearOnly_) {
        if (widthIndex_ >= 0) ws_.AddToBasisValue(c, widthIndex_, h * g * d * d / (sigma * sigma * sigma));
        if (posIdx >= 0) ws_.SetBasisValue(c, posIdx, h * g * d / (sigma * sigma));
        ws_.SubtractFromDataValue(c, h * g);
      }
      if (hIdx >= 0) ws_.SetBasisValue(c, hIdx, g);
    }
    for (int idx : {posIdx, hIdx}) {
      if (idx < 0) continue;
      ws_.SetParameterFirstPoint(idx, start);
      ws_.SetParameterLastPoint(idx, gaussEnd);
    }
    // The shared column runs from the first peak's start to the last peak's end, which again needs
    // ascending peaks.
    if (widthIndex_ >= 0) {
      if (i == 0) ws_.SetParameterFirstPoint(widthIndex_, start);
      if (last) ws_.SetParameterLastPoint(widthIndex_, gaussEnd);
    }
  }
}

bool MultiGaussianFitter::SolveStep() {
  ws_.BuildNormalMatrix();
  if (ws_.InvertNormalMatrix()) return false;
  ws_.BuildSolutionOperator();
  return ws_.ApplySolutionOperator();
}

int MultiGaussianFitter::UpdateParameters(bool& converged) {
  // A lone peak outside a user region gets doubled step limits for width, position and height.
  const double e = (peakCount_ == 1 && !userRegion_) ? 2.0 : 1.0;
  FitRegion& r = *region_;
  converged = true;
  double* coeff[4] = {&r.c0, &r.c1, &r.c2, &r.c3};
  for (int k = 0; k < background_; ++k) {
    if (linearOnly_)
      *coeff[k] = ws_.GetParameter(k);
    else
      *coeff[k] += ws_.GetParameter(k);
  }
  if (stepIndex_ >= 0) {
    r.stepFraction += ws_.GetParameter(stepIndex_);
    // A negative fraction must not pass as converged, or Fit would leave the loop before it can
    // drop the step and restart.
    if (r.stepFraction < 0.0) converged = false;
  }
  if (widthIndex_ >= 0) {
    const double s = ws_.GetParameter(widthIndex_);
    // One increment, bounded by the width of peak 0, serves all peaks, so their differences in
    // width are kept.
    const double delta = Limited(s, limits_.commonWidth * e * peaks_[0].fwhm);
    for (FitPeak& p : peaks_) {
      p.fwhm += delta;
      if (std::fabs(s) / p.fwhm > 0.01) converged = false;
    }
  }
  if (tailIndex_ >= 0) {
    const double s = ws_.GetParameter(tailIndex_);
    const double delta = Limited(s, limits_.tail * peaks_[0].tail);
    for (FitPeak& p : peaks_) {
      p.tail += delta;
      // A tail held at a bound does not block convergence, and the lower bound keeps it usable as
      // a divisor in TailWindowLength.
      if (p.tail > 1.0)
        p.tail = 1.0;
      else if (p.tail < 0.05)
        p.tail = 0.05;
      else if (std::fabs(s) > 0.01)
        converged = false;
    }
  }
  for (int i = 0; i < peakCount_; ++i) {
    FitPeak& p = peaks_[i];
    if (options_.fitPositions) {
      const double delta = Limited(ws_.GetParameter(PositionIndex(i)), limits_.position * e * p.fwhm);
      p.centroid += delta;
      if (std::fabs(delta) / p.fwhm > 0.01) converged = false;
    }
    if (options_.fitHeights) {
      const double s = ws_.GetParameter(HeightIndex(i));
      if (linearOnly_) {
        p.height = s;
      } else {
        const double delta = Limited(s, limits_.height * e * p.height);
        p.height += delta;
        if (p.height > 0.1 && std::fabs(delta) / p.height > 0.01) converged = false;
      }
    }
    ++p.updateCount;
  }
  if (linearOnly_) converged = true;
  return userRegion_ ? 0 : CheckPlausibility();
}

int MultiGaussianFitter::CheckPlausibility() {
  const FitRegion& r = *region_;
  const FitPeak& first = peaks_[0];
  // Reasons 6 and 7 set no peak flag. A start FWHM of 4 that has grown to 6 gives 0.67 and so
  // reason 6.
  if (r.referenceLevel > 0.0 && r.c0 / r.referenceLevel < 0.5) {
    if (first.startFwhm / first.fwhm < 0.7) return 6;
    if (first.tail < 0.2) return 7;
  }
  int reason = 0;
  // Within a peak a later test overrides an earlier one, so drift wins over weakness. The loop
  // stops after the first peak with a reason and does not examine those behind it.
  for (int i = 0; i < peakCount_ && reason == 0; ++i) {
    FitPeak& p = peaks_[i];
    const double x = p.centroid, f = p.fwhm, h = p.height;
    p.flag = 0;
    double b = BackgroundAt(x);
    if (b < 0.0) b = 0.01;
    // The peak area must reach five times the square root of the background under two FWHM. FWHM 4
    // over a level of 50 needs 100: height 10 gives 43 and is too weak, height 30 gives 129 and
    // passes.
    if (h <= 0.0 || 1.0735 * h * f < 5.0 * std::sqrt(2.0 * f * b)) {
      p.flag = kPeakTooWeak;
      reason = kPeakTooWeak;
    }
    if (f > 4.0 * p.startFwhm || f < 0.25 * p.startFwhm) {
      p.flag = kPeakWidthOutOfRange;
      reason = kPeakWidthOutOfRange;
    }
    const bool inside = x >= 0.0 && x <= channels_;
    const bool nearby = outside_ && x >= -f && x <= channels_ + f;
    if (!inside && !nearby) {
      p.flag = kPeakOutside;
      reason = kPeakOutside;
    }
    if (std::fabs(x - p.startCentroid) > 1.5 * f) {
      p.flag = kPeakDrifted;
      reason = kPeakDrifted;
    }
    if (i + 1 < peakCount_) {
      FitPeak& next = peaks_[i + 1];
      // The lower peak gets the flag, the right one on a tie. Ending the loop here keeps the next
      // pass from clearing it.
      if (next.centroid < x || next.centroid - x < 0.5 * f) {
        reason = kPeakTooClose;
        (next.height <= h ? next : p).flag = kPeakTooClose;
      }
    }
  }
  return reason;
}

bool MultiGaussianFitter::TablesFinite() const {
  const FitRegion& r = *region_;
  for (double v : {r.c0, r.c1, r.c2, r.c3, r.stepFraction})
    if (!std::isfinite(v)) return false;
  for (const FitPeak& p : peaks_)
    for (double v : {p.centroid, p.height, p.fwhm, p.tail})
      if (!std::isfinite(v)) return false;
  return true;
}
