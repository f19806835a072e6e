/*
 * Checks how real deviation pairs are wrapped between two end entries, counted, and copied out
 * again without them. The first tests work on a bare DeviationPairs with ordinary, excess and
 * damaged input. The last one converts channels through the primary calibration to show what the
 * end entries do to energies.
 */
#include "calibration/DeviationPairEnds.h"

#include <gtest/gtest.h>

#include <vector>

#include "calibration/CalibrationTestSupport.h"
#include "calibration/EnergyConversion.h"

namespace {

// The ends normally sit at -100000 and 100000 but move outwards when a pair lies beyond them: with
// pairs at -150000 and 250000 they go to -250000 and 350000, 100000 past the outermost pairs.
TEST(DeviationPairEnds, RealPairsSitBetweenEndEntriesAndComeBackOutTheSame) {
  struct Case {
    const char* name;
    std::vector<double> energies;
    int kept;
    double lowEnd;
    double highEnd;
  } cases[] = {
      {"none", {}, 0, 0.0, 0.0},
      {"one", {662.0}, 1, -100000.0, 100000.0},
      {"three", {100.0, 500.0, 1500.0}, 3, -100000.0, 100000.0},
      {"a pair far out", {-150000.0, 250000.0}, 2, -250000.0, 350000.0},
      {"more than fit", std::vector<double>(99, 1.0), kMaxRealDeviationPairs, -100000.0, 100000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.energies.size());
    std::vector<double> deviations(c.energies.size());
    // Every pair gets its own deviation, so a shifted copy shows even in the case where all
    // energies are equal.
    for (int k = 0; k < n; ++k) deviations[static_cast<size_t>(k)] = k + 0.5;
    DeviationPairs pairs;
    // A stale count that an empty input has to set back to 0.
    pairs.count = 7;
    EXPECT_EQ(SetRealDeviationPairs(pairs, c.energies.data(), deviations.data(), n), c.kept);
    EXPECT_EQ(RealDeviationPairCount(pairs), c.kept);
    if (c.kept == 0) {
      EXPECT_EQ(pairs.count, 0);
      continue;
    }
    ASSERT_EQ(pairs.count, c.kept + 2);
    EXPECT_EQ(pairs.energies[0], c.lowEnd);
    EXPECT_EQ(pairs.deviations[0], deviations[0]);
    EXPECT_EQ(pairs.energies[c.kept + 1], c.highEnd);
    // The high end repeats the last pair that was kept, which is not the last one offered when
    // there were too many.
    EXPECT_EQ(pairs.deviations[c.kept + 1], deviations[static_cast<size_t>(c.kept - 1)]);

    // No case uses -1.0 as an energy, so it marks entries the copy did not touch.
    std::vector<double> e(kDeviationPairCapacity, -1.0), d(kDeviationPairCapacity, -1.0);
    ASSERT_EQ(CopyRealDeviationPairs(pairs, e.data(), d.data(), kDeviationPairCapacity), c.kept);
    for (int k = 0; k < c.kept; ++k) {
      EXPECT_EQ(e[static_cast<size_t>(k)], c.energies[static_cast<size_t>(k)]);
      EXPECT_EQ(d[static_cast<size_t>(k)], deviations[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(e[static_cast<size_t>(c.kept)], -1.0) << "nothing copied past the real pairs";
    EXPECT_EQ(CopyRealDeviationPairs(pairs, e.data(), d.data(), 1), 1) << "the room is kept to";
  }
}

TEST(DeviationPairEnds, DamagedCountsAndMissingArraysGiveNoPairs) {
  DeviationPairs pairs;
  const double one = 1.0;
  EXPECT_EQ(SetRealDeviationPairs(pairs, nullptr, &one, 1), 0);
  EXPECT_EQ(SetRealDeviationPairs(pairs, &one, &one, -4), 0);
  EXPECT_EQ(pairs.count, 0);
  double e[kDeviationPairCapacity], d[kDeviationPairCapacity];
  // Two of the entries are always ends, so a count of 2 or less leaves no real pair.
  for (int count : {-3, 1, 2}) {
    pairs.count = count;
    EXPECT_EQ(CopyRealDeviationPairs(pairs, e, d, kDeviationPairCapacity), 0) << count;
  }
  // A count far above the capacity is cut to the maximum, which keeps the copy inside both arrays.
  pairs.count = 5000;
  EXPECT_EQ(CopyRealDeviationPairs(pairs, e, d, kDeviationPairCapacity), kMaxRealDeviationPairs);
}

using DeviationPairEndsConversion = CalibrationTest;

// The end entries only hold the correction flat outside the real pairs: between the outermost real
// pairs every channel converts as it did with the real pairs alone.
TEST_F(DeviationPairEndsConversion, EndEntriesLeaveTheSpanBetweenTheRealPairsAlone) {
  g_PrimaryChannelCount = 4096;
  const double energies[] = {121.78, 661.66, 1408.0};
  const double deviations[] = {0.6, -1.25, 2.5};
  EnergyCalibration bare;
  bare.SetPolynomial(CalibrationPolynomial{1.5, 0.75, 2e-6, 0.0, 0.0});
  bare.pairs.on = 1;
  bare.pairs.count = 3;
  for (int k = 0; k < 3; ++k) bare.pairs.energies[k] = energies[k], bare.pairs.deviations[k] = deviations[k];
  EnergyCalibration ended = bare;
  SetRealDeviationPairs(ended.pairs, energies, deviations, 3);

  // These channels run from about 152 to 1358 keV before correction, inside the real pairs at
  // 121.78 and 1408, so exact equality is expected.
  for (double x = 200.0; x < 1800.0; x += 37.3) {
    g_PrimaryCalibration = bare;
    const double before = ChannelToEnergy(x);
    g_PrimaryCalibration = ended;
    EXPECT_EQ(ChannelToEnergy(x), before) << "channel " << x;
  }
  // Outside them the correction now stays at the outermost pair's deviation.
  g_PrimaryCalibration = ended;
  // The offset cancels out. The polynomial gives 2250 + 18, and the deviations held at the two
  // ends add 2.5 - 0.6, so the difference is 2269.9.
  EXPECT_NEAR(ChannelToEnergy(3000.0) - ChannelToEnergy(0.0), 0.75 * 3000.0 + 2e-6 * 9e6 + 2.5 - 0.6, 1e-9);
}

}  // namespace
