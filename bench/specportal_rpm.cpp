// A SAIC portal run of 36,000 samples (eight gamma detectors of nine windows each, four neutron
// detectors), written once before any clock starts: the open that finds the detectors and fills
// the series (bytes of the file per second), and the record reads (records per second, items):
// every record of the run in turn, and a hundred records spread over it.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "BenchRecords.h"
#include "load/SpectrumReader.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kSamples = 36000;
constexpr int kGammaDetectors = 8;
constexpr int kWindows = 9;
constexpr int kNeutronDetectors = 4;

// Counts of one detector's window over the run: small numbers, as 0.1 s samples have.
void AppendSampleCounts(std::string& text, int spread, unsigned& state) {
  for (int s = 0; s < kSamples; ++s) {
    state = state * 1103515245u + 12345u;
    if (s > 0) text += ' ';
    text += std::to_string((state >> 8) % static_cast<unsigned>(spread));
  }
}

std::string RunText() {
  std::string text = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"http://physics.nist.gov/N42/2006/N42\">\n"
                     "<Measurement UUID=\"ab12\">\n<InstrumentInformation><InstrumentType>PortalMonitor</InstrumentType>"
                     "<Manufacturer>Maker</Manufacturer><InstrumentModel>RPM8</InstrumentModel>"
                     "<InstrumentID>SAIC RPM 8</InstrumentID></InstrumentInformation>\n<DetectorData>\n"
                     "<StartTime>2011-03-04T05:06:07Z</StartTime>\n<Speed>3.456</Speed>\n<Occupied>";
  for (int s = 0; s < kSamples; ++s) text += (s > 0 ? " " : "") + std::string(s % 100 < 30 ? "1" : "0");
  text += "</Occupied>\n";
  unsigned state = 11;
  for (int d = 0; d < kGammaDetectors; ++d) {
    const std::string name = std::string("Gamma") + static_cast<char>('A' + d / 4) + std::to_string(d % 4 + 1);
    for (int w = 1; w <= kWindows; ++w) {
      text += "<DetectorMeasurement Detector=\"" + name + ", Window " + std::to_string(w) +
              "\">\n<GrossCountMeasurement><GrossCounts>";
      AppendSampleCounts(text, 60, state);
      text += "</GrossCounts><BackgroundCounts>" + std::to_string(100 + 7 * w) +
              "</BackgroundCounts></GrossCountMeasurement>\n</DetectorMeasurement>\n";
    }
  }
  for (int d = 0; d < kNeutronDetectors; ++d) {
    text += "<DetectorMeasurement Detector=\"Neutron" + std::to_string(d + 1) + "\">\n<GrossCountMeasurement><GrossCounts>";
    AppendSampleCounts(text, 3, state);
    text += "</GrossCounts><BackgroundCounts>2</BackgroundCounts></GrossCountMeasurement>\n</DetectorMeasurement>\n";
  }
  return text + "</DetectorData>\n</Measurement>\n</N42InstrumentData>\n";
}

const BenchFile& File() {
  static const BenchFile file("rpm.n42", RunText());
  return file;
}

int Call(int mode, int record = 0) {
  return g_SpectrumReader.ReadN42PortalRpm(ShortReaderRequest{mode, record, File().path, 0});
}

// Claims the file and selects its run; the record count of the open, 0 when it fails.
int OpenRun() {
  g_QuietLoad = 1;
  if (File().bytes == 0 || Call(READER_DETECT) != 1) return 0;
  g_SelectedRun = 1;
  Call(READER_INFO);
  return Call(READER_OPEN);
}

void BM_RpmOpen(benchmark::State& state) {
  if (OpenRun() <= 0) state.SkipWithError("the run did not open");
  for (auto _ : state) {
    if (Call(READER_OPEN) <= 0) state.SkipWithError("the run did not open");
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_RpmOpen)->Unit(benchmark::kMillisecond);

void BM_RpmStepThroughRun(benchmark::State& state) {
  const int n = OpenRun();
  if (n <= 0) state.SkipWithError("the run did not open");
  StepThroughRecords(state, File().bytes, n, kWindows, [](int r, int64_t) { return Call(READER_READ, r); });
  SetRate(state, "records", state.iterations() * n);
}
BENCHMARK(BM_RpmStepThroughRun)->Unit(benchmark::kMillisecond);

// A hundred records from the start of the run to its end: the cost of a read wherever it falls.
void BM_RpmReadSpreadRecords(benchmark::State& state) {
  const int n = OpenRun();
  if (n <= 0) state.SkipWithError("the run did not open");
  constexpr int kReads = 100;
  for (auto _ : state) {
    for (int k = 0; k < kReads; ++k) benchmark::DoNotOptimize(Call(READER_READ, 1 + static_cast<int>(int64_t{k} * (n - 1) / (kReads - 1))));
    if (g_ReadChannelCount != kWindows) {
      state.SkipWithError("a record did not read with its channels");
      return;
    }
  }
  SetRate(state, "reads", state.iterations() * kReads);
}
BENCHMARK(BM_RpmReadSpreadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
