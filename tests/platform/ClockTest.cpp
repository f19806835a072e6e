#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

TEST(ClockTest, CountsWallMillisecondsNotCpuTime) {
  int64_t start = NowMs();
  clock_t cpuStart = clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // sleeping uses no CPU time
  int64_t elapsed = NowMs() - start;
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(clock() - cpuStart, CLOCKS_PER_SEC / 50);  // far less than the 30 ms slept
}

TEST(ClockTest, NeverGoesBackwards) {
  int64_t previous = NowMs();
  for (int i = 0; i < 100000; ++i) {
    int64_t now = NowMs();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

}  // namespace
}  // namespace platform
