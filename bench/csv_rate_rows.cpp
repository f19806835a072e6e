// A CSV rate-row file of 10,000 rows of 1,024 rates each (about 60 MB), written once: the open
// that indexes every row and feeds the chart, and the read of every record in turn.  The rate is
// bytes of the file per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "stores/LoadStores.h"
#include "support/CsvRateRowLayout.h"

namespace {

constexpr int kRows = 10000;
constexpr int kRates = 1024;

struct RateFile {
  std::string path;
  int64_t bytes = 0;
};

const RateFile& File() {
  static const RateFile file = [] {
    RateFile f;
    f.path = "/tmp/vantorel_bench_rate_rows.csv";
    CsvRateRowLayout layout = CsvRateRowLayout::Regular(kRows, kRates);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kRates; ++c) layout.rows[r][c] = 10.0 + ((r + c) % 100) * 0.01;  // "10.37": 6 bytes a rate
    }
    const std::string text = layout.Build();
    platform::WriteWholeFile(f.path, text);
    f.bytes = static_cast<int64_t>(text.size());
    return f;
  }();
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadSimpleCsv(ReaderRequest{mode, record, File().path, position, ""});
}

void BM_RateRowsOpen(benchmark::State& state) {
  g_QuietLoad = 1;
  File();  // written once, before the clock runs
  for (auto _ : state) {
    if (Call(READER_OPEN) != kRows) state.SkipWithError("the file did not open as 10,000 records");
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_RateRowsOpen)->Unit(benchmark::kMillisecond);

void BM_RateRowsReadEveryRecord(benchmark::State& state) {
  g_QuietLoad = 1;
  Call(READER_OPEN);
  std::vector<int64_t> positions;
  for (int r = 1; r <= kRows; ++r) positions.push_back(g_ScanRecordPositions.Get(r));
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r) {
      if (Call(READER_READ, r + 1, positions[static_cast<size_t>(r)]) != 1) state.SkipWithError("a record failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_RateRowsReadEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
