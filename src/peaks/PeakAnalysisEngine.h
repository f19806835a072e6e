// Finds the peaks of one spectrum and fits them.  The engine computes a curvature significance
// (the quadratic coefficient of the counts over a window about one FWHM wide, divided by what
// counting noise alone would give), searches it for peaks window by window, refines each
// candidate with a parabola through the counts, and fits the peaks in groups of overlapping
// ranges with the multi-gaussian fitter.  Results land in the caller's peak and region tables.
//
// One engine serves one call of its caller and allocates nothing; it writes the significance into
// g_SignificanceSpectrum and fits through g_FitWorkspace, so engines never overlap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "peaks/FitRecords.h"
#include "peaks/MultiGaussianFitter.h"

// FWHM(x) = c0 + c1 sqrt(x) + c2 x channels, never below `minimum`.
struct FwhmModel {
  double c0 = 0.0;
  double c1 = 0.0;
  double c2 = 0.0;
  double minimum = 0.0;
};

// A caller's question about one peak's fit group.  With reportOnly set nothing is fitted: the
// group that holds peak `selected` writes its channel range.  The selection of Analyse writes
// `selected`.
struct PeakGroupQuery {
  uint8_t reportOnly = 0;
  int32_t selected = 0;
  int32_t firstChannel = 0;
  int32_t lastChannel = 0;
};

