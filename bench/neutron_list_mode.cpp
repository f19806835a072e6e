// The neutron list-mode opens on large files written once into a private temporary folder: an LMX
// file and a QMT file of 12.5 million events each (about 100 MB).  Each run is what the loader
// asks for: detection, the open that builds the six histograms and the count-rate series, and
// the read of the last record.  The rate is bytes of the file per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

namespace {

constexpr int64_t kEvents = 12500000;

void PutLe(std::string& out, uint32_t w) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * b)) & 0xFFu));
}
void PutBe(std::string& out, uint32_t w) {
  for (int b = 3; b >= 0; --b) out.push_back(static_cast<char>((w >> (8 * b)) & 0xFFu));
}

// Events a few ticks apart on one or two channels of either detector.
template <class Put>
void Events(std::string& out, Put put, uint32_t channelMask) {
  unsigned state = 2024;
  uint32_t clock = 100;
  for (int64_t e = 0; e < kEvents; ++e) {
    state = state * 1103515245u + 12345u;
    clock += 1 + (state >> 27);
    const uint32_t word = ((1u << ((state >> 8) % 15)) | (((state >> 16) & 1u) << (16 + (state >> 20) % 15))) & channelMask;
    put(out, word == 0 ? 1u : word);
    put(out, clock);
  }
}

std::string LmxBytes() {
  std::string out =
      "ListModeDataFileVersion: 2.0\r\nInstrumentType: Neutron Multiplicity Counter\r\nInstrumentModel: Bench\r\n"
      "BinaryDataClockTickLength: 100 [ns]\r\nBinaryDataActiveChannels: 0xFFFFFFFF\r\nBinaryDataFollows\r\n";
  out.reserve(out.size() + static_cast<size_t>(kEvents) * 8 + 16);
  Events(out, PutLe, 0xFFFFFFFFu);
  for (uint32_t w : {0u, 0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFF0u}) PutLe(out, w);
  return out;
}

std::string QmtBytes() {
  std::string out;
  out.reserve(static_cast<size_t>(kEvents) * 8 + 20);
  for (uint32_t w : {0u, 0u, 8u}) PutBe(out, w);
  out += "UDP13232";
  Events(out, PutBe, 0x7FFF7FFFu);
  return out;
}

const BenchFile& Lmx() {
  static const BenchFile file("big.lmx", LmxBytes());
  return file;
}
const BenchFile& Qmt() {
  static const BenchFile file("big.qmt", QmtBytes());
  return file;
}

template <int (SpectrumReader::*Reader)(ReaderRequest)>
void OpenListMode(benchmark::State& state, const BenchFile& file) {
  if (file.bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  const auto call = [&](int mode, int record) { return (g_SpectrumReader.*Reader)(ReaderRequest{mode, record, file.path, 0, ""}); };
  for (auto _ : state) {
    call(READER_DETECT, 0);
    if (call(READER_OPEN, 0) != 6) {
      state.SkipWithError("the file did not open with its six records");
      return;
    }
    benchmark::DoNotOptimize(call(READER_READ, 6));
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

void BM_LmxOpen(benchmark::State& state) { OpenListMode<&SpectrumReader::ReadListModeLmx>(state, Lmx()); }
void BM_QmtOpen(benchmark::State& state) { OpenListMode<&SpectrumReader::ReadQmtList>(state, Qmt()); }

BENCHMARK(BM_LmxOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QmtOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
