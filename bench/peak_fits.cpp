// Cost of one multi-gaussian fit: 16 peaks over 1024 channels (the engine's largest group) and one
// peak over 41 channels (an ROI).  Each run starts from the same start values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "peaks/MultiGaussianFitter.h"

namespace {

struct Problem {
  std::vector<double> counts;
  std::vector<FitPeak> start;  // n peaks and the terminator
  FitRegion region;
};

// Gaussians of the given centroids on 100 + 0.05 c, each started a little off.
Problem MakeProblem(int channels, const std::vector<double>& centroids, double fwhm) {
  Problem p;
  p.counts.assign(channels, 0.0);
  const double sigma = fwhm / 2.35482;
  for (int c = 0; c < channels; ++c) {
    p.counts[c] = 100.0 + 0.05 * c;
    for (size_t i = 0; i < centroids.size(); ++i) {
      const double d = c - centroids[i];
      p.counts[c] += (1000.0 + 100.0 * i) * std::exp(-d * d / (2.0 * sigma * sigma));
    }
  }
  p.start.resize(centroids.size() + 1);
  for (size_t i = 0; i < centroids.size(); ++i) {
    FitPeak& f = p.start[i];
    f.centroid = f.startCentroid = centroids[i] + 0.4;
    f.height = 0.9 * (1000.0 + 100.0 * i);
    f.fwhm = f.startFwhm = 1.1 * fwhm;
    f.tail = 1.5;
  }
  p.start.back().centroid = kWorkingArrayEnd;
  p.region.c0 = 95.0;
  p.region.c1 = 0.04;
  return p;
}

void RunFits(benchmark::State& state, const Problem& problem) {
  FitOptions options;
  options.backgroundTerms = -1;
  const int n = static_cast<int>(problem.start.size()) - 1;
  const int channels = static_cast<int>(problem.counts.size());
  MultiGaussianFitter fitter;
  std::vector<FitPeak> peaks = problem.start;
  int status = 0;
  for (auto _ : state) {
    std::copy(problem.start.begin(), problem.start.end(), peaks.begin());
    FitRegion region = problem.region;
    status = fitter.Fit(0.0, false, true, n, channels, problem.counts, true, peaks, region, options, -1);
    benchmark::DoNotOptimize(peaks.data());
    benchmark::DoNotOptimize(region);
  }
  state.counters["status"] = status;
  state.counters["iterations"] = fitter.Iterations();
  // Each peak back where the counts put it (each was started 0.4 channel off).
  bool found = status == kFitConverged || status == kFitConvergedNoTails;
  for (int i = 0; i < n; ++i) found = found && std::abs(peaks[i].centroid - (problem.start[i].centroid - 0.4)) < 0.1;
  if (!found) state.SkipWithError("the fit did not converge on the peaks");
}

void BM_Fit16PeaksOver1024Channels(benchmark::State& state) {
  std::vector<double> centroids;
  for (int i = 0; i < 16; ++i) centroids.push_back(40.0 + 60.0 * i);
  static const Problem problem = MakeProblem(1024, centroids, 8.0);
  RunFits(state, problem);
}
BENCHMARK(BM_Fit16PeaksOver1024Channels);

void BM_Fit1PeakOver41Channels(benchmark::State& state) {
  static const Problem problem = MakeProblem(41, {20.3}, 6.0);
  RunFits(state, problem);
}
BENCHMARK(BM_Fit1PeakOver41Channels);

}  // namespace
