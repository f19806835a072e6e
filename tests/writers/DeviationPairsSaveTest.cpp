// Deviation pairs through a whole load and a save: every real pair of the file comes back in the
// written file, however many times it is loaded and saved again.
#include <gtest/gtest.h>

#include <string>

#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "load/LoadTestSupport.h"
#include "platform/Files.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ReadResultStores.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/SaveDispatcher.h"
#include "writers/WriterTestSupport.h"
#include "writers/WritersUpcalls.h"

namespace {

struct Pair {
  double energy;
  double deviation;
};
constexpr Pair kPairs[] = {{121.78, 0.6}, {661.66, -1.25}, {1408.0, 2.5}};

// An SPE file whose calibration carries the first `n` of kPairs.
std::string SpeWithPairs(int n = 3) {
  std::string text = "$SPEC_ID:\npairs\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$NON_LINEAR_DEVIATIONS:\n" +
                     std::to_string(n) + "\n";
  for (int k = 0; k < n; ++k) text += std::to_string(kPairs[k].energy) + " " + std::to_string(kPairs[k].deviation) + "\n";
  text += "$DATA:\n0 63\n";
  for (int c = 0; c < 64; ++c) text += "5\n";
  return text;
}

// The first `n` of kPairs between two end entries.
void ExpectRealPairs(const DeviationPairs& pairs, int n = 3) {
  ASSERT_EQ(pairs.count, n + 2) << n << " real pairs between two end entries";
  for (int k = 0; k < n; ++k) {
    EXPECT_DOUBLE_EQ(pairs.energies[k + 1], kPairs[k].energy) << "pair " << k;
    EXPECT_DOUBLE_EQ(pairs.deviations[k + 1], kPairs[k].deviation) << "pair " << k;
  }
  EXPECT_LE(pairs.energies[0], -1e5);
  EXPECT_EQ(pairs.deviations[0], kPairs[0].deviation);
  EXPECT_GE(pairs.energies[n + 1], 1e5);
  EXPECT_EQ(pairs.deviations[n + 1], kPairs[n - 1].deviation);
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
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

// File > Save as N42 writes every pair the display holds, and the file loads back with them.
TEST_F(DeviationPairsSave, AnN42SaveKeepsOneTwoOrThreePairs) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(std::to_string(n) + " pairs");
    Load(Write("pairs" + std::to_string(n) + ".spe", SpeWithPairs(n)));
    const std::string saved = files_ / ("pairs" + std::to_string(n) + ".n42");
    host_->QueueSaveFile(saved);
    SaveSpectrumAs(kSaveN42);
    const std::string text = FileBytes(saved);
    EXPECT_NE(text.find("<EnergyValues>121.780 "), std::string::npos) << text;
    EXPECT_NE(text.find(n == 3 ? "1408.000 </EnergyValues>" : "</EnergyValues>"), std::string::npos) << text;
    Load(saved);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_PrimaryCalibration.pairs.on, 1);
    ExpectRealPairs(g_PrimaryCalibration.pairs, n);
  }
}

// File > Save as PCF writes every pair the display holds, the first and the last included, and the
// file loads back with just those pairs.
TEST_F(DeviationPairsSave, APcfSaveKeepsOneTwoOrThreePairs) {
  WritersUpcallTable().askPcfTitle = [] { return true; };
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(std::to_string(n) + " pairs");
    Load(Write("pairs" + std::to_string(n) + ".spe", SpeWithPairs(n)));
    const std::string saved = files_ / ("pairs" + std::to_string(n) + ".pcf");
    host_->QueueSaveFile(saved);
    SaveSpectrumAs(kSavePcf);
    Load(saved);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_PrimaryCalibration.pairs.on, 1);
    // The file keeps single-precision numbers.
    const DeviationPairs& pairs = g_PrimaryCalibration.pairs;
    ASSERT_EQ(pairs.count, n + 2);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(pairs.energies[k + 1], static_cast<float>(kPairs[k].energy)) << "pair " << k;
      EXPECT_EQ(pairs.deviations[k + 1], static_cast<float>(kPairs[k].deviation)) << "pair " << k;
    }
  }
}

// An append whose calibration, pairs included, is the one the file holds refers to it instead of
// writing it again.
TEST_F(DeviationPairsSave, AnN42AppendReusesTheFilesCalibrationWithItsPairs) {
  AppUpcallTable().runPromptDialog = [](PromptDialog) {
    g_SpecialMessageAnswer = 2;  // append
    return platform::IDOK;
  };
  Load(Write("pairs.spe", SpeWithPairs()));
  const std::string saved = files_ / "run.n42";
  for (int k = 0; k < 2; ++k) {
    host_->QueueSaveFile(saved);
    SaveSpectrumAs(kSaveN42);
  }
  const std::string text = FileBytes(saved);
  EXPECT_EQ(Occurrences(text, "<RadMeasurement "), 2u) << text;
  EXPECT_EQ(Occurrences(text, "<EnergyCalibration "), 1u) << text;
  Load(saved);
  EXPECT_EQ(g_RecordCount, 2);
  ExpectRealPairs(g_PrimaryCalibration.pairs);
}

// A PCF file holds one list of pairs for all its spectra: File > Save adds a spectrum with the
// file's pairs, and refuses one with other pairs, saying why and leaving the file as it was.
TEST_F(DeviationPairsSave, APcfAppendTakesOnlyTheFilesPairs) {
  WritersUpcallTable().askPcfTitle = [] { return true; };
  AppUpcallTable().runPromptDialog = [](PromptDialog) {
    g_SpecialMessageAnswer = 2;  // append
    return platform::IDOK;
  };
  const std::string saved = files_ / "run.pcf";
  Load(Write("three.spe", SpeWithPairs(3)));
  host_->QueueSaveFile(saved);
  SaveSpectrumAs(kSavePcf);
  const std::string first = FileBytes(saved);

  Load(Write("two.spe", SpeWithPairs(2)));
  host_->QueueSaveFile(saved);
  SaveSpectrumAs(kSavePcf);
  EXPECT_EQ(FileBytes(saved), first);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().caption, "PCF Append Error");
  EXPECT_NE(host_->Boxes().back().text.find("Its deviation pairs are not those of the file"), std::string::npos);

  Load(Write("three.spe", SpeWithPairs(3)));
  host_->QueueSaveFile(saved);
  SaveSpectrumAs(kSavePcf);
  Load(saved);
  EXPECT_EQ(g_RecordCount, 2);
}

}  // namespace
