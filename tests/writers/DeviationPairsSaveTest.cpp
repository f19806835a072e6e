// Deviation pairs through a whole load and a save: every real pair of the file comes back in the
// written file, however many times it is loaded and saved again.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "platform/Files.h"
#include "stores/CalibrationStores.h"
#include "stores/ReadResultStores.h"
#include "writers/IaeaSpeWriter.h"

namespace {

struct Pair {
  double energy;
  double deviation;
};
constexpr Pair kPairs[] = {{121.78, 0.6}, {661.66, -1.25}, {1408.0, 2.5}};

std::string SpeWithPairs() {
  std::string text = "$SPEC_ID:\npairs\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$NON_LINEAR_DEVIATIONS:\n3\n";
  for (const Pair& p : kPairs) text += std::to_string(p.energy) + " " + std::to_string(p.deviation) + "\n";
  text += "$DATA:\n0 63\n";
  for (int c = 0; c < 64; ++c) text += "5\n";
  return text;
}

void ExpectRealPairs(const DeviationPairs& pairs) {
  ASSERT_EQ(pairs.count, 5) << "three real pairs between two end entries";
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(pairs.energies[k + 1], kPairs[k].energy) << "pair " << k;
    EXPECT_DOUBLE_EQ(pairs.deviations[k + 1], kPairs[k].deviation) << "pair " << k;
  }
  EXPECT_LE(pairs.energies[0], -1e5);
  EXPECT_EQ(pairs.deviations[0], kPairs[0].deviation);
  EXPECT_GE(pairs.energies[4], 1e5);
  EXPECT_EQ(pairs.deviations[4], kPairs[2].deviation);
}

using DeviationPairsSave = LoadFixture;

TEST_F(DeviationPairsSave, LoadAndSaveKeepEveryPairThroughRepeatedCycles) {
  std::string path = Write("first.spe", SpeWithPairs());
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    Load(path);
    ASSERT_EQ(g_PrimaryCalibration.pairs.on, 1);
    ExpectRealPairs(g_PrimaryCalibration.pairs);
    ExpectRealPairs(g_FileCalibration.pairs);

    const SpeRecord record = SpeRecordFromDisplay(false);
    ASSERT_EQ(record.deviationPairs.size(), 3u);
    EXPECT_EQ(record.deviationPairs[0][0], kPairs[0].energy);
    EXPECT_EQ(record.deviationPairs[2][1], kPairs[2].deviation);

    path = files_ / ("saved" + std::to_string(cycle) + ".spe");
    ASSERT_TRUE(SaveDisplayedSpeFile(path, false));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(path, text));
    EXPECT_NE(text.find("$NON_LINEAR_DEVIATIONS:\r\n3\r\n1.2178e+02 6.0000e-01\r\n"), std::string::npos) << text;
  }
}

}  // namespace
