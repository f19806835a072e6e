// A column text file of 32,768 rows and 8 columns (a channel-number column and 7 records), written
// once: its open (the shape and the record count) and the read of every record, as stepping
// through the records does.  Every read goes through the whole file, so the rate of the reads is
// the file's bytes times the records per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRate.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kRows = 32768;
constexpr int kRecords = 7;

const std::string& ColumnFile() {
  static const std::string path = [] {
    std::string text = "Channel,A,B,C,D,E,F,G\r\n";
    char field[16];
    for (int row = 0; row < kRows; ++row) {
      text += std::to_string(row);
      for (int r = 1; r <= kRecords; ++r) {
        std::snprintf(field, sizeof field, ",%d", (row * 7919 + r * 104729) % 50000);
        text += field;
      }
      text += "\r\n";
    }
    std::string p = (std::filesystem::temp_directory_path() / "vantorel_bench_columns.csv").string();
    platform::WriteWholeFile(p, text);
    return p;
  }();
  return path;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadTextType2(ShortReaderRequest{mode, record, ColumnFile(), position});
}

void BM_ColumnTextOpen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Call(READER_OPEN));
  if (Call(READER_OPEN) != kRecords) state.SkipWithError("the file did not open as 7 records");
}
BENCHMARK(BM_ColumnTextOpen)->Unit(benchmark::kMicrosecond);

void BM_ColumnTextReadEveryRecord(benchmark::State& state) {
  const int64_t bytes = platform::FileSize(ColumnFile());
  if (Call(READER_OPEN) != kRecords || Call(READER_READ, 1, 2) != 1 || g_ReadChannelCount != kRows) {
    state.SkipWithError("the file did not read as 7 records of 32,768 channels");
    return;
  }
  for (auto _ : state) {
    for (int r = 1; r <= kRecords; ++r) benchmark::DoNotOptimize(Call(READER_READ, r, r + 1));
  }
  state.SetBytesProcessed(state.iterations() * bytes * kRecords);
  state.counters["file_bytes"] = static_cast<double>(bytes);
  // The file parsed whole, all its columns: about 2.9 MB/s for a CSV file elsewhere.
  SetFileRateGoal(state, bytes, 2.9);
}
BENCHMARK(BM_ColumnTextReadEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
