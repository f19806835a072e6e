// One engine search and fit of a whole spectrum (the driver's mode 2) on the noisy HPGe-8192 and
// NaI-1024 spectra, with channels as items.  The counter "peaks" is the engine's peak count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchRate.h"
#include "peaks/PeakAnalysis.h"
#include "support/SyntheticSpectrum.h"

namespace {

// FWHM curves in channels close to the spectra's own widths.
void RunSearch(benchmark::State& state, synth::NamedSpectrum which, double c0, double c1) {
  const std::vector<double> counts = synth::MakeNamedSpectrum(which).Noisy();
  std::vector<double> params(601, 0.0);
  params[0] = static_cast<double>(counts.size());
  params[1] = 10;
  params[10] = c0;
  params[11] = c1;
  std::vector<std::string> labels(1);
  std::vector<double> summary(601, 0.0);
  std::vector<SearchPeak> peaks(601);
  std::vector<SearchRegion> regions(900);
  int status = 0;
  for (auto _ : state) {
    status = RunPeakAnalysis(2, params, counts, labels, summary, peaks, regions);
    benchmark::DoNotOptimize(status);
  }
  SetRate(state, "channels", state.iterations() * static_cast<int64_t>(counts.size()));
  state.counters["peaks"] = summary[0];
  state.counters["status"] = status;
  if (status != 0 || summary[0] < 1) state.SkipWithError("the search found no peak");
}

void BM_SearchHpge8192(benchmark::State& state) { RunSearch(state, synth::NamedSpectrum::HPGe8192, 2.0, 0.055); }
void BM_SearchNai1024(benchmark::State& state) { RunSearch(state, synth::NamedSpectrum::NaI1024, 0.0, 1.15); }

}  // namespace

BENCHMARK(BM_SearchHpge8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNai1024)->Unit(benchmark::kMillisecond);