// A position as a channel index, cut toward zero.  Significance and fit values may be anything a
// damaged spectrum gives, so a value that is not finite or out of range never reaches a cast:
// NaN gives 0, and the result stays within +-1e9.
inline int TruncIndex(double v) {
  if (v != v) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

// Area of the tailed peak shape over that of the pure gaussian of equal height and FWHM, for a
// tail parameter t (applied only for t < 1).
double TailAreaFactor(double t);

// The least-squares weights of a + b x + c x^2 over n values at x = 0 .. n - 1 (n = 1 .. 225):
// the rows of size n start at row n (n - 1) / 2, each row {a, b, c} for one value.  Rounded to six
// significant digits; rows for n = 1 and 2 are zero.
inline constexpr int kQuadraticWeightRows = 25425;
struct QuadraticWeightRow {
  double a, b, c;
};
std::span<const QuadraticWeightRow> QuadraticFitWeights();

// The weights of the curvature filter for a window of w values (w = 3 .. 225), rounded to six
// significant digits.  Empty for other w.
std::span<const double> CurvatureWeights(int w);

class PeakAnalysisEngine {
 public:
  static constexpr int kMaxWindows = 1024;
  static constexpr int kMaxCandidates = 256;
  static constexpr int kHistogramBins = 2048;
  static constexpr int kMaxTablePeaks = 1023;
  static constexpr int kMaxQuickPeaks = 63;
  static constexpr int kMaxGroupPeaks = 16;
  static constexpr int kMaxGroupChannels = 1024;
  // Channels beside a region whose mean sets an end of the straight baseline of a refit without
  // background (the lower of that mean and the edge channel's count).
  static constexpr int kBaselineSideChannels = 8;

  struct SearchWindow {
    int32_t start = 0;
    int32_t end = 0;
  };
  struct PeakCandidate {
    int32_t position = 0;  // significance index
    double significance = 0.0;
    int32_t state = 0;     // 0 open, 1 accepted, -1 suppressed
    double refined = 0.0;  // centroid, channels
    int32_t multiplet = 0;
  };

  // counts[0 .. channels) are read; `fwhm` is read at every use, so a caller may change it between
  // analyses.  No peak is kept at or below `lowestChannel`.
  PeakAnalysisEngine(int lowestChannel, FitOptions options, std::span<const double> counts, const FwhmModel& fwhm,
                     std::span<FitPeak> peaks, std::span<FitRegion> regions, int channels);

  // Searches (searchMode -1 puts a placeholder peak first, 1 one last), and unless searchOnly fits;
  // returns the peaks in the table.  quick: one search window, at most 63 peaks, one fit group.
  int Analyse(int searchMode, bool quick, bool shapeTests, double position, bool select, PeakGroupQuery& query,
              bool searchOnly);

  // Helpers shared by every step.
  double FwhmAt(double x) const;
  int WindowWidth(double x, double k) const;
  int LastWindowStart(int last, double k) const;
  double Fc(double x) const { return FwhmAt(x + 0.5 * WindowWidth(x, 1.5)); }
  void ClearResults();

  // Curvature significance.
  void BinByThree();
  void ComputeCurvatureSignificance(double* output, int first, int last, double k, double scale);
  static double CurvatureNoise(double mean, int w, double scale);

  // Peak search.
  void BuildSearchWindows(int first, int last);
  void AddMissedWindows(int first, int last);
  int SearchPeaks(int mode, int first, int last, double k, bool quick);
  // X(j, level): where the significance crosses `level` between j and j + 1 (j itself when the two
  // values are equal).  Vertex(i): the extreme of the parabola through i - 1, i, i + 1 (the value
  // at i when the three lie on a line).
  double Crossing(int j, double level) const;
  double Vertex(int i) const;
  QuadraticWeightRow FitQuadratic(int firstChannel, int row, int count) const;
  static double ExpectedExcessWidth(double x, double fwhm);
  static double ExpectedLobeWidth(double depth, double fwhm);

  // Peak fitting.
  int FitPeaks(int first, int last, bool quick, PeakGroupQuery& query);
  static double PeakSpread(const FitPeak& peak);

  // For callers and tests.
  int PeakCount() const { return peakCount_; }
  int WindowCount() const { return windowCount_; }
  const SearchWindow& Window(int i) const { return windows_[i]; }
  int LastSignificanceChannel() const { return lastSignificance_; }
  void SetBinnedMode(bool on) { binned_ = on; }
  // A continuum smooth on the scale of a peak: under a lone peak whose curvature bands no
  // neighbour reaches, a curvature of one standard deviation is held (else three), and the curvature
  // significance leaves out the continuum's own upward bend.
  void SetSmoothContinuum(bool on) { smoothContinuum_ = on; }
  // No channel below `channel` is read for the continuum curvature under a fit group.
  void SetCurvatureFloor(int channel) { curvatureFloor_ = channel; }
  // The held continuum terms match the continuum's curvature at the region's middle (its Taylor
  // terms there) instead of following it over the whole region.
  void SetMiddleCurvature(bool on) { middleCurvature_ = on; }

 private:
  double Sig(int i) const;
  double Source(int i) const;
  double Count(int i) const;
  double BaselineEnd(int edge, int outward) const;
  // The held terms of the continuum beside fit group g of `count` peaks over lo .. top (in channels
  // from lo), the table holding `tablePeaks` peaks; zero where no curvature is measured.
  struct ContinuumBend {
    double c2 = 0.0, c3 = 0.0;
  };
  ContinuumBend ContinuumCurvature(int lo, int top, int g, int count, int tablePeaks) const;
  // The held square and cube terms over lo .. top of the continuum exp(a + b v + q v^2), v from
  // the region's middle.
  ContinuumBend HeldCubic(double a, double b, double q, int lo, int top) const;
  // The source of a significance pass and its logarithm (0 under 10 counts), for the continuum.
  void TakeContinuumSource();
  // The curvature filter's response at p (width w) to the smooth continuum beside it.
  double ContinuumFilterResponse(int p, int w, std::span<const double> weights) const;
  bool AddCandidate(int position, double significance, int multiplet);
  void AnalyseRegion(int cur, double rise, double fall, int p, double pm, double excess, double expected);
  void FinishWindow(double k, bool quick, bool& full);
  void WriteTableEntry(double centroid, int flag);
  void RemoveTablePeaks(int index, int count, int& npk);
  void MarkGroupEnd(int peak, int npk);
  double LastPeakReach() const;

  double histogram_[kHistogramBins] = {};
  SearchWindow windows_[kMaxWindows];
  int windowCount_ = 0;
  PeakCandidate candidates_[kMaxCandidates];
  int candidateCount_ = 0;
  std::span<FitPeak> table_;
  std::span<FitRegion> regions_;
  FitPeak working_[MultiGaussianFitter::kMaxPeaks + 1];
  MultiGaussianFitter fitter_;
  FitOptions options_;
  FitOptions preFit_;
  std::span<const double> counts_;
  const FwhmModel& fwhm_;
  int lowest_ = 0;
  int channels_ = 0;
  int peakCount_ = 0;
  int lastSignificance_ = 0;
  bool binned_ = false;
  bool smoothContinuum_ = false;
  int curvatureFloor_ = 0;
  bool middleCurvature_ = false;
  std::vector<double> continuumSource_;
  std::vector<double> continuumLog_;
  bool foundInWindow_ = false;
  bool shapeTests_ = false;
  // Carried through one search: the pending right-lobe candidate and the outer edge it remembers.
  bool rightLobePending_ = false;
  double outerEdge_ = 0.0;
  int binnedBase_ = 0;
  int searchFirst_ = 1;
};
