/*
 * Finds a peak width for a region with several peaks and runs the analysis engine with it.
 * MultipletSearch fits one gaussian to stretches growing inward from either end, and TryWidth
 * checks each usable width with two engine runs. Run then compares what the two sides kept, picks
 * one width and returns the count of a last engine run. The edge counts of the previous call, kept
 * in the global g_MultipletEdgeMemo, decide which side is scanned first, so results can depend on
 * the call before.
 */
#include "peaks/MultipletRegionFit.h"

#include <algorithm>

#include "peaks/PeakAnalysisEngine.h"
#include "stores/PeakStores.h"

namespace {

constexpr int kFirstWindow = 8;
constexpr int kSingleFitIterations = 35;

struct BestResult {
  int count = 0;
  double guess = 0.0;
};

class MultipletSearch {
 public:
  MultipletSearch(int channels, std::span<const double> counts, std::span<FitPeak> peaks,
                  std::span<FitRegion> regions, FitOptions options, bool searchOnly)
      : n_(channels),
        counts_(counts.first(static_cast<size_t>(channels))),
        peaks_(peaks),
        options_(options),
        searchOnly_(searchOnly),
        engine_(0, options, counts_, model_, peaks, regions, channels) {}

  int Run(MultipletTrace& trace) {
    const double* memo = g_MultipletEdgeMemo;
    // The memo must be compared before it is overwritten below. If both ends match, the left one
    // takes precedence; a single channel counts as no match.
    const bool leftSame = n_ >= 2 && counts_[0] == memo[0] && counts_[1] == memo[1];
    const bool rightSame = !leftSame && n_ >= 2 && counts_[n_ - 1] == memo[2] && counts_[n_ - 2] == memo[3];
    const bool noneSame = !leftSame && !rightSame;
    if (n_ >= 2) {
      g_MultipletEdgeMemo[0] = counts_[0];
      g_MultipletEdgeMemo[1] = counts_[1];
      g_MultipletEdgeMemo[2] = counts_[n_ - 1];
      g_MultipletEdgeMemo[3] = counts_[n_ - 2];
    }
    bool leftScanned = false, rightScanned = false, improved = false, done = false;
    // At most: the right scan, then the left one.
    for (int round = 0; round < 3 && !done; ++round) {
      if (!leftScanned && (noneSame || leftSame || (rightSame && rightScanned && !improved))) {
        leftScanned = true;
        done = true;
        ScanLeft();
        trace.leftScanned = true;
        if (leftSame) {
          trace.edgeRunMode = 1;
          SetGuess(left_.guess);
          const int count = engine_.Analyse(1, true, true, lastCentroid_, false, query_, searchOnly_);
          if (count > left_.count) {
            left_.count = count;
            improved = true;
          }
        }
      }
      if (!rightScanned && (noneSame || rightSame || (leftSame && leftScanned && !improved))) {
        rightScanned = true;
        ScanRight();
        trace.rightScanned = true;
        if (rightSame) {
          trace.edgeRunMode = -1;
          SetGuess(right_.guess);
          const int count = engine_.Analyse(-1, true, true, lastCentroid_, false, query_, searchOnly_);
          if (count > right_.count) {
            right_.count = count;
            improved = true;
            done = true;
          }
        }
      }
    }
    // Each scan votes at most once, left adding 1 and right adding 2, so a sum of 3 cancels out. A
    // single vote favours the opposite side: a left vote with counts 2 and 2 makes the right 3,
    // and the right guess is used.
    if (votes_ == 1) right_.count = left_.count + 1;
    if (votes_ == 2) left_.count = right_.count + 1;
    trace.leftCount = left_.count;
    trace.rightCount = right_.count;
    trace.leftGuess = left_.guess;
    trace.rightGuess = right_.guess;
    if (left_.count == 0 && right_.count == 0) return 0;
    const double guess = left_.count > right_.count   ? left_.guess
                         : right_.count > left_.count ? right_.guess
                                                      : std::max(left_.guess, right_.guess);
    SetGuess(guess);
    trace.chosenGuess = guess;
    if (guess == 0.0) return 0;
    return engine_.Analyse(0, true, true, lastCentroid_, false, query_, searchOnly_);
  }

 private:
  void SetGuess(double g) { model_ = {g, 0.0, 0.0, 0.0}; }

