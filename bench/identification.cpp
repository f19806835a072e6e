// Identification over the whole shipped VT_lib3 and the whole gamma-line table, on the noisy
// HPGe-8192 and NaI-1024 spectra: the finder run the analyses start with (identification mode,
// FWHM hand-over, peak table), then each analysis on the peaks that run left: the library
// matching with its continuum fit and ranking, and the gamma-line table evaluation.  The target
// is a ratio: neither analysis may cost more than the finder run on the same spectrum.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/StartupConfig.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/IdentPreparation.h"
#include "nuclides/LibraryReaders.h"
#include "nuclides/TelvaAnalysis.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/SyntheticSpectrum.h"

namespace {

enum class Stage { Finder, Telva, Merix };

// The library, the spectrum and its detector type in the stores, and one finder run done.
bool Prepare(benchmark::State& state, synth::NamedSpectrum which, int detectorType) {
  ResetAllStores();
  g_DataFolder = std::string(VANTOREL_NUCLIDE_DATA_DIR) + "/";
  if (!ReadLib3Library()) {
    state.SkipWithError("VT_lib3 was not read");
    return false;
  }
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
  const std::vector<double> counts = set.Noisy();
  g_SpectrumLoaded = 1;
  g_StoredCalibrationChoice = 1;
  g_PrimaryChannelCount = static_cast<int>(counts.size());
  for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
  const synth::Calibration& k = set.model.calibration;
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{k.offset, k.gain, k.quadratic, 0.0, 0.0});
  std::snprintf(g_DisplayedFileName, kFilePathSize, "%s", set.fileName.c_str());
  g_DetectorTypeIndex = g_PreviousDetectorType = detectorType;
  g_Lib3DetectorColumn = nuclides::DetectorClassOf(detectorType);
  nuclides::LoadDetectorModel();
  nuclides::BuildAddNuclideList();
  g_GammaLineView = nuclides::PeakGammaLineView();  // as the program's start wires it
  g_Busy = 1;  // no undo steps
  if (!nuclides::PrepareIdentificationPeaks()) {
    state.SkipWithError("the finder found no peak");
    return false;
  }
  return true;
}

void Run(benchmark::State& state, synth::NamedSpectrum which, int detectorType, Stage stage) {
  if (!Prepare(state, which, detectorType)) return;
  for (auto _ : state) {
    switch (stage) {
      case Stage::Finder:
        // The continuum stays valid, so only the finder and the peak table run.
        benchmark::DoNotOptimize(nuclides::PrepareIdentificationPeaks());
        break;
      case Stage::Telva:
        g_IdentContinuum.valid = 0;
        nuclides::EnsureIdentContinuum();
        benchmark::DoNotOptimize(nuclides::MatchLibrary([](const std::string&) {}));
        break;
      case Stage::Merix: benchmark::DoNotOptimize(nuclides::MatchGammaLineTable()); break;
    }
  }
  state.counters["peaks"] = g_IdentPeaks.count;
  state.counters["results"] = g_IdentResults.count;
  if (stage != Stage::Finder && g_IdentResults.count < 1) state.SkipWithError("the analysis named no nuclide");
  ResetAllStores();
}

void BM_IdentFinderHpge8192(benchmark::State& s) { Run(s, synth::NamedSpectrum::HPGe8192, 0, Stage::Finder); }
void BM_IdentTelvaHpge8192(benchmark::State& s) { Run(s, synth::NamedSpectrum::HPGe8192, 0, Stage::Telva); }
void BM_IdentMerixHpge8192(benchmark::State& s) { Run(s, synth::NamedSpectrum::HPGe8192, 0, Stage::Merix); }
void BM_IdentFinderNai1024(benchmark::State& s) { Run(s, synth::NamedSpectrum::NaI1024, 3, Stage::Finder); }
void BM_IdentTelvaNai1024(benchmark::State& s) { Run(s, synth::NamedSpectrum::NaI1024, 3, Stage::Telva); }
void BM_IdentMerixNai1024(benchmark::State& s) { Run(s, synth::NamedSpectrum::NaI1024, 3, Stage::Merix); }

}  // namespace

BENCHMARK(BM_IdentFinderHpge8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentTelvaHpge8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentMerixHpge8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentFinderNai1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentTelvaNai1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentMerixNai1024)->Unit(benchmark::kMillisecond);
