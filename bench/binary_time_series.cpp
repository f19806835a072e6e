// The time-series readers of detector systems on large files written once into a private
// temporary folder: an RSV file of 2,000 records of four 1,025-channel detectors (about 47 MB)
// and an MPT file of 20,000 records of one 1,024-channel spectrum (about 46 MB).  For each:
// (a) what the loader asks for a file (detection, the open with its time series, the read of
// record 1), (b) stepping through every record with READER_READ.  The rate is bytes of the file
// per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using platform::ByteOrder;

// Lays out two binary files field by field from fixed seeds, writes each at its first use and
// times the reader of each format on it. The two call helpers give both readers the same
// signature, so one pair of templates serves both formats. Each template relies on the record
// positions left by the latest open, and therefore opens its own file before it reads any record.
constexpr int kRsvRecords = 2000;
constexpr int64_t kRsvHeader = 1423;
constexpr int64_t kRsvRecordBytes = 23553;
constexpr int kMptRecords = 20000;
constexpr int64_t kMptRecordBytes = 2296;

std::string RsvBytes() {
  platform::ByteWriter w;
  // Sets the full length first. The last field written in a record ends at byte 23,457 of 23,553,
  // so without this the final record would be 96 bytes short.
  w.Resize(static_cast<size_t>(kRsvHeader + kRsvRecords * kRsvRecordBytes));
  w.PutText(0, "RSV", 3);
  w.Put<uint16_t>(395, ByteOrder::Little, 1024);
  w.Put<double>(409, ByteOrder::Little, 3.0);
  // The header repeats the record size and count from the constants that place the records, so a
  // change to either constant reaches both.
  w.Put<int32_t>(1351, ByteOrder::Little, static_cast<int32_t>(kRsvRecordBytes));
  w.Put<int32_t>(1355, ByteOrder::Little, kRsvRecords);
  unsigned state = 12345;
  for (int r = 0; r < kRsvRecords; ++r) {
    const int64_t at = kRsvHeader + r * kRsvRecordBytes;
    w.Put<uint32_t>(at + 1, ByteOrder::Little, 1700000000u + static_cast<uint32_t>(r));
    // Detector blocks lie 5,161 bytes apart. Within a block the 1,025 four-byte counts start at
    // 642 and end at 642 + 4,100 = 4,742, exactly where the second of the two leading values sits,
    // so one more channel would overwrite it. The fields from 21,275 on form a second table with a
    // step of 554.
    for (int d = 0; d < 4; ++d) {
      w.Put<uint32_t>(at + 636 + 5161 * d, ByteOrder::Little, 1000000);
      w.Put<uint32_t>(at + 4742 + 5161 * d, ByteOrder::Little, 980000);
      for (int c = 0; c < 1025; ++c) {
        state = state * 1103515245u + 12345u;
        w.Put<uint32_t>(at + 642 + 5161 * d + 4 * c, ByteOrder::Little, (state >> 8) % 500);
      }
      w.Put<uint8_t>(at + 21275 + 554 * d, ByteOrder::Little, 1);
      w.Put<uint32_t>(at + 21791 + 554 * d, ByteOrder::Little, 3);
    }
  }
  return w.Bytes();
}

std::string MptBytes() {
  platform::ByteWriter w;
  // Records start at byte 0, with no file header. The length is set here because the fields of a
  // record stop short of its 2,296 bytes.
  w.Resize(static_cast<size_t>(kMptRecords * kMptRecordBytes));
  unsigned state = 6789;
  for (int r = 0; r < kMptRecords; ++r) {
    const int64_t at = r * kMptRecordBytes;
    w.Put<uint32_t>(at + 8, ByteOrder::Little, 12);
    w.Put<uint32_t>(at + 16, ByteOrder::Little, 5000);
    // The 1,024 two-byte counts fill bytes 20 to 2,067, right up to the field at 2,068. Counts
    // stay below 200, so the narrowing to 16 bits loses nothing.
    for (int c = 0; c < 1024; ++c) {
      state = state * 1103515245u + 12345u;
      w.Put<uint16_t>(at + 20 + 2 * c, ByteOrder::Little, static_cast<uint16_t>((state >> 8) % 200));
    }
    w.Put<uint16_t>(at + 2068, ByteOrder::Little, 6504);
    w.Put<uint16_t>(at + 2072, ByteOrder::Little, 6400);
    w.PutText(at + 2128, "$GPGGA,123519,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,*47", 100);
  }
  return w.Bytes();
}

const BenchFile& Rsv() {
  static const BenchFile file("many.rsv", RsvBytes());
  return file;
}
const BenchFile& Mpt() {
  static const BenchFile file("many.mpt", MptBytes());
  return file;
}

// Default arguments do not carry over to a call through a template's function pointer, which is
// why the templates below pass all three.
int CallRsv(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadRsvBinary(ReaderRequest{mode, record, Rsv().path, position, "RSI/RSV"});
}
int CallMpt(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadMptBinary(ShortReaderRequest{mode, record, Mpt().path, position});
}

// The reader is a template argument, so each format gets its own instance. The caller evaluates
// Rsv() or Mpt() before entering, which keeps the writing of the file out of the timing.
template <int (*Call)(int, int, int64_t)>
void OpenFile(benchmark::State& state, const BenchFile& file, int records) {
  if (file.bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  for (auto _ : state) {
    Call(READER_DETECT, 0, 0);
    if (Call(READER_OPEN, 0, 0) != records) {
      state.SkipWithError("the file did not open with all its records");
      return;
    }
    // Must follow the open of the same iteration, which stores the position of record 1.
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1)));
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

template <int (*Call)(int, int, int64_t)>
void StepThroughRecords(benchmark::State& state, const BenchFile& file, int records) {
  g_QuietLoad = 1;
  // Opens the file again even if another benchmark already did: the position store is shared by
  // both formats and may hold the other file's records.
  if (file.bytes == 0 || Call(READER_OPEN, 0, 0) != records) {
    state.SkipWithError("the file did not open with all its records");
    return;
  }
  std::vector<int64_t> positions;
  // Copied before the loop so that the store's lookups are not timed. Record r is at index r - 1
  // here.
  for (int r = 1; r <= records; ++r) positions.push_back(g_ScanRecordPositions.Get(r));
  for (auto _ : state) {
    for (int r = 1; r <= records; ++r) benchmark::DoNotOptimize(Call(READER_READ, r, positions[r - 1]));
  }
  // One iteration is a pass over all records, so it counts as the whole file.
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

void BM_RsvOpenFile(benchmark::State& state) { OpenFile<CallRsv>(state, Rsv(), kRsvRecords); }
void BM_RsvStepThroughRecords(benchmark::State& state) { StepThroughRecords<CallRsv>(state, Rsv(), kRsvRecords); }
void BM_MptOpenFile(benchmark::State& state) { OpenFile<CallMpt>(state, Mpt(), kMptRecords); }
void BM_MptStepThroughRecords(benchmark::State& state) { StepThroughRecords<CallMpt>(state, Mpt(), kMptRecords); }
BENCHMARK(BM_RsvOpenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RsvStepThroughRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MptOpenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MptStepThroughRecords)->Unit(benchmark::kMillisecond);

}  // namespace
