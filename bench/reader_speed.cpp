// Reading synthesised 16,384-channel files in four layouts: IAEA SPE, ORTEC CHN, Toolkit TKA and
// Canberra CNF (through the conversion library and its bridge), and the whole load of a small real
// file of each format with the number of times one load opens it.  For each layout, the parse alone
// (the reader's open and read of record 1, or for CNF the library's conversion and the bridge's
// parse of its answer) and the whole load of File > Open, whose load completion adds the peak
// search and the drawing.  The rate `MB` is megabytes of the input file per second; `goal_MB/s` is
// the least rate the parse alone should reach (bench/run.py names the cases that miss it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "BenchFile.h"
#include "app/FileManager.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "app/StartupConfig.h"
#include "load/MorvilBridge.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "platform/ScriptedHost.h"
#include "readers/plugin/ReaderClient.h"
#include "shell/OpenFileCommand.h"
#include "shell/Upcalls.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/CnfLayout.h"

namespace {

constexpr int kChannels = 16384;

uint32_t CountOf(int c) { return static_cast<uint32_t>((c * 7919) % 100000); }

std::string SpeText() {
  std::string text =
      "$SPEC_ID:\r\nBench spectrum\r\n$SPEC_REM:\r\nsynthesised\r\n$DATE_MEA:\r\n05/06/2015 10:11:12\r\n"
      "$MEAS_TIM:\r\n1200 1210\r\n$DATA:\r\n0 16383\r\n";
  char line[32];
  for (int c = 0; c < kChannels; ++c) {
    std::snprintf(line, sizeof line, "%8u\r\n", CountOf(c));
    text += line;
  }
  return text + "$ENER_FIT:\r\n0.5 0.18\r\n$ENDRECORD:\r\n";
}

// The live and the real time, then one count a line.
std::string TkaText() {
  std::string text = "1200\r\n1210\r\n";
  for (int c = 2; c < kChannels; ++c) text += std::to_string(CountOf(c)) + "\r\n";
  return text;
}

// An ORTEC CHN file: the 32-byte header, the counts and the calibration trailer.
std::string ChnBytes() {
  using platform::ByteOrder;
  platform::ByteWriter w;
  w.Put(0, ByteOrder::Little, int16_t{-1});
  w.Put(2, ByteOrder::Little, uint16_t{1});
  w.Put(4, ByteOrder::Little, uint16_t{1});
  w.PutText(6, "11", 2);
  w.Put(8, ByteOrder::Little, uint32_t{60000});
  w.Put(12, ByteOrder::Little, uint32_t{59000});
  w.PutText(16, "26APR171", 8);
  w.PutText(24, "1105", 4);
  w.Put(28, ByteOrder::Little, uint16_t{0});
  w.Put(30, ByteOrder::Little, static_cast<uint16_t>(kChannels));
  for (int c = 0; c < kChannels; ++c) w.Put(32 + 4 * c, ByteOrder::Little, CountOf(c));
  const int64_t t = 32 + 4 * int64_t{kChannels};
  w.Put(t, ByteOrder::Little, int16_t{-102});
  w.Put(t + 4, ByteOrder::Little, 0.5f);
  w.Put(t + 8, ByteOrder::Little, 0.18f);
  w.PutText(t + 28, "keV", 4);
  w.Resize(static_cast<size_t>(t + 512));
  return w.Take();
}

std::string CnfBytes() {
  CnfLayout cnf;
  cnf.channels = kChannels;
  for (int c = 0; c < kChannels; ++c) cnf.counts.push_back(CountOf(c));
  return cnf.Build();
}

const BenchFile& Spe() {
  static const BenchFile file("bench.spe", SpeText());
  return file;
}
const BenchFile& Tka() {
  static const BenchFile file("bench.tka", TkaText());
  return file;
}
const BenchFile& Chn() {
  static const BenchFile file("bench.chn", ChnBytes());
  return file;
}
const BenchFile& Cnf() {
  static const BenchFile file("bench.cnf", CnfBytes());
  return file;
}

// The data folder the library works in: the one the program makes under the user's cache folder
// (the only place the library is loaded from), holding the built library as the start-up unpack
// leaves it there.  "" when it cannot be made.
const std::string& DataFolder() {
  static int unpacked = -1;
  static const std::string folder = [] {
    const std::string temp = platform::TempPath();
    std::string data = temp.empty() ? std::string() : DataFolderFromTempPath(temp);
    std::string error, bytes;
    if (data.empty() || !platform::PreparePrivateFolder(data, error) || !platform::ReadWholeFile(MORVIL_LIBRARY_PATH, bytes))
      return std::string();
    const std::span<const uint8_t> built(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (const FileManager::UnpackTarget& target : FileManager::Targets())
      if (std::string_view(target.fileName) == kMorvilLibraryFileName)
        unpacked = static_cast<int>(FileManager::UnpackBytes(target, data, &built));
    return data;
  }();
  g_DataFolder = folder;
  g_MorvilUnpackResult = unpacked;
  return folder;
}

// A quiet session: every box answered with its first button, every prompt with OK.
struct Session {
  platform::ScriptedHost host;
  platform::HostServices* previousHost;
  std::function<int(PromptDialog)> previousPrompt;
  Session() {
    static const bool wired = [] {
      InstallUpcalls();
      return true;
    }();
    (void)wired;
    previousHost = platform::SetHost(&host);
    previousPrompt = std::exchange(AppUpcallTable().runPromptDialog, [](PromptDialog) { return platform::IDOK; });
    g_QuietLoad = 1;
  }
  ~Session() {
    g_QuietLoad = 0;
    AppUpcallTable().runPromptDialog = previousPrompt;
    platform::SetHost(previousHost);
  }
};

void Report(benchmark::State& state, const BenchFile& file, double goal) {
  state.SetBytesProcessed(state.iterations() * file.bytes);
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
  // The rate in MB of the input file: the library prints it "MB=12.3/s".
  state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations() * file.bytes) / 1e6,
                                            benchmark::Counter::kIsRate);
  // Named as the rate it bounds: the library prints a plain counter without a unit.
  if (goal > 0) state.counters["goal_MB/s"] = goal;
}

