// Cost of the least-squares fits at their capacities (they must allocate nothing per call).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/NumericHelpers.h"

// Both benchmarks make points from known coefficients and fit them once before the clock starts.
// Unless those coefficients come back within tight limits the run is skipped with an error, so a
// wrong fit reports no time. The timed loop then repeats the same fit on the same points.
static void BM_FitPolynomial9000(benchmark::State& state) {
  const int n = 9000;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = i;
    y[i] = 1.5 + 0.3 * i + 1e-6 * i * i;
  }
  const unsigned char enable[5] = {1, 1, 1, 0, 0};
  double fitted[5] = {0, 0, 0, 0, 0};
  if (!FitPolynomial(x.data(), y.data(), enable, fitted, n, 3) || std::abs(fitted[0] - 1.5) > 1e-6 ||
      std::abs(fitted[1] - 0.3) > 1e-9 || std::abs(fitted[2] - 1e-6) > 1e-12) {
    state.SkipWithError("the fit did not give back the polynomial");
    return;
  }
  for (auto _ : state) {
    // Zeroed for each run, so no fit is handed the result of the one before.
    double coef[5] = {0, 0, 0, 0, 0};
    benchmark::DoNotOptimize(FitPolynomial(x.data(), y.data(), enable, coef, n, 3));
    benchmark::DoNotOptimize(coef);
  }
}
BENCHMARK(BM_FitPolynomial9000);

static void BM_FitHalfPowerSeries550(benchmark::State& state) {
  const int n = 550;
  std::vector<double> x(n), y(n), w(n, 1.0);
  for (int i = 0; i < n; ++i) {
    x[i] = 10.0 + i * 5;
    y[i] = 0.8 + 0.05 * std::sqrt(x[i]);
  }
  const unsigned char enable[5] = {1, 1, 1, 0, 0};
  double fitted[5] = {0, 0, 0, 0, 0};
  // The points hold only a constant and a square-root term, for x from 10 to 10 + 549 * 5 = 2755,
  // so the third enabled coefficient must come back near zero.
  if (!FitHalfPowerSeries(x.data(), y.data(), w.data(), enable, fitted, n, 3) || std::abs(fitted[0] - 0.8) > 1e-6 ||
      std::abs(fitted[1] - 0.05) > 1e-7 || std::abs(fitted[2]) > 1e-8) {
    state.SkipWithError("the fit did not give back the series");
    return;
  }
  for (auto _ : state) {
    double coef[5] = {0, 0, 0, 0, 0};
    benchmark::DoNotOptimize(FitHalfPowerSeries(x.data(), y.data(), w.data(), enable, coef, n, 3));
    benchmark::DoNotOptimize(coef);
  }
}
BENCHMARK(BM_FitHalfPowerSeries550);
