// An ASP daily file of 2,000 records (backgrounds and occupancy samples) of 8 gamma detectors of
// 1,024 channels each, written once: the open that scans it into records and series, and the
// read of every record in turn (the 8 spectra summed on detector 1's scale).  The open's rate is
// bytes per second, the reads' records per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

namespace {

// Builds a daily file's text in memory from a fixed seed, writes it to disk once and times the
// reader on it. Both benchmarks share that file, which is made at the first use of File(), ahead
// of either timed loop. The read benchmark opens the file itself first, because it needs the
// record positions that the open stores.
constexpr int kRecords = 2000;
constexpr int kDetectors = 8;
constexpr int kChannels = 1024;
constexpr const char* kNames[kDetectors] = {"AaG", "AbG", "BaG", "BbG", "CaG", "CbG", "DaG", "DbG"};

// A comma goes before each count, so the result can follow a detector name or sample number
// directly. The caller keeps `state` between calls, so spectra vary while every run writes the
// same text; from seed 7 the first count is 77.
std::string Spectrum(unsigned& state) {
  std::string text;
  for (int c = 0; c < kChannels; ++c) {
    state = state * 1103515245u + 12345u;
    text += ',';
    text += std::to_string((state >> 8) % 200);
  }
  return text;
}

std::string AspText() {
  std::string text = "ASP daily file\r\nS1,SPM-T,Lane 1,\r\nS2";
  for (const char* name : kNames) text += std::string(",") + name + ",100,0.5,600,-1.2,1400,0.8";
  text += "\r\n";
  unsigned state = 7;
  int occupancy = 0;
  // Records come in tens: one background, then nine samples closed by one ID and GX pair. 2,000
  // records make 200 backgrounds and 1,800 samples in 200 occupancies. The branches advance r
  // themselves.
  for (int r = 0; r < kRecords;) {
    if (r % 10 == 0) {
      for (const char* name : kNames) text += std::string("GB,") + name + Spectrum(state) + "\r\n";
      text += "NB,30,12,14,11,13,15,12,14,11\r\nBX,2012-05-17T12:00:00Z\r\n";
      ++r;
      continue;
    }
    for (int s = 0; s < 9 && r < kRecords; ++s, ++r) {
      text += "NS,2," + std::to_string(s) + ",1,2,1,2,1,2,1,2\r\n";
      for (const char* name : kNames) text += std::string("GS,") + name + "," + std::to_string(s) + Spectrum(state) + "\r\n";
    }
    text += "ID,Cs-137,\r\nGX,GREEN," + std::to_string(++occupancy) + ",2012-05-17T12:01:00,\r\n";
  }
  return text;
}

const BenchFile& File() {
  static const BenchFile file("AB_Lane1_2012-05-17.txt", AspText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadAspDailyFile(ReaderRequest{mode, record, File().path, position, "ASPDAILYLOG/SPM-T/Lane 1/"});
}

void BM_AspOpen(benchmark::State& state) {
  g_QuietLoad = 1;
  if (File().bytes == 0) state.SkipWithError("the file could not be written");
  for (auto _ : state) {
    if (Call(READER_OPEN) != kRecords) state.SkipWithError("the file did not open");
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_AspOpen)->Unit(benchmark::kMillisecond);

void BM_AspReadRecords(benchmark::State& state) {
  g_QuietLoad = 1;
  const int n = Call(READER_OPEN);
  if (n <= 0) state.SkipWithError("the file did not open");
  // Indexed by record number from 1, so slot 0 stays unused.
  std::vector<int64_t> positions(static_cast<size_t>(n) + 1);
  for (int r = 1; r <= n; ++r) positions[static_cast<size_t>(r)] = g_ScanRecordPositions.Get(r);
  int r = 0;
  for (auto _ : state) {
    // Goes from 1 to n and round again (2,000 % 2,000 + 1 is 1). Each iteration reads one record,
    // so the iteration count serves as the record count.
    r = r % n + 1;
    if (Call(READER_READ, r, positions[static_cast<size_t>(r)]) != 1) state.SkipWithError("a record failed");
  }
  SetRate(state, "records", state.iterations());
}
BENCHMARK(BM_AspReadRecords);

}  // namespace
