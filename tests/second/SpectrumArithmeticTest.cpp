// Adding the second spectrum into the displayed one and subtracting it: the overlap of the two
// energy scales, single counts, times, neutrons, and the record keeping the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "calibration/CalibrationPageView.h"
#include "platform/Random.h"
#include "second/ArithmeticTestSupport.h"
#include "second/ChannelPairs.h"
#include "second/NormalizeDialog.h"
#include "second/SecondUpcalls.h"
#include "second/SpectrumArithmetic.h"

namespace {

using Arithmetic = ArithmeticFixture;

TEST_F(Arithmetic, AddingMapsChannelsByTheirEnergyOverlap) {
  struct Case {
    const char* name;
    std::vector<double> second;
    double secondOffset, secondGain;
    std::vector<double> expected;  // the primary starts all 10
  } cases[] = {
      {"equal calibrations double, a single count lands whole in its own channel",
       {10, 10, 1, 10, 10, 10}, 0.0, 1.0, {20, 20, 11, 20, 20, 20}},
      {"half the gain: each primary channel gains two second channels",
       {1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0.0, 0.5, {13.5, 17, 21, 25, 29, 33}},
      {"a channel straddling a primary edge at 30 % splits 30 / 70",
       {0, 100, 0, 0, 0, 0}, -0.3, 1.0, {40, 80, 10, 10, 10, 10}},
  };
  // In the second case channel 0 receives 1.5 + 2 on top of its 10, which is 13.5. In the third,
  // the second spectrum's channel 1 runs from 0.7 to 1.7, so 30 of its 100 counts go to primary
  // channel 0 and 70 to channel 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The primary is set up anew for each case, because adding writes the sum into it.
    Primary(std::vector<double>(6, 10.0));
    Second(c.second, c.secondOffset, c.secondGain);
    AddSecondToPrimary(1.0, 0);
    const std::vector<double> shown = Shown();
    ASSERT_EQ(shown.size(), c.expected.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], c.expected[i], 1e-9) << "channel " << i;
  }
}

TEST_F(Arithmetic, ASingleStraddlingCountGoesWholeToOneSideWithTheOverlapsOdds) {
  int lower = 0;
  constexpr int kDraws = 2000;
  platform::WinSrand(1);  // the generator's first draws after nearby seeds lie close together
  for (int draw = 1; draw <= kDraws; ++draw) {
    Primary(std::vector<double>(6, 0.0));
    // The lone count lies in a channel from 0.7 to 1.7, with 30 % of its width over primary
    // channel 0 and 70 % over channel 1. Those shares become the odds of where it lands.
    Second({0, 1, 0, 0, 0, 0}, -0.3, 1.0);
    AddSecondToPrimary(1.0, 0);
    const std::vector<double> shown = Shown();
    // The sum is checked on every draw, so a count that is lost or added twice shows up at once
    // and not merely as a shifted average.
    ASSERT_DOUBLE_EQ(shown[0] + shown[1], 1.0) << "draw " << draw;
    ASSERT_TRUE(shown[0] == 0.0 || shown[0] == 1.0) << "never split";
    lower += shown[0] == 1.0;
  }
  // For 2000 draws at odds of 0.3 the standard deviation of the share is about 0.01, so a
  // tolerance of 0.04 leaves roughly four of them.
  EXPECT_NEAR(static_cast<double>(lower) / kDraws, 0.3, 0.04);
}

TEST_F(Arithmetic, SubtractingAStrongerBackgroundLeavesNoNegativeChannel) {
  Primary({5, 50, 500, 5, 0, 7});
  Second({10, 10, 10, 10, 10, 1});
  SubtractSecondFromPrimary(2.0, 2.0);
  // Each second count is doubled before it is taken away: 50 - 20 = 30 and 7 - 2 = 5, while 5 - 20
  // stops at 0.
  EXPECT_EQ(Shown(), (std::vector<double>{0, 30, 480, 0, 0, 5})) << "a single count is not special here";
  EXPECT_EQ(AsRead(), Shown()) << "the record keeps the result";
}

