// The displayed spectrum's counts as the routines that index channel c at element c want them.
// g_PrimaryCounts keeps channel c at element c + 1 (element 0 unused); handing the array itself to
// such a routine would put every channel one too high.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "stores/LoadStores.h"

inline std::span<const double> DisplayedCountsFromChannel0() {
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  return {g_PrimaryCounts + 1, static_cast<std::size_t>(n)};
}
