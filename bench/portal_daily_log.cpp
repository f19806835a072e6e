// A portal daily log of 150,000 lines (backgrounds, neutron lines and occupancies with alarms),
// written once: the open that scans it into records and chart series, and the read of every
// record in turn.  The open's rate is bytes of the file per second, the reads' records per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

namespace {

// Both benchmarks share one generated log, made when the file is first asked for, and send their
// requests through one small wrapper around the reader. The open benchmark repeats the whole scan.
// The read benchmark opens once, because record count and positions come from that scan, then
// cycles through the records.
constexpr int kLines = 150000;

std::string LogText() {
  std::string text;
  char line[96];
  int occupancy = 0;
  for (int i = 0; i < kLines; ++i) {
    // Lines repeat in blocks of 30: one NB, nine GB, one NS, eighteen GS or GA, and a closing GX.
    // That makes 150,000 / 30 = 5,000 occupancies.
    const int step = i % 30;
    const int v = 100 + i % 900;
    if (step == 0) {
      std::snprintf(line, sizeof line, "NB,%06d,%06d,%06d,%06d,12:%02d:%02d\r\n", v % 7, v % 5, v % 3, v % 11, i / 60 % 60, i % 60);
    } else if (step < 10) {
      std::snprintf(line, sizeof line, "GB,%06d,%06d,%06d,%06d,12:%02d:%02d\r\n", v, v + 1, v + 2, v + 3, i / 60 % 60, i % 60);
    } else if (step == 10) {
      std::snprintf(line, sizeof line, "NS,%06d,%06d,%06d,%06d\r\n", v % 7, v % 5, v % 3, v % 11);
    } else if (step < 29) {
      // Steps 14, 21 and 28 give GA, so each block has three of them among fifteen GS lines.
      std::snprintf(line, sizeof line, "%s,%06d,%06d,%06d,%06d,12:%02d:%02d\r\n", step % 7 == 0 ? "GA" : "GS", v / 10,
                    v / 9, v / 8, v / 7, i / 60 % 60, i % 60);
    } else {
      std::snprintf(line, sizeof line, "GX,%04d,%05d\r\n", ++occupancy % 10000, v);
    }
    text += line;
  }
  return text;
}

const BenchFile& File() {
  static const BenchFile file("L1_North_2012-05-17.log", LogText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadPortalDailyLog(ReaderRequest{mode, record, File().path, position, "RPMLOG/VER1/"});
}

void BM_DailyLogOpen(benchmark::State& state) {
  g_QuietLoad = 1;
  // Asking for the size here also builds and writes the log before timing begins.
  if (File().bytes == 0) state.SkipWithError("the log could not be written");
  for (auto _ : state) {
    if (Call(READER_OPEN) <= 0) state.SkipWithError("the log did not open");
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_DailyLogOpen)->Unit(benchmark::kMillisecond);

void BM_DailyLogReadRecords(benchmark::State& state) {
  g_QuietLoad = 1;
  const int n = Call(READER_OPEN);
  if (n <= 0) state.SkipWithError("the log did not open");
  std::vector<int64_t> positions(static_cast<size_t>(n) + 1);
  // Records count from 1, so slot 0 stays unused. Copying the positions first keeps their lookup
  // out of the timed loop.
  for (int r = 1; r <= n; ++r) positions[static_cast<size_t>(r)] = g_ScanRecordPositions.Get(r);
  int r = 0;
  for (auto _ : state) {
    // Runs 1 to n and starts over: with n = 3 it gives 1, 2, 3, 1.
    r = r % n + 1;
    if (Call(READER_READ, r, positions[static_cast<size_t>(r)]) != 1) state.SkipWithError("a record failed");
  }
  SetRate(state, "records", state.iterations());
}
BENCHMARK(BM_DailyLogReadRecords);

}  // namespace
