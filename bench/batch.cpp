// The batch engine over 1,000 SPE files of 1,024 channels, written once: loading each file alone
// (what every operation's frame does), then the convert to SPE and to CHN, the append into one N42
// and one SPE file, and the sum, each through RunBatchOperation with the dialog and its questions
// played by the benchmark.  The rate is files per second; "vs_load" is an operation's rate as a
// share of loading alone, and the append runs at 100 and 1,000 files to show that its cost per
// file does not grow with the output.
//
// The converts write into an empty folder, as a run into a new output folder does; the folder is
// emptied and the disk flushed before each timed run.  "Replacing" converts over the outputs of
// the run before, where the file system frees each replaced file as its new one is renamed into
// place (on a disk that discards freed blocks at once, that wait is most of its time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "BenchRate.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "platform/ScriptedHost.h"
#include "platform/Text.h"
#include "shell/OpenFileCommand.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "support/SyntheticSpectrum.h"
#include "writers/Batch.h"
#include "writers/WritersUpcalls.h"

namespace {

constexpr int kFiles = 1000;

struct Inputs {
  std::string folder;
  std::string outputs;
  std::vector<std::string> files;
  // A folder of this run's own, so that two runs side by side do not remove each other's files.
  Inputs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-bench-batch-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    outputs = folder + "/out";
    std::error_code ignored;
    std::filesystem::create_directories(outputs, ignored);
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024);
    const std::vector<double> counts = set.Noisy();
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = folder + "/in" + std::to_string(1000 + i) + ".spe";
      if (synth::WriteSpe(path, counts, set.model.calibration, 300.0, 301.0)) files.push_back(path);
    }
  }
  ~Inputs() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

Inputs& TheInputs() {
  static Inputs inputs;
  return inputs;
}

// A host that answers every question with its first button, and the dialog played as `choose`.
struct Session {
  platform::ScriptedHost host;
  platform::HostServices* previousHost;
  std::function<int(PromptDialog)> previousPrompt;
  std::function<void()> previousDialog;
  explicit Session(std::function<void()> choose) {
    // The program's start-up wiring, once: the batch engine opens each file through the shell's
    // open-file command, as in the program.
    static const bool wired = [] {
      InstallUpcalls();
      return true;
    }();
    (void)wired;
    previousHost = platform::SetHost(&host);
    previousPrompt = std::exchange(AppUpcallTable().runPromptDialog, [](PromptDialog) { return platform::IDOK; });
    previousDialog = std::exchange(WritersUpcallTable().runBatchDialog, std::move(choose));
  }
  ~Session() {
    WritersUpcallTable().runBatchDialog = previousDialog;
    AppUpcallTable().runPromptDialog = previousPrompt;
    platform::SetHost(previousHost);
  }
};

void SetBatch(int count) {
  const Inputs& inputs = TheInputs();
  g_BatchFileCount = std::min(count, static_cast<int>(inputs.files.size()));
  for (int i = 0; i < g_BatchFileCount; ++i) g_BatchFiles[i] = inputs.files[i];
}

void LoadAlone(int count) {
  for (int i = 0; i < count; ++i) {
    g_Busy = 1;
    g_QuietLoad = 1;
    OpenFileAt(TheInputs().files[i]);
  }
  g_Busy = 0;
  g_QuietLoad = 0;
}

// Files per second of loading alone, measured once: the best of five runs, so that a slow moment
// of the machine cannot flatter the ratios.
double LoadAloneRate() {
  static const double rate = [] {
    Session session(nullptr);
    LoadAlone(50);  // warm
    double best = 0;
    for (int run = 0; run < 5; ++run) {
      const auto start = std::chrono::steady_clock::now();
      LoadAlone(kFiles);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      best = std::max(best, kFiles / seconds);
    }
    return best;
  }();
  return rate;
}

void Report(benchmark::State& state, int files, double seconds) {
  SetRate(state, "files", state.iterations() * files);
  const double rate = seconds > 0 ? state.iterations() * files / seconds : 0.0;
  state.counters["vs_load"] = rate / LoadAloneRate();
}

