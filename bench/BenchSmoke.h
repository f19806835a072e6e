// The smoke run of the benchmarks: with VANTOREL_BENCH_SMOKE=1 each program runs every benchmark
// once, only its first registered (smallest) case, so CI sees that it still builds, runs and gets
// its result.  Its times mean nothing.
#pragma once

#include <cstdlib>
#include <string_view>

inline bool BenchSmokeRun() {
  const char* value = std::getenv("VANTOREL_BENCH_SMOKE");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}