bool Written(benchmark::State& state, const BenchFile& file) {
  if (file.bytes > 0) return true;
  state.SkipWithError("the benchmark file could not be written");
  return false;
}

// The whole load of File > Open, timed; `opens` is how often one load opened the file through the
// file layer (the conversion library's own opens are not among them).  `channels` is what the load
// must give (0: any spectrum).
void WholeLoad(benchmark::State& state, const BenchFile& file, double goal, int channels = kChannels) {
  if (!Written(state, file)) return;
  Session session;
  auto load = [&] {
    g_Busy = 1;
    OpenFileAt(file.path);
    g_Busy = 0;
  };
  platform::CountOpensOf(file.path);
  load();
  const int opens = platform::CountedOpens();
  platform::CountOpensOf("");
  if (g_SpectrumLoaded != 1 || (channels > 0 && g_PrimaryChannelCount != channels)) {
    state.SkipWithError("the file did not load as the channels expected");
    return;
  }
  for (auto _ : state) load();
  FreeMorvilLibrary();
  Report(state, file, goal);
  state.counters["opens"] = opens;
}

// ---- The parse alone ----

// A reader of the probe chain: its claim (`first` mode) and the read of record 1.
using ShortReader = int (SpectrumReader::*)(ShortReaderRequest);
void ShortReaderParse(benchmark::State& state, const BenchFile& file, ShortReader reader, int first, double goal) {
  if (!Written(state, file)) return;
  auto call = [&](int mode, int record) { return (g_SpectrumReader.*reader)(ShortReaderRequest{mode, record, file.path, 0}); };
  if (call(first, 0) != 1 || call(READER_READ, 1) != 1 || g_ReadChannelCount != kChannels) {
    state.SkipWithError("the file did not read as 16,384 channels");
    return;
  }
  for (auto _ : state) {
    call(first, 0);
    benchmark::DoNotOptimize(call(READER_READ, 1));
  }
  Report(state, file, goal);
}

