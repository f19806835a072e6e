// Fits up to 64 peaks on a polynomial background over up to 1024 channels by iterated linear
// least squares with step limits.  Each peak is a gaussian, optionally with an exponential tail
// on its low side that joins it with equal value and slope; all peaks share one width increment
// and one tail increment; a smooth step under each peak may join the background.
//
// The fitter works in place on the caller's peak table and region record.  The linear algebra is
// done by a LeastSquaresWorkspace (g_FitWorkspace unless another is given), so one fit runs at a
// time and nothing is allocated during a fit.
#pragma once

#include <cstdint>
#include <span>

#include "peaks/FitRecords.h"
#include "peaks/LeastSquaresWorkspace.h"

struct FitOptions {
  uint8_t fitPositions = 1;
  uint8_t fitHeights = 1;
  uint8_t fitCommonWidth = 1;
  uint8_t fitTails = 0;
  int32_t backgroundTerms = -1;  // -1 automatic, 0 none (the region's cubic is held), 1 .. 4
  uint8_t fitStep = 0;
  double significanceScale = 1.0;  // read by the engine, not the fitter
  uint8_t spareFlag = 1;
  uint8_t outsideFlag = 0;  // a centroid may lie up to one FWHM outside the stretch
  int32_t spareLast = 0;
};

// Results of MultiGaussianFitter::Fit.
enum FitStatus : int {
  kFitConverged = 0,
  kFitSingular = 1,          // normal matrix singular (or not finite) with the tails already off
  kFitNoConvergence = 2,     // iteration limit reached with the tails already off
  kFitTooManyPeaks = 3,      // more than 64 peaks or more parameters than the workspace holds; nothing done
  kFitTooFewChannels = 4,    // fewer channels than free parameters + 3; start values only
  kFitConvergedNoTails = 5,  // converged after the tails were dropped
  kFitTooManyChannels = 6,   // more than 1024 channels; nothing done
  kFitImplausiblePeak = 7,   // a peak failed a plausibility test; its flag tells which
  kFitBackgroundWidened = 8, // background below half the reference while peak 0 widened past 1/0.7
  kFitBackgroundTail = 9,    // background below half the reference while peak 0's tail fell below 0.2
};

// Per-peak plausibility flags written by the fitter.
enum FitPeakFlag : int {
  kPeakTooClose = 1,
  kPeakDrifted = 2,
  kPeakWidthOutOfRange = 3,
  kPeakOutside = 4,
  kPeakTooWeak = 5,
};

struct FitStepLimits {
  double commonWidth = 0.5;
  double tail = 0.25;
  double position = 0.25;
  double height = 0.5;
};

class MultiGaussianFitter {
 public:
  static constexpr int kMaxPeaks = 64;
  static constexpr int kMaxChannels = 1024;

  explicit MultiGaussianFitter(LeastSquaresWorkspace& workspace = g_FitWorkspace);

  // Fits peaks[0 .. peakCount) and the region's background to counts[0 .. channelCount).  With
  // startValuesGiven false the start values of peak 0 and the background are estimated from the
  // counts.  iterationLimit -1 is automatic, 0 returns the start values unfitted.  Returns a
  // FitStatus.  Spans shorter than the counts they must hold, a peak or channel count below 1, or
  // background terms outside -1 .. 4 are refused (status 3 or 6) before anything is touched.
  int Fit(double thresholdChannel, bool startSearch, bool userRegion, int peakCount, int channelCount,
          std::span<const double> counts, bool startValuesGiven, std::span<FitPeak> peaks, FitRegion& region,
          FitOptions options, int iterationLimit);

  // Half-width of the channels a gaussian is computed over: twice the distance at which it falls
  // to one count, or 0.6 sqrt(ln 2) FWHM for a peak of 2 counts or less.
  static double PeakWindowHalfWidth(const FitPeak& peak);
  // Length below the centroid over which a tailed peak is computed (the tail falls to one count).
  static double TailWindowLength(const FitPeak& peak);

  // What the last fit used (for callers and tests).
  int IterationLimit() const { return iterationLimit_; }
  int Iterations() const { return iterations_; }
  int FreeParameters() const { return freeParameters_; }
  const FitStepLimits& StepLimits() const { return limits_; }

 private:
  void EstimateStartValues(double thresholdChannel);
  // Sets the parameter order: background terms, step, common width, common tail, then each
  // peak's position and height.
  void AssignParameters();
  int PositionIndex(int peak) const { return options_.fitPositions ? firstPeakParameter_ + peak * perPeak_ : -1; }
  int HeightIndex(int peak) const { return options_.fitHeights ? firstPeakParameter_ + peak * perPeak_ + perPeak_ - 1 : -1; }
  void BuildColumns();
  bool SolveStep();
  // Returns the reason (0 none, 1 to 7) and sets converged.
  int UpdateParameters(bool& converged);
  int CheckPlausibility();
  double BackgroundAt(double u) const;
  double CountAt(int channel) const;
  bool TablesFinite() const;

  LeastSquaresWorkspace& ws_;
  FitStepLimits limits_;
  bool outside_ = false;
  int iterations_ = 0;
  int iterationLimit_ = 0;
  int channels_ = 0;
  int peakCount_ = 0;
  int freeParameters_ = 0;
  int widthIndex_ = -1, tailIndex_ = -1, stepIndex_ = -1;
  int firstPeakParameter_ = 0, perPeak_ = 0;
  std::span<const double> counts_;
  std::span<FitPeak> peaks_;
  FitRegion* region_ = nullptr;
  bool startValuesGiven_ = false;
  bool startSearch_ = false;
  int status_ = 0;
  FitOptions options_;
  int background_ = 0;
  bool linearOnly_ = false;
  bool userRegion_ = false;
  bool tails_ = false;
  bool step_ = false;
};