// The second spectrum's scale never reaches the primary's: the walk ends and nothing changes.
TEST_F(Arithmetic, ASecondScaleWithoutGainOrWithNaNChangesNothingAndEnds) {
  // With a gain of 0 every channel edge of the second spectrum stays at 2.5, inside the primary's
  // range, and with NaN every ordered comparison is false. A loop that waits for one edge to pass
  // the other would run on in both cases.
  for (double gain : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(gain);
    Primary({1, 2, 3, 4}, 0.0, 1.0);
    Second({5, 5, 5, 5}, 2.5, gain);
    AddSecondToPrimary(1.0, 0);
    SubtractSecondFromPrimary(1.0, 1.0);
    EXPECT_EQ(Shown(), (std::vector<double>{1, 2, 3, 4}));
  }
  // The same is tried with the NaN on the primary's side, in its offset, since either scale can
  // stall the walk.
  Primary({1, 2, 3, 4}, std::numeric_limits<double>::quiet_NaN(), 1.0);
  Second({5, 5, 5, 5});
  AddSecondToPrimary(1.0, 0);
  EXPECT_EQ(Shown(), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(Arithmetic, TimesAndNeutronsFollowTheAddAndSubtractRules) {
  Primary({0, 0});
  Second({0, 0});
  g_SecondLiveTime = 50.0;
  g_SecondRealTime = 60.0;
  g_SecondNeutronCounts = 40.0;
  g_SecondNeutronTime = 50.0;
  g_RecordLiveTimes[1] = 0.02;  // too short to keep: replaced by f x the second's
  g_RecordRealTimes[1] = 10.0;
  g_RecordNeutronCounts[1] = -1.0;  // no neutrons of its own
  // With a factor of 2 the live time becomes 2 * 50 = 100 in place of the 0.02, and the real time
  // grows to 10 + 2 * 60 = 130. The neutron count of -1 means none, so it is replaced by 2 * 40 =
  // 80 and not added to, which would give 79.
  AddSecondToPrimary(2.0, 1);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 100.0);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 130.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 80.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronTimes[1], 100.0);
  EXPECT_EQ(Controls().ControlText(kNeutronBoxId), "80 total");

  // The -1 must be taken as a marker here too: used as a number, subtracting it would raise the
  // primary's neutrons from 80 to 81.
  g_SecondNeutronCounts = -1.0;  // a second spectrum without neutrons
  SubtractSecondFromPrimary(1.0, 1.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 80.0);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 100.0) << "subtracting leaves the times";
  g_SecondNeutronCounts = 500.0;
  SubtractSecondFromPrimary(1.0, 1.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 0.0) << "never below 0";
}

// Double-binning rebuilds from the record as read: without the write-back the added counts
// were lost under the added live time.
TEST_F(Arithmetic, TheRecordKeepsAnAddSoDoubleBinningKeepsTheSum) {
  Primary(std::vector<double>(32, 1.0));
  Second(std::vector<double>(32, 3.0));
  AddSecondToPrimary(1.0, 0);
  OnDoubleBin();
  ASSERT_EQ(g_PrimaryChannelCount, 16);
  // Each channel holds 1 + 3 = 4 after the add, and two of them make 8. Binning from a record
  // without the sum would give 2.
  EXPECT_EQ(Shown(), std::vector<double>(16, 8.0));
}

// A subtract dialog's view without a window. The text map works in both directions: the dialog
// writes its fields there, and a test puts in what a user would type.
class SubtractDialogScript : public FactorDialogView {
 public:
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  std::string Text(int id) override { return texts[id]; }
  void Enable(int, bool) override {}
  void Check(int, bool) override {}
  void Close() override { closed = true; }
  std::map<int, std::string> texts;
  bool closed = false;
};

// The scripted dialog takes no arguments, so its choice is passed through these variables. Tests
// that set the choice put it back to 0, which selects neither branch, so that later tests do not
// inherit it.
int s_subtractChoice = 0;  // 1: live time, 2: the typed factor in s_typed
std::string s_typed;
int RunScriptedSubtract() {
  SubtractDialogScript view;
  SubtractSecondDialog dialog(view);
  dialog.Init();
  if (s_subtractChoice == 1) dialog.SubtractLiveTimeNormalized();
  if (s_subtractChoice == 2) {
    // The typed factor goes in after the dialog's own setup, which could otherwise overwrite it. A
    // refused factor then makes the whole dialog end as cancelled.
    view.texts[normalize_ids::kFactorEdit] = s_typed;
    if (!dialog.SubtractUserNormalized()) return platform::IDCANCEL;
  }
  return platform::IDOK;
}

