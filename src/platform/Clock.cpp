/*
 * Reads the monotonic clock as whole milliseconds.
 */
#include "platform/Clock.h"

#include <time.h>

namespace platform {

int64_t NowMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Nanoseconds are truncated: 2 s and 5,999,999 ns give 2005.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
