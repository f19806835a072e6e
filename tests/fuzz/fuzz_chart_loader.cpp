// One of the count-rate chart's own loaders (chosen by VANTOREL_CHART_LOADER: 1 PFPA, 3 MPS,
// 4 WFS) on arbitrary bytes.  The first byte of the input gives the record count the loaders
// are told; the loaded count must stay within the sample store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "charts/ChartLoaders.h"
#include "platform/HostServices.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The loaders rewrite what they read; a full reset of every store per input would only slow
  // the run down.
  g_ChartSampleCount = 0;
  g_RecordCount = data[0] * 40;
  g_WfsSampleTime = data[0] % 3;  // 0 included
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  ChartSeriesFlags flags;
#if VANTOREL_CHART_LOADER == 1
  LoadPfpaSeries(bytes, flags);
#elif VANTOREL_CHART_LOADER == 3
  LoadMpsSeries(
      [&bytes](int64_t offset, int64_t width, std::string& out) {
        if (offset < 0 || width < 0 || offset + width > static_cast<int64_t>(bytes.size())) return false;
        out.assign(bytes, static_cast<size_t>(offset), static_cast<size_t>(width));
        return true;
      },
      flags);
#else
  LoadWfsSeries(bytes, flags);
#endif
  if (g_ChartSampleCount < 0 || g_ChartSampleCount > kChartMaxSamples) __builtin_trap();
  return 0;
}
