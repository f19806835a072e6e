#include "support/PoissonSampler.h"

#include <cmath>

namespace synth {

namespace {

constexpr double kInversionLimit = 30.0;

// Walks the cumulative distribution from 0.  The terms shrink fast past the mean, so the walk
// ends; the cap only guards against a uniform that rounding leaves above the whole sum.
std::int64_t DrawByInversion(std::mt19937_64& engine, double mean) {
  const double u = OpenUniform(engine);
  double term = std::exp(-mean);
  double sum = term;
  std::int64_t k = 0;
  while (u > sum && k < 1000) {
    ++k;
    term *= mean / static_cast<double>(k);
    sum += term;
  }
  return k;
}

// Transformed rejection: a draw from a hat built on a transformed uniform, accepted at once
// inside a squeeze region and otherwise by comparison with the exact log-probability.
std::int64_t DrawByRejection(std::mt19937_64& engine, double mean) {
  const double root = std::sqrt(mean);
  const double logMean = std::log(mean);
  const double b = 0.931 + 2.53 * root;
  const double a = -0.059 + 0.02483 * b;
  const double inverseAlpha = 1.1239 + 1.1328 / (b - 3.4);
  const double squeeze = 0.9277 - 3.6224 / (b - 2.0);
  for (;;) {
    const double u = OpenUniform(engine) - 0.5;
    const double v = OpenUniform(engine);
    const double us = 0.5 - std::fabs(u);
    const double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
    if (us >= 0.07 && v <= squeeze) return static_cast<std::int64_t>(k);
    if (k < 0.0 || (us < 0.013 && v > us)) continue;
    const double lhs = std::log(v * inverseAlpha / (a / (us * us) + b));
    const double rhs = -mean + k * logMean - std::lgamma(k + 1.0);
    if (lhs <= rhs) return static_cast<std::int64_t>(k);
  }
}

}  // namespace

double OpenUniform(std::mt19937_64& engine) {
  const std::uint64_t bits = engine() >> 11;  // 53 bits
  return (static_cast<double>(bits) + 0.5) * 0x1.0p-53;
}

std::int64_t PoissonDraw(std::mt19937_64& engine, double mean) {
  if (!(mean > 0.0) || !std::isfinite(mean)) return 0;
  // Far beyond any spectrum: the spread is below a part in 10^7 and the rejection's integer
  // arithmetic would overflow.
  if (mean > 1e15) return static_cast<std::int64_t>(mean);
  return mean < kInversionLimit ? DrawByInversion(engine, mean) : DrawByRejection(engine, mean);
}

}  // namespace synth