  // One gaussian over counts[from .. from + length); returns the status and sets the last width
  // and centroid (the centroid from `from`).
  int FitOne(int from, int length, double threshold, bool startSearch) {
    FitPeak single[2];
    single[0].tail = 1.5;
    single[1].centroid = kWorkingArrayEnd;
    FitRegion region;
    // The user-region setting skips the fitter's plausibility tests and triples its peak windows.
    // The width and centroid are stored whatever the status, so callers must check it first.
    const int status = fitter_.Fit(threshold, startSearch, true, 1, length, counts_.subspan(from), false, single,
                                   region, options_, kSingleFitIterations);
    lastWidth_ = single[0].fwhm;
    lastCentroid_ = single[0].centroid;
    return status;
  }

  // Engine runs at the width F with position x; true when a credible result was kept.
  bool TryWidth(double width, double guess, double x, bool keepPosition, int vote, BestResult& best) {
    // Widths within 10 percent of the last one that found nothing are skipped: after 5.0, those
    // from 4.5 to 5.5. Both scans share this memory.
    if (!(width > 1.1 * triedWidth_ || width < 0.9 * triedWidth_)) return false;
    SetGuess(guess);
    int count = engine_.Analyse(0, true, true, x, true, query_, searchOnly_);
    if (count == 0) {
      triedWidth_ = width;
      return false;
    }
    const double g = peaks_[0].fwhm;
    if (!keepPosition) x = peaks_[0].centroid;
    SetGuess(g);
    count = engine_.Analyse(0, true, true, x, true, query_, searchOnly_);
    // The width must reproduce itself when fed back as the guess: from 6.0, the second run has to
    // land between about 5.0 and 7.2.
    if (count == 0 || !(peaks_[0].fwhm > 0.833 * g && peaks_[0].fwhm < 1.2 * g)) return false;
    if (peaks_[0].flag == 1 && count == 2) votes_ += vote;
    if (count > best.count) best = {count, g};
    return true;
  }

  void ScanLeft() {
    for (int m = kFirstWindow; m < n_; ++m) {
      const int status = FitOne(0, m, m == kFirstWindow ? 0.0 : m / 2, true);
      const double f = lastWidth_, x = lastCentroid_;
      if (!((status == kFitConverged || status == kFitConvergedNoTails) && f > 2 && x > m / 2.0 && x - 0.1 * f < m))
        continue;
      // A centroid at or near the stretch's end means that little of the right flank was seen, so
      // the guess is reduced: m 20 and width 5 give 3.75 from 19.5 on.
      const double guess = x >= m - 0.1 * f ? 0.75 * f : f;
      if (TryWidth(f, guess, x, false, 1, left_)) break;
    }
  }

  void ScanRight() {
    // The shortest stretches have too few channels for the fitter; their status fails the test
    // below and the scan moves on.
    for (int m = n_ - 1; m > kFirstWindow; --m) {
      const int status = FitOne(m, n_ - m, 0.0, false);
      const double f = lastWidth_, x = m + lastCentroid_;
      if (!((status == kFitConverged || status == kFitConvergedNoTails) && f > 2 && TruncIndex(f + 0.5) < m))
        continue;
      if (TryWidth(f, 0.75 * f, x, true, 2, right_)) break;
    }
  }

  int n_;
  std::span<const double> counts_;
  std::span<FitPeak> peaks_;
  FitOptions options_;
  bool searchOnly_;
  // SetGuess changes this object after it was given to engine_, which is how a new width reaches
  // the next run; it must stay declared before engine_.
  FwhmModel model_;
  PeakAnalysisEngine engine_;
  MultiGaussianFitter fitter_;
  PeakGroupQuery query_;
  double lastWidth_ = 0.0, lastCentroid_ = 0.0;
  double triedWidth_ = 0.0;
  BestResult left_, right_;
  int votes_ = 0;
};

}  // namespace

int MultipletRegionFit(int channels, std::span<const double> counts, std::span<FitPeak> peaks,
                       std::span<FitRegion> regions, FitOptions options, uint8_t searchOnly, MultipletTrace* trace) {
  MultipletTrace ignored;
  if (channels < 1 || static_cast<size_t>(channels) > counts.size() || peaks.size() < 2 || regions.empty()) return 0;
  MultipletSearch search(channels, counts, peaks, regions, options, searchOnly != 0);
  return search.Run(trace ? *trace : ignored);
}
