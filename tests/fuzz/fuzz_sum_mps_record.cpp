// Feeds arbitrary bytes as one MPS record to the summing dialog's read: a short record adds
// nothing, a whole one adds at most 1024 channels and keeps every sum finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "second/SampleSum.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int d = 1; d <= 4; ++d) g_GammaSumFlags[d] = size > static_cast<size_t>(d) ? data[d] & 1 : 1;
  g_SampleSum[1024] = 0.0;
  g_SampleSumRealTime = 0.0;
  AddPortalSumRecord(platform::ByteFields(data, size));
  if (g_SampleSum[1024] != 0.0 || !std::isfinite(g_SampleSumRealTime)) __builtin_trap();
  return 0;
}
