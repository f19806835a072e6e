// Feeds arbitrary bytes as a detector background file: the read either refuses the file or
// fills rate elements 1 .. 32 of each kind with finite numbers, and never touches the rest.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "charts/ChartBackground.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double gamma[kDetectorTableElements] = {}, neutron[kDetectorTableElements] = {};
  gamma[kSigLinesPerKind + 1] = neutron[kSigLinesPerKind + 1] = -1.0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int systemType : {0, 7}) {
    if (ReadSigText(text, systemType, gamma, neutron) != SigRead::Loaded) continue;
    for (int d = 0; d < kDetectorTableElements; ++d) {
      if (!std::isfinite(gamma[d]) || !std::isfinite(neutron[d])) std::abort();
    }
    if (gamma[kSigLinesPerKind + 1] != -1.0 || neutron[kSigLinesPerKind + 1] != -1.0) std::abort();
  }
  return 0;
}
