// A WFS measurement file of 1,000 samples of 1,024 channels with one neutron value each, written
// once: stepping through its samples as record navigation does (each step takes the whole file
// in and searches it), in records per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/ReadResult.h"
#include "readers/portal/WfsXml.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kSamples = 1000;
constexpr int kChannels = 1024;

std::string WfsText() {
  std::string text = "<wfs version=\"1\">\r\n<StartTime>2012-05-17T10:20:30.000Z</StartTime>\r\n";
  text += "<SampleRealTime>PT0.5S</SampleRealTime>\r\n<DetectorMeasurement DetectorType=\"Neutron\">\r\n<GrossCounts>";
  for (int s = 0; s < kSamples; ++s) text += std::to_string(s % 9) + " ";
  text += "</GrossCounts>\r\n</DetectorMeasurement>\r\n";
  unsigned state = 3;
  for (int s = 0; s < kSamples; ++s) {
    text += "<SpectrumMeasurement>";
    for (int c = 0; c < kChannels; ++c) {
      state = state * 1103515245u + 12345u;
      text += std::to_string((state >> 8) % 300) + " ";
    }
    text += "</SpectrumMeasurement>\r\n";
  }
  return text + "</wfs>\r\n";
}

const BenchFile& File() {
  static const BenchFile file("portal.xml", WfsText());
  return file;
}

void BM_WfsSteps(benchmark::State& state) {
  g_QuietLoad = 1;
  CopyBounded(g_CurrentFilePath, File().path);
  if (ReadWfsXml(File().path, 0) != 0 || g_RecordCount != kSamples) state.SkipWithError("the file did not open");
  int r = 0;
  for (auto _ : state) {
    r = r % kSamples + 1;
    if (ReadWfsXml("One_Only", r) != 0) state.SkipWithError("a sample failed");
  }
  SetRate(state, "samples", state.iterations());
}
BENCHMARK(BM_WfsSteps);

}  // namespace
