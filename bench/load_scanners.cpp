// Cost of the readers' shared helpers at the sizes portal files bring: re-binning a detector of
// 16,384 channels onto a sum of another scale, and walking a 5 MB XML file with the two scanners.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/RebinnedSum.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Files.h"
#include "platform/Random.h"

namespace {

void StageLinear(double* coeffs, double offset, double gain, double x2) {
  std::fill(coeffs, coeffs + 5, 0.0);
  coeffs[2] = x2;
  coeffs[3] = gain;
  coeffs[4] = offset;
}

void BM_AddRebinnedSpectrum16384(benchmark::State& state) {
  RebinStage& stage = g_RebinStage;
  stage.source_channels = 16384;
  stage.sum_channels = 16384;
  StageLinear(stage.source_coeffs, 1.3, 0.183, 2e-7);
  StageLinear(stage.sum_coeffs, 0.0, 0.18, 0.0);
  double sourceTotal = 0;
  for (int j = 0; j < 16384; ++j) sourceTotal += stage.source_counts[j] = (j % 5 == 0) ? 1.0 : 40.0 + j % 17;
  // Once from an empty sum: the counts land in it, less those above the sum's top energy.
  std::fill(stage.sum_counts, stage.sum_counts + 16384, 0.0);
  platform::WinSrand(1);
  g_SpectrumReader.AddRebinnedSpectrum();
  const double summed = std::accumulate(stage.sum_counts, stage.sum_counts + 16384, 0.0);
  if (!(summed > 0.9 * sourceTotal && summed < 1.001 * sourceTotal)) {
    state.SkipWithError("the counts did not land in the sum");
    return;
  }
  for (auto _ : state) {
    platform::WinSrand(1);
    g_SpectrumReader.AddRebinnedSpectrum();
    benchmark::DoNotOptimize(stage.sum_counts[100]);
  }
  SetRate(state, "channels", state.iterations() * 16384);
}
BENCHMARK(BM_AddRebinnedSpectrum16384)->Unit(benchmark::kMillisecond);

// A 5 MB N42-like file of many spectra, written once and removed when the program ends.
const BenchFile& SyntheticXmlFile() {
  static const BenchFile file("synthetic.n42", [] {
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData>\r\n";
    std::string channels;
    for (int c = 0; c < 1024; ++c) channels += std::to_string(c % 97) + " ";
    for (int r = 0; bytes.size() < 5u * 1024 * 1024; ++r) {
      bytes += "<Measurement UUID=\"" + std::to_string(r) + "\">\r\n<Spectrum ID=\"Gamma" +
               std::to_string(r) + "\">\r\n<LiveTime>PT1.000S</LiveTime>\r\n<ChannelData>" + channels +
               "</ChannelData>\r\n</Spectrum>\r\n"
               "</Measurement>\r\n";
    }
    return bytes + "</N42InstrumentData>\r\n";
  }());
  return file;
}

void BM_XmlScannersOver5MB(benchmark::State& state) {
  const std::string& path = SyntheticXmlFile().path;
  if (SyntheticXmlFile().bytes == 0) {
    state.SkipWithError("cannot write the synthetic file");
    return;
  }
  int64_t bytes = 0;
  int tags = 0;
  for (auto _ : state) {
    platform::File file;
    file.Open(path, "rb");
    MarkXmlWindowUsedUp();
    tags = 0;
    for (int call = 0;; ++call) {
      const std::string got =
          call % 2 == 0 ? g_SpectrumReader.ReadXmlTag(file) : g_SpectrumReader.ReadXmlText(file);
      if (got == kXmlEndOfFile) break;
      tags += call % 2 == 0;
    }
    benchmark::DoNotOptimize(tags);
    bytes += file.Size();
  }
  // The file holds more than a thousand measurements of eight tags each.
  if (tags < 1000 * 5) state.SkipWithError("the scanners did not walk the file's tags");
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_XmlScannersOver5MB)->Unit(benchmark::kMillisecond);

}  // namespace
