// Reading the three nuclide data libraries this build ships (about 3.2 MB) from the data folder
// into their stores, as the start-up does: VT_lib1 with its ALL category, VT_lib2 with both line
// orders and its combo list, VT_lib3 with its flags.  The rate is the library bytes read.
#include <benchmark/benchmark.h>

#include <string>

#include "app/StartupConfig.h"
#include "nuclides/LibraryReaders.h"
#include "platform/Files.h"
#include "stores/IdentStores.h"

namespace {

void BM_ReadDataLibraries(benchmark::State& state) {
  g_DataFolder = std::string(VANTOREL_NUCLIDE_DATA_DIR) + "/";
  int64_t bytes = 0;
  for (const char* name : {"VT_lib1.bin", "VT_lib2.bin", "VT_lib3.bin"}) {
    std::string file;
    if (!platform::ReadWholeFile(g_DataFolder + name, file)) {
      state.SkipWithError("the built libraries are missing");
      return;
    }
    bytes += static_cast<int64_t>(file.size());
  }
  for (auto _ : state) {
    g_NuclideDataComboItems.clear();
    const bool read = ReadLib1Library() && BuildLib1AllCategory() && ReadLib2Library() && ReadLib3Library();
    if (!read) {
      state.SkipWithError("a library was refused");
      return;
    }
    benchmark::DoNotOptimize(g_Lib3Lines.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadDataLibraries)->Unit(benchmark::kMillisecond);

}  // namespace
