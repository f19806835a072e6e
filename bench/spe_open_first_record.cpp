// Opening a synthesised 16,384-channel SPE file and reading its first record, as the loader does
// for a file named on the command line: the record scan, then the read of record 1.  The rate is
// bytes of the file per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kChannels = 16384;

// A one-record file with the usual keys and one count per line, CR LF line ends, about 164 kB.
std::string SynthesisedSpe() {
  std::string text =
      "$SPEC_ID:\r\nBench spectrum\r\n$SPEC_REM:\r\nsynthesised\r\n$DATE_MEA:\r\n05/06/2015 10:11:12\r\n"
      "$MEAS_TIM:\r\n1200 1210\r\n$DATA:\r\n0 16383\r\n";
  char line[32];
  for (int c = 0; c < kChannels; ++c) {
    std::snprintf(line, sizeof line, "%8d\r\n", (c * 7919) % 100000);
    text += line;
  }
  text += "$ENER_FIT:\r\n0.5 0.18\r\n$ENDRECORD:\r\n";
  return text;
}

const std::string& SpeFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "vantorel_bench_16k.spe").string();
    platform::WriteWholeFile(p, SynthesisedSpe());
    return p;
  }();
  return path;
}

int Call(int mode, int record = 0) {
  return g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{mode, record, SpeFile(), 0});
}

void BM_SpeOpenAndFirstRecord(benchmark::State& state) {
  const int64_t bytes = platform::FileSize(SpeFile());
  if (Call(READER_OPEN) != 1 || Call(READER_READ, 1) != 1 || g_ReadChannelCount != kChannels) {
    state.SkipWithError("the synthesised file did not read as one record of 16,384 channels");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Call(READER_OPEN));
    benchmark::DoNotOptimize(Call(READER_READ, 1));
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SpeOpenAndFirstRecord)->Unit(benchmark::kMillisecond);

}  // namespace
