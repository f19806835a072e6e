/*
 * Pins WinSrand and WinRand to known values: a seed fixes the whole sequence that follows, and the
 * state belongs to the calling thread. A seed set on one thread therefore has no effect on what a
 * new thread draws.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

std::vector<int> Next(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(WinRand());
  return values;
}

TEST(RandomTest, MatchesTheWindowsRuntimeSequence) {
  WinSrand(1);
  EXPECT_EQ(Next(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  WinSrand(0);  // state 0: (0 * 214013 + 2531011) >> 16 = 38
  EXPECT_EQ(Next(1), (std::vector<int>{38}));
}

TEST(RandomTest, ReseedingRepeatsTheSequence) {
  WinSrand(12345);
  std::vector<int> first = Next(100);
  WinSrand(12345);
  EXPECT_EQ(Next(100), first);
}

TEST(RandomTest, StaysInRangeThroughWrapAround) {
  WinSrand(0xFFFFFFFFu);
  for (int value : Next(100000)) {
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kWinRandMax);
  }
}

TEST(RandomTest, ANewThreadStartsAsIfSeededWithOne) {
  WinSrand(999);
  // The start value -1 lies outside WinRand's range, so it cannot pass for a draw.
  int first = -1;
  std::thread([&first] { first = WinRand(); }).join();
  EXPECT_EQ(first, 41);
}

}  // namespace
}  // namespace platform
