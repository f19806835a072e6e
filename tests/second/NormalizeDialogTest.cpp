// The normalise dialog: its read-outs, the up-down's step rule, typed factors, and the command's
// refusal without a second spectrum.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "second/ArithmeticTestSupport.h"
#include "second/NormalizeDialog.h"
#include "second/NormalizeRules.h"
#include "second/SecondUpcalls.h"
#include "plot/PlotScrollBars.h"

namespace {

using namespace normalize_ids;

// Runs the normalise dialog without a window: this view keeps texts, enabled states and checks in
// maps, so a test types a factor by writing into the map and reads back what the dialog wrote. The
// dialog carries a factor from its box to g_SecondFactor and on to g_SecondMultiplier, and the
// tests check both ends. Init comes before any step or button. Click times are passed in as
// milliseconds, so the step rule is tested without waiting.
class DialogScript : public FactorDialogView {
 public:
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  std::string Text(int id) override { return texts[id]; }
  void Enable(int id, bool on) override { enabled[id] = on; }
  void Check(int id, bool on) override { checked[id] = on; }
  void Close() override { ++closes; }
  std::map<int, std::string> texts;
  std::map<int, bool> enabled, checked;
  int closes = 0;
};

class Normalize : public ArithmeticFixture {
 protected:
  void SetUp() override {
    ArithmeticFixture::SetUp();
    // Both spectra are loaded for each test, since the command refuses to open the dialog without
    // a second one.
    Primary({1, 1});
    Second({1, 1});
  }
  DialogScript view_;
};

// The size of the primary's live time picks the decimals of both boxes: three at 0.5, two at 50,
// one at 500, none at 5000. The ratio uses the unrounded times, so 5000 / 2.5 gives 2000 although
// the second box shows 2. Times as short as 0.03 read NA and leave the ratio at 1.
TEST_F(Normalize, TheSecondLiveTimeTakesThePrimarysDecimals) {
  struct Case {
    double primary, second;
    const char* box1, *box2, *ratio;
  } cases[] = {
      {0.5, 123.456, "0.500", "123.456", "0.00405"},
      {50.0, 12.3456, "50.00", "12.35", "4.05"},
      {500.0, 1000.0, "500.0", "1000.0", "0.500"},
      {5000.0, 2.5, "5000", "2", "2000.00"},
      {0.03, 10.0, "NA", "10.000", "1.00"},
      {10.0, 0.01, "10.00", "NA", "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primary);
    const LiveTimeReadouts r = MakeLiveTimeReadouts(c.primary, c.second);
    EXPECT_EQ(r.primary, c.box1);
    EXPECT_EQ(r.second, c.box2);
    EXPECT_EQ(r.ratioText, c.ratio);
  }
}

TEST_F(Normalize, TheUpDownStepsFinelyWithUndoAndCoarselyWithoutIt) {
  g_PlotLogY = 0;
  g_SecondFactor = 1.0;
  NormalizeSecondDialog dialog(view_);
  dialog.Init();
  dialog.Step(-1, 10000);  // long after any click: fine, with an undo step
  EXPECT_DOUBLE_EQ(g_SecondFactor, 1.02);
  dialog.Step(-1, 11000);  // 1 s later: fine again
  // The step starts from the three decimals in the box: 1.02 x 1.02 = 1.0404 is shown as 1.040 and
  // goes on as 1.04.
  EXPECT_DOUBLE_EQ(g_SecondFactor, 1.04) << "1.02 x 1.02 as the box shows it";
  upcalls_.Clear();
  dialog.Step(-1, 11200);  // 0.2 s later: coarse, no undo step
  // A quick click multiplies by 1.05, and 1.04 x 1.05 = 1.092. The next one, in the other
  // direction, divides by 1.05 and returns to 1.04.
  EXPECT_DOUBLE_EQ(g_SecondFactor, 1.092);
  dialog.Step(1, 11400);
  EXPECT_DOUBLE_EQ(g_SecondFactor, 1.04);
  for (const std::string& call : upcalls_.Calls()) {
    EXPECT_EQ(call.find("RecordUndoStep"), std::string::npos) << "quick clicks record no undo step";
  }
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 1.04);
  EXPECT_EQ(view_.texts[kFactorEdit], "1.040");
  EXPECT_TRUE(view_.enabled[kApplyFactorButton]);

  // No multiplication gets away from zero, so the step up has to set 0.02 outright.
  g_SecondFactor = 0.0;
  dialog.Step(-1, 20000);
  EXPECT_DOUBLE_EQ(g_SecondFactor, 0.02);
  EXPECT_EQ(view_.texts[kFactorEdit], "0.0200");
}

TEST_F(Normalize, ApplyFactorRefusesEmptyNegativeAndHugeFactorsAndTakesZero) {
  NormalizeSecondDialog dialog(view_);
  dialog.Init();
  for (const char* bad : {"", "  ", "-1", "2e10"}) {
    SCOPED_TRACE(bad);
    view_.texts[kFactorEdit] = bad;
    // Counted before each try, to show that every bad entry brings exactly one box.
    const size_t boxes = host_->Boxes().size();
    dialog.ApplyFactor();
    ASSERT_EQ(host_->Boxes().size(), boxes + 1);
    EXPECT_EQ(host_->Boxes().back().text, "Insert Number between 0.0 and 1e+10");
    EXPECT_EQ(view_.texts[kFactorEdit], "1.0");
    EXPECT_DOUBLE_EQ(g_SecondMultiplier, 1.0) << "nothing else changes";
  }
  view_.texts[kFactorEdit] = " 0 ";
  dialog.ApplyFactor();
  EXPECT_DOUBLE_EQ(g_SecondFactor, 0.0);
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 0.0);
  EXPECT_EQ(view_.closes, 0) << "the dialog stays open";
  EXPECT_EQ(g_StatusText, " 2nd Spectrum Multiplier: 0.00000  ");
}

