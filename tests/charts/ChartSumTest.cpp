/*
 * Checks how a range of chart samples is summed into a new record, or added to one summed before.
 * A sample reader puts one sample at a time into the g_SumSlot stores, RunInlineSum adds these up
 * in the g_SampleSum stores, and StoreNewSummedRecord or AddToSummedRecord turns those totals into
 * record data. SumSamplesWith and OnSumSamples run that path as the SUM button does, with range,
 * messages, undo step and record step. Everything passes through globals, so a sum has to be run
 * before it is stored, and the tests set up records, range and system type first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ctime>
#include <filesystem>

#include "ChartFixtures.h"
#include "app/Undo.h"
#include "charts/ChartsUpcalls.h"
#include "load/ProbeChain.h"
#include "load/SpectrumRecord.h"
#include "load/LoadUpcalls.h"
#include "platform/LocalTime.h"
#include "platform/ScratchFolder.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "charts/ChartSum.h"
#include "charts/ChartSumReaders.h"
#include "charts/ChartSumCommand.h"
#include "charts/ChartWindow.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using ChartSumTest = ChartTest;

// A reader that leaves `channels` channels of count s in slot 1 for sample s, 2 s of live time in
// 2.5 s of real time and 10 neutron counts in 5 s; the samples in `failing` are refused.
SumSampleReader FakeReader(int channels, std::vector<int> failing = {}, std::vector<int>* asked = nullptr) {
  // The lambda copies the channel count and the refusal list, but `asked` stays a pointer, so the
  // caller's vector must outlive the reader.
  return [=](int s) {
    // Noted before the refusal check, so refused samples show up in the list as well.
    if (asked != nullptr) asked->push_back(s);
    for (int f : failing) {
      if (f == s) return 0;
    }
    g_SumSlotStart[1] = 0;
    g_SumSlotChannels[1] = channels;
    // Counts begin two elements after the slot's start: with start 0, channel c lies at c + 2.
    for (int c = 0; c < channels; ++c) g_SumSlotSpectra[c + 2] = s;
    g_SumSlotLiveTime = 2.0;
    g_SumSlotRealTime = 2.5;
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
  // Each sample puts its own number in every channel, so samples 3 to 7 give 25.
  EXPECT_EQ(g_SampleSum[0], 3 + 4 + 5 + 6 + 7);
  // Eight channels fill elements 0 to 7; element 8 is the first one past the sum.
  EXPECT_EQ(g_SampleSum[8], 0.0);
  EXPECT_EQ(g_SampleSumLiveTime, 10.0);
  EXPECT_EQ(g_SampleSumRealTime, 12.5);
  // This total is neutron time: five samples of 5 s. The five times 10 counts over these 25 s make
  // the 2 cps expected below, a rate of totals and not a sum of rates.
  EXPECT_EQ(g_SampleSumTime, 25.0);
  EXPECT_DOUBLE_EQ(g_SampleSumNeutrons, 2.0);
  // Progress is reported after each of the five samples, in steps of 100 / 5 percent.
  EXPECT_EQ(percents, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(InlineSumMessage(out), "");
}

TEST_F(ChartSumTest, ALongerEarlierSumLeavesNothingBehind) {
  // The long sum has to come first: it fills elements 1024 to 4095, which the 1024-channel sum
  // after it does not overwrite by itself.
  RunInlineSum({1, 1}, FakeReader(4096));
  ASSERT_EQ(g_SampleSum[4095], 1.0);
  RunInlineSum({2, 2}, FakeReader(1024));
  EXPECT_EQ(g_SampleSum[1023], 2.0);
  EXPECT_EQ(g_SampleSum[1024], 0.0);
  EXPECT_EQ(g_SampleSum[4095], 0.0) << "channels of the earlier, longer sum must not be stored again";
  RunInlineSum({1, 1}, FakeReader(kSumSlotElements - 2));  // more channels than the store holds
  // The surplus channels are cut off, while the last element of the store still gets its count.
  EXPECT_EQ(g_SampleSum[kSampleSumChannels - 1], 1.0);
}

TEST_F(ChartSumTest, FailedReadsAreCountedAndNamedInTheMessage) {
  // `sum` is the expected content of channel 1, the sum of the sample numbers that were not
  // refused. One good read is enough for the sum to be accepted, even when the last sample fails;
  // only four refusals out of four reject it.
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
  // A background sample is trimmed off only where it is the first or last of the range: 3-7 with
  // background 7 becomes 3-6, and 1-7 with background 1 becomes 2-7. Background 4 lies inside 1-7
  // and leaves the range whole, as does 0, which matches neither end.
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
  // The first addition drops the note in parentheses and puts the new range in its place; the next
  // one finds no note and just appends.
  const std::string added = AddedDescription(summed, 8, 9);
  EXPECT_EQ(added, "Summed Spectra: 3-7  +  8-9  ");
  EXPECT_EQ(AddedDescription(added, 10, 12), "Summed Spectra: 3-7  +  8-9  +  10-12  ");
  // The start has 19 characters, so the text is 1219 long before the addition, and the result is
  // cut to 999.
  std::string longText = "Summed Spectra: 1-2" + std::string(1200, 'x');
  EXPECT_EQ(AddedDescription(longText, 1, 2).size(), 999u);
}

TEST(ChartSumTimes, SubstitutesForMissingTimes) {
  // With no times at all both become 0.02 s. A missing real time becomes 0.02 s even beside 5 s of
  // live time. A live time of 0.01 s against 4 s of real time counts as missing: it takes the real
  // time and sets the flag. Plausible pairs such as 3 and 4 stay as they are.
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
  g_ShownRecordCount = 10;
  g_DisplaySlotCount = 0;  // every record in its own slot
  g_RecordChannelCounts[10] = 1024;
  g_RecordFirstChannel[10] = 5000;
  EXPECT_EQ(NextSummedSlot(1024).slot, 11);
  // The new counts start one element past the last record's channels: 5000 + 1024 + 1.
  EXPECT_EQ(NextSummedSlot(1024).firstChannel, 6025);
  // A display slot count above 0 takes the place of the shown record count in finding the last
  // used slot.
  g_DisplaySlotCount = kRecordSlots - 2;  // the chart's sums fill the table up to here
  g_RecordChannelCounts[kRecordSlots - 2] = 1024;
  EXPECT_EQ(NextSummedSlot(1024).slot, kRecordSlots - 1) << "the last free slot";
  g_DisplaySlotCount = kRecordSlots - 1;
  // Slot 0 is the answer for no room, so callers must check for it before storing anything.
  EXPECT_EQ(NextSummedSlot(1024).slot, 0) << "one more";
  g_DisplaySlotCount = 0;
  // The next start is this value plus 1024 + 1, or capacity - 1024. So 1024 channels end exactly
  // at the capacity and 1025 do not fit.
  g_RecordFirstChannel[10] = kLoadedCountsCapacity - 2049;
  EXPECT_EQ(NextSummedSlot(1024).slot, 11) << "the counts just fit";
  EXPECT_EQ(NextSummedSlot(1025).slot, 0);
}


// A 10-record file, each record in its own slot with 4 channels; samples 3 .. 7 summed.
void TenRecordsSummed() {
  g_RecordCount = g_ShownRecordCount = 10;
  g_DisplaySlotCount = 0;
  for (int slot = 1; slot <= 10; ++slot) {
    // Four channels and one spare element make a stride of 5: record 10 starts at 45, and a summed
    // record 11 must therefore start at 50.
    g_RecordFirstChannel[slot] = (slot - 1) * 5;
    g_RecordChannelCounts[slot] = 4;
  }
  // Only record 1 gets a gain, so a sum that shows 1.5 can have taken it from nowhere else.
  g_RecordCalibCoeffs.gain[1] = 1.5;
  // Leaves 25 in each of the four channels, 10 s live, 12.5 s real and 2 cps over 25 s in the sum
  // stores, ready to be stored as a record.
  RunInlineSum({3, 7}, FakeReader(4));
}

TEST_F(ChartSumTest, SumBecomesRecord11AndAnAdditionExtendsIt) {
  TenRecordsSummed();
  // Records that came from the file cannot be added to, and the refusal names their range; an
  // empty text, as for record 11 below, means the addition is allowed.
  EXPECT_NE(AdditionRefusal(5).find("records 1 thru 10."), std::string::npos);
  ASSERT_TRUE(StoreNewSummedRecord(3, 7, "01/02/2024", "10:11:12 AM"));
  EXPECT_EQ(g_ShownRecordCount, 11);
  EXPECT_EQ(AdditionRefusal(11), "");
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-7  (New Primary Spectrum Number)  ");
  EXPECT_EQ(g_RecordFirstChannel[11], 50);
  // Element 53 is the last of the four channels that start at 50.
  EXPECT_EQ(g_LoadedCounts.Get(53), 25.0);
  EXPECT_EQ(g_RecordLiveTimes[11], 10.0);
  EXPECT_EQ(g_RecordRealTimes[11], 12.5);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[11], 50.0);  // 2 cps over 25 s
  EXPECT_EQ(g_RecordCalibCoeffs.gain[11], 1.5);
  EXPECT_STREQ(g_RecordDates[11], "01/02/2024");

  // AddToSummedRecord works on the totals left in the sum stores, so the second range has to be
  // summed first. It adds 8 + 9 = 17 to each channel.
  RunInlineSum({8, 9}, FakeReader(4));
  AddToSummedRecord(11, 8, 9);
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-7  +  8-9  ");
  EXPECT_EQ(g_LoadedCounts.Get(50), 25.0 + 17.0);
  // Two more samples add 2 x 2 s live, 2 x 2.5 s real and 2 x 5 s of neutron time to the first
  // sum's 10, 12.5 and 25 s.
  EXPECT_EQ(g_RecordLiveTimes[11], 14.0);
  EXPECT_EQ(g_RecordRealTimes[11], 17.5);
  EXPECT_EQ(g_RecordNeutronTimes[11], 35.0);
}

TEST_F(ChartSumTest, AnN42SystemSumTakesTheLastReadRecordsCalibration) {
  TenRecordsSummed();
  // With this flag the calibration comes from the g_Read stores, which hold the record read last,
  // instead of from record 1 with its gain of 1.5.
  g_LoadedByN42v2011System = 1;
  const double read[5] = {0.0, 0.0, 1e-6, 2.5, -3.0};  // x^4 .. offset
  std::copy(read, read + 5, g_ReadCalibCoeffs);
  g_ReadDeviationPairsOn = 1;
  g_ReadDeviationPairCount = 2;
  g_ReadDeviationEnergies[1] = 662.0;
  g_ReadDeviations[1] = 4.0;
  ASSERT_TRUE(StoreNewSummedRecord(3, 7, "", ""));
  EXPECT_EQ(g_RecordCalibCoeffs.gain[11], 2.5);
  EXPECT_EQ(g_RecordCalibCoeffs.offset[11], -3.0);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[11], 1e-6);
  EXPECT_EQ(g_RecordDeviationPairsOn[11], 1);
  // The switch for deviation pairs is kept per record, while the pairs themselves go to the file's
  // calibration.
  EXPECT_EQ(g_FileCalibration.pairs.count, 2);
  EXPECT_EQ(g_FileCalibration.pairs.energies[1], 662.0);

  g_ReadCalibCoeffs[3] = 2.75;  // the addition's last record
  g_ReadDeviationPairsOn = 0;
  // No new sum is run, so the totals of 3-7 are added a second time. That does not matter here,
  // since only the calibration is checked.
  AddToSummedRecord(11, 8, 9);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[11], 2.75);
  EXPECT_EQ(g_RecordDeviationPairsOn[11], 0);
}

TEST_F(ChartSumTest, NeutronRatesOfPortalTypesAreTimeWeighted) {
  g_SystemType = 3;
  TenRecordsSummed();  // 2 cps over 25 s
  ASSERT_TRUE(StoreNewSummedRecord(3, 7, "", ""));
  // For this system type the store holds the rate itself, where the same sum gave 50 counts in the
  // earlier test.
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[11], 2.0);
  g_SumSlotNeutronCounts = 0.0;
  // The fake reader runs first and sets 10 counts, then the right side of && replaces them with
  // 15. The comparison turns the result into 1, which reports a good read. 15 counts in 5 s are 3
  // cps.
  RunInlineSum({8, 9}, [](int s) { return FakeReader(4)(s) > 0 && (g_SumSlotNeutronCounts = 15.0) > 0; });
  AddToSummedRecord(11, 8, 9);  // 3 cps over 10 s
  // (50 + 30) / 35 is about 2.29 cps; a plain mean of the two rates would give 2.5.
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[11], (2.0 * 25 + 3.0 * 10) / 35);
}

TEST_F(ChartSumTest, SamplesWithoutTimesGiveTwoHundredthsOfASecond) {
  TenRecordsSummed();
  RunInlineSum({3, 4}, [](int s) {
    FakeReader(4)(s);
    // Cleared after the fake reader has set its own times, so both totals come out as 0 s and each
    // is replaced by 0.02 s.
    g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
    return 1;
  });
  ASSERT_TRUE(StoreNewSummedRecord(3, 4, "", ""));
  EXPECT_EQ(g_RecordLiveTimes[11], 0.02);
  EXPECT_EQ(g_RecordRealTimes[11], 0.02);
}

}  // namespace

namespace {

// The SUM button over a 10-record file, the main window's record step recorded.
class ChartSumButtonTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    TenRecordsSummed();
    g_SystemType = 24;
    // During the step g_CurrentRecord stands one before the record to be shown, hence the + 1: a
    // step to record 11 is noted as 11.
    ChartsUpcallTable().showMainWindowRecord = [] { s_shown.push_back(g_CurrentRecord + 1); };
    // The list is static and outlives the fixture, so it would otherwise still hold the steps of
    // the test before.
    s_shown.clear();
  }
  void TearDown() override {
    ChartTest::TearDown();
  }
  static inline std::vector<int> s_shown;
  ScriptedHostGuard host;
};

TEST_F(ChartSumButtonTest, NewRecordThenAnAdditionThenARefusal) {
  g_ChartFirstShown = 3;
  g_ChartLastShown = 7;
  // The second argument chooses the action: false stores a new record, true adds to the displayed
  // one.
  SumSamplesWith(FakeReader(4), false);
  EXPECT_EQ(s_shown, std::vector<int>{11});
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-7  (New Primary Spectrum Number)  ");
  EXPECT_EQ(g_ChartFirstShown, 3) << "the displayed range is kept";

  // The replaced record step only takes a note and displays nothing, so record 11 is selected by
  // hand before the addition.
  g_CurrentRecord = 11;
  g_DisplaySlot = 11;
  g_ChartFirstShown = 8;
  g_ChartLastShown = 9;
  SumSamplesWith(FakeReader(4), true);
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-7  +  8-9  ");
  EXPECT_EQ(g_ShownRecordCount, 11);

  // Record 5 belongs to the file, so the addition ends in a message box.
  g_CurrentRecord = 5;
  SumSamplesWith(FakeReader(4), true);
  EXPECT_NE(host->LastText().find("records 1 thru 10."), std::string::npos);
  EXPECT_EQ(host->Boxes().back().caption, " Original File Record Displayed");
}

TEST_F(ChartSumButtonTest, ARangeEndingOnTheBackgroundSampleSumsWithoutIt) {
  // The background is the last sample of the range. The reader must not even be asked for it, and
  // the description has to name the trimmed range.
  g_BackgroundSampleIndex = 7;
  g_ChartFirstShown = 3;
  g_ChartLastShown = 7;
  std::vector<int> asked;
  SumSamplesWith(FakeReader(4, {}, &asked), false);
  EXPECT_EQ(asked, (std::vector<int>{3, 4, 5, 6}));
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-6  (New Primary Spectrum Number)  ");
}

TEST_F(ChartSumButtonTest, NothingReadNothingStored) {
  g_ChartFirstShown = 3;
  g_ChartLastShown = 4;
  SumSamplesWith(FakeReader(4, {3, 4}), false);
  EXPECT_EQ(host->LastText(), "None of the samples could be read: nothing was summed.");
  EXPECT_EQ(g_ShownRecordCount, 10);
  EXPECT_TRUE(s_shown.empty());
}

}  // namespace

namespace {

TEST_F(ChartSumTest, AModuleRecordBringsItsOwnNeutronCounts) {
  // The record only points to this array, which therefore has to live as long as the record is
  // used.
  double counts[3] = {4, 5, 6};
  SpectrumRecord record;
  record.Reset();
  record.Counts = counts;
  record.ChannelCount = 3;
  record.LiveTime = 9.0;
  record.NeutronTime = 2.0;
  record.NeutronCounts = 7.0;
  std::snprintf(record.StartDate, sizeof record.StartDate, "%s", "05/06/2021");
  ASSERT_TRUE(TakeOverModuleRecord(record, 12));
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  // The third channel: slot start, two elements before the counts, then index 2.
  EXPECT_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 2], 6.0);
  EXPECT_EQ(g_SumSlotLiveTime, 9.0);
  EXPECT_EQ(g_SumSlotNeutronCounts, 7.0);
  EXPECT_STREQ(g_RecordDates[1], "05/06/2021");

  record.NeutronCounts = -1.0;  // a record without neutron data
  ASSERT_TRUE(TakeOverModuleRecord(record, 12));
  EXPECT_EQ(g_SumSlotNeutronCounts, -1.0) << "the previous record's counts must not be kept";

  // A refused record also sets the channel count back to 0, so the three channels taken over
  // before cannot pass for its own.
  EXPECT_FALSE(TakeOverModuleRecord(record, -2));
  EXPECT_EQ(g_SumSlotChannels[1], 0);
}

TEST_F(ChartSumTest, TheReaderTablePicksByLoaderAndSystemType) {
  // Loader flag and system type decide together: the same N42 2006 flag finds a reader with type
  // 102 and none with 99. A null `loadedBy` sets no flag, and then type 7 still finds a reader
  // while 102 does not.
  struct Case {
    int* loadedBy;
    int systemType;
    bool found;
  } cases[] = {
      {&g_LoadedByN42v2006, 102, true},     {&g_LoadedBySimpleCsv, 102, true},
      {&g_LoadedByN42Icd1Ortec, 102, true}, {&g_LoadedByN42MpsPod, 99, true},
      {&g_LoadedByAspDailyFile, 99, true},  {&g_LoadedByN42Icd1Portal, 11, true},
      {&g_LoadedByN42v2006, 99, false},     {nullptr, 102, false},
      {nullptr, 7, true},   {&g_LoadedByAspDailyFile, 7, true},
  };
  for (const Case& c : cases) {
    // A loader flag left from the row before could pick the reader for this one.
    ResetAllStores();
    if (c.loadedBy != nullptr) *c.loadedBy = 1;
    g_SystemType = c.systemType;
    EXPECT_EQ(bool(SumReaderForLoadedFile()), c.found) << c.systemType;
  }
  ResetAllStores();
  g_ModuleFileLoaded = 1;
  const SumSampleReader module = SumReaderForLoadedFile();
  // target() gives null unless the std::function holds a plain function of exactly this type, so
  // this check must pass before the pointer is read below.
  ASSERT_NE(module.target<int (*)(int)>(), nullptr);
  EXPECT_EQ(*module.target<int (*)(int)>(), &ModuleSumRead);
}

}  // namespace

namespace {

// Probe rows standing in for the two spectroscopic-portal readers, which note how they are asked.
struct PortalCall {
  const char* reader;
  int mode, record;
  int64_t position;
};
std::vector<PortalCall> s_portalCalls;
// The name is a template argument, so each reader name yields a separate plain function that needs
// no captured state.
template <const char* Name>
int NotingPortalRead(const ReaderCall& c) {
  s_portalCalls.push_back({Name, c.mode, c.record, c.position});
  return 1;
}
// Named arrays at namespace scope, because a string literal cannot be used directly as a template
// argument.
constexpr char kRaytheonName[] = "ReadN42Icd1SpecPortalRaytheon";
constexpr char kThermoName[] = "ReadN42Icd1SpecPortalThermo";

class ChartSumPortalRowsTest : public ChartTest {
 protected:
  void TearDown() override {
    SetProbeRows(previous_);
    s_portalCalls.clear();
    ChartTest::TearDown();
  }
  // Keeps the rows that were in place for TearDown. A second call in one test would overwrite them
  // with the test's own rows.
  void Install(std::span<const ProbeRow> rows) { previous_ = SetProbeRows(rows); }
  // Starts as the current rows, so TearDown changes nothing for a test that installs none.
  std::span<const ProbeRow> previous_ = ProbeRows();
};

TEST_F(ChartSumPortalRowsTest, TypesSevenAndNineAskTheirPortalReaderByRecordNumber) {
  ProbeRow rows[2] = {{.number = 25, .reader = kRaytheonName}, {.number = 26, .reader = kThermoName}};
  rows[0].call = &NotingPortalRead<kRaytheonName>;
  rows[1].call = &NotingPortalRead<kThermoName>;
  Install(rows);
  for (int type : {7, 9}) {
    g_SystemType = type;
    const SumSampleReader read = SumReaderForLoadedFile();
    ASSERT_TRUE(read) << type;
    EXPECT_EQ(read(4), 1);
  }
  ASSERT_EQ(s_portalCalls.size(), 2u);
  EXPECT_STREQ(s_portalCalls[0].reader, kRaytheonName);
  EXPECT_STREQ(s_portalCalls[1].reader, kThermoName);
  for (const PortalCall& call : s_portalCalls) {
    EXPECT_EQ(call.mode, READER_READ_FOR_SUM);
    EXPECT_EQ(call.record, 4);
    // The readers get the record number and a position of 0, so they have to find the sample
    // themselves.
    EXPECT_EQ(call.position, 0) << "these readers keep their own sample positions";
  }

  // The installed table is a view of this array, so the change takes effect without another
  // Install.
  rows[1].call = nullptr;  // a row without a reader offers no summing read
  g_SystemType = 9;
  EXPECT_FALSE(SumReaderForLoadedFile());
}

// A Raytheon portal file of two samples, each one gamma spectrum on the same calibration.
std::string TwoSamplePortal() {
  std::string t = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns:dndo=\"urn:dndo\">\n";
  t += "<dndo:DetectorStatus Detector=\"Gamma1\" Operational=\"true\"/>\n";
  // Channel 1 holds 100 in the first sample and 200 in the second; PT2S is a duration of 2 s.
  for (int sample : {1, 2}) {
    t += "<DetectorData><Occupied>1</Occupied><Spectrum Detector=\"Gamma1\" SampleNumber=\"" + std::to_string(sample) +
         "\"><RealTime>PT2S</RealTime><LiveTime>PT2S</LiveTime><SourceType>Item</SourceType>"
         "<Calibration Type=\"Energy\"><Coefficients>0 3</Coefficients></Calibration><ChannelData>0 " +
         std::to_string(100 * sample) + "</ChannelData></Spectrum></DetectorData>\n";
  }
  return t + "</N42InstrumentData>\n";
}

TEST_F(ChartSumPortalRowsTest, ARaytheonPortalFileIsSummedThroughItsReader) {
  platform::testing::ScratchFolder folder;
  g_ChartFilePath = folder / "portal.n42";
  std::snprintf(g_CurrentFilePath, sizeof g_CurrentFilePath, "%s", g_ChartFilePath.c_str());
  std::FILE* f = std::fopen(g_CurrentFilePath, "wb");
  ASSERT_NE(f, nullptr);
  const std::string text = TwoSamplePortal();
  std::fwrite(text.data(), 1, text.size(), f);
  // Closing writes out the buffered text before the reader opens the file.
  std::fclose(f);
  // Sets elements 1 to kSumFlagElements - 2; the first and the last element keep their values.
  std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSumFlagElements - 1, 1);
  // The open call comes before the sum because the reader works out its sample positions itself.
  // It returns the number of samples, 2.
  ASSERT_EQ(g_SpectrumReader.ReadN42Icd1SpecPortalRaytheon({READER_OPEN, 0, g_CurrentFilePath, nullptr}), 2);
  g_SystemType = 7;
  const InlineSumOutcome out = RunInlineSum({1, 2}, SumReaderForLoadedFile());
  EXPECT_EQ(out.read, 2);
  EXPECT_NEAR(g_SampleSum[1], 300.0, 1e-9);
  EXPECT_NEAR(g_SampleSumLiveTime, 4.0, 1e-9);
}

// The SUM button with the undo steps it records watched.
class ChartSumUndoTest : public ChartSumButtonTest {
 protected:
  void SetUp() override {
    ChartSumButtonTest::SetUp();
    // Set after the base SetUp, so only steps of the test body are noted. The observer holds
    // `this`, so TearDown has to put the former one back before the fixture is gone.
    previous_ = SetUndoStepObserver([this](int action) { steps_.push_back(action); });
  }
  void TearDown() override {
    SetUndoStepObserver(previous_);
    ChartSumButtonTest::TearDown();
  }
  std::vector<int> steps_;
  UndoStepObserver previous_;
};

TEST_F(ChartSumUndoTest, ANewRecordAndAnAdditionEachRecordTheirUndoStep) {
  g_ChartFirstShown = 3;
  g_ChartLastShown = 7;
  SumSamplesWith(FakeReader(4), false);
  g_CurrentRecord = g_DisplaySlot = 11;
  SumSamplesWith(FakeReader(4), true);
  EXPECT_EQ(steps_, (std::vector<int>{kUndoRecordStep, kUndoSpectrumArithmetic}));
  SumSamplesWith(FakeReader(4, {3, 4, 5, 6, 7}), false);
  EXPECT_EQ(steps_.size(), 2u) << "nothing summed, no step";
}

TEST_F(ChartSumUndoTest, AFileNoReaderSumsStoresNothingAndSaysNothing) {
  UpcallLog log;
  g_SystemType = 11;  // loaded by no reader that sums
  g_ChartFirstShown = 3;
  g_ChartLastShown = 7;
  // A value left by an earlier sum; it must be cleared, or the old totals would count as a new
  // result.
  g_SampleSumAccepted = 1;
  OnSumSamples(false);
  EXPECT_EQ(g_ShownRecordCount, 10);
  EXPECT_TRUE(s_shown.empty());
  EXPECT_TRUE(steps_.empty());
  EXPECT_EQ(g_SampleSumAccepted, 0);
  EXPECT_TRUE(host->Boxes().empty());
  EXPECT_TRUE(log.Calls().empty());
  EXPECT_EQ(g_ChartFirstShown, 3);
}

TEST_F(ChartSumUndoTest, TheSmallerSystemsSumThroughTheDialogDatedByTheFile) {
  platform::testing::ScratchFolder folder;
  g_ChartFilePath = folder / "run.dat";
  // The file stays empty: the dialog is scripted, and just the modification time is used for the
  // record's date.
  std::FILE* f = std::fopen(g_ChartFilePath.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const time_t when = platform::MakeLocalTime(2020, 3, 4, 15, 6, 7);
  // The file clock may count from another epoch than time_t, so the time is given as a distance
  // from now on both clocks.
  std::filesystem::last_write_time(
      g_ChartFilePath, std::filesystem::file_time_type::clock::now() +
                           std::chrono::seconds(when - std::time(nullptr)));
  // The time is read back and compared instead of `when`, since the conversion through two clocks
  // can be slightly off.
  time_t seen = 0;
  ASSERT_TRUE(platform::FileModificationTime(g_ChartFilePath, seen));
  g_SystemType = 3;
  // The range starts at 0, but the sum is described as 1-4: samples count from 1.
  g_ChartFirstShown = 0;
  g_ChartLastShown = 4;
  bool accept = false;
  // Stands in for the dialog. `accept` is captured by reference, so one function cancels first and
  // accepts later. The totals are filled in both times; only g_SampleSumAccepted tells whether
  // they may be stored.
  LoadUpcallTable().runSampleSumDialog = [&] {
    g_SampleSum[0] = 42.0;
    g_SampleSumLiveTime = g_SampleSumRealTime = 8.0;
    g_SampleSumAccepted = accept ? 1 : 0;
  };
  OnSumSamples(false);  // cancelled
  EXPECT_EQ(g_ShownRecordCount, 10);
  EXPECT_TRUE(steps_.empty());

  accept = true;
  OnSumSamples(false);
  ASSERT_EQ(g_ShownRecordCount, 11);
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 1-4  (New Primary Spectrum Number)  ");
  EXPECT_EQ(g_LoadedCounts.Get(g_RecordFirstChannel[11]), 42.0);
  EXPECT_EQ(g_RecordDates[11], platform::FormatLocalTime(seen, "%m/%d/%Y"));
  EXPECT_EQ(g_RecordTimes[11], platform::FormatLocalTime(seen, "%I:%M:%S %p"));
  EXPECT_EQ(steps_, std::vector<int>{kUndoRecordStep});
  EXPECT_EQ(s_shown, std::vector<int>{11});
  EXPECT_EQ(g_ChartFirstShown, 0) << "the chart's range is kept";
}

TEST_F(ChartSumUndoTest, WhileTheWaterfallIsShownItsDisplayedRowsAreSummed) {
  // Rows 2 and 3 of two records each: records 3 to 6, while the chart itself shows 1 to 10.
  g_WaterfallShown = 1;
  g_WaterfallRowsCombined = 2;
  // With two records to a row, row n covers records 2n - 1 and 2n: row 2 is 3-4 and row 3 is 5-6.
  g_WaterfallView = WaterfallWindow{.firstColumn = 0, .columnsShown = 10, .firstRow = 2, .rowsShown = 2};
  g_ChartSampleCount = 10;
  g_ChartFirstShown = 1;
  g_ChartLastShown = 10;

  std::vector<int> asked;
  SumSamplesWith(FakeReader(4, {3, 4, 5, 6}, &asked), false);  // nothing read
  EXPECT_EQ(asked, (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(g_ChartFirstShown, 1) << "a failed sum gives the chart its range back";
  EXPECT_EQ(g_ChartLastShown, 10);

  SumSamplesWith(FakeReader(4), false);
  EXPECT_STREQ(g_RecordDescriptions[11], "Summed Spectra: 3-6  (New Primary Spectrum Number)  ");
  EXPECT_EQ(g_ChartLastShown, 10);

  g_SystemType = 3;  // the summing dialog reads the same range
  std::pair<int, int> dialogRange;
  // Notes the range while the dialog runs, which is the only time the chart's range is replaced by
  // the waterfall's; afterwards 1-10 is back.
  LoadUpcallTable().runSampleSumDialog = [&] { dialogRange = {g_ChartFirstShown, g_ChartLastShown}; };
  OnSumSamples(false);
  EXPECT_EQ(dialogRange, std::make_pair(3, 6));
  EXPECT_EQ(g_ChartFirstShown, 1);
  EXPECT_EQ(g_ChartLastShown, 10);
}

}  // namespace
