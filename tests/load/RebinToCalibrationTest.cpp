#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "load/RebinnedSum.h"
#include "platform/Random.h"
#include "stores/SecondStores.h"

namespace {

void ExpectSameCalibration(const EnergyCalibration& a, const EnergyCalibration& b, const char* which) {
  EXPECT_EQ(std::memcmp(a.coeffs, b.coeffs, sizeof a.coeffs), 0) << which;
  EXPECT_EQ(a.form, b.form) << which;
  EXPECT_EQ(a.table.count, b.table.count) << which;
  EXPECT_EQ(a.table.boundary, b.table.boundary) << which;
  EXPECT_EQ(std::memcmp(a.table.elements, b.table.elements, sizeof a.table.elements), 0) << which;
  EXPECT_EQ(a.pairs.on, b.pairs.on) << which;
  EXPECT_EQ(a.pairs.count, b.pairs.count) << which;
  EXPECT_EQ(std::memcmp(a.pairs.energies, b.pairs.energies, sizeof a.pairs.energies), 0) << which;
  EXPECT_EQ(std::memcmp(a.pairs.deviations, b.pairs.deviations, sizeof a.pairs.deviations), 0) << which;
}

RebinScale Linear(double offset, double gain, int channels) {
  RebinScale s;
  s.coeffs[3] = gain;
  s.coeffs[4] = offset;
  s.channels = channels;
  return s;
}

class RebinToCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    primary_ = std::make_unique<EnergyCalibration>(g_PrimaryCalibration);
    second_ = std::make_unique<EnergyCalibration>(g_SecondCalibration);
    secondChannels_ = g_SecondChannelCount;
  }
  void TearDown() override {
    g_PrimaryCalibration = *primary_;
    g_SecondCalibration = *second_;
    g_SecondChannelCount = secondChannels_;
    g_RebinStage = RebinStage{};
  }

 private:
  std::unique_ptr<EnergyCalibration> primary_;
  std::unique_ptr<EnergyCalibration> second_;
  int secondChannels_ = 0;
};

TEST_F(RebinToCalibrationTest, MovesCountsByTheOverlapOfChannels) {
  struct Case {
    const char* name;
    RebinScale target;
    std::vector<double> expected;  // from source counts 4, 6, 8, 10, 12, 14, 16, 18 at 2 keV from 0
  };
  const std::vector<double> source{4, 6, 8, 10, 12, 14, 16, 18};
  const Case cases[] = {
      {"identical", Linear(0.0, 2.0, 8), {4, 6, 8, 10, 12, 14, 16, 18}},
      {"double gain sums pairs", Linear(0.0, 4.0, 4), {10, 18, 26, 34}},
      // Target edges fall in the middle of the source channels; the half of source channel 0
      // below the first target edge is not carried.
      {"half a channel up", Linear(1.0, 2.0, 8), {5, 7, 9, 11, 13, 15, 17, 9}},
      // Target channel 0 holds the first source edge: its piece of source channel 0 is not
      // carried, and it stays empty.
      {"half a channel down", Linear(-1.0, 2.0, 8), {0, 5, 7, 9, 11, 13, 15, 17}},
      {"above the source drops what lies below", Linear(6.0, 2.0, 8), {10, 12, 14, 16, 18, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> target;
    RebinToCalibration(c.target, target, Linear(0.0, 2.0, 8), source);
    EXPECT_EQ(target, c.expected) << c.name;
  }
}

TEST_F(RebinToCalibrationTest, AddsIntoTheTargetAndSplitsFiveCountsInHalves) {
  std::vector<double> target(4, 1.0);
  RebinToCalibration(Linear(1.0, 2.0, 4), target, Linear(0.0, 2.0, 4), {0, 5, 0, 0});
  EXPECT_EQ(target, (std::vector<double>{3.5, 3.5, 1.0, 1.0}));
}

TEST_F(RebinToCalibrationTest, ASingleCountStraddlingAnEdgeAtThirtyPercentLandsWholeInProportion) {
  // Source channel 1 spans 10 .. 20 keV; the target edge at 13 keV leaves 30 % of it below.
  int lower = 0;
  int upper = 0;
  constexpr int kSeeds = 2000;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // Neighbouring seeds give neighbouring first draws; spread them over the generator's range.
    platform::WinSrand(static_cast<unsigned>(seed) * 2654435761u);
    std::vector<double> target;
    RebinToCalibration(Linear(3.0, 10.0, 3), target, Linear(0.0, 10.0, 3), {0, 1, 0});
    ASSERT_EQ(target[0] + target[1] + target[2], 1.0) << "seed " << seed;
    lower += target[0] == 1.0;
    upper += target[1] == 1.0;
  }
  EXPECT_EQ(lower + upper, kSeeds);
  EXPECT_NEAR(lower / double(kSeeds), 0.3, 0.04);
}

TEST_F(RebinToCalibrationTest, PutsBackEveryCalibrationItBorrowed) {
  g_PrimaryCalibration.SetPolynomial({1.0, 0.5, 1e-6, 1e-9, 0.0});
  g_PrimaryCalibration.table.count = 40;
  g_PrimaryCalibration.table.boundary = 1;
  g_PrimaryCalibration.table[7] = 33.0f;
  g_PrimaryCalibration.pairs.on = 1;
  g_PrimaryCalibration.pairs.count = 3;
  g_PrimaryCalibration.pairs.energies[1] = 661.6;
  g_PrimaryCalibration.pairs.deviations[1] = -2.0;
  g_SecondCalibration.SetPolynomial({-3.0, 2.5, 0.0, 0.0, 0.0});
  g_SecondCalibration.table.count = 20;
  g_SecondChannelCount = 20;
  const auto primary = std::make_unique<EnergyCalibration>(g_PrimaryCalibration);
  const auto second = std::make_unique<EnergyCalibration>(g_SecondCalibration);

  RebinScale withPairs = Linear(0.0, 1.5, 100);
  withPairs.coeffs[0] = 1e-12;
  withPairs.pairs.on = 1;
  withPairs.pairs.count = 3;
  withPairs.pairs.energies[0] = -1e6;
  withPairs.pairs.energies[1] = 50.0;
  withPairs.pairs.energies[2] = 1e6;
  std::vector<double> target;
  RebinToCalibration(withPairs, target, Linear(0.0, 3.0, 50), std::vector<double>(50, 2.0));

  ExpectSameCalibration(*primary, g_PrimaryCalibration, "primary");
  ExpectSameCalibration(*second, g_SecondCalibration, "second");
  EXPECT_EQ(g_SecondChannelCount, 20);
}

}  // namespace

