// The ICD2 HPRDS reader on a file of 2,000 measurements, each a 1,024-channel gamma spectrum with
// counts up to 99,999, its times and calibration, and a one-channel neutron spectrum (about 12 MB,
// written once into a private temporary folder): (a) what the loader asks for a file (detection,
// header, record scan and the read of record 1), (b) stepping through every record.  The rate is
// bytes of the file per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRecords.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kChannels = 1024;

std::string HprdsText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n<Measurement>\n<InstrumentInformation>"
      "<ThisDataFormat>ICD2/HPRDS</ThisDataFormat><Manufacturer>Acme</Manufacturer></InstrumentInformation>\n"
      "</Measurement>\n";
  unsigned state = 12345;
  for (int r = 0; r < kRecords; ++r) {
    text += "<Measurement>\n<Spectrum Detector=\"Gamma\">\n<StartTime>2024-01-02T03:04:05Z</StartTime>\n"
            "<RealTime>PT60.5S</RealTime>\n<LiveTime>PT59.25S</LiveTime>\n"
            "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">"
            "<Coefficients>-1.25 2.95 0.00012</Coefficients></Equation></Calibration>\n<ChannelData>\n";
    AppendCountLines(text, kChannels, state);
    text += "</ChannelData>\n</Spectrum>\n<Spectrum Detector=\"Neutron\">\n<ChannelData>12</ChannelData>\n"
            "</Spectrum>\n</Measurement>\n";
  }
  return text + "</N42InstrumentData>\n";
}

const BenchFile& File() {
  static const BenchFile file("many.n42", HprdsText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadN42Icd2Hprds(ShortReaderRequest{mode, record, File().path, position});
}

void BM_HprdsOpenFile(benchmark::State& state) {
  if (File().bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  for (auto _ : state) {
    if (Call(READER_DETECT) != 1) {
      state.SkipWithError("the file was not claimed");
      return;
    }
    Call(READER_INFO);
    if (Call(READER_OPEN) != kRecords) {
      state.SkipWithError("the file did not open as 2,000 records");
      return;
    }
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1)));
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_HprdsOpenFile)->Unit(benchmark::kMillisecond);

void BM_HprdsStepThroughRecords(benchmark::State& state) {
  if (File().bytes == 0 || Call(READER_DETECT) != 1 || (Call(READER_INFO), Call(READER_OPEN)) != kRecords) {
    state.SkipWithError("the file did not open as 2,000 records");
    return;
  }
  StepThroughRecords(state, File().bytes, kRecords, kChannels,
                     [](int r, int64_t position) { return Call(READER_READ, r, position); });
}
BENCHMARK(BM_HprdsStepThroughRecords)->Unit(benchmark::kMillisecond);

}  // namespace
