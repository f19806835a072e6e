// Reads arbitrary bytes as a detector background (*.sig) file for a few system types.  A refused
// file must leave the rates as they were; a loaded one may write elements 1 .. 32 of each kind
// only, and every value it writes must be a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "charts/ChartBackground.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr int kElements = 51;
  constexpr double kUntouched = -7.25;
  for (int systemType : {7, 24, 99}) {
    double gamma[kElements], neutron[kElements];
    for (int k = 0; k < kElements; ++k) gamma[k] = neutron[k] = kUntouched;
    const SigRead result = ReadSigText(text, systemType, gamma, neutron);
    for (int k = 0; k < kElements; ++k) {
      const bool writable = result == SigRead::Loaded && k >= 1 && k <= kSigLinesPerKind;
      for (double v : {gamma[k], neutron[k]}) {
        if (!writable && v != kUntouched) __builtin_trap();
        if (writable && !std::isfinite(v) && v == v) __builtin_trap();
      }
    }
  }
  return 0;
}
