// Converting 1,000 SPE files of 1,024 channels to SPE through the conversion library, as the
// program does it: load the library, name the work folder, write the request, convert, read the
// answer, free the library.  Once with a load and a free per conversion, once with the library
// loaded for the whole run.  Rates: conversions per second and bytes of input per second.
// Then one large CNF file (65,536 channels) converted to SPE repeatedly with the library loaded
// once: bytes of CNF input per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchFile.h"
#include "BenchRate.h"
#include "MorvilBenchFiles.h"
#include "platform/ByteFields.h"
#include "platform/DynamicLibrary.h"
#include "support/CnfLayout.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kChannels = 1024;

// A fresh folder under the system's temporary folder, removed with everything in it when the
// program ends.  Without one the program cannot run at all, and ends with a failure status.
std::string ScratchFolder() {
  static std::vector<std::unique_ptr<BenchFile>> folders;
  folders.push_back(std::make_unique<BenchFile>("unused", ""));
  if (folders.back()->folder.empty()) {
    std::fprintf(stderr, "no scratch folder could be made under the temporary folder\n");
    std::exit(1);
  }
  return folders.back()->folder + "/";
}

struct Corpus {
  std::string folder;
  std::vector<std::string> inputs;
  int64_t bytes = 0;
};

const Corpus& Files() {
  static const Corpus corpus = [] {
    Corpus c;
    c.folder = ScratchFolder();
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

// One conversion; false when the library's answer reports an error.
bool Convert(platform::DynamicLibrary& library, const std::string& input, const std::string& folder, int record = 1) {
  char buffer[1024] = {};
  std::memcpy(buffer, folder.data(), folder.size());
  library.Function<int (*)(const char*)>("SetSpecialPath")(buffer);
  std::ofstream(folder + "MorvilDll.ini", std::ios::binary | std::ios::trunc)
      << "[ReadAnyWriteSpe]\r\nOpenFileSpec=" << input << "\r\nRecordNumber=" << record << "\r\nSaveAsFileSpec=" << folder
      << "RefData.spe\r\nSaveAsFileType=IaeaSpe\r\n";
  library.Function<void (*)()>("ReadAnyWriteSpe")();
  std::ifstream in(folder + "MorvilDll.ini", std::ios::binary);
  const std::string answers((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return answers.find("ErrorMessage=No errors found") != std::string::npos;
}

// Each conversion of an iteration answered without an error; else that is reported.
bool Converted(benchmark::State& state, bool allConverted) {
  if (!allConverted) state.SkipWithError("a conversion reported an error");
  return allConverted;
}

bool Loaded(benchmark::State& state, platform::DynamicLibrary& library) {
  if (library.Load(MORVIL_LIBRARY_PATH)) return true;
  state.SkipWithError("the conversion library did not load");
  return false;
}

void Report(benchmark::State& state, const Corpus& c) {
  SetRate(state, "files", state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["input_bytes_per_run"] = static_cast<double>(c.bytes);
}

void BM_ConvertLoadingEachTime(benchmark::State& state) {
  const Corpus& c = Files();
  for (auto _ : state) {
    bool all = true;
    for (const std::string& input : c.inputs) {
      platform::DynamicLibrary library;
      if (!Loaded(state, library)) return;
      all = Convert(library, input, c.folder) && all;
      library.Free();
    }
    if (!Converted(state, all)) return;
  }
  Report(state, c);
}
BENCHMARK(BM_ConvertLoadingEachTime)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertLoadedOnce(benchmark::State& state) {
  const Corpus& c = Files();
  platform::DynamicLibrary library;
  if (!Loaded(state, library)) return;
  for (auto _ : state) {
    bool all = true;
    for (const std::string& input : c.inputs) all = Convert(library, input, c.folder) && all;
    if (!Converted(state, all)) return;
  }
  Report(state, c);
}
BENCHMARK(BM_ConvertLoadedOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kCnfConversions = 20;

void BM_ConvertLargeCnfLoadedOnce(benchmark::State& state) {
  const Corpus& c = Files();
  CnfLayout cnf;
  cnf.channels = 65536;
  cnf.gain = 0.5f;  // 32 MeV at the top: a plausible calibration, so no fallback search runs
  cnf.quadratic = 0.0f;
  const std::string bytes = cnf.Build();
  const std::string input = c.folder + "large.cnf";
  std::ofstream(input, std::ios::binary) << bytes;
  platform::DynamicLibrary library;
  if (!Loaded(state, library)) return;
  for (auto _ : state) {
    bool all = true;
    for (int i = 0; i < kCnfConversions; ++i) all = Convert(library, input, c.folder) && all;
    if (!Converted(state, all)) return;
  }
  SetRate(state, "conversions", state.iterations() * kCnfConversions);
  state.SetBytesProcessed(state.iterations() * kCnfConversions * static_cast<int64_t>(bytes.size()));
  state.counters["cnf_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ConvertLargeCnfLoadedOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

// One N42 file of 2,000 measurements of one 1,024-channel spectrum each (about 11 MB), as an
// instrument's day of measurements; converting its first and its last record reads all of it.
constexpr int kN42Measurements = 2000;

struct N42Corpus {
  std::string path;
  int64_t bytes = 0;
};

const N42Corpus& N42File() {
  static const N42Corpus corpus = [] {
    N42Corpus c;
    c.path = Files().folder + "day.n42";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData>\r\n";
    for (int m = 0; m < kN42Measurements; ++m) {
      text += "  <Measurement>\r\n    <Spectrum Type=\"PHA\">\r\n      <Remark>bench " + std::to_string(m) +
              "</Remark>\r\n      <StartTime>2016-01-15T16:44:27</StartTime>\r\n"
              "      <LiveTime>PT300S</LiveTime>\r\n      <RealTime>PT301.5S</RealTime>\r\n"
              "      <Calibration Type=\"Energy\" EnergyUnits=\"keV\">\r\n        <Equation Model=\"Polynomial\">\r\n"
              "          <Coefficients>1.5 2.9 0.0001</Coefficients>\r\n        </Equation>\r\n      </Calibration>\r\n"
              "      <ChannelData>\r\n";
      for (int k = 0; k < kChannels; ++k) text += std::to_string(((k * 37 + m) % 9000) + 100) + (k % 12 == 11 ? "\r\n" : " ");
      text += "\r\n      </ChannelData>\r\n    </Spectrum>\r\n  </Measurement>\r\n";
    }
    text += "</N42InstrumentData>\r\n";
    std::ofstream(c.path, std::ios::binary) << text;
    c.bytes = static_cast<int64_t>(text.size());
    return c;
  }();
  return corpus;
}

void BM_ConvertN42Record(benchmark::State& state) {
  const N42Corpus& c = N42File();
  const int record = static_cast<int>(state.range(0));
  platform::DynamicLibrary library;
  if (!Loaded(state, library)) return;
  for (auto _ : state)
    if (!Converted(state, Convert(library, c.path, Files().folder, record))) return;
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["input_bytes"] = static_cast<double>(c.bytes);
}
BENCHMARK(BM_ConvertN42Record)->Arg(1)->Arg(kN42Measurements)->Unit(benchmark::kMillisecond)->Iterations(5);

// One PCF file of 1,000 records of 1,024 channels (17 blocks of 256 bytes each).
constexpr int kPcfRecords = 1000;

const std::string& PcfFile() {
  static const std::string path = [] {
    const std::string file = ScratchFolder() + "records.pcf";
    std::ofstream(file, std::ios::binary) << PcfRecordsFile(kPcfRecords);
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
  if (!Loaded(state, library)) return;
  const int record = static_cast<int>(state.range(0));
  std::ifstream in(input, std::ios::binary | std::ios::ate);
  const int64_t bytes = static_cast<int64_t>(in.tellg());
  for (auto _ : state)
    if (!Converted(state, Convert(library, input, folder, record))) return;
  SetRate(state, "conversions", state.iterations());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ConvertPcfRecord)->Arg(1)->Arg(kPcfRecords)->Unit(benchmark::kMillisecond);

}  // namespace
