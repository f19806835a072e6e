/*
 * Tests the choice of calibration sources, the button that shows and hides their lines, and the
 * tick that keeps a calibration. The tests set global tables and flags, call the handlers
 * directly, and read the outcome from the shown-lines list, the recorded controls, the logged
 * upcalls and the host's messages. Those globals outlive a test, so the fixture puts the source
 * table and the shown lines back both before and after. Source numbers start at 1 while combo rows
 * start at 0, and the tests convert between the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainState.h"
#include "calibration/CalibrationUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/CalibrationStore.h"
#include "calibration/OffsetGainSliders.h"
#include "CalibrationTestSupport.h"
#include "stores/LoadStores.h"
#include "support/RecordingUpcalls.h"

namespace {

class CalibrationCheckTest : public CalibrationTest {
 protected:
  // Starts from the built-in sources with nothing selected. Choice 1 keeps the channel-view
  // question away, which a test brings on by setting 0. The last posted line is forgotten so that
  // a message posted in an earlier test cannot suppress the same message here.
  CalibrationCheckTest() {
    BuildCalibrationSourceTable(BuiltInCalibrationRows(), kBuiltInCalibrationRowCount);
    for (int& s : g_CalibrationSources.selected) s = 0;
    g_CalibLinesShown = 0;
    g_ShownCalibLines.count = 0;
    g_StoredCalibrationChoice = 1;
    g_DetectorResolutionMask = 1;
    ResetLastPostedCalibLine();
  }
  // One test overwrites the source table with made-up names, so the built-in rows are built again
  // for whatever test runs next.
  ~CalibrationCheckTest() override {
    BuildCalibrationSourceTable(BuiltInCalibrationRows(), kBuiltInCalibrationRowCount);
    g_CalibLinesShown = 0;
    g_ShownCalibLines.count = 0;
  }

  // Returns the first source whose name starts with the prefix. Entry 0 is not searched, which
  // leaves 0 free to mean that nothing matched.
  static int SourceNumber(const std::string& prefix) {
    for (int s = 1; s <= g_CalibrationSources.count; ++s) {
      if (g_CalibrationSources.names[s].starts_with(prefix)) return s;
    }
    return 0;
  }
  // The prefix must match a source: with no match, SourceNumber gives 0 and the mark would land on
  // entry 0.
  static void Select(const std::string& prefix) { g_CalibrationSources.selected[SourceNumber(prefix)] = 1; }

  static std::vector<double> ShownEnergies() {
    std::vector<double> e;
    for (int i = 0; i < g_ShownCalibLines.count; ++i) e.push_back(g_ShownCalibLines.lines[i].energy);
    return e;
  }

  ControlsScope controls_;
  // Logs upcalls as text, the name followed by any argument, such as "RecordUndoStep 2".
  UpcallLog calls_;
};

TEST_F(CalibrationCheckTest, SummaryNamesTheSelectedSourcesByTheirFirstWord) {
  EXPECT_EQ(CalibrationSourceSummaryText(), " No Source Selected");
  Select("Background");
  Select("Positron");
  EXPECT_EQ(CalibrationSourceSummaryText(), " Background, Positron");

  const std::vector<std::string> items = CalibrationSourceComboItems();
  ASSERT_EQ(static_cast<int>(items.size()), g_CalibrationSources.count);
  EXPECT_EQ(items[0], "      " + g_CalibrationSources.names[1]);
  // Source n sits in row n - 1. A selected row carries the UTF-8 bytes of a » sign where an
  // unselected one has only blanks.
  EXPECT_EQ(items[static_cast<size_t>(SourceNumber("Background") - 1)],
            " \xC2\xBB   " + g_CalibrationSources.names[SourceNumber("Background")]);
}

TEST_F(CalibrationCheckTest, DetectorClassDecidesWhichEuropiumLinesAreShown) {
  Select("Eu-152");
  struct Case {
    int mask;
    std::vector<double> missing;
  };
  // Nine Eu-152 lines exist in total, so mask 1 leaves 8 and mask 4 leaves 6. The size check
  // matters because a mistyped energy would also be counted zero times.
  for (const Case& c : {Case{1, {1100.010}}, Case{4, {39.7050, 1085.880, 1112.075}}}) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(CollectShownCalibLines(c.mask), 0);
    const std::vector<double> shown = ShownEnergies();
    EXPECT_EQ(shown.size(), 9u - c.missing.size());
    for (double e : c.missing) EXPECT_EQ(std::count(shown.begin(), shown.end(), e), 0) << e;
  }
}

TEST_F(CalibrationCheckTest, ClosingWithoutAChoiceChangesNothing) {
  // A combo box reports -1 when its list closes with no row chosen.
  OnCalibrationLinesCloseUp(-1);
  EXPECT_TRUE(calls_.Calls().empty());
  EXPECT_FALSE(controls_->Touched(kCalibSourcesComboId));
  EXPECT_EQ(g_CalibLinesShown, 0);
}

TEST_F(CalibrationCheckTest, ChoosingASourceWhileLinesAreShownCollectsThemAgainWithOneUndoStep) {
  const int background = SourceNumber("Background");
  OnShowCalibrationLines();  // shown, nothing selected
  EXPECT_EQ(g_CalibLinesShown, 1);
  EXPECT_EQ(controls_->ControlAt(kShowCalibLinesButtonId).text, "&Hide Lines");
  // Drops the upcalls logged while showing the lines, so that the undo count below covers the
  // choice alone.
  calls_.Clear();

  OnCalibrationLinesCloseUp(background - 1);
  EXPECT_EQ(g_CalibrationSources.selected[background], 1);
  EXPECT_EQ(g_CalibLinesShown, 1);
  EXPECT_EQ(ShownEnergies(), (std::vector<double>{1460.831, 2614.454}));
  EXPECT_EQ(g_CalibrationSourceSummary, " Background");
  const auto& combo = controls_->ControlAt(kCalibSourcesComboId);
  // The selection goes back to row 0 and the text holds the summary, not the chosen row's own
  // text.
  EXPECT_EQ(combo.selection, 0);
  EXPECT_EQ(combo.text, " Background");
  EXPECT_EQ(std::count(calls_.Calls().begin(), calls_.Calls().end(), "RecordUndoStep 2"), 1);

  // Hidden lines stay hidden when the selection changes.
  OnShowCalibrationLines();
  // The press just above was the second one and hid the lines, so this choice must change the
  // selection without collecting anything.
  OnCalibrationLinesCloseUp(SourceNumber("Positron") - 1);
  EXPECT_EQ(g_CalibLinesShown, 0);
  EXPECT_EQ(g_ShownCalibLines.count, 0);
  EXPECT_EQ(controls_->ControlAt(kShowCalibLinesButtonId).text, "&Show Lines");
}

TEST_F(CalibrationCheckTest, ShowingLinesInChannelViewSwitchesBackToEnergiesFirst) {
  g_StoredCalibrationChoice = 0;
  Select("Cs-137");
  OnShowCalibrationLines();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "This action requires switching back to \"Energy\" calibration.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Calibration Adjustment");
  EXPECT_NE(std::find(calls_.Calls().begin(), calls_.Calls().end(), "ToggleChannelEnergyAxis"), calls_.Calls().end());
  EXPECT_EQ(ShownEnergies(), std::vector<double>{661.658});  // the X-ray line is not offered to HPGe
}

TEST_F(CalibrationCheckTest, MoreThanAHundredLinesAreCutWithAWarningAndABeep) {
  // Two sources of 25 lines each, offered to every class, and the five rows Alpha, Beta, Alpha,
  // Beta, Alpha all selected: 125 lines match.
  g_CalibrationSourceLines.count = kCalibrationSourceLineCapacity;
  for (int j = 0; j < kCalibrationSourceLineCapacity; ++j) {
    CalibrationSourceLine& line = g_CalibrationSourceLines.lines[j];
    line.sourceName = j < 25 ? "Alpha" : "Beta";
    line.energy = 100.0 + j;
    // 7 has the bits 1, 2 and 4 set, so the fixture's detector mask of 1 lets these lines through.
    line.resolutionMask = 7;
    line.message = j == 3 ? "Note about Alpha" : "";
  }
  g_CalibrationSources.count = 5;
  for (int s = 1; s <= 5; ++s) {
    g_CalibrationSources.names[s] = s % 2 == 1 ? "Alpha" : "Beta";
    g_CalibrationSources.selected[s] = 1;
  }

  OnShowCalibrationLines();
  EXPECT_EQ(g_ShownCalibLines.count, 100);
  ASSERT_FALSE(host_->Lines().empty());
  EXPECT_EQ(host_->Lines().back(), "WARNING> Maximum of 100 calibration lines!");
  // 25 lines are over the limit, yet the beep sounds once and not once per line.
  EXPECT_EQ(host_->Beeps().size(), 1u);
  // The line's message is posted once, not again for the same line.
  EXPECT_EQ(std::count(host_->Lines().begin(), host_->Lines().end(), "Note about Alpha"), 1);
}

TEST_F(CalibrationCheckTest, KeepCalibrationTakesTheTickBackWithoutASpectrum) {
  g_KeepCalibration = 0;
  OnKeepCalibrationClicked(1);
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_EQ(controls_->ControlAt(kKeepCalibrationCheckId).check, 0);

  // A record shown in slot 1 (put back as the test found it).
  struct ShownSlot {
    // The initializer saves the old slot before the constructor body changes it, and the
    // destructor restores it on every way out of the test.
    int kept = g_DisplaySlot;
    ShownSlot() { g_DisplaySlot = 1; }
    ~ShownSlot() { g_DisplaySlot = kept; }
  } shown;
  OnKeepCalibrationClicked(1);
  EXPECT_EQ(g_KeepCalibration, 1);
  OnKeepCalibrationClicked(0);
  EXPECT_EQ(g_KeepCalibration, 0);
}

// A change by hand keeps the calibration for later loads, except for the second spectrum alone and
// for a file whose records bring their own calibrations; an earlier tick stays.
TEST_F(CalibrationCheckTest, KeepCalibrationAfterChangeTicksOnlyWhereTheNextLoadShouldKeepIt) {
  struct Case {
    int target, perRecordFile, keepBefore, keepAfter;
  };
  const Case cases[] = {
      {1, 0, 0, 1}, {3, 0, 0, 1}, {2, 0, 0, 0}, {1, 1, 0, 0}, {3, 1, 0, 0}, {2, 0, 1, 1}, {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target) + ", per-record file " + std::to_string(c.perRecordFile) +
                 ", kept before " + std::to_string(c.keepBefore));
    g_CalibrationTarget = c.target;
    g_LoadedByN42Rsi = c.perRecordFile;
    g_KeepCalibration = c.keepBefore;
    // The control is set along with the flag, since otherwise it would still show the previous
    // case's tick.
    controls_->CheckControl(kKeepCalibrationCheckId, c.keepBefore);
    KeepCalibrationAfterChange();
    EXPECT_EQ(g_KeepCalibration, c.keepAfter);
    EXPECT_EQ(controls_->ControlAt(kKeepCalibrationCheckId).check, c.keepAfter);
  }
}

}  // namespace
