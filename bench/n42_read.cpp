// The N42 2006 reader on a file of 2,000 measurements, each one 1,024-channel spectrum with
// counts up to 99,999, its times and its calibration (about 11 MB, written once into a private
// temporary folder): (a) what the loader asks for a file (detection, header, record scan and the
// read of record 1), (b) stepping through every record with READER_READ.  The rate is bytes of
// the file per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kChannels = 1024;

struct BenchFile {
  std::string folder;
  std::string path;
  int64_t bytes = 0;
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    path = folder + "/many.n42";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n";
    text += "<InstrumentInformation><Manufacturer>Acme</Manufacturer><InstrumentModel>Gamma 100</InstrumentModel>"
            "</InstrumentInformation>\n";
    unsigned state = 12345;
    for (int r = 0; r < kRecords; ++r) {
      text += "<Measurement>\n<Spectrum>\n<StartTime>2024-01-02T03:04:05Z</StartTime>\n"
              "<RealTime>PT60.5S</RealTime>\n<LiveTime>PT59.25S</LiveTime>\n"
              "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">"
              "<Coefficients>-1.25 2.95 0.00012</Coefficients></Equation></Calibration>\n<ChannelData>\n";
      for (int c = 0; c < kChannels; ++c) {
        state = state * 1103515245u + 12345u;
        text += std::to_string(10000 + (state >> 8) % 90000);
        text += (c % 16 == 15) ? "\n" : " ";
      }
      text += "</ChannelData>\n</Spectrum>\n</Measurement>\n";
    }
    text += "</N42InstrumentData>\n";
    if (platform::WriteWholeFile(path, text)) bytes = static_cast<int64_t>(text.size());
  }
  ~BenchFile() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

const BenchFile& File() {
  static const BenchFile file;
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
  std::vector<int64_t> positions;
  for (int r = 1; r <= kRecords; ++r) positions.push_back(g_ScanRecordPositions.Get(r));
  for (auto _ : state) {
    for (int r = 1; r <= kRecords; ++r) benchmark::DoNotOptimize(Call(READER_READ, r, positions[r - 1]));
    if (g_ReadChannelCount != kChannels) {
      state.SkipWithError("a record did not read as 1,024 channels");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_N42StepThroughRecords)->Unit(benchmark::kMillisecond);

}  // namespace
