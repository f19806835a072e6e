// The program's clock: what its code calls clock() means a steady wall clock in milliseconds
// here, never the process CPU time.  (WaitTicks, which waits and repaints, lives elsewhere.)
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of CLOCK_MONOTONIC: steady, unaffected by changes of the system time, and
// counting while the process sleeps or waits.  Only differences are meaningful.
int64_t NowMs();

}  // namespace platform
