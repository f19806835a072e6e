// The N42 2006 reader on a file of 2,000 measurements, each one 1,024-channel spectrum with
// counts up to 99,999, its times and its calibration (about 11 MB, written once into a private
// temporary folder): (a) what the loader asks for a file (detection, header, record scan and the
// read of record 1), (b) stepping through every record with READER_READ.  The rate is bytes of
// the file per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "BenchRecords.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kChannels = 1024;

std::string N42Text() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n";
  text += "<InstrumentInformation><Manufacturer>Acme</Manufacturer><InstrumentModel>Gamma 100</InstrumentModel>"
          "</InstrumentInformation>\n";
  unsigned state = 12345;
  for (int r = 0; r < kRecords; ++r) {
    text += "<Measurement>\n<Spectrum>\n<StartTime>2024-01-02T03:04:05Z</StartTime>\n"
            "<RealTime>PT60.5S</RealTime>\n<LiveTime>PT59.25S</LiveTime>\n"
            "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">"
            "<Coefficients>-1.25 2.95 0.00012</Coefficients></Equation></Calibration>\n<ChannelData>\n";
    AppendCountLines(text, kChannels, state);
    text += "</ChannelData>\n</Spectrum>\n</Measurement>\n";
  }
  text += "</N42InstrumentData>\n";
  return text;
}

const BenchFile& File() {
  static const BenchFile file("many.n42", N42Text());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0, const std::string& device = "") {
  return g_SpectrumReader.ReadN42v2006(ReaderRequest{mode, record, File().path, position, device});
}

void BM_N42OpenFile(benchmark::State& state) {
  if (File().bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  for (auto _ : state) {
    Call(READER_DETECT);
    Call(READER_INFO);
    const std::string device = g_ReadDevicePath;
    if (Call(READER_OPEN, 0, 0, device) != kRecords) {
      state.SkipWithError("the file did not open as 2,000 records");
      return;
    }
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1), device));
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_N42OpenFile)->Unit(benchmark::kMillisecond);

void BM_N42StepThroughRecords(benchmark::State& state) {
  if (File().bytes == 0 || Call(READER_OPEN) != kRecords) {
    state.SkipWithError("the file did not open as 2,000 records");
    return;
  }
  StepThroughRecords(state, File().bytes, kRecords, kChannels,
                     [](int r, int64_t position) { return Call(READER_READ, r, position); });
  // Every record read is the whole parse, which for N42 2006 runs at about 60 MB/s elsewhere.
  SetFileRateGoal(state, File().bytes, 60);
}
BENCHMARK(BM_N42StepThroughRecords)->Unit(benchmark::kMillisecond);

}  // namespace