namespace {

// A scale of the readers' kind: linear, quadratic or quartic terms, with deviation pairs or none.
rc::Gen<RebinScale> DrawnScale(int channels) {
  return rc::gen::exec([channels] {
    RebinScale s;
    s.channels = channels;
    s.coeffs[4] = *rc::gen::element(0.0, -0.0, -5.0, 3.25, 100.0);
    s.coeffs[3] = *rc::gen::element(3.0, 0.3662, 1.0, -1.0, 0.0, 1e-9);
    const int order = *rc::gen::inRange(0, 3);
    if (order >= 1) s.coeffs[2] = *rc::gen::element(1e-6, -1e-6, -2e-4, 5e-8);
    if (order >= 2) {
      s.coeffs[1] = *rc::gen::element(1e-10, -3e-11);
      s.coeffs[0] = *rc::gen::element(1e-14, -1e-15, 0.0);
    }
    if (*rc::gen::inRange(0, 2) == 1) {
      s.pairs.on = 1;
      s.pairs.count = *rc::gen::inRange(2, 6);
      for (int k = 0; k < s.pairs.count; ++k) {
        s.pairs.energies[k] = 300.0 * k * *rc::gen::element(1.0, 0.5, 2.0);
        s.pairs.deviations[k] = *rc::gen::element(0.0, 2.5, -4.0, 12.0);
      }
    }
    return s;
  });
}

// Counts as records hold them: mostly empty and single counts, some larger or fractional, the odd
// value that is not a number.
rc::Gen<std::vector<double>> DrawnCounts(int channels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return rc::gen::container<std::vector<double>>(
      static_cast<size_t>(channels),
      rc::gen::weightedOneOf<double>({{40, rc::gen::just(0.0)},
                                      {40, rc::gen::just(1.0)},
                                      {15, rc::gen::map(rc::gen::inRange(2, 5000), [](int v) { return v * 1.0; })},
                                      {4, rc::gen::element(0.5, 2.75, -0.0, 1e12)},
                                      {1, rc::gen::just(nan)}}));
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

// Adding a detector onto the sum's own scale takes a shortcut; it must give bit for bit the walk's
// sums and leave the single counts' generator where the walk leaves it, on one scale for both and
// on scales a hair apart (where both walk).
RC_GTEST_PROP(RebinToCalibrationProperty, TheSameScaleShortcutGivesTheWalksSums, ()) {
  const int channels = *rc::gen::weightedOneOf<int>(
      {{6, rc::gen::inRange(1, 300)}, {1, rc::gen::element(1024, 8192)}});
  const RebinScale target = *DrawnScale(channels);
  RebinScale source = target;
  if (*rc::gen::inRange(0, 3) == 0) {
    const int term = *rc::gen::inRange(0, 5);
    source.coeffs[term] = std::nextafter(source.coeffs[term], 1e300);
  }
  const std::vector<double> counts = *DrawnCounts(channels);
  const std::vector<double> start = *DrawnCounts(channels);
  const unsigned seed = *rc::gen::inRange(1u, 100000u);

  std::vector<double> shortcut = start, walked = start;
  platform::WinSrand(seed);
  RebinToCalibration(target, shortcut, source, counts);
  const int nextAfterShortcut = platform::WinRand();
  platform::WinSrand(seed);
  RebinToCalibrationByWalk(target, walked, source, counts);
  const int nextAfterWalk = platform::WinRand();

  RC_ASSERT(SameBits(shortcut, walked));
  RC_ASSERT(nextAfterShortcut == nextAfterWalk);
}
