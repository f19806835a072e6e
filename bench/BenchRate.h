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

// The file read per second, in MB ("MB"), beside the least rate the case should reach
// ("goal_MB/s", the rate a whole parse of the same layout reaches elsewhere; bench/run.py names a
// case that misses it).
inline void SetFileRateGoal(benchmark::State& state, int64_t bytesPerIteration, double goalMegabytesPerSecond) {
  state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations() * bytesPerIteration) / 1e6,
                                            benchmark::Counter::kIsRate);
  state.counters["goal_MB/s"] = goalMegabytesPerSecond;
}