// Runs before each timed run, untimed.
using Prepare = std::function<void()>;
// What the operation must have left behind, for `files` files: an empty text when it did, else
// what is missing.
using Check = std::function<std::string(int files)>;

// The outputs named after the inputs ("in1000.spe", ...) with the extension `ext`, in any case.
int OutputsWith(const std::string& ext) {
  int n = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(TheInputs().outputs, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("in", 0) == 0 && platform::EqualsNoCase(platform::ExtensionOf(name), ext)) ++n;
  }
  return n;
}

Check Converted(const char* ext) {
  return [ext](int files) {
    return OutputsWith(ext) == files ? std::string() : "not every file was converted to " + std::string(ext);
  };
}

// The appended file holds at least `files` spectra, each starting with `mark`.
Check Appended(const char* name, const char* mark) {
  return [name, mark](int files) {
    std::string text;
    platform::ReadWholeFile(TheInputs().outputs + "/" + name, text);
    int n = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
    return n >= files ? std::string() : "not every file was appended to " + std::string(name);
  };
}

// The last file (or the sum) is the displayed spectrum.
std::string Loaded(int) {
  return g_SpectrumLoaded == 1 && g_PrimaryChannelCount == 1024 ? std::string() : "no spectrum of 1,024 channels is shown";
}

void EmptyOutputs() {
  std::error_code ignored;
  std::filesystem::remove_all(TheInputs().outputs, ignored);
  std::filesystem::create_directories(TheInputs().outputs, ignored);
  sync();
}

void RunOperation(benchmark::State& state, std::function<void()> choose, const Check& check, const Prepare& prepare = {}) {
  const int files = static_cast<int>(state.range(0));
  if (static_cast<int>(TheInputs().files.size()) < files) {
    state.SkipWithError("the input files could not be written");
    return;
  }
  LoadAloneRate();
  Session session(std::move(choose));
  double seconds = 0;
  for (auto _ : state) {
    SetBatch(files);
    if (prepare) {
      state.PauseTiming();
      prepare();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    RunBatchOperation();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (const std::string missing = check(files); !missing.empty()) state.SkipWithError(missing.c_str());
  Report(state, files, seconds);
}

void BM_BatchLoadAlone(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Session session(nullptr);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    LoadAlone(files);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (const std::string missing = Loaded(files); !missing.empty()) state.SkipWithError(missing.c_str());
  Report(state, files, seconds);
}
BENCHMARK(BM_BatchLoadAlone)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void Convert(int type) {
  g_BatchOperation = 3;
  g_BatchConvertType = type;
  g_BatchUseSameName = 1;
  g_BatchLastFolder = TheInputs().outputs + "/";
}

void BM_BatchConvertSpe(benchmark::State& state) { RunOperation(state, [] { Convert(0); }, Converted("spe"), EmptyOutputs); }
BENCHMARK(BM_BatchConvertSpe)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchConvertChn(benchmark::State& state) { RunOperation(state, [] { Convert(4); }, Converted("chn"), EmptyOutputs); }
BENCHMARK(BM_BatchConvertChn)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchConvertSpeReplacing(benchmark::State& state) { RunOperation(state, [] { Convert(0); }, Converted("spe")); }
BENCHMARK(BM_BatchConvertSpeReplacing)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void Append(int type, const char* name) {
  g_BatchOperation = 2;
  g_BatchAppendChoice = type;
  g_BatchAppendPath = TheInputs().outputs + "/" + name;
  g_BatchAppendName = name;
}

void BM_BatchAppendN42(benchmark::State& state) { RunOperation(state, [] { Append(0, "all.N42"); }, Appended("all.N42", "<Measurement")); }
BENCHMARK(BM_BatchAppendN42)->Arg(100)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchAppendSpe(benchmark::State& state) { RunOperation(state, [] { Append(1, "all.SPE"); }, Appended("all.SPE", "$DATA:")); }
BENCHMARK(BM_BatchAppendSpe)->Arg(100)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchSum(benchmark::State& state) {
  RunOperation(
      state,
      [] {
        g_BatchOperation = 1;
        g_BatchSumMode = 1;
      },
      Loaded);
}
BENCHMARK(BM_BatchSum)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
