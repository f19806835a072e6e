// Reading the 16,384-channel HPGe SPE file of the test fixtures (160 kB, one count per line): the
// reader's detection, its record scan and the read of the record, each alone and together with
// the install into the displayed spectrum.  The rate is channels per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchRate.h"
#include "load/ReadResult.h"
#include "load/RecordInstall.h"
#include "load/SpectrumReader.h"
#include "platform/HostServices.h"
#include "platform/ScriptedHost.h"

namespace {

constexpr int kChannels = 16384;

const std::string& HpgeFile() {
  static const std::string path = std::string(VANTOREL_FIXTURES) + "/spe/1110C NAA cave background May 2017.spe";
  return path;
}

int Call(int mode, int record = 0) {
  return g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{mode, record, HpgeFile(), 0});
}

void BM_SpeDetect(benchmark::State& state) {
  if (Call(READER_DETECT) != 1) {
    state.SkipWithError("the fixture was not claimed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Call(READER_DETECT));
}
BENCHMARK(BM_SpeDetect)->Unit(benchmark::kMicrosecond);

void BM_SpeScanRecords(benchmark::State& state) {
  if (Call(READER_OPEN) != 1) {
    state.SkipWithError("the fixture did not open as one record");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Call(READER_OPEN));
  SetRate(state, "channels", state.iterations() * kChannels);
}
BENCHMARK(BM_SpeScanRecords)->Unit(benchmark::kMillisecond);

void BM_SpeReadRecord(benchmark::State& state) {
  if (Call(READER_READ, 1) != 1 || g_ReadChannelCount != kChannels) {
    state.SkipWithError("the fixture did not read as 16,384 channels");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Call(READER_READ, 1));
  SetRate(state, "channels", state.iterations() * kChannels);
}
BENCHMARK(BM_SpeReadRecord)->Unit(benchmark::kMillisecond);

// Everything the probe chain asks of the reader for a file, and the install of record 1.
void BM_SpeClaimAndInstall(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::HostServices* previous = platform::SetHost(&host);
  for (auto _ : state) {
    Call(READER_DETECT);
    Call(READER_OPEN);
    Call(READER_READ, 1);
    AcceptReadResult(1);
    benchmark::DoNotOptimize(g_PrimaryCounts[kChannels]);
  }
  platform::SetHost(previous);
  if (g_PrimaryChannelCount != kChannels) state.SkipWithError("the record was not installed with 16,384 channels");
  SetRate(state, "channels", state.iterations() * kChannels);
}
BENCHMARK(BM_SpeClaimAndInstall)->Unit(benchmark::kMillisecond);

}  // namespace
