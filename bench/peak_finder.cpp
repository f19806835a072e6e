// The whole automatic peak search (class, presets, both passes, both filters, the refit and the
// edge peak, then the found-peak list) on the noisy HPGe-8192 and NaI-1024 spectra, with channels
// as items.  The counter "peaks" is the number of search peaks kept.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchRate.h"
#include "peaks/PeakFinder.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/SyntheticSpectrum.h"

namespace {

void RunFinder(benchmark::State& state, synth::NamedSpectrum which) {
  ResetAllStores();
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
  const std::vector<double> counts = set.Noisy();
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = static_cast<int>(counts.size());
  for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
  const synth::Calibration& k = set.model.calibration;
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{k.offset, k.gain, k.quadratic, 0.0, 0.0});
  std::snprintf(g_DisplayedFileName, kFilePathSize, "%s", set.fileName.c_str());
  g_Busy = 1;  // no undo steps
  for (auto _ : state) {
    g_PeakSearchNeeded = 1;
    FindPeaksAuto();
    benchmark::DoNotOptimize(g_SearchPeakCount);
  }
  SetRate(state, "channels", state.iterations() * static_cast<int64_t>(counts.size()));
  state.counters["peaks"] = g_SearchPeakCount;
  if (g_SearchPeakCount < 1) state.SkipWithError("the search found no peak");
  ResetAllStores();
}

void BM_FinderHpge8192(benchmark::State& state) { RunFinder(state, synth::NamedSpectrum::HPGe8192); }
void BM_FinderNai1024(benchmark::State& state) { RunFinder(state, synth::NamedSpectrum::NaI1024); }

}  // namespace

BENCHMARK(BM_FinderHpge8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderNai1024)->Unit(benchmark::kMillisecond);
