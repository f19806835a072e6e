// The multi-record module over a synthesised APL log of 20,000 records of 1,024 channels (about
// 80 MB, written once): the open (the record scan and the read of record 1) and the read of every
// record in turn, as record stepping does.  The rate is bytes of the file per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "readers/module/Module.h"

namespace {

constexpr int kRecords = 20000;
constexpr int kChannels = 1024;

std::string SynthesisedLog() {
  std::string text = "# Calibration Coefficients: a0=-3.2 a1=2.95 a2=0.0001 a3=0 Elow=30\r\n"
                     "ComputerName\tPC\tStart\tF3\tF4\tF5\tF6\tF7\tGross\tF9\tF10\tF11\tLive\tReal\tSpectrum\r\n";
  char field[64];
  for (int r = 0; r < kRecords; ++r) {
    std::snprintf(field, sizeof field, "APL-7\tPC-1\t%lld", 1136974272000LL + 1000LL * r);
    text += field;
    text += "\tf3\tf4\tf5\tf6\tf7\t123456\tf9\tf10\tf11\t9500\t10000\t";
    for (int c = 0; c < kChannels; ++c) {
      std::snprintf(field, sizeof field, c ? ",%d" : "%d", 1000 + (c * 7919 + r) % 9000);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

const std::string& LogFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "vantorel_bench_apl.log").string();
    if (platform::FileSize(p) <= 0) platform::WriteWholeFile(p, SynthesisedLog());
    return p;
  }();
  return path;
}

int Ask(int action) {
  SpectrumRecord r;
  r.Reset();
  r.Action = action;
  std::snprintf(r.Path, sizeof r.Path, "%s", LogFile().c_str());
  return ProcessSpectrumRecordRequest(r);
}

void BM_ModuleAplOpen(benchmark::State& state) {
  const int64_t bytes = platform::FileSize(LogFile());
  for (auto _ : state) {
    if (Ask(0) != kRecords) {
      state.SkipWithError("the synthesised log did not open as 20,000 records");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ModuleAplOpen)->Unit(benchmark::kMillisecond);

void BM_ModuleAplStepEveryRecord(benchmark::State& state) {
  const int64_t bytes = platform::FileSize(LogFile());
  if (Ask(0) != kRecords) {
    state.SkipWithError("the synthesised log did not open as 20,000 records");
    return;
  }
  for (auto _ : state) {
    for (int r = 1; r <= kRecords; ++r) benchmark::DoNotOptimize(Ask(r));
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ModuleAplStepEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