void BM_SpeParse(benchmark::State& state) { ShortReaderParse(state, Spe(), &SpectrumReader::ReadIaeaSpeFile, READER_OPEN, 80); }
BENCHMARK(BM_SpeParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TkaParse(benchmark::State& state) { ShortReaderParse(state, Tka(), &SpectrumReader::ReadCanberraTka, READER_DETECT, 5); }
BENCHMARK(BM_TkaParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChnParse(benchmark::State& state) {
  if (!Written(state, Chn())) return;
  auto read = [] {
    QSR_File_Data file{};
    QSR_Record_Data record{};
    int result = QSR_Load_File(&file, Chn().path.c_str(), 0);
    const bool ok = result >= 0 && QSR_Get_Record(&file, &record, 1, 0, 0, 1) >= 0 &&
                    record.number_of_channels == kChannels;
    QSR_Free_Record(&record);
    QSR_Free_File(&file);
    return ok;
  };
  if (!read()) {
    state.SkipWithError("the CHN file did not read as 16,384 channels");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(read());
  Report(state, Chn(), 30);
}
BENCHMARK(BM_ChnParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's call for record 1 and the bridge's reading of its answer and output, as the load
// conversion makes them; the library stays loaded from one file to the next, as in the program.
void BM_CnfBridgeParse(benchmark::State& state) {
  if (!Written(state, Cnf())) return;
  DataFolder();
  Session session;
  // The library names its output file relative to the current folder, which the load keeps at the
  // data folder.
  platform::SetCurrentFolder(g_DataFolder);
  auto convert = [] {
    std::snprintf(g_CurrentFilePath, sizeof g_CurrentFilePath, "%s", Cnf().path.c_str());
    ConvertedRecord record;
    return ConvertUnclaimedFile("refused", record) == ConversionOutcome::Converted && record.count == kChannels;
  };
  if (!convert()) {
    state.SkipWithError("the CNF file did not convert as 16,384 channels");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(convert());
  FreeMorvilLibrary();
  Report(state, Cnf(), 30);
}
BENCHMARK(BM_CnfBridgeParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The whole load ----

void BM_SpeWholeLoad(benchmark::State& state) { WholeLoad(state, Spe(), 0); }
BENCHMARK(BM_SpeWholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TkaWholeLoad(benchmark::State& state) { WholeLoad(state, Tka(), 0); }
BENCHMARK(BM_TkaWholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChnWholeLoad(benchmark::State& state) { WholeLoad(state, Chn(), 0); }
BENCHMARK(BM_ChnWholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CnfWholeLoad(benchmark::State& state) {
  DataFolder();
  WholeLoad(state, Cnf(), 0);
}
BENCHMARK(BM_CnfWholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The whole load of small real files (the test fixtures), with the opens of one load ----
//
// The CHN file is read by the built-in reader kit, the CNF file by the conversion library.

std::string FixtureBytes(const char* relative) {
  std::string bytes;
  platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + relative, bytes);
  return bytes;
}

void SmallWholeLoad(benchmark::State& state, const char* name, const char* relative, bool library, int channels) {
  static std::map<std::string, std::unique_ptr<BenchFile>> files;
  std::unique_ptr<BenchFile>& file = files[relative];
  if (file == nullptr) file = std::make_unique<BenchFile>(name, FixtureBytes(relative));
  if (library) DataFolder();
  WholeLoad(state, *file, 0, channels);
}

struct SmallFile {
  const char* benchmark;
  const char* name;     // of the copy loaded
  const char* fixture;  // under tests/fixtures
  bool library;         // read through the conversion library
  int channels;         // the spectrum the load must give
};
constexpr SmallFile kSmallFiles[] = {
    {"BM_SmallChnWholeLoad", "cave.CHN", "chn/1110C NAA cave background May 2017.CHN", false, 16384},
    {"BM_SmallSpeWholeLoad", "nai_detector.spe", "spe/nai_detector.spe", false, 1001},
    {"BM_SmallTkaWholeLoad", "LaBr.TKA", "tka/LaBr.TKA", false, 1024},
    {"BM_SmallCsvWholeLoad", "sim_spec.csv", "csv/sim_spec.csv", false, 1024},
    {"BM_SmallN42v2006WholeLoad", "Cs137.n42", "n42/VABCD_M001_Cs137.n42", false, 1024},
    {"BM_SmallN42v2011WholeLoad", "SimpleSpectrometer.xml", "n42-2011/SimpleSpectrometer.xml", false, 256},
    {"BM_SmallCnfWholeLoad", "inspector.cnf", "cnf/2025-11-11_17-43-19-121196.cnf", true, 4096},
};
[[maybe_unused]] const bool kSmallFilesRegistered = [] {
  for (const SmallFile& f : kSmallFiles) {
    benchmark::RegisterBenchmark(f.benchmark, [f](benchmark::State& state) {
      SmallWholeLoad(state, f.name, f.fixture, f.library, f.channels);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return true;
}();

}  // namespace