TEST_F(Arithmetic, SubtractingLiveTimeNormalisedUsesTheLiveTimeRatio) {
  SecondUpcallTable().runSubtractDialog = &RunScriptedSubtract;
  Primary({100, 100});
  Second({100, 200});
  g_RecordLiveTimes[1] = 100.0;
  g_SecondLiveTime = 400.0;
  // The neutrons scale by their own counting times: 200 in 400 s against 100 s leave 100 - 50.
  g_RecordNeutronCounts[1] = 100.0;
  g_RecordNeutronTimes[1] = 100.0;
  g_SecondNeutronCounts = 200.0;
  g_SecondNeutronTime = 400.0;
  s_subtractChoice = 1;
  // The live times give 100 / 400 = 0.25, so the channels become 100 - 25 = 75 and 100 - 50 = 50.
  OnSubtractSecondSpectrum();
  EXPECT_DOUBLE_EQ(g_SubtractFactor, 0.25);
  EXPECT_EQ(Shown(), (std::vector<double>{75, 50}));
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 50.0);
  EXPECT_EQ(Controls().ControlText(kNeutronBoxId), "50 total");

  s_subtractChoice = 2;
  s_typed = "-1";
  OnSubtractSecondSpectrum();
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text, "Negative Factors Not Allowed!");
  EXPECT_EQ(g_SubtractMode, 0);
  EXPECT_EQ(Shown(), (std::vector<double>{75, 50})) << "a refused factor changes nothing";
  s_subtractChoice = 0;
}

TEST_F(Arithmetic, TheAddCommandTakesTheDialogsFactorRecordsItsStepAndClearsTheSecondOnRequest) {
  Primary({1, 1});
  Second({2, 3});
  AppUpcallTable().runPromptDialog = [](PromptDialog dialog) {
    if (dialog != PromptDialog::AddSpectra) return platform::IDCANCEL;
    g_AddFactor = 2.0;
    g_AddConfirmed = 1;
    return platform::IDOK;
  };
  g_ClearSecondAfterAdd = 1;
  upcalls_.Clear();
  OnAddSecondSpectrum();
  // With the factor of 2 the channels are 1 + 2 * 2 = 5 and 1 + 2 * 3 = 7.
  EXPECT_EQ(Shown(), (std::vector<double>{5, 7}));
  EXPECT_EQ(g_SecondLoaded, 0) << "cleared afterwards";
  const std::vector<std::string>& calls = upcalls_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RecordUndoStep 25"), calls.end());
}

TEST_F(Arithmetic, AddingOrSubtractingOffersTheOpenRoiResultsWindowsUpdateOnce) {
  int offered = 0;
  AppUpcallTable().enableRoiResultsUpdate = [&] { ++offered; };
  AppUpcallTable().runPromptDialog = [](PromptDialog) {
    g_AddConfirmed = 1;
    return platform::IDOK;
  };
  SecondUpcallTable().runSubtractDialog = &RunScriptedSubtract;
  s_subtractChoice = 1;
  Primary({10, 10});
  Second({1, 1});
  g_RoiResultsOpen = 1;
  OnAddSecondSpectrum();
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 1);
  OnSubtractSecondSpectrum();
  EXPECT_EQ(offered, 1) << "an Update already offered is not offered again";
  // Resetting the flag stands for an Update that has been used, after which the next change to the
  // spectrum has to offer it again.
  g_RoiResultsUpdateEnabled = 0;
  OnSubtractSecondSpectrum();
  EXPECT_EQ(offered, 2);
  g_RoiResultsOpen = 0;
  g_RoiResultsUpdateEnabled = 0;
  OnAddSecondSpectrum();
  EXPECT_EQ(offered, 2) << "no window, nothing to offer";
  s_subtractChoice = 0;
}

TEST_F(Arithmetic, CopyingThePrimaryAndSubtractingItLeavesZeros) {
  Primary({3, 1, 4, 1, 5, 9, 2, 6}, 1.0, 2.5);
  g_RecordLiveTimes[1] = 12.0;
  // The label is hidden first, so finding it shown afterwards can only be the work of the copy.
  DefaultPageView().ShowControl(calib_page::kApplyLabel, false);
  upcalls_.Clear();
  OnCopyPrimaryToSecond();
  EXPECT_EQ(g_SecondLoaded, 1);
  EXPECT_TRUE(DefaultPageView().At(calib_page::kApplyLabel).shown) << "the page offers its targets";
  const std::vector<std::string>& calls = upcalls_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "OnApplyToPrimary"), calls.end());
  EXPECT_EQ(g_SecondNormalizable, 1);
  EXPECT_DOUBLE_EQ(g_SecondLiveTime, 12.0);
  EXPECT_EQ(Controls().ControlText(second_ids::kFileNameBox), "  Copied from Primary Spectra");
  // The copy must carry the offset of 1 and the gain of 2.5 along with the counts. With any other
  // calibration the channels would not line up, and remainders would be left where zeros are
  // expected.
  SubtractSecondFromPrimary(1.0, 1.0);
  EXPECT_EQ(Shown(), std::vector<double>(8, 0.0));
}

}  // namespace
