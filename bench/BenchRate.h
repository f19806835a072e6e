// A rate named by what it counts: SetRate(state, "records", n) reports "records_per_second", n
// over the case's time, as the library's items_per_second would but with its unit in its name.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

inline void SetRate(benchmark::State& state, const char* what, int64_t count) {
  state.counters[std::string(what) + "_per_second"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
