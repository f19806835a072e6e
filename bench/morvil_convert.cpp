// Converting 1,000 SPE files of 1,024 channels to SPE through the conversion library, as the
// program does it: load the library, name the work folder, write the request, convert, read the
// answer, free the library.  Once with a load and a free per conversion, once with the library
// loaded for the whole run.  Rates: conversions per second and bytes of input per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ByteFields.h"
#include "platform/DynamicLibrary.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kChannels = 1024;

struct Corpus {
  std::string folder;
  std::vector<std::string> inputs;
  int64_t bytes = 0;
};

const Corpus& Files() {
  static const Corpus corpus = [] {
    Corpus c;
    char pattern[] = "/tmp/morvil-bench-XXXXXX";
    c.folder = std::string(mkdtemp(pattern)) + "/";
    for (int f = 0; f < kFiles; ++f) {
      std::string text = "$SPEC_ID:\r\nbench " + std::to_string(f) +
                         "\r\n$MEAS_TIM:\r\n100 120\r\n$DATE_MEA:\r\n3/4/2010 10:20:30\r\n$DATA:\r\n0 1023\r\n";
      for (int k = 0; k < kChannels; ++k) text += std::to_string((k * 7 + f) % 997) + "\r\n";
      text += "$ENER_FIT:\r\n1.5 2.9\r\n";
      const std::string path = c.folder + "in" + std::to_string(f) + ".txt";
      std::ofstream(path, std::ios::binary) << text;
      c.inputs.push_back(path);
      c.bytes += static_cast<int64_t>(text.size());
    }
    return c;
  }();
  return corpus;
}

void Convert(platform::DynamicLibrary& library, const std::string& input, const std::string& folder,
             int record = 1) {
  char buffer[1024] = {};
  std::memcpy(buffer, folder.data(), folder.size());
  library.Function<int (*)(const char*)>("SetSpecialPath")(buffer);
  std::ofstream(folder + "MorvilDll.ini", std::ios::binary | std::ios::trunc)
      << "[ReadAnyWriteSpe]\r\nOpenFileSpec=" << input << "\r\nRecordNumber=" << record << "\r\nSaveAsFileSpec=" << folder
      << "RefData.spe\r\nSaveAsFileType=IaeaSpe\r\n";
  library.Function<void (*)()>("ReadAnyWriteSpe")();
  std::ifstream in(folder + "MorvilDll.ini", std::ios::binary);
  const std::string answers((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (answers.find("ErrorMessage=No errors found") == std::string::npos) std::abort();
}

void Report(benchmark::State& state, const Corpus& c) {
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["input_bytes_per_run"] = static_cast<double>(c.bytes);
}

void BM_ConvertLoadingEachTime(benchmark::State& state) {
  const Corpus& c = Files();
  for (auto _ : state) {
    for (const std::string& input : c.inputs) {
      platform::DynamicLibrary library;
      if (!library.Load(MORVIL_LIBRARY_PATH)) std::abort();
      Convert(library, input, c.folder);
      library.Free();
    }
  }
  Report(state, c);
}
BENCHMARK(BM_ConvertLoadingEachTime)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertLoadedOnce(benchmark::State& state) {
  const Corpus& c = Files();
  platform::DynamicLibrary library;
  if (!library.Load(MORVIL_LIBRARY_PATH)) std::abort();
  for (auto _ : state) {
    for (const std::string& input : c.inputs) Convert(library, input, c.folder);
  }
  Report(state, c);
}
BENCHMARK(BM_ConvertLoadedOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

// One PCF file of 1,000 records of 1,024 channels (17 blocks of 256 bytes each).
constexpr int kPcfRecords = 1000;

const std::string& PcfFile() {
  static const std::string path = [] {
    constexpr auto le = platform::ByteOrder::Little;
    constexpr int64_t record = 17 * 256;
    platform::ByteWriter w;
    w.Put<uint16_t>(0, le, 17);
    w.PutText(2, "DHS", 254, ' ');
    for (int r = 0; r < kPcfRecords; ++r) {
      const int64_t at = 256 + r * record;
      w.PutText(at, "bench record " + std::to_string(r + 1), 180, ' ');
      w.PutText(at + 180, "12-Jan-2008 10:20:30.00", 23, ' ');
      w.Put<float>(at + 204, le, 100.0f);
      w.Put<float>(at + 208, le, 120.0f);
      w.Put<float>(at + 228, le, 3000.0f);
      w.Put<int32_t>(at + 252, le, kChannels);
      for (int k = 0; k < kChannels; ++k) w.Put<float>(at + 256 + 4 * k, le, static_cast<float>((k * 7 + r) % 997));
    }
    char pattern[] = "/tmp/morvil-bench-pcf-XXXXXX";
    const std::string file = std::string(mkdtemp(pattern)) + "/records.pcf";
    std::ofstream(file, std::ios::binary) << w.Bytes();
    return file;
  }();
  return path;
}

// Record 1 and record 1,000 of the PCF file to SPE; the rate is bytes of the whole file per
// conversion, as the reader loads all of it.
void BM_ConvertPcfRecord(benchmark::State& state) {
  const std::string& input = PcfFile();
  const std::string folder = input.substr(0, input.rfind('/') + 1);
  platform::DynamicLibrary library;
  if (!library.Load(MORVIL_LIBRARY_PATH)) std::abort();
  const int record = static_cast<int>(state.range(0));
  std::ifstream in(input, std::ios::binary | std::ios::ate);
  const int64_t bytes = static_cast<int64_t>(in.tellg());
  for (auto _ : state) Convert(library, input, folder, record);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ConvertPcfRecord)->Arg(1)->Arg(kPcfRecords)->Unit(benchmark::kMillisecond);

}  // namespace
