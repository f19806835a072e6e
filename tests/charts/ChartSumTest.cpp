#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartSum.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using ChartSumTest = ChartTest;

// A reader that leaves `channels` channels of count s in slot 1 for sample s, 2 s of live and
// real time and 10 neutron counts in 5 s; the samples in `failing` are refused.
SumSampleReader FakeReader(int channels, std::vector<int> failing = {}, std::vector<int>* asked = nullptr) {
  return [=](int s) {
    if (asked != nullptr) asked->push_back(s);
    for (int f : failing) {
      if (f == s) return 0;
    }
    g_SumSlotStart[1] = 0;
    g_SumSlotChannels[1] = channels;
    for (int c = 0; c < channels; ++c) g_SumSlotSpectra[c + 2] = s;
    g_SumSlotLiveTime = g_SumSlotRealTime = 2.0;
    g_SumSlotNeutronCounts = 10.0;
    g_SumSlotNeutronTime = 5.0;
    return 1;
  };
}

TEST_F(ChartSumTest, SumsEveryReadSampleWithTimesAndMeanNeutronRate) {
  std::vector<int> percents;
  const InlineSumOutcome out = RunInlineSum({3, 7}, FakeReader(8), [&](int p) { percents.push_back(p); });
  EXPECT_EQ(out.read, 5);
  EXPECT_EQ(g_SampleSumAccepted, 1);
  EXPECT_EQ(g_SampleSum[0], 3 + 4 + 5 + 6 + 7);
  EXPECT_EQ(g_SampleSum[8], 0.0);
  EXPECT_EQ(g_SampleSumLiveTime, 10.0);
  EXPECT_EQ(g_SampleSumTime, 25.0);
  EXPECT_DOUBLE_EQ(g_SampleSumNeutrons, 2.0);
  EXPECT_EQ(percents, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(InlineSumMessage(out), "");
}

TEST_F(ChartSumTest, ALongerEarlierSumLeavesNothingBehind) {
  RunInlineSum({1, 1}, FakeReader(4096));
  ASSERT_EQ(g_SampleSum[4095], 1.0);
  RunInlineSum({2, 2}, FakeReader(1024));
  EXPECT_EQ(g_SampleSum[1023], 2.0);
  EXPECT_EQ(g_SampleSum[1024], 0.0);
  EXPECT_EQ(g_SampleSum[4095], 0.0) << "channels of the earlier, longer sum must not be stored again";
  RunInlineSum({1, 1}, FakeReader(kSumSlotElements - 2));  // more channels than the store holds
  EXPECT_EQ(g_SampleSum[kSampleSumChannels - 1], 1.0);
}

TEST_F(ChartSumTest, FailedReadsAreCountedAndNamedInTheMessage) {
  struct Case {
    std::vector<int> failing;
    int accepted;
    double sum;
    const char* message;
  } cases[] = {
      {{2}, 1, 1 + 3 + 4, "1 of 4 samples could not be read and are not in the sum."},
      {{4}, 1, 1 + 2 + 3, "1 of 4 samples could not be read and are not in the sum."},
      {{1, 2, 3, 4}, 0, 0, "None of the samples could be read: nothing was summed."},
  };
  for (const Case& c : cases) {
    const InlineSumOutcome out = RunInlineSum({1, 4}, FakeReader(2, c.failing));
    EXPECT_EQ(g_SampleSumAccepted, c.accepted);
    EXPECT_EQ(g_SampleSum[1], c.sum);
    EXPECT_EQ(InlineSumMessage(out), c.message);
  }
}

TEST(ChartSumRange, TheBackgroundSampleIsLeftOutAtEitherEnd) {
  struct Case {
    int first, last, background, wantFirst, wantLast;
  } cases[] = {{3, 7, 7, 3, 6}, {1, 7, 1, 2, 7}, {1, 7, 4, 1, 7}, {2, 7, 0, 2, 7}};
  for (const Case& c : cases) {
    const SampleRange r = InlineSumRange(c.first, c.last, c.background);
    EXPECT_EQ(r.first, c.wantFirst);
    EXPECT_EQ(r.last, c.wantLast);
  }
}

TEST(ChartSumTexts, NewAndAddedDescriptions) {
  const std::string summed = SummedDescription(3, 7);
  EXPECT_EQ(summed, "Summed Spectra: 3-7  (New Primary Spectrum Number)  ");
  const std::string added = AddedDescription(summed, 8, 9);
  EXPECT_EQ(added, "Summed Spectra: 3-7  +  8-9  ");
  EXPECT_EQ(AddedDescription(added, 10, 12), "Summed Spectra: 3-7  +  8-9  +  10-12  ");
  std::string longText = "Summed Spectra: 1-2" + std::string(1200, 'x');
  EXPECT_EQ(AddedDescription(longText, 1, 2).size(), 999u);
}

TEST(ChartSumTimes, StandInsForMissingTimes) {
  struct Case {
    double live, real, wantLive, wantReal;
    bool missing;
  } cases[] = {{0, 0, 0.02, 0.02, false}, {5, 0, 5, 0.02, false}, {0.01, 4, 4, 4, true}, {3, 4, 3, 4, false}};
  for (const Case& c : cases) {
    double live = c.live, real = c.real;
    bool missing = false;
    SettleSummedTimes(live, real, missing);
    EXPECT_EQ(live, c.wantLive);
    EXPECT_EQ(real, c.wantReal);
    EXPECT_EQ(missing, c.missing);
  }
}

TEST_F(ChartSumTest, ANewSumNeedsAFreeSlotAndRoomForItsCounts) {
  g_RecordChannelCounts[10] = 1024;
  g_RecordFirstChannel[10] = 5000;
  EXPECT_EQ(NewSummedSlot(10, 0, 1024), 11);
  g_RecordChannelCounts[kRecordSlots - 2] = 1024;
  EXPECT_EQ(NewSummedSlot(0, kRecordSlots - 2, 1024), kRecordSlots - 1) << "the last free slot";
  EXPECT_EQ(NewSummedSlot(0, kRecordSlots - 1, 1024), 0) << "one more";
  g_RecordFirstChannel[10] = kLoadedCountsCapacity - 2049;
  EXPECT_EQ(NewSummedSlot(10, 0, 1024), 11) << "the counts just fit";
  EXPECT_EQ(NewSummedSlot(10, 0, 1025), 0);
}

}  // namespace
