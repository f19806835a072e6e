/*
 * Checks the rules of the energy window dialog without a real window or chart. ChartEnergyDialog
 * works on the global g_ChartEnergyWindows record and reports through two interfaces:
 * FakeEnergyView keeps the last state of the controls, and FakeEnergyChart keeps the list of codes
 * sent to the chart. A preset, typing or a mouse pick changes the bounds, Enter previews them,
 * Recalculate applies them and closes, and closing without it goes back to the applied windows or
 * drops the preview. Most cases clear the codes just before the step they examine, because one
 * chart serves all dialogs of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "charts/ChartCommands.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

namespace {

// The dialog's window as far as the rules see it.
class FakeEnergyView : public EnergyDialogView {
 public:
  void ShowData(const EnergyDialogData& d) override { shown = d; }
  void SetPresetSelection(int preset) override { combo = preset; }
  void EnableResolution(bool on) override { radiosEnabled = on; }
  void CheckResolution(int r) override { radio = r; }
  void EnableNormalization(bool on) override { normControls = on; }
  void DrawSwatches() override {}
  void Beep() override { ++beeps; }
  // Caption and text are joined with a bar, so one comparison covers both.
  void Warn(const std::string& text, const std::string& caption) override { warnings.push_back(caption + "|" + text); }
  void CloseWindow() override { closed = true; }

  EnergyDialogData shown;
  // -1 for the combo and the radio means the dialog has not set them yet, which 0 could not
  // express, as 0 is a valid choice for both.
  int combo = -1;
  bool radiosEnabled = false;
  int radio = -1;
  bool normControls = false;
  int beeps = 0;
  std::vector<std::string> warnings;
  bool closed = false;
};

// The chart as the dialog sees it: the codes it was sent.  Code 0 clears what the chart's own
// rule clears, so that the dialog's later steps see the same record they would in the program.
class FakeEnergyChart : public EnergyChart {
 public:
  void RedrawWithTitle(int code) override {
    codes.push_back(code);
    // Only the two display fields are cleared here. Bounds, applied and apply_parity stay as they
    // are, so a test that finds them at 0 has seen the dialog's own work.
    if (code == kEnergyOff) g_ChartEnergyWindows.shown = g_ChartEnergyWindows.norm_mode = 0;
  }
  int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<int> codes;
};

const std::string kSumError = " Entry Error|Summation window energy error!\nUpper energy must be greater than lower energy!";

// Holds the fakes and each dialog opened in a test. A closed dialog is not destroyed until
// TearDown, so references returned by Open() stay valid after a close and after further openings,
// while View() moves on to the newest one.
class ChartEnergyDialogTest : public ChartTest {
 public:
  // Public because a derived test class calls it through a ChartEnergyDialogTest pointer, and
  // protected members such as Open() cannot be reached that way.
  void OpenFromMenu() { Open(); }

 protected:
  ChartEnergyDialog& Open() {
    views_.push_back(std::make_unique<FakeEnergyView>());
    // The dialog keeps using this view, so view and dialog are added in pairs. The heap objects
    // keep their addresses when the vectors grow.
    dialogs_.push_back(std::make_unique<ChartEnergyDialog>(*views_.back(), chart_));
    dialogs_.back()->Init();
    return *dialogs_.back();
  }
  FakeEnergyView& View() { return *views_.back(); }
  static void Type(ChartEnergyDialog& d, int slot, const std::string& text) {
    // One event per keystroke, each with the field's text so far.
    for (size_t n = 1; n <= text.size(); ++n) d.OnEdited(slot, text.substr(0, n));
  }
  // The order is summation low and high, then normalization low and high, the same as slots 0 to 3
  // of the text fields.
  static void ExpectWindows(double sl, double sh, double nl, double nh) {
    const ChartEnergyWindows& w = g_ChartEnergyWindows;
    EXPECT_DOUBLE_EQ(w.sum_low, sl);
    EXPECT_DOUBLE_EQ(w.sum_high, sh);
    EXPECT_DOUBLE_EQ(w.norm_low, nl);
    EXPECT_DOUBLE_EQ(w.norm_high, nh);
  }
  void TearDown() override {
    // Dialogs go first, while their views, the chart and the base fixture's state still exist.
    dialogs_.clear();
    ChartTest::TearDown();
  }

  FakeEnergyChart chart_;
  std::vector<std::unique_ptr<FakeEnergyView>> views_;
  std::vector<std::unique_ptr<ChartEnergyDialog>> dialogs_;
};

TEST_F(ChartEnergyDialogTest, ANewProgramStartsOffWithNormalizationOn) {
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.normalize_on, 1);
  // Normalization being switched on does not mean a window is drawn: norm_mode is still 0, and
  // opening the dialog sends the chart nothing.
  EXPECT_EQ(w.shown + w.applied + w.norm_mode, 0);
  ExpectWindows(0, 0, 0, 0);
  ChartEnergyDialog& d = Open();
  EXPECT_EQ(OpenEnergyWindowDialog(), &d);
  EXPECT_EQ(d.Data().normalizeCheck, 1);
  EXPECT_TRUE(View().normControls);
  EXPECT_FALSE(View().radiosEnabled);
  EXPECT_EQ(View().shown.texts[0], "0.0");
  EXPECT_TRUE(chart_.codes.empty());
}

TEST_F(ChartEnergyDialogTest, IsotopeDefaultsFillTheBoundsOfTheirColumn) {
  // Resolution 0 is Low Res, 1 is High Res. High Res narrows the summation window around the same
  // line: preset 2 goes from 920 - 1070 to 990 - 1010.
  struct Case {
    int preset, resolution;
    const char* texts[4];
  } cases[] = {
      {2, 0, {"920.0", "1070.0", "1150.0", "2800.0"}}, {2, 1, {"990.0", "1010.0", "1100.0", "2800.0"}},
      {1, 0, {"155.0", "210.0", "250.0", "3000.0"}},   {3, 1, {"370.0", "420.0", "750.0", "2800.0"}},
      {4, 0, {"1100.0", "1450.0", "1550.0", "2800.0"}}, {5, 1, {"650.0", "670.0", "800.0", "2800.0"}},
  };
  for (const Case& c : cases) {
    // The trace number combines both inputs: 21 is preset 2 with High Res.
    SCOPED_TRACE(c.preset * 10 + c.resolution);
    ResetAllStores();
    ChartEnergyDialog& d = Open();
    d.OnPresetSelected(c.preset);
    // Low Res is the starting state, so for rows with resolution 0 this call changes nothing and
    // the texts come from the preset alone.
    d.OnResolution(c.resolution);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(View().shown.texts[k], c.texts[k]);
    EXPECT_EQ(View().combo, c.preset);
    EXPECT_TRUE(View().radiosEnabled);
    EXPECT_EQ(g_ChartEnergyWindows.shown, 1);
    EXPECT_EQ(g_ChartEnergyWindows.norm_mode, 2);
    EXPECT_EQ(chart_.codes.back(), kEnergyRedrawPlot);
    EXPECT_TRUE(View().warnings.empty());
  }
  // Low Res to High Res on U-238, then back: one undo step each, the rows of the table.
  ResetAllStores();
  // The loop above left its codes in the shared chart, and they would spoil the count of undo
  // steps.
  chart_.codes.clear();
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(2);
  d.OnResolution(1);
  ExpectWindows(990, 1010, 1100, 2800);
  d.OnResolution(1);  // already High Res: nothing
  d.OnResolution(0);
  ExpectWindows(920, 1070, 1150, 2800);
  // One step each for the preset, the change to High Res and the change back; the repeated High
  // Res adds none.
  EXPECT_EQ(chart_.Count(kEnergyUndoStep), 3);
}

TEST_F(ChartEnergyDialogTest, TypingSwitchesToManualEntryAndRecordsOneStep) {
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(4);  // Co-60
  chart_.codes.clear();
  // Seven keystrokes, the first of them a blank, must give a single undo step. The other three
  // bounds keep the preset's values, so the upper one is still 1450.
  Type(d, 0, " 1200.5");
  EXPECT_EQ(chart_.Count(kEnergyUndoStep), 1);
  EXPECT_EQ(g_ChartEnergyWindows.preset, 0);
  EXPECT_EQ(View().combo, 0);
  EXPECT_FALSE(View().radiosEnabled);
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_low, 1200.5);
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_high, 1450);
  EXPECT_EQ(g_ChartEnergyWindows.edited[0], 1);
  // Nothing moves until Enter; text that is no number reads as 0.
  EXPECT_EQ(std::count(chart_.codes.begin(), chart_.codes.end(), kEnergyRedrawPlot), 0);
  Type(d, 1, "abc");
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_high, 0);
  // Moving on to another field still belongs to the same typing step.
  EXPECT_EQ(chart_.Count(kEnergyUndoStep), 1);
  // After the fields were rewritten, the next typing is a new step.
  d.OnEnterKey();
  Type(d, 1, "1500");
  EXPECT_EQ(chart_.Count(kEnergyUndoStep), 2);
}

TEST_F(ChartEnergyDialogTest, TypingIntoTheComboIsUndoneWithABeep) {
  // The combo is a fixed list, so edited text is thrown away by selecting the current preset
  // again; the record is not touched.
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(5);
  d.OnPresetEdited();
  EXPECT_EQ(View().beeps, 1);
  EXPECT_EQ(View().combo, 5);
  EXPECT_EQ(g_ChartEnergyWindows.preset, 5);
}

TEST_F(ChartEnergyDialogTest, EnterPreviewsOrRefusesTheWindows) {
  // Enter judges each window by itself. A reversed window costs one warning and is left out, while
  // a valid one beside it is still drawn: 100 - 50 with 800 - 2800 shows only the normalization.
  // Two zeros count as an empty window and give no warning. With normalization off its bounds are
  // not judged, so 900 - 800 passes.
  struct Case {
    const char* name;
    double bounds[4];
    int normalizeOn;
    int shown, normMode;
    int warnings;
  } cases[] = {
      {"all zero", {0, 0, 0, 0}, 1, 0, 0, 0},
      {"reversed sum, no norm", {100, 50, 0, 0}, 0, 0, 0, 1},
      {"reversed sum, norm ok", {100, 50, 800, 2800}, 1, 1, 2, 1},
      {"sum ok, reversed norm", {600, 700, 900, 800}, 1, 1, 0, 1},
      {"sum ok, norm off", {600, 700, 900, 800}, 0, 1, 0, 0},
      {"norm only", {0, 0, 800, 2800}, 1, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllStores();
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    // Starts as shown, so the rows that expect 0 prove that Enter takes the drawing away.
    w.shown = 1;
    w.normalize_on = c.normalizeOn;
    ChartEnergyDialog& d = Open();
    // Written after Open(), because opening would itself clear a reversed window and leave Enter
    // nothing to refuse.
    w.sum_low = c.bounds[0], w.sum_high = c.bounds[1], w.norm_low = c.bounds[2], w.norm_high = c.bounds[3];
    chart_.codes.clear();
    d.OnEnterKey();
    EXPECT_EQ(w.shown, c.shown);
    EXPECT_EQ(w.norm_mode, c.normMode);
    EXPECT_EQ(static_cast<int>(View().warnings.size()), c.warnings);
    EXPECT_EQ(View().beeps, c.warnings);
    // The plot is redrawn exactly once, after a refusal too, and Enter records no undo step.
    EXPECT_EQ(chart_.codes, std::vector<int>{kEnergyRedrawPlot});
  }
  EXPECT_EQ(View().warnings.size(), 0u);
  ResetAllStores();
  g_ChartEnergyWindows.normalize_on = 0;
  ChartEnergyDialog& d = Open();
  g_ChartEnergyWindows.sum_low = 100, g_ChartEnergyWindows.sum_high = 50;
  d.OnEnterKey();
  ASSERT_EQ(View().warnings.size(), 1u);
  EXPECT_EQ(View().warnings[0], kSumError);
}

TEST_F(ChartEnergyDialogTest, RecalculateAppliesAndCloses) {
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(5);  // Cs-137, Low Res, normalization on from the start
  chart_.codes.clear();
  d.OnRecalculate();
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.applied, 1);
  EXPECT_EQ(w.shown, 1);
  EXPECT_EQ(w.norm_mode, 2);
  ExpectWindows(575, 740, 800, 2800);
  // A copy of the bounds is kept at the moment of applying; w.sum_high holds the same 740 here but
  // can change with later edits.
  EXPECT_EQ(w.applied_bounds[1], 740);
  EXPECT_EQ(w.apply_parity, 1);
  // The undo step comes first, so that it records the state before the command, and the chart is
  // told to apply only after the redraw.
  EXPECT_EQ(chart_.codes, (std::vector<int>{kEnergyUndoStep, kEnergyRedrawPlot, kEnergyApplied}));
  EXPECT_TRUE(View().closed);
  EXPECT_TRUE(d.Closed());
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr);
}

TEST_F(ChartEnergyDialogTest, RecalculateWithoutANormalizationWindowSwitchesItOff) {
  ChartEnergyDialog& d = Open();
  // Only the summation fields are filled. The normalization bounds stay at 0 - 0, which
  // Recalculate takes as no normalization wanted instead of refusing it.
  Type(d, 0, "600");
  Type(d, 1, "700");
  d.OnRecalculate();
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.normalize_on, 0);
  EXPECT_FALSE(View().normControls);
  EXPECT_EQ(w.norm_mode, 0);
  EXPECT_EQ(w.applied, 1);
  EXPECT_EQ(chart_.Count(kEnergyUndoStep), 2);  // the typing, and the command once
  EXPECT_EQ(chart_.codes.back(), kEnergyApplied);
}

TEST_F(ChartEnergyDialogTest, RecalculateRefusesAReversedWindowAndStaysOpen) {
  ChartEnergyDialog& d = Open();
  // Enter accepts 0 - 0 silently, but Recalculate needs a real summation window unless there is an
  // applied state to reset.
  d.OnRecalculate();  // nothing was applied: both 0 is a reversed window
  ASSERT_EQ(View().warnings.size(), 1u);
  EXPECT_EQ(View().warnings[0], kSumError);
  Type(d, 0, "600");
  Type(d, 1, "700");
  Type(d, 2, "900");
  Type(d, 3, "800");
  // The summation window is valid now, so the second warning comes from 900 - 800. Normalization
  // is on by default and a reversed window there blocks the whole command.
  d.OnRecalculate();
  EXPECT_EQ(View().warnings.size(), 2u);
  EXPECT_EQ(g_ChartEnergyWindows.applied, 0);
  EXPECT_FALSE(View().closed);
  EXPECT_EQ(chart_.Count(kEnergyApplied), 0);
}

TEST_F(ChartEnergyDialogTest, RecalculateWithNoSummationWindowResetsAnAppliedState) {
  ChartEnergyDialog& first = Open();
  first.OnPresetSelected(2);
  first.OnRecalculate();
  ChartEnergyDialog& d = Open();
  // With windows already applied, 0 - 0 is the way to switch discrimination off. The same input is
  // refused when nothing is applied.
  Type(d, 0, "0");
  Type(d, 1, "0");
  chart_.codes.clear();
  d.OnRecalculate();
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.applied, 0);
  EXPECT_EQ(w.apply_parity, 0);
  // The reset also clears the normalization bounds, 1150 - 2800 from the preset, although only the
  // summation fields were typed over.
  ExpectWindows(0, 0, 0, 0);
  EXPECT_EQ(w.normalize_on, 1);
  EXPECT_EQ(w.preset, 0);
  EXPECT_EQ(chart_.codes, (std::vector<int>{kEnergyUndoStep, kEnergyOff}));
  EXPECT_TRUE(View().closed);
}

TEST_F(ChartEnergyDialogTest, ClosingPutsTheAppliedWindowsBackOrClearsThePreview) {
  ChartEnergyDialog& first = Open();
  first.OnPresetSelected(5);
  first.OnRecalculate();
  ChartEnergyDialog& d = Open();
  Type(d, 1, "900");
  // Enter only previews 575 - 900. The applied upper bound is still 740, and that is what closing
  // must bring back.
  d.OnEnterKey();
  chart_.codes.clear();
  d.CloseDialog();
  ExpectWindows(575, 740, 800, 2800);
  // Still shown, because the applied windows remain drawn after the dialog is gone.
  EXPECT_EQ(g_ChartEnergyWindows.shown, 1);
  EXPECT_EQ(chart_.codes, std::vector<int>{kEnergyRedrawPlot});
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr);

  // A preview only goes away.
  ResetAllStores();
  ChartEnergyDialog& p = Open();
  p.OnPresetSelected(1);
  chart_.codes.clear();
  p.CloseDialog();
  EXPECT_EQ(g_ChartEnergyWindows.shown, 0);
  EXPECT_EQ(chart_.codes, std::vector<int>{kEnergyRedrawPlot});
  // The dialog object outlives its close here, so a repeated call must find it closed and send no
  // second redraw.
  p.CloseDialog();  // a second close does nothing
  EXPECT_EQ(chart_.codes.size(), 1u);
}

TEST_F(ChartEnergyDialogTest, NormalizationCheckBoxSwitchesItsControls) {
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(3);
  chart_.codes.clear();
  // Switching off hides the window but keeps its bounds, so switching on again can return to
  // norm_mode 2 without new input.
  d.ToggleNormalization();
  EXPECT_EQ(g_ChartEnergyWindows.normalize_on, 0);
  EXPECT_EQ(g_ChartEnergyWindows.norm_mode, 0);
  EXPECT_FALSE(View().normControls);
  EXPECT_EQ(d.Data().normalizeCheck, 0);
  d.ToggleNormalization();
  EXPECT_EQ(g_ChartEnergyWindows.norm_mode, 2);
  EXPECT_TRUE(View().normControls);
  // Each click is an undo step of its own, recorded before the redraw.
  EXPECT_EQ(chart_.codes, (std::vector<int>{kEnergyUndoStep, kEnergyRedrawPlot, kEnergyUndoStep, kEnergyRedrawPlot}));
}

TEST_F(ChartEnergyDialogTest, TheMenuTwiceLeavesOneDialog) {
  // Static variables can be used in the lambda without a capture. They keep their values when the
  // test is repeated in one process, so both are set again at the start.
  static int created = 0;
  static ChartEnergyDialogTest* self = nullptr;
  created = 0;
  self = this;
  auto create = [] {
    ++created;
    self->OpenFromMenu();
  };
  ChartsUpcallTable().createEnergyDialog = create;
  OnEnergyDiscrimination();
  // An open dialog makes the command skip the creation; after the close below, the same command
  // creates a new one.
  OnEnergyDiscrimination();
  EXPECT_EQ(created, 1);
  ASSERT_NE(OpenEnergyDialog(), nullptr);
  OpenEnergyDialog()->CloseDialog();
  OnEnergyDiscrimination();
  EXPECT_EQ(created, 2);
}

TEST_F(ChartEnergyDialogTest, TheChartMenuCommandOpensTheDialog) {
  static int created = 0;
  created = 0;
  // Counts only and opens no dialog, so this case covers just the way from the menu id to the
  // upcall.
  ChartsUpcallTable().createEnergyDialog = [] { ++created; };
  EXPECT_TRUE(OnChartMenuCommand(chart_ids::kEnergyDiscrimination));
  EXPECT_EQ(created, 1);
}

TEST_F(ChartEnergyDialogTest, AReopenedDialogClearsReversedWindows) {
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  // Only the summation window is reversed. Opening clears that one to 0 - 0 and leaves 800 - 2800
  // in place, which is then drawn at once.
  w.sum_low = 700, w.sum_high = 600, w.norm_low = 800, w.norm_high = 2800;
  ChartEnergyDialog& d = Open();
  ExpectWindows(0, 0, 800, 2800);
  EXPECT_EQ(d.Data().texts[0], "0.0");
  EXPECT_EQ(d.Data().texts[3], "2800.0");
  EXPECT_EQ(w.norm_mode, 2);
  EXPECT_EQ(w.shown, 1);
  EXPECT_EQ(chart_.codes, std::vector<int>{kEnergyRedrawPlot});
}

TEST_F(ChartEnergyDialogTest, UndoThroughTheOpenDialogReappliesOrResetsTheChart) {
  ChartEnergyDialog& first = Open();
  first.OnPresetSelected(5);
  // Both copies are taken by value. They play the part of undo records, one from before applying
  // and one from after it, and differ in applied and apply_parity.
  const ChartEnergyWindows preview = g_ChartEnergyWindows;  // previewed, not applied
  first.OnRecalculate();
  const ChartEnergyWindows applied = g_ChartEnergyWindows;
  // These do not match any bounds, so they show whether the fields take the step's texts or are
  // formatted from the numbers.
  const std::string texts[4] = {"1", "2", "3", "4"};

  // Back to the preview: the chart is reset and the dialog closes.
  Open();
  chart_.codes.clear();
  EXPECT_TRUE(RestoreEnergyStepThroughDialog(preview, texts));
  EXPECT_EQ(g_ChartEnergyWindows.applied, 0);
  EXPECT_EQ(g_ChartEnergyWindows.apply_parity, preview.apply_parity);
  EXPECT_EQ(chart_.Count(kEnergyOff), 1);
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr);
  // No dialog is open any more, and false tells the caller that the step was not restored this
  // way.
  EXPECT_FALSE(RestoreEnergyStepThroughDialog(preview, texts));

  // Forward to the applied step: applied again, with its bounds.
  Open();
  chart_.codes.clear();
  EXPECT_TRUE(RestoreEnergyStepThroughDialog(applied, texts));
  EXPECT_EQ(g_ChartEnergyWindows.applied, 1);
  EXPECT_EQ(g_ChartEnergyWindows.apply_parity, applied.apply_parity);
  ExpectWindows(575, 740, 800, 2800);
  EXPECT_EQ(chart_.Count(kEnergyApplied), 1);
  // The busy state used while reapplying must be released again.
  EXPECT_EQ(g_Busy, 0);

  // A step of the same apply state only refreshes the dialog, texts included.
  ChartEnergyDialog& d = Open();
  Type(d, 0, "600");
  std::string out[4];
  ASSERT_TRUE(OpenEnergyDialogTexts(out));
  EXPECT_EQ(out[0], "600");
  chart_.codes.clear();
  // The apply state matches the current one, so the chart is not asked to apply again. The field
  // shows "3" from the step's texts while the bound itself is 800.
  EXPECT_TRUE(RestoreEnergyStepThroughDialog(applied, texts));
  EXPECT_TRUE(chart_.codes.empty() || chart_.Count(kEnergyApplied) == 0);
  EXPECT_EQ(d.Data().texts[2], "3");
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_low, 575);
}

TEST_F(ChartEnergyDialogTest, ClosingTheChartTakesTheDialogAlong) {
  ChartEnergyDialog& d = Open();
  // Leaves a mouse pick armed, so that closing has an unfinished pick to end.
  d.PickSumWindowWithMouse();
  CloseEnergyDialogWithChart();
  EXPECT_TRUE(View().closed);
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr);
  EXPECT_EQ(g_ChartEnergyWindows.sum_pick, 0);
}

// ---- "Use Mouse" on the dialog's side ----------------------------------------------------------

TEST_F(ChartEnergyDialogTest, APickWithoutADragBringsTheOldWindowBack) {
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(5);
  chart_.codes.clear();
  d.PickSumWindowWithMouse();
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.sum_pick, 1);
  EXPECT_EQ(View().shown.sumPickDown, 1);
  EXPECT_EQ(w.status_text, " Drawing Summation ROI ");
  // Arming empties the summation window, so the old one is not drawn during the drag; the dialog
  // must remember 575 - 740 itself.
  ExpectWindows(0, 0, 800, 2800);
  EXPECT_EQ(w.sum_on_top, 1);
  EXPECT_EQ(chart_.codes, (std::vector<int>{kEnergyUndoStep, kEnergyRedrawPlot, kEnergyStatusText}));
  // The plot's press puts both bounds at the click; the release ends the pick.
  w.sum_low = w.sum_high = 640;
  // The same call arms and ends a pick. Equal bounds, 640 and 640, mean that the mouse was not
  // dragged, so the remembered window returns; a pick that kept them would leave a window without
  // width.
  d.PickSumWindowWithMouse();
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_EQ(View().shown.sumPickDown, 0);
  ExpectWindows(575, 740, 800, 2800);
  EXPECT_EQ(View().shown.texts[0], "575.0");
}

TEST_F(ChartEnergyDialogTest, ArmingOnePickEndsTheOther) {
  ChartEnergyDialog& d = Open();
  d.OnPresetSelected(4);
  d.PickNormWindowWithMouse();
  EXPECT_EQ(g_ChartEnergyWindows.norm_pick, 1);
  EXPECT_EQ(g_ChartEnergyWindows.status_text, " Drawing Normalization ROI ");
  // Ending the first pick has to come before arming the second. Otherwise the emptied
  // normalization window would stay at 0 - 0 and 1550 - 2800 would be lost.
  d.PickSumWindowWithMouse();
  EXPECT_EQ(g_ChartEnergyWindows.norm_pick, 0);
  EXPECT_EQ(g_ChartEnergyWindows.sum_pick, 1);
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.norm_low, 1550);  // restored: no drag happened
  ExpectWindows(0, 0, 1550, 2800);
  // Another command ends the pick too.
  d.OnEnterKey();
  EXPECT_EQ(g_ChartEnergyWindows.sum_pick, 0);
  // The summation window returns before Enter judges the bounds, so the preview uses 1100 - 1450
  // and not the emptied window.
  ExpectWindows(1100, 1450, 1550, 2800);
}

TEST_F(ChartEnergyDialogTest, APickIsRefusedWhileTheOtherWindowMakesNoSense) {
  // The window that is not being drawn must be valid, since it stays on the plot during the drag.
  // A summation pick therefore checks the normalization bounds, here 900 - 800, and a
  // normalization pick checks the summation bounds.
  struct Case {
    bool sumPick;
    double bounds[4];
    const char* message;
  } cases[] = {
      {true, {600, 700, 900, 800}, "Cannot display the normalization ROI.\nNormalization energies do not make sense!"},
      {false, {700, 600, 800, 900}, "Cannot display the summation ROI.\nSummation energies do not make sense!"},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    ChartEnergyDialog& d = Open();
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    // Set after Open(), which would otherwise clear the reversed pair.
    w.sum_low = c.bounds[0], w.sum_high = c.bounds[1], w.norm_low = c.bounds[2], w.norm_high = c.bounds[3];
    chart_.codes.clear();
    c.sumPick ? d.PickSumWindowWithMouse() : d.PickNormWindowWithMouse();
    ASSERT_EQ(View().warnings.size(), 1u);
    EXPECT_EQ(View().warnings[0], std::string(" Drawing mode aborted|") + c.message);
    EXPECT_EQ(w.sum_pick + w.norm_pick, 0);
    // The button must come up again too, or it would show a pick that is not armed.
    EXPECT_EQ(View().shown.sumPickDown + View().shown.normPickDown, 0);
    EXPECT_EQ(chart_.codes, std::vector<int>{kEnergyRedrawPlot});
  }
  // With normalization off its pick does nothing.
  ResetAllStores();
  g_ChartEnergyWindows.normalize_on = 0;
  ChartEnergyDialog& d = Open();
  chart_.codes.clear();
  d.PickNormWindowWithMouse();
  EXPECT_EQ(g_ChartEnergyWindows.norm_pick, 0);
  EXPECT_TRUE(chart_.codes.empty());
}

}  // namespace
