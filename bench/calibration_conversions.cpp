// Channel <-> energy conversions over a 16384-channel spectrum, in the three calibration forms:
// a quadratic polynomial, a quartic polynomial (bucket-cached inverse, at screen precision and at
// 1/100 channel) and a per-channel energy table.  Each iteration converts every channel (or, for
// the inverse, one energy per channel); the rate is conversions per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchRate.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"

namespace {

constexpr int kChannels = 16384;

enum class Form { kQuadratic, kQuartic, kTable };

void Install(Form form) {
  g_PrimaryChannelCount = kChannels;
  EnergyCalibration& c = g_PrimaryCalibration;
  c.pairs.on = 0;
  c.table.count = 0;
  switch (form) {
    case Form::kQuadratic:
      c.SetPolynomial(CalibrationPolynomial{-2.0, 0.18, 2e-7, 0.0, 0.0});
      break;
    case Form::kQuartic:
      c.SetPolynomial(CalibrationPolynomial{-2.0, 0.18, 2e-7, 1e-12, -2e-17});
      break;
    case Form::kTable:
      c.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
      c.table.count = kChannels;
      c.table.boundary = 0;
      for (int k = 0; k < kChannels; ++k) c.table[k] = static_cast<float>(-2.0 + 0.18 * k + 2e-7 * k * k);
      break;
  }
  g_PlotScales.xScale = 800.0 / 3000.0;  // an 800-pixel plot showing 3000 keV
}

void ChannelToEnergyAll(benchmark::State& state, Form form) {
  Install(form);
  const double low = ChannelToEnergy(100.25), high = ChannelToEnergy(8000.25);
  if (!std::isfinite(low) || !std::isfinite(high) || !(low < high)) {
    state.SkipWithError("the energies do not rise with the channel");
    return;
  }
  for (auto _ : state) {
    for (int ch = 0; ch < kChannels; ++ch) benchmark::DoNotOptimize(ChannelToEnergy(ch + 0.25));
  }
  SetRate(state, "channels", state.iterations() * kChannels);
}

void EnergyToChannelAll(benchmark::State& state, Form form, int precise) {
  Install(form);
  std::vector<double> energies;
  for (int ch = 0; ch < kChannels; ++ch) energies.push_back(ChannelToEnergy(ch + 0.25));
  g_PreciseInverseLines = precise;
  // The inverse gives the channel back, within a channel (the screen's precision is coarser than
  // the precise one's).
  for (int ch : {100, 8000, kChannels - 100}) {
    if (!(std::abs(EnergyToChannel(energies[ch]) - (ch + 0.25)) < 1.0)) {
      g_PreciseInverseLines = 0;
      state.SkipWithError("the inverse did not give the channel back");
      return;
    }
  }
  for (auto _ : state) {
    for (double e : energies) benchmark::DoNotOptimize(EnergyToChannel(e));
  }
  g_PreciseInverseLines = 0;
  SetRate(state, "channels", state.iterations() * kChannels);
}

BENCHMARK_CAPTURE(ChannelToEnergyAll, quadratic, Form::kQuadratic);
BENCHMARK_CAPTURE(ChannelToEnergyAll, quartic, Form::kQuartic);
BENCHMARK_CAPTURE(ChannelToEnergyAll, table, Form::kTable);
BENCHMARK_CAPTURE(EnergyToChannelAll, quadratic, Form::kQuadratic, 0);
BENCHMARK_CAPTURE(EnergyToChannelAll, quartic_screen, Form::kQuartic, 0);
BENCHMARK_CAPTURE(EnergyToChannelAll, quartic_precise, Form::kQuartic, 1);
BENCHMARK_CAPTURE(EnergyToChannelAll, table, Form::kTable, 0)->Unit(benchmark::kMillisecond);

}  // namespace
