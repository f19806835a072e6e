// An MPS Pod file of 2,000 measurements (four gamma detectors of 1,024 channels, two neutron
// detectors), written once: the open that finds the records and fills the series, and the read of
// every record in turn (each detector re-binned onto the record's 1,024 channels).  The open's
// rate is bytes of the file per second, the reads' records per second (items).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "BenchRecords.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

namespace {

// Both benchmarks work on one synthetic file, which PodText builds and File keeps for the whole
// process. Call packs a mode, a record and a position into a request to the shared reader object.
// The read benchmark opens the file once outside its timed loop, takes the record count from that
// open and sets the detector flags before it steps through the records.
constexpr int kMeasurements = 2000;
constexpr int kGammaDetectors = 4;
constexpr int kChannels = 1024;

std::string PodText() {
  std::string text = "<?xml version=\"1.0\"?>\n<n42ns:N42InstrumentData xmlns:n42ns=\"http://physics.nist.gov/N42/2006/N42\">\n";
  // The generator runs on unsigned arithmetic, so overflow simply wraps, and the fixed seed writes
  // the same counts on every run. With a 32-bit unsigned, the first step from 7 gives 3429651764;
  // shifted right by 8 and taken modulo 40, that is a count of 37.
  unsigned state = 7;
  for (int m = 0; m < kMeasurements; ++m) {
    text += "<n42ns:Measurement>\n";
    if (m == 0) {
      text += "<n42ns:InstrumentInformation><n42ns:InstrumentType>SpecPortal</n42ns:InstrumentType>"
              "<n42ns:Manufacturer>SSC Pacific</n42ns:Manufacturer><n42ns:InstrumentModel>MPS Pod</n42ns:InstrumentModel>"
              "</n42ns:InstrumentInformation>\n";
    }
    text += "<n42ns:DetectorData><n42ns:StartTime>2012-01-02T03:04:05Z</n42ns:StartTime>\n";
    for (int d = 0; d < kGammaDetectors; ++d) {
      text += "<n42ns:DetectorMeasurement DetectorType=\"Gamma\" Detector=\"G" + std::to_string(d + 1) + "\">\n";
      // The calibration ID must match one of the Calibration elements written after this
      // measurement's detector data. Only G1 and G3 of the first measurement are marked as
      // background.
      text += "<n42ns:Spectrum CalibrationIDs=\"C" + std::to_string(d + 1) + "\"><n42ns:SourceType>" +
              std::string(m == 0 && d % 2 == 0 ? "Background" : "Item") +
              "</n42ns:SourceType><n42ns:LiveTime>PT1S</n42ns:LiveTime><n42ns:RealTime>PT1S</n42ns:RealTime>\n<n42ns:ChannelData>";
      for (int c = 0; c < kChannels; ++c) {
        state = state * 1103515245u + 12345u;
        text += std::to_string((state >> 8) % 40);
        text += (c % 16 == 15) ? "\n" : " ";
      }
      text += "</n42ns:ChannelData></n42ns:Spectrum>\n</n42ns:DetectorMeasurement>\n";
    }
    for (int d = 0; d < 2; ++d) {
      text += "<n42ns:DetectorMeasurement DetectorType=\"Neutron\" Detector=\"N" + std::to_string(d + 1) +
              "\"><n42ns:CountDoseData><n42ns:GrossCounts>" + std::to_string(m % 13) +
              "</n42ns:GrossCounts><n42ns:BackgroundCounts>4</n42ns:BackgroundCounts></n42ns:CountDoseData>"
              "</n42ns:DetectorMeasurement>\n";
    }
    text += "</n42ns:DetectorData>\n";
    // Each detector gets its own gain, from 2.9 to 3.05 in steps of 0.05, so equal channel numbers
    // mean different energies: channel 1000 lies at 2901.5 for C1 and at 3051.5 for C4.
    for (int d = 0; d < kGammaDetectors; ++d) {
      text += "<n42ns:Calibration Type=\"Energy\" ID=\"C" + std::to_string(d + 1) +
              "\"><n42ns:Equation Model=\"Polynomial\"><n42ns:Coefficients>1.5 " + std::to_string(2.9 + 0.05 * d) +
              " 0</n42ns:Coefficients></n42ns:Equation></n42ns:Calibration>\n";
    }
    text += "</n42ns:Measurement>\n";
  }
  return text + "</n42ns:N42InstrumentData>\n";
}

const BenchFile& File() {
  static const BenchFile file("pod.n42", PodText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadN42MpsPod(ShortReaderRequest{mode, record, File().path, position});
}

void BM_MpsPodOpen(benchmark::State& state) {
  g_QuietLoad = 1;
  // Asking for the size here also builds the file on first use, before the clock starts.
  if (File().bytes == 0) state.SkipWithError("the pod file could not be written");
  for (auto _ : state) {
    if (Call(READER_OPEN) <= 0) state.SkipWithError("the pod file did not open");
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_MpsPodOpen)->Unit(benchmark::kMillisecond);

void BM_MpsPodReadRecords(benchmark::State& state) {
  g_QuietLoad = 1;
  const int n = Call(READER_OPEN);
  if (n <= 0) state.SkipWithError("the pod file did not open");
  for (int d = 1; d <= kGammaDetectors; ++d) g_GammaSumFlags[d] = 1;
  StepThroughRecords(state, File().bytes, n, kChannels, [](int r, int64_t position) { return Call(READER_READ, r, position); });
  // One iteration reads all n records, hence the product.
  SetRate(state, "records", state.iterations() * n);
}
BENCHMARK(BM_MpsPodReadRecords);

}  // namespace
