// Adding one detector's spectrum into the running sum of a portal sample by energy overlap: the
// summing-slot entry and the stage entry run the same re-binning, so each case goes through both.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "load/SpectrumReader.h"
#include "platform/Random.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/Stores.h"

namespace {

struct Scale {
  int channels;
  double offset;
  double gain;
};

class DetectorRebin : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  static void SetSlot(int slot, int start, const Scale& scale, const std::vector<double>& counts) {
    g_SumSlotStart[slot] = start;
    g_SumSlotChannels[slot] = scale.channels;
    for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][slot] = 0.0;
    g_SumSlotCalibCoeffs[3][slot] = scale.gain;
    g_SumSlotCalibCoeffs[4][slot] = scale.offset;
    std::fill(g_SumSlotSpectra + start + 2, g_SumSlotSpectra + start + 2 + scale.channels, 0.0);
    std::copy(counts.begin(), counts.end(), g_SumSlotSpectra + start + 2);
  }
  // Slot 2 (the detector, at 9000) added into an empty slot 1 (the sum, at 0).
  static std::vector<double> BySlots(const Scale& target, const Scale& source, const std::vector<double>& counts) {
    SetSlot(1, 0, target, {});
    SetSlot(2, 9000, source, counts);
    g_SpectrumReader.AddDetectorSpectrumRebinned(1, 2);
    return std::vector<double>(g_SumSlotSpectra + 2, g_SumSlotSpectra + 2 + target.channels);
  }
  // The same through the stage, seeded as the slot entry seeds itself.
  static std::vector<double> ByStage(const Scale& target, const Scale& source, const std::vector<double>& counts) {
    RebinStage& stage = g_RebinStage;
    stage = RebinStage{};
    stage.sum_channels = target.channels;
    stage.source_channels = source.channels;
    stage.sum_coeffs[3] = target.gain;
    stage.sum_coeffs[4] = target.offset;
    stage.source_coeffs[3] = source.gain;
    stage.source_coeffs[4] = source.offset;
    std::copy(counts.begin(), counts.end(), stage.source_counts);
    platform::WinSrand(1);
    g_SpectrumReader.AddRebinnedSpectrum();
    return std::vector<double>(stage.sum_counts, stage.sum_counts + target.channels);
  }
};

TEST_F(DetectorRebin, EdgeCasesThroughBothEntries) {
  struct Case {
    const char* name;
    Scale target, source;
    std::vector<double> counts, expected;
  } cases[] = {
      {"same scale: the source added unchanged, a single count in its own channel", {4, 0, 1}, {4, 0, 1},
       {2, 0.5, 1, 3}, {2, 0.5, 1, 3}},
      {"the part of the first source channel below the first target edge is left out", {4, 0, 2}, {4, 1, 2},
       {4, 4, 4, 4}, {0, 4, 4, 4}},
      {"what lies above the target's top is left out", {2, 0, 1}, {4, 0, 1}, {1.5, 2.5, 3.5, 4.5}, {1.5, 2.5}},
      {"counts other than one split by overlap", {4, 0, 1}, {2, 0, 2}, {2, 0.5}, {1, 1, 0.25, 0.25}},
      {"a single count lands whole", {2, 0, 1}, {1, 0, 2}, {1}, {1, 0}},
      {"a falling source scale adds nothing", {2, 0, 1}, {2, 4, -1}, {5, 5}, {0, 0}},
      {"a target that never reaches the source adds nothing", {4, 0, 1}, {2, 100, 1}, {5, 5}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BySlots(c.target, c.source, c.counts), c.expected) << c.name;
    EXPECT_EQ(ByStage(c.target, c.source, c.counts), c.expected) << c.name;
  }
}

TEST_F(DetectorRebin, RepeatsItselfAndPutsTheWorkingScalesBack) {
  g_PrimaryCalibration.coeffs[3] = 0.75;
  g_PrimaryCalibration.form = 3;
  g_SecondCalibration.coeffs[1] = 1e-9;
  g_SecondCalibration.form = 5;
  g_PrimaryChannelCount = 4096;
  g_SecondChannelCount = 2048;
  std::vector<double> singles(64, 1.0);
  const std::vector<double> first = BySlots({50, 0, 1.3}, {64, 2, 1.0}, singles);
  EXPECT_EQ(BySlots({50, 0, 1.3}, {64, 2, 1.0}, singles), first);
  double total = 0.0;
  for (double v : first) total += v;
  EXPECT_GT(total, 55.0);  // the single counts land whole, and only those above the sum's top are lost
  EXPECT_EQ(g_PrimaryCalibration.coeffs[3], 0.75);
  EXPECT_EQ(g_PrimaryCalibration.form, 3);
  EXPECT_EQ(g_SecondCalibration.coeffs[1], 1e-9);
  EXPECT_EQ(g_SecondCalibration.form, 5);
  EXPECT_EQ(g_PrimaryChannelCount, 4096);
  EXPECT_EQ(g_SecondChannelCount, 2048);
  EXPECT_EQ(g_ReadChannelCount, 50);  // the running sum's, not the display's (a file before's while one opens)
  // Slots whose channels would leave the buffer are refused.
  SetSlot(1, 0, {4, 0, 1}, {});
  g_SumSlotStart[2] = kSumSlotElements - 3;
  g_SumSlotChannels[2] = 4;
  g_SpectrumReader.AddDetectorSpectrumRebinned(1, 2);
  g_SpectrumReader.AddDetectorSpectrumRebinned(1, kSumSlotCount);
}

}  // namespace
