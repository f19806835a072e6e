// Stepping through every record of an opened file, as a user holding the next-record key does:
// the record positions the open stored, one read each, the rate in bytes of the file per second.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "stores/ReadResultStores.h"

// `read(record, position)` reads one record; every record must come back with `channels`.
template <class Read>
void StepThroughRecords(benchmark::State& state, int64_t fileBytes, int records, int channels, Read read) {
  std::vector<int64_t> positions;
  for (int r = 1; r <= records; ++r) positions.push_back(g_ScanRecordPositions.Get(r));
  for (auto _ : state) {
    for (int r = 1; r <= records; ++r) benchmark::DoNotOptimize(read(r, positions[static_cast<size_t>(r - 1)]));
    if (g_ReadChannelCount != channels) {
      state.SkipWithError("a record did not read with its channels");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * fileBytes);
}