TEST_F(Normalize, LiveTimeNormalisationAppliesTheRatioAndCloses) {
  g_RecordLiveTimes[1] = 100.0;
  g_SecondLiveTime = 400.0;
  // The dialog is built here directly and not by the command, so the open flag is set by hand for
  // ApplyLiveTime to clear.
  g_NormalizeDlgOpen = 1;
  NormalizeSecondDialog dialog(view_);
  dialog.Init();
  EXPECT_EQ(view_.texts[kRatioBox], "0.250");
  dialog.ApplyLiveTime();
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 0.25);
  EXPECT_EQ(g_NormalizeDlgOpen, 0);
  EXPECT_EQ(view_.closes, 1);
}

// However the multiplier changed since the dialog last set it (the reset command, a clear and
// reload, the mouse, undo), the dialog opens on the multiplier in force, on linear and log axes,
// and its up arrow steps from there.
TEST_F(Normalize, TheDialogOpensOnTheMultiplierInForce) {
  // Held outside the hook so that the dialog outlives the command that opens it.
  std::unique_ptr<NormalizeSecondDialog> dialog;
  auto& slot = SecondUpcallTable().openNormalizeDialog;
  const std::function<void()> previous = slot;
  slot = [&] {
    dialog = std::make_unique<NormalizeSecondDialog>(view_);
    dialog->Init();
  };
  const struct {
    const char* path;
    int logY;
    std::function<void()> change;
    double inForce;
  } cases[] = {
      {"reset command", 0, [] { OnResetSecondOffset(); }, 1.0},
      {"clear and reload", 0, [] { g_SecondMultiplier = 1.0, g_SecondMultiplierLog10 = 0.0; }, 1.0},
      {"mouse", 0, [] { g_SecondMultiplier = 0.5; }, 0.5},
      {"undo", 0, [] { g_SecondMultiplier = 2.0; }, 2.0},
      {"reset on a log axis", 1, [] { OnResetSecondOffset(); }, 1.0},
      {"mouse on a log axis", 1, [] { g_SecondLogShift = 1.0; }, 1.0},
  };
  for (const auto& c : cases) {
    g_PlotLogY = c.logY;
    // Each case begins at 0.1 and then changes the multiplier elsewhere; a dialog that trusted its
    // own last factor would show 0.100.
    g_SecondFactor = 0.1;
    ApplySecondFactor(0.1);
    c.change();
    const double inForce = c.logY == 1 ? FactorOnLogAxis() : g_SecondMultiplier;
    OnNormalizeSecond();
    ASSERT_NE(dialog, nullptr) << c.path;
    EXPECT_DOUBLE_EQ(g_SecondFactor, inForce) << c.path;
    EXPECT_NE(view_.texts[kFactorEdit], "0.100") << c.path;
    EXPECT_EQ(view_.enabled[kResetButton], inForce != 1.0) << c.path;
    dialog->Step(-1, 1000000);  // the up arrow
    // A fine or coarse step moves the factor by 2 or 5 percent, inside the tolerance of 0.1, while
    // a jump back to the old factor would not be.
    EXPECT_NEAR(FactorOnLogAxis() / inForce, 1.0, 0.1) << c.path << ": one step, not a jump";
    dialog->Cancel();
    dialog.reset();
  }
  // The hook refers to locals of this test, so it must not stay in the table.
  slot = previous;
}

TEST_F(Normalize, TheCommandRefusesWithoutASecondSpectrum) {
  // The second spectrum is still loaded by the fixture; this flag alone makes the command refuse.
  g_SecondNormalizable = 0;
  OnNormalizeSecond();
  EXPECT_EQ(g_NormalizeDlgOpen, 0);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text, "Sorry!  Second spectrum is not loaded!");
  EXPECT_EQ(host_->Boxes().back().caption, "Normalize Second Spectrum");
}

}  // namespace
