/*
 * Drives the handlers for the stored-calibration combo, the offset and gain sliders and
 * calibration export and import, and checks the globals, controls, message boxes and logged calls
 * they leave behind. Combo item 0 toggles the axis, item 1 brings back the file's calibration, and
 * item n from 2 up applies stored slot n - 2. A slider drag spans several draw calls and ends with
 * the release call. The fixture puts a known spectrum in record 1 before each test, since the
 * handlers work on shared globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "calibration/CalibrationUpcalls.h"
#include "app/MainWindowControls.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationTestSupport.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/OffsetGainSliders.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/StoredCalibrations.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/OpenFileCommand.h"
#include "load/CalibrationChoice.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordDisplay.h"
#include "plot/PlotServices.h"
#include "support/RecordingUpcalls.h"

namespace {

constexpr int kOffsetBox = 1010;
constexpr int kGainBox = 1011;
// The animated change from one calibration to the next draws nine frames and the exact end.
constexpr int kAnimationReplots = 10;

// Each test starts with a loaded spectrum of 1024 channels, combo item 1 chosen, and controls and
// calls being recorded.
class MainCalibrationHandlersTest : public CalibrationTest {
 protected:
  // plotScope_ is built from plot_, so plot_ must stay declared before it: members are built in
  // order of declaration, whatever the order here.
  MainCalibrationHandlersTest() : plotScope_(plot_) {
    InitPlotBox(100, 50, 700, 450, 0);
    InstallMainCalibrationHandlers();
    CalibrationUpcallTable().runStoreDialog = [] { return 1; };  // the analyst closes it at once
    g_Busy = 0;
    g_SpectrumLoaded = 1;
    g_DisplaySlot = 1;
    g_DoubleBinCount = 0;
    g_KeepCalibration = 0;
    g_KeepXWindow = 0;
    g_StoredCalibrationChoice = 1;
    g_PrimaryBarDisplay = 0;
    g_FileIcdType = 0;
    g_PlotSecondLoaded = 0;
    g_PlotXMin = 0;
    g_PlotXMax = 3000;
    g_FoundPeakCount = 0;
    g_LoadedByN42RsiMulti = 0;
    g_FileCalibration = FileCalibrationCopy{};
    SetSpectrum(1024);
    // The calibration in use has gain 3 and the record below has 2.5, so a test can tell a
    // calibration left alone from one taken back from the record.
    SetPolynomial(g_PrimaryCalibration, 0, 3);
    g_RecordCalibCoeffs.offset[1] = 1.0;
    g_RecordCalibCoeffs.gain[1] = 2.5;
    g_RecordCalibCoeffs.x2[1] = 0;
    g_RecordCalibCoeffs.x3[1] = 0;
    g_RecordCalibCoeffs.x4[1] = 0;
    g_RecordDeviationPairsOn[1] = 0;
    g_OffsetSliderDragging = 0;
    g_GainSliderDragging = 0;
    g_SliderDrag = SliderDragState{};
    controls_->SetComboItems(kStoredCalibComboId, StoredCalibrationComboItems());
    controls_->SelectComboItem(kStoredCalibComboId, 1);
    // Comes last so that replots_ counts just the drawing a test causes.
    SetCalibrationReplotObserver([this] { ++replots_; });
  }
  ~MainCalibrationHandlersTest() override {
    // The observer holds a pointer to this fixture and must be gone before the fixture is.
    SetCalibrationReplotObserver(nullptr);
    g_SpectrumLoaded = 0;
    g_DisplaySlot = 0;
    g_UseLoaderPath = 0;
    g_PrimaryBarDisplay = 0;
    g_FileIcdType = 0;
    g_DoubleBinCount = 0;
  }

  // The record's own count and the displayed count are set together here; the double-binning test
  // makes them differ on purpose.
  static void SetSpectrum(int channels) {
    g_RecordChannelCounts[1] = channels;
    g_PrimaryChannelCount = channels;
  }

  // Marks the slot as filled and returns it, so that a test can add deviation pairs or a table.
  static StoredCalibration& Slot(int s, CalibrationPolynomial c, const std::string& name = "Lab") {
    StoredCalibration& slot = g_StoredCalibrations[s];
    slot.empty = 0;
    slot.name = name;
    slot.coefficients = c;
    return slot;
  }
  static void SetTable(StoredCalibration& slot, int length, int boundary) {
    // The vector is two entries longer than the table and ends in zeros; tableLength, not the
    // vector's size, says how many are valid. Energies are 2k, so a length of 1025 ends at 2048.
    slot.table.assign(static_cast<size_t>(length + 2), 0.0);
    for (int k = 0; k < length; ++k) slot.table[static_cast<size_t>(k)] = 2.0 * k;
    slot.tableLength = length;
    slot.boundary = boundary;
  }

  // Matches whole log entries, arguments included: "RecordUndoStep 1" is counted, the bare name is
  // not.
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls_.Calls().begin(), calls_.Calls().end(), call)); }

  RecordingPlotHost plot_;
  PlotHostScope plotScope_;
  ControlsScope controls_;
  UpcallLog calls_;
  int replots_ = 0;
};

// A gain of 0 is no reason to refuse a slot as long as its quadratic term is not 0.
TEST_F(MainCalibrationHandlersTest, SlotWithOnlyAQuadraticTermIsAcceptedAndBoxesShowIt) {
  Slot(0, {5, 0, 0.001});
  OnStoredCalibrationSelect(2);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_StoredCalibrationChoice, 2);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().second, 0.001);
  EXPECT_EQ(controls_->ControlAt(kOffsetBox).text, "5.000");
  EXPECT_EQ(controls_->ControlAt(kGainBox).text, "0.0000");
  EXPECT_EQ(Count("RecordUndoStep 1"), 1);
  // Exactly the nine frames and the end, so the change was animated.
  EXPECT_EQ(replots_, kAnimationReplots);
  EXPECT_EQ(g_KeepCalibration, 1);
  EXPECT_EQ(controls_->ControlAt(kKeepCalibrationCheckId).check, 1);
}

// With both gain and quadratic term 0 the energy would be 5 at each channel, so the slot is
// refused and the old calibration stays.
TEST_F(MainCalibrationHandlersTest, SlotWithoutGainIsRefusedAndTheChoiceComesBack) {
  Slot(1, {5, 0, 0});
  // Text set by hand, to show that a refusal restores the combo's text as well as its selection.
  controls_->SetControlText(kStoredCalibComboId, "Using Calibration from File");
  OnStoredCalibrationSelect(3);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Calibration Load Aborted");
  EXPECT_EQ(g_StoredCalibrationChoice, 1);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).selection, 1);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).text, "Using Calibration from File");
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 3.0);
}

TEST_F(MainCalibrationHandlersTest, TableLengthMustFitTheChannelCount) {
  struct Case {
    int channels;
    int length;
    int boundary;
    int installed;  // table count afterwards, 0 when refused
    int bars;
    const char* message;
  };
  // With boundary energies, 1025 entries fit 1024 channels but not 1023. With channel energies one
  // entry too many is refused at 1024 channels, yet accepted at 10, where the display changes to
  // bars.
  const Case cases[] = {
      {1024, 1025, 1, 1025, 0, nullptr},
      {1023, 1025, 1, 0, 0, "Mismatch in the number of channels and boundary energies!"},
      {1024, 1024, 0, 1024, 0, nullptr},
      {1024, 1025, 0, 0, 0, "Mismatch in the number of channels and calibration energies!"},
      {10, 11, 0, 11, 1, nullptr},  // few bins: the table gives the bin edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Boxes, bars, choice and table are cleared for each case, so what is checked afterwards comes
    // from that case.
    host_->ClearRecords();
    g_PrimaryBarDisplay = 0;
    g_StoredCalibrationChoice = 1;
    g_PrimaryCalibration.table.count = 0;
    SetSpectrum(c.channels);
    SetTable(Slot(2, {0, 2}), c.length, c.boundary);
    OnStoredCalibrationSelect(4);
    // Holds for the refused cases too: just the table is turned down, while the choice and the
    // slot's polynomial, gain 2, are applied.
    EXPECT_EQ(g_StoredCalibrationChoice, 4);
    EXPECT_EQ(g_PrimaryCalibration.table.count, c.installed);
    EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 2.0);
    EXPECT_EQ(g_PrimaryBarDisplay, c.bars);
    if (c.installed > 0) {
      EXPECT_EQ(g_PrimaryCalibration.table.boundary, c.boundary);
      EXPECT_EQ(g_PrimaryCalibration.table[c.installed - 1], 2.0f * (c.installed - 1));
    }
    if (c.bars == 1) {
      EXPECT_EQ(g_FileIcdType, 11);
    }
    if (c.message == nullptr) {
      EXPECT_TRUE(host_->Boxes().empty());
    } else {
      ASSERT_EQ(host_->Boxes().size(), 1u);
      // Tests that the box text begins with the message; more text may follow.
      EXPECT_EQ(host_->Boxes()[0].text.rfind(c.message, 0), 0u);
    }
  }
}

// The same slot is chosen twice. While the file has its own table the pairs stay off with a
// warning; once that table is gone they are installed.
TEST_F(MainCalibrationHandlersTest, PairsAreRefusedOverAFileTable) {
  StoredCalibration& slot = Slot(0, {0, 2});
  slot.deviationCount = 3;
  // Three pairs count, but just the middle one gets values here, and it is the one checked at the
  // end.
  slot.deviationEnergies[1] = 500;
  slot.deviations[1] = 1.5;
  g_FileCalibration.table.count = 1024;
  OnStoredCalibrationSelect(2);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "WARNING");
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 0);

  host_->ClearRecords();
  g_FileCalibration.table.count = 0;
  OnStoredCalibrationSelect(2);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 1);
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, 3);
  EXPECT_EQ(g_PrimaryCalibration.pairs.deviations[1], 1.5);
}

TEST_F(MainCalibrationHandlersTest, ItemZeroTogglesTheAxisAndKeepsTheChoice) {
  g_StoredCalibrationChoice = 5;
  OnStoredCalibrationSelect(0);
  // The axis shows channels; the choice is put aside for the way back.
  EXPECT_EQ(g_StoredCalibrationChoice, 0);
  EXPECT_EQ(g_AxisToggleSaved.saved, 1);
  // The live choice is now 0, so the 5 has to be found here.
  EXPECT_EQ(g_AxisToggleSaved.comboItem, 5);
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(MainCalibrationHandlersTest, ACalibrationChoicePutsABuiltWaterfallInKeV) {
  g_WaterfallBuilt = 1;
  g_WaterfallEnergyAxis = 0;
  // Item 1 was already the choice, so the waterfall's axis changes even when the selection does
  // not.
  OnStoredCalibrationSelect(1);
  EXPECT_EQ(g_WaterfallEnergyAxis, 1);
}

TEST_F(MainCalibrationHandlersTest, DoubleBinningIsUndoneWithoutAnimation) {
  // Channel c holds 1 + c, from 1 to 1024, so the first and last counts show that the whole record
  // came back.
  for (int c = 0; c < 1024; ++c) g_LoadedCounts.Set(g_RecordFirstChannel[1] + c, 1.0 + c);
  // Two rounds of double binning: 1024 / 2 / 2 = 256 channels. The 99 below is a displayed count
  // that the reload has to replace.
  g_DoubleBinCount = 2;
  g_PrimaryChannelCount = 256;
  g_PrimaryCounts[1] = 99;
  OnStoredCalibrationSelect(1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(g_DoubleBinCount, 0);
  EXPECT_EQ(g_PrimaryCounts[1], 1.0);
  EXPECT_EQ(g_PrimaryCounts[1024], 1024.0);
  EXPECT_EQ(g_AnimateChanges, 0);
  // Fewer replots than a full animation, in line with g_AnimateChanges being 0.
  EXPECT_LT(replots_, kAnimationReplots);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 2.5);  // the record's own calibration
}

TEST_F(MainCalibrationHandlersTest, FileCalibrationForBothGivesTheSecondALongerTable) {
  // Target 3 applies the choice to the primary and the second spectrum together.
  g_CalibrationTarget = 3;
  g_FileCalibration.table.count = 4;
  // Fills index 4 as well, one past the count, with 40.
  for (int k = 0; k <= 4; ++k) g_FileCalibration.table[k] = 10.0f * k;
  g_KeepCalibration = 1;
  OnStoredCalibrationSelect(1);
  EXPECT_EQ(g_KeepCalibration, 0);  // no second spectrum loaded
  EXPECT_EQ(g_PrimaryCalibration.table.count, 4);
  EXPECT_EQ(g_SecondCalibration.table.count, 4);
  EXPECT_EQ(g_SecondCalibration.table[3], 30.0f);
  // The second's entry past the end is not the file's 40 but 100 above the last valid one: 30 +
  // 100 = 130.
  EXPECT_EQ(g_SecondCalibration.table[4], 130.0f);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().gain, 2.5);
}

// The store dialog opens and closes with the slot still empty, so the earlier choice and text
// return and no undo step is recorded.
TEST_F(MainCalibrationHandlersTest, EmptySlotOpensTheStoreDialogAndNothingStoredPutsTheChoiceBack) {
  controls_->SetControlText(kStoredCalibComboId, "Using Calibration from File");
  OnStoredCalibrationSelect(6);  // slot 4, "Empty Slot"
  EXPECT_EQ(g_StoredCalibrationChoice, 1);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).text, "Using Calibration from File");
  EXPECT_EQ(g_StoreDialogComboItem, 0);
  EXPECT_EQ(Count("RecordUndoStep 1"), 0);
}

TEST_F(MainCalibrationHandlersTest, OffsetDragOnTheSecondSpectrumLeavesThePrimaryAndTheKeepBox) {
  g_CalibrationTarget = 2;
  SetPolynomial(g_SecondCalibration, 10, 1);
  g_PlotXMax = 1000;
  OnOffsetSliderDraw(150);
  OnOffsetSliderDraw(200);
  // Both draws belong to one drag, so the result is the starting 10 plus the shift for the thumb's
  // last position, and one undo step covers it.
  EXPECT_NEAR(g_SecondCalibration.Polynomial().offset, 10 + 24.96, 0.01);
  EXPECT_EQ(g_PrimaryCalibration.Polynomial().offset, 0.0);
  // The box text ends in "  *" while it shows the second spectrum's calibration.
  EXPECT_EQ(controls_->ControlAt(kOffsetBox).text.substr(controls_->ControlAt(kOffsetBox).text.size() - 3), "  *");
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_EQ(controls_->ControlAt(kKeepCalibrationCheckId).check, 0);
  EXPECT_EQ(Count("RecordUndoStep 1"), 1);
  EXPECT_EQ(g_AnimateChanges, 0);  // the drag began with a jump

  OnOffsetSliderDraw(100);
  // Back at the centre within the drag, the offset must be the starting 10 again, with nothing
  // left over from the moves between.
  EXPECT_DOUBLE_EQ(g_SecondCalibration.Polynomial().offset, 10.0);
  EXPECT_EQ(OnOffsetSliderReleased(), kOffsetSliderCentre);
  EXPECT_EQ(g_OffsetSliderDragging, 0);
  OnOffsetSliderDraw(100);  // the thumb back at the centre is no new drag
  EXPECT_EQ(Count("RecordUndoStep 1"), 1);
}

// Tries all three ways to change a calibration here: a stored slot, an offset drag and a gain
// drag. A slot choice or a gain drag on the plain spectrum does set the keep box, as other tests
// show.
TEST_F(MainCalibrationHandlersTest, ChangesOnAFileWithACalibrationPerRecordLeaveTheKeepBox) {
  g_LoadedByN42Rsi = 1;
  Slot(0, {5, 2});
  OnStoredCalibrationSelect(2);
  OnOffsetSliderDraw(150);
  OnOffsetSliderReleased();
  OnGainSliderDraw(250);
  OnGainSliderReleased();
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_EQ(controls_->ControlAt(kKeepCalibrationCheckId).check, 0);
}

TEST_F(MainCalibrationHandlersTest, GainDragStopsAtItsLowerLimitWithTheStatusText) {
  SetPolynomial(g_PrimaryCalibration, 1000, 0.5);
  g_PlotXMin = 0;
  g_PlotXMax = 1500;
  g_PlotPrimaryLastIndex = 1000;
  OnGainSliderDraw(190);  // a small first step: the drag is undone with animation
  EXPECT_EQ(g_AnimateChanges, 1);
  // The thumb at 0 asks for less than the limit. The gain stops at exactly 0.05, and the status
  // text tells the user why.
  OnGainSliderDraw(0);
  EXPECT_EQ(g_PrimaryCalibration.Polynomial().gain, 0.05);
  EXPECT_EQ(g_StatusText, "  Gain must be greater than 0.05 keV/Chan  ");
  EXPECT_EQ(controls_->ControlAt(kGainBox).text, "0.0500");
  EXPECT_EQ(g_KeepCalibration, 1);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).text, "Manual Adjustment Made");
  EXPECT_EQ(OnGainSliderReleased(), kGainSliderCentre);
  EXPECT_EQ(g_GainSliderDragging, 0);
}

// Without a display slot both sliders return before they record an undo step or touch the
// calibration.
TEST_F(MainCalibrationHandlersTest, SlidersDoNothingWithoutASpectrum) {
  g_DisplaySlot = 0;
  OnOffsetSliderDraw(150);
  OnGainSliderDraw(300);
  EXPECT_TRUE(calls_.Calls().empty());
  EXPECT_EQ(g_PrimaryCalibration.Polynomial().gain, 3.0);
}

TEST_F(MainCalibrationHandlersTest, ExportedFileComesBackWhenDroppedWithoutADialog) {
  // The default name swaps the extension for ".CALv"; the 100-character name below gets an empty
  // default.
  EXPECT_EQ(DefaultCalvName("1110C NAA cave background May 2017.spe"), "1110C NAA cave background May 2017.CALv");
  EXPECT_EQ(DefaultCalvName(std::string(100, 'a')), "");

  SetPolynomial(g_PrimaryCalibration, -1.5, 0.5);
  const std::string path = Path("cave.CALv");
  host_->QueueSaveFile(path);
  ExportCurrentCalibration();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Calibration Saved");

  // Opened as a spectrum would be (a drop, the command line): the open-file command hands it to the
  // import, and the file shown before stays the current one.
  SetPolynomial(g_PrimaryCalibration, 0, 3);
  // Copies at most one byte less than the buffer holds, which leaves room for the terminating
  // zero.
  std::strncpy(g_CurrentFilePath, "/shown.spe", kFilePathSize - 1);
  OpenFileAt(path);
  EXPECT_STREQ(g_CurrentFilePath, "/shown.spe");
  EXPECT_EQ(g_UseLoaderPath, 0);
  // The one box is still the export's, because the host's record was not cleared in between.
  EXPECT_EQ(host_->Boxes().size(), 1u);  // no dialog, no further box
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().offset, -1.5);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().gain, 0.5);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).text, "Calibration Imported");
  EXPECT_EQ(g_StatusText, "  New Calibration Imported  ");
  EXPECT_EQ(g_StoredCalibrationChoice, 1);
  EXPECT_EQ(replots_, kAnimationReplots);

  // The same import without a spectrum: the path goes in through g_CurrentFilePath with
  // g_UseLoaderPath set, and the outcome is a status text and one beep.
  g_SpectrumLoaded = 0;
  std::strncpy(g_CurrentFilePath, path.c_str(), kFilePathSize - 1);
  g_UseLoaderPath = 1;
  ImportCalibrationCommand();
  EXPECT_EQ(g_StatusText, "  Calibration Not Applied.   No Spectrum Loaded!   ");
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

}  // namespace
