/*
 * Checks how a calibration is stored in a slot, described, cleared and saved to the slot file, and
 * how the main window's combo box follows. CheckStoreDescription must accept a name first, since
 * it leaves the trimmed text in g_StoreDescription for StoreCalibrationIntoSlot to use.
 * StoreCurrentCalibration runs the dialog around these steps and then acts on
 * g_StoreDialogOutcome: 0 for nothing done, 1 for a cleared slot, 2 for a stored one. A scripted
 * function takes the dialog's place and sets that outcome itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/CalibrationUpcalls.h"
#include "app/MainWindowControls.h"
#include "calibration/CalibrationWindow.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/StoredCalibrations.h"
#include "CalibrationTestSupport.h"
#include "support/RecordingUpcalls.h"

namespace {

class StoredCalibrationDialogsTest : public CalibrationTest {
 protected:
  // The dialog globals outlive a test, so they are reset here. The primary spectrum gets offset
  // 1.5 and gain 0.75, and the slot file test looks for that gain after loading.
  StoredCalibrationDialogsTest() {
    g_StoreDialogOutcome = 0;
    g_StoreDialogPreselect = 0;
    g_StoreDialogComboItem = 0;
    g_StoreDialogComboEmptyItem = 0;
    g_StoredSlotJustStored = 0;
    g_StoredCalibrationChoice = 1;
    SetPolynomial(g_PrimaryCalibration, 1.5, 0.75);
  }
  ~StoredCalibrationDialogsTest() override {
    s_dialog = nullptr;
  }

  static void Fill(int s, const std::string& name) {
    g_StoredCalibrations[s].empty = 0;
    g_StoredCalibrations[s].name = name;
    g_StoredCalibrations[s].coefficients = CalibrationPolynomial{0, 1};
  }

  // The store dialog as the tests script it.
  static inline void (*s_dialog)() = nullptr;
  // The installed lambda captures nothing and reads s_dialog only when it runs, so the script has
  // to be kept in a static. It returns 1 whatever the script did; the result travels through
  // g_StoreDialogOutcome.
  static void InstallDialog(void (*dialog)()) {
    s_dialog = dialog;
    CalibrationUpcallTable().runStoreDialog = [] {
      if (s_dialog) s_dialog();
      return 1;
    };
  }

  ControlsScope controls_;
  UpcallLog calls_;
};

TEST_F(StoredCalibrationDialogsTest, StartSlotFollowsThePreselectAndTheComboItems) {
  g_StoreDialogPreselect = 1;
  Fill(0, "A");
  // With slot 0 in use, the preselect leads to the first empty slot; once all are full it gives
  // -1, which DescribeSlot answers with blank fields.
  EXPECT_EQ(StoreDialogStartSlot(), 1);
  for (int s = 0; s < kStoredCalibrationCount; ++s) Fill(s, "Full");
  EXPECT_EQ(StoreDialogStartSlot(), -1);
  EXPECT_TRUE(DescribeSlot(-1).edits[0].empty());
  // A combo item is its slot number plus 2, so item 7 means slot 5. The empty-slot item takes
  // precedence when set: 9 gives slot 7 although the other item is still 7.
  g_StoreDialogComboItem = 7;
  EXPECT_EQ(StoreDialogStartSlot(), 5);
  g_StoreDialogComboEmptyItem = 9;
  EXPECT_EQ(StoreDialogStartSlot(), 7);
}

TEST_F(StoredCalibrationDialogsTest, DescriptionsThatWouldNotComeBackAreRefused) {
  struct Case {
    std::string typed;
    std::string message;
    bool cleared;
  };
  // Names beginning with "empty" are refused in any letter case and after leading blanks, and only
  // these also set the cleared flag.
  const Case cases[] = {
      {"Empty calibration", "Please enter a different description.", true},
      {"  eMpTy", "Please enter a different description.", true},
      {"   ", "Please enter a description.", false},
      {">Shifted", "Please enter a different description.", false},
      {std::string(200, 'x'), "Please enter a different description.", false},  // record line past 256
      {std::string(150, 'x'), "", false},
      {"  HPGe 2024  ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starting from true shows that the function itself writes false. Likewise the combo item
    // starts at 4, so that its reset to 0 on acceptance can be seen.
    bool cleared = true;
    g_StoreDialogComboItem = 4;
    EXPECT_EQ(CheckStoreDescription(c.typed, 3, cleared), c.message);
    EXPECT_EQ(cleared, c.cleared);
    if (c.message.empty()) {
      EXPECT_EQ(g_StoreDescription, platform::Trimmed(c.typed));
      EXPECT_EQ(g_StoredSlotJustStored, 3);
      EXPECT_EQ(g_StoreDialogComboItem, 0);
    }
  }
}

TEST_F(StoredCalibrationDialogsTest, AStoredNameSurvivesTheSlotFile) {
  bool cleared = false;
  const std::string longest(150, 'n');
  ASSERT_EQ(CheckStoreDescription(longest, 0, cleared), "");
  StoreCalibrationIntoSlot(0);
  ASSERT_TRUE(SaveStoredCalibrations());
  // Wiping the slot in memory makes sure that the values checked below come from the file.
  g_StoredCalibrations[0] = StoredCalibration{};
  LoadStoredCalibrations();
  EXPECT_EQ(g_StoredCalibrations[0].empty, 0);
  EXPECT_EQ(g_StoredCalibrations[0].name, longest);
  EXPECT_DOUBLE_EQ(g_StoredCalibrations[0].coefficients.gain, 0.75);
}

TEST_F(StoredCalibrationDialogsTest, StoringALongTableCutsItInTheSpectrumToo) {
  g_PrimaryCalibration.table.count = kChannelEnergyCapacity;  // 33000
  for (int k = 0; k < kChannelEnergyCapacity; ++k) g_PrimaryCalibration.table[k] = static_cast<float>(k);
  g_StoreDescription = "Long";
  StoreCalibrationIntoSlot(2);
  const StoredCalibration& slot = g_StoredCalibrations[2];
  // One entry of the 33000 is dropped, and the spectrum's own table is cut to match the slot. Each
  // entry equals its index, so 32998 proves that the last kept entry is the right one. The slot
  // also keeps room for two entries past its length.
  EXPECT_EQ(slot.tableLength, 32999);
  EXPECT_GE(slot.TableCapacity(), 32999 + 2);
  EXPECT_EQ(slot.table[32998], 32998.0);
  EXPECT_EQ(g_PrimaryCalibration.table.count, 32999);
  EXPECT_EQ(DescribeSlot(2).extrasCaption, "Exact Energies\rUsed");
}

TEST_F(StoredCalibrationDialogsTest, PairsOfTheSecondSpectrumAreStoredForTargetTwo) {
  g_CalibrationTarget = 2;
  SetPolynomial(g_SecondCalibration, 0, 2);
  // The first and last pairs are end entries at -1e5 and 1e5 keV that repeat their neighbour's
  // deviation. They are stored, giving a count of 4, but the display counts and lists only the two
  // between them.
  g_SecondCalibration.pairs = DeviationPairs{{-1e5, 100, 200, 1e5}, {1, 1, -2, -2}, 4, 1};
  g_StoreDescription = "Second";
  StoreCalibrationIntoSlot(4);
  const StoredCalibration& slot = g_StoredCalibrations[4];
  EXPECT_DOUBLE_EQ(slot.coefficients.gain, 2.0);
  EXPECT_EQ(slot.deviationCount, 4);
  EXPECT_EQ(slot.tableLength, 0);
  const SlotDisplay d = DescribeSlot(4);
  EXPECT_EQ(d.count, "2");
  EXPECT_EQ(d.extrasCaption, "Deviation Pairs\rIncluded");
  EXPECT_EQ(d.edits[1], "2.000");

  std::string column;
  const std::vector<std::string> rows = SlotViewRows(4, column);
  EXPECT_EQ(column, "Deviation Pairs");
  EXPECT_EQ(rows, (std::vector<std::string>{" 100.000     1.00000", " 200.000    -2.00000"}));
}

// Twelve boundary energies enclose eleven channels, 0 to 10. The twelfth, 110 keV, is the upper
// edge of channel 10 and so has no channel number.
TEST_F(StoredCalibrationDialogsTest, BoundaryTableViewEndsWithAnUnnumberedEdge) {
  StoredCalibration& slot = g_StoredCalibrations[1];
  slot.empty = 0;
  slot.boundary = 1;
  slot.tableLength = 12;
  slot.table.assign(14, 0.0);
  for (int k = 0; k < 12; ++k) slot.table[static_cast<size_t>(k)] = 10.0 * k;
  std::string column;
  const std::vector<std::string> rows = SlotViewRows(1, column);
  EXPECT_EQ(column, "Channel     Lower En(Kev)");
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "0" + std::string(17, ' ') + "0.000000");
  EXPECT_EQ(rows[10], "10" + std::string(15, ' ') + "100.000");
  EXPECT_EQ(rows[11], std::string(18, ' ') + "110.000");
}

TEST_F(StoredCalibrationDialogsTest, ClearingAsksThenEmptiesAndTheComboKeepsItsSelection) {
  Fill(3, "Old HPGe   ");
  controls_->SetComboItems(kStoredCalibComboId, StoredCalibrationComboItems());
  controls_->SelectComboItem(kStoredCalibComboId, 1);
  // The text is set after the selection, so refilling the combo has to preserve both.
  controls_->SetControlText(kStoredCalibComboId, "Using Calibration from File");

  // The slot name ends in blanks, but the question shows it trimmed. Cancelling must leave the
  // slot in use.
  host_->QueueAnswer(platform::IDCANCEL, "Do you want to clear: Old HPGe?");
  EXPECT_FALSE(ClearStoredSlot(3));
  EXPECT_EQ(g_StoredCalibrations[3].empty, 0);

  InstallDialog([] {
    // The script cannot capture the fixture, so it reaches the scripted host through the global
    // accessor.
    static_cast<platform::ScriptedHost&>(platform::Host()).QueueAnswer(platform::IDOK, "Do you want to clear: Old HPGe?");
    if (ClearStoredSlot(3)) g_StoreDialogOutcome = 1;
  });
  StoreCurrentCalibration();
  EXPECT_EQ(g_StoredCalibrations[3].name, "Empty Slot");
  EXPECT_NE(Read(kStoredCalibrationsV2Name).find("<Empty Slot>"), std::string::npos);
  const auto& combo = controls_->ControlAt(kStoredCalibComboId);
  // Slot 3 is combo item 5. The refill renames that item, while the user's selection and text
  // stay, and the outcome and preselect return to 0 for the next run.
  EXPECT_EQ(combo.items[5], "Empty Slot");
  EXPECT_EQ(combo.selection, 1);
  EXPECT_EQ(combo.text, "Using Calibration from File");
  EXPECT_EQ(g_StoreDialogOutcome, 0);
  EXPECT_EQ(g_StoreDialogPreselect, 0);
}

TEST_F(StoredCalibrationDialogsTest, StoringSelectsTheSlotInTheComboAndSaysSo) {
  InstallDialog([] {
    // The fixture set this to 0, so StoreCurrentCalibration must have set it before running the
    // dialog.
    EXPECT_EQ(g_StoreDialogPreselect, 1);
    bool cleared = false;
    ASSERT_EQ(CheckStoreDescription("Lab NaI", 6, cleared), "");
    StoreCalibrationIntoSlot(6);
    g_StoreDialogOutcome = 2;
  });
  StoreCurrentCalibration();
  // Slot 6 becomes item 8, both as the remembered choice and as the combo's selection.
  EXPECT_EQ(g_StoredCalibrationChoice, 8);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).selection, 8);
  EXPECT_EQ(controls_->ControlAt(kStoredCalibComboId).text, "Lab NaI");
  EXPECT_EQ(host_->Lines(), (std::vector<std::string>{"INFO> Calibration Settings Stored."}));
  EXPECT_EQ(calls_.Calls().back(), "ShowPlotStatusText  Calibration Settings Stored. ");
  EXPECT_NE(Read(kStoredCalibrationsV2Name).find("<Lab NaI>"), std::string::npos);
}

TEST_F(StoredCalibrationDialogsTest, AFailedSaveShowsItsErrorAndDoesNotSayStored) {
  // The folder does not exist, so the save fails after the slot in memory has been filled. The
  // user must see one error box and neither of the two success messages.
  g_FilePaths.storedCalibrationsV2 = Path("no such folder/" + std::string(kStoredCalibrationsV2Name));
  InstallDialog([] {
    bool cleared = false;
    ASSERT_EQ(CheckStoreDescription("Lab NaI", 6, cleared), "");
    StoreCalibrationIntoSlot(6);
    g_StoreDialogOutcome = 2;
  });
  StoreCurrentCalibration();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_NE(host_->Boxes()[0].text.find("Could not store settings to StoredCalibrationsV2.dat"), std::string::npos);
  EXPECT_TRUE(host_->Lines().empty());
  for (const std::string& call : calls_.Calls()) EXPECT_EQ(call.find("Calibration Settings Stored"), std::string::npos);
}

// A dialog closed without action leaves the outcome at 0, so neither the slot file nor the combo
// box may be touched.
TEST_F(StoredCalibrationDialogsTest, NothingDoneWritesNothing) {
  InstallDialog([] {});
  StoreCurrentCalibration();
  EXPECT_FALSE(platform::FileExists(Path(kStoredCalibrationsV2Name)));
  EXPECT_FALSE(controls_->Touched(kStoredCalibComboId));
}

}  // namespace
