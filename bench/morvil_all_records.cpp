// "ALL" over one large multi-record file through the conversion library, as a caller asks for it:
// a synthesised MPT file of 20,000 records (2,265 bytes each, about 45 MB), and a PCF file of
// 20,000 records of 1,024 channels (about 87 MB), each converted into one N42 file in one job.
// The time is the whole job's; the job must stay linear in the file's size (under 30 s on one
// core).  Files of 2,000 records show the growth: a linear job takes about a tenth of the large
// one's time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "MorvilBenchFiles.h"
#include "platform/ByteFields.h"
#include "platform/DynamicLibrary.h"

namespace {

constexpr int64_t kMptRecordBytes = 2265;
constexpr int kMptChannels = 1024;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records of 1,024 small counts at offset 10, a different shape in each record.
std::string MptFile(int records) {
  platform::ByteWriter w;
  w.Resize(static_cast<size_t>(records * kMptRecordBytes));
  for (int r = 0; r < records; ++r) {
    const int64_t at = r * kMptRecordBytes + 10;
    for (int k = 0; k < kMptChannels; ++k)
      w.Put<uint16_t>(at + 2 * k, platform::ByteOrder::Little, static_cast<uint16_t>((k * 13 + r * 7) % 41));
  }
  return w.Take();
}

// One job: "ALL" of `bytes`, saved as `name`, into one N42 file.
void ConvertAllIntoN42(benchmark::State& state, const std::string& name, const std::string& bytes, int records) {
  char pattern[] = "/tmp/morvil-bench-all-XXXXXX";
  const std::string folder = std::string(mkdtemp(pattern)) + "/";
  const std::string input = folder + name;
  std::ofstream(input, std::ios::binary) << bytes;
  platform::DynamicLibrary library;
  if (!library.Load(MORVIL_LIBRARY_PATH)) std::abort();
  char buffer[1024] = {};
  std::memcpy(buffer, folder.data(), folder.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(folder + "all.n42");
    state.ResumeTiming();
    library.Function<int (*)(const char*)>("SetSpecialPath")(buffer);
    std::ofstream(folder + "MorvilDll.ini", std::ios::binary | std::ios::trunc)
        << "[ReadAnyWriteAny]\r\nOpenFileSpec=" << input << "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" << folder
        << "all.n42\r\nSaveAsFileType=N42\r\n";
    library.Function<void (*)()>("ReadAnyWriteAny")();
  }
  // The job answered success, and every record is in the output.
  const std::string answers = ReadAll(folder + "MorvilDll.ini");
  if (answers.find("ErrorMessage=No errors found") == std::string::npos) {
    std::fprintf(stderr, "%s\n", answers.c_str());
    std::abort();
  }
  const std::string output = ReadAll(folder + "all.n42");
  int measurements = 0;
  for (size_t at = output.find("<Measurement>"); at != std::string::npos; at = output.find("<Measurement>", at + 1))
    ++measurements;
  if (measurements != records) {
    std::fprintf(stderr, "%d of %d records written\n", measurements, records);
    std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["input_bytes"] = static_cast<double>(bytes.size());
  state.counters["output_bytes"] = static_cast<double>(output.size());
  std::filesystem::remove_all(folder);
}

void BM_ConvertAllRecordsOfMptIntoN42(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAllIntoN42(state, "vector.mpt", MptFile(records), records);
}
BENCHMARK(BM_ConvertAllRecordsOfMptIntoN42)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_ConvertAllRecordsOfPcfIntoN42(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAllIntoN42(state, "portal.pcf", PcfRecordsFile(records), records);
}
BENCHMARK(BM_ConvertAllRecordsOfPcfIntoN42)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
