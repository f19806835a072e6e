// The waterfall of a portal file as File > Open and the chart's waterfall button make it: the
// shared N42 2011 portal file grown to 2,001 and 20,001 measurements is loaded once, then each
// iteration builds the waterfall image from every record, through the same record reads and build
// the window's button runs (its progress window included).  The rate is records per second.
#include <benchmark/benchmark.h>

#include <utility>

#include "BenchFile.h"
#include "BenchRate.h"
#include "RepeatedPortalFile.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "platform/HostServices.h"
#include "platform/ScriptedHost.h"
#include "shell/OpenFileCommand.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

void BM_PortalWaterfallBuild(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const BenchFile* file = &RepeatedPortalFile(records);
  static const bool wired = [] {
    InstallUpcalls();
    return true;
  }();
  (void)wired;
  // A quiet session: every box answered with its first button, every prompt with OK.
  platform::ScriptedHost host;
  platform::HostServices* previousHost = platform::SetHost(&host);
  auto previousPrompt = std::exchange(AppUpcallTable().runPromptDialog, [](PromptDialog) { return platform::IDOK; });
  g_QuietLoad = 1;
  g_Busy = 1;
  OpenFileAt(file->path);
  g_Busy = 0;
  int views = 0;
  ChartsUpcallTable().showWaterfallView = [&views](waterfall::ViewEntry, bool) { ++views; };
  if (file->bytes == 0 || g_SpectrumLoaded != 1 || g_RecordCount != records) {
    state.SkipWithError("the repeated portal file did not load with every record");
  } else {
    g_ChartSampleCount = g_RecordCount;
    for (auto _ : state) {
      g_WaterfallBuilt = 0;
      g_WaterfallShown = 0;
      BuildWaterfall();
    }
    if (views != state.iterations() || waterfall::BuiltModel().rowCount != records) {
      state.SkipWithError("the waterfall was not built with a row for every record");
    }
    SetRate(state, "records", state.iterations() * records);
  }
  waterfall::BuiltModel() = waterfall::Model{};
  ChartsUpcallTable().showWaterfallView = nullptr;
  g_QuietLoad = 0;
  AppUpcallTable().runPromptDialog = previousPrompt;
  platform::SetHost(previousHost);
}
BENCHMARK(BM_PortalWaterfallBuild)->Arg(2001)->Arg(20001)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
