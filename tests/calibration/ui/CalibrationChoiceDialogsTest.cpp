/*
 * Runs the dialogs for naming and storing a calibration and for picking a line energy, using their
 * real widgets and the global stores they report through. A test sets the globals first, since the
 * dialogs read them when constructed, then clicks or calls the handlers and checks the outcome
 * globals, the slots and the scripted message boxes. Storing opens the description dialog inside
 * the store dialog, so that test has to plan its answer in advance.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "calibration/CalibrationTestSupport.h"
#include "calibration/LinePickerModel.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "calibration/ui/CStoreCalibrationDlg.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"

namespace {

class CalibrationChoiceDialogsTest : public CalibrationTest {
 protected:
  // These globals outlive a test, so each one starts from known values. The gain of 1.5 is what
  // the store dialog later shows as "1.500".
  CalibrationChoiceDialogsTest() {
    g_SpectrumLoaded = 1;
    g_StoreDialogOutcome = 0;
    g_StoreDialogPreselect = 0;
    g_StoreDialogComboItem = 0;
    g_StoreDialogComboEmptyItem = 0;
    SetPolynomial(g_PrimaryCalibration, 2, 1.5);
  }
  ~CalibrationChoiceDialogsTest() override { g_SpectrumLoaded = 0; }
};

TEST_F(CalibrationChoiceDialogsTest, DescriptionDialogRefusesEmptyNamesAndStaysOpen) {
  // The name of an empty slot is not offered as a description; the edit opens blank.
  g_StoreDescription = "Empty Slot";
  CGetDescriptionDlg dialog(5);
  EXPECT_TRUE(dialog.Description()->text().isEmpty());
  EXPECT_FALSE(dialog.Count()->isVisibleTo(&dialog));
  dialog.show();
  // Refused although it is not exactly "Empty Slot". The edit is cleared and the dialog stays open
  // for another try.
  dialog.Description()->setText("Empty calibration");
  dialog.SaveButton()->click();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Please enter a different description.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Input Error");
  EXPECT_TRUE(dialog.Description()->text().isEmpty());
  EXPECT_TRUE(dialog.isVisible());
  dialog.Description()->setText(" Cave HPGe ");
  dialog.SaveButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(g_StoreDescription, "Cave HPGe");
  EXPECT_EQ(g_StoredSlotJustStored, 5);
}

TEST_F(CalibrationChoiceDialogsTest, StoreDialogStoresIntoTheChosenSlotAndViewsIt) {
  for (int s = 0; s < kStoredCalibrationCount; ++s) {
    g_StoredCalibrations[s].empty = 0;
    g_StoredCalibrations[s].name = "Full " + std::to_string(s);
  }
  g_StoreDialogPreselect = 1;
  CStoreCalibrationDlg dialog;
  EXPECT_EQ(dialog.SelectedSlot(), -1);  // all full: nothing selected
  EXPECT_TRUE(dialog.Edit(0)->text().isEmpty());
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 25);
  EXPECT_EQ(dialog.List()->headerItem()->text(0), "Description");

  dialog.OnStore();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Please select a position to store calibration");

  g_PrimaryCalibration.table.count = 3;
  g_PrimaryCalibration.table.boundary = 0;
  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(7));
  EXPECT_EQ(dialog.SelectedSlot(), 7);
  // Has to be queued before OnStore, which does not return until the modal description dialog
  // closes. The timer fires in that dialog's own event loop and fills it in from there.
  QTimer::singleShot(0, [] {
    auto* describe = qobject_cast<CGetDescriptionDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->Description()->text(), "Full 7");  // the old name is offered
    describe->Description()->setText("Three channels");
    describe->SaveButton()->click();
  });
  dialog.OnStore();
  EXPECT_EQ(g_StoreDialogOutcome, 2);
  EXPECT_EQ(g_StoredCalibrations[7].name, "Three channels");
  EXPECT_EQ(g_StoredCalibrations[7].tableLength, 3);
  EXPECT_EQ(dialog.Edit(1)->text(), "1.500");
  EXPECT_EQ(dialog.Edit(5)->text(), "3");
  EXPECT_TRUE(dialog.ViewButton()->isVisibleTo(&dialog));

  // The same list shows either the 25 slots or the entries of the chosen table, and each call
  // switches between them. Clearing is disabled while the table shows, and the selection of slot 7
  // survives the way back.
  dialog.OnView();
  EXPECT_EQ(dialog.List()->headerItem()->text(0), "Channel     Energy(Kev)");
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 3);
  EXPECT_EQ(dialog.ViewButton()->text(), "Back");
  EXPECT_FALSE(dialog.Command(CStoreCalibrationDlg::kClearCommand)->isEnabled());
  dialog.OnView();
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 25);
  EXPECT_EQ(dialog.SelectedSlot(), 7);

  // The answer is queued with the question it belongs to and must be there before the command
  // asks.
  host_->QueueAnswer(platform::IDOK, "Do you want to clear: Three channels?");
  dialog.OnClearSelection();
  EXPECT_EQ(g_StoreDialogOutcome, 1);
  EXPECT_EQ(dialog.CloseButton()->text(), "Exit");
  EXPECT_EQ(dialog.List()->topLevelItem(7)->text(0), "Empty Slot");
}

TEST_F(CalibrationChoiceDialogsTest, StoreDialogWithoutASpectrumOffersNoStoreNorFiles) {
  g_SpectrumLoaded = 0;
  CStoreCalibrationDlg dialog;
  EXPECT_FALSE(dialog.StoreButton()->isEnabled());
  EXPECT_FALSE(dialog.Command(CStoreCalibrationDlg::kExportCommand)->isEnabled());
  EXPECT_FALSE(dialog.Command(CStoreCalibrationDlg::kImportCommand)->isEnabled());
}

TEST_F(CalibrationChoiceDialogsTest, PickerTypedEnergyWheelAndDoubleClick) {
  g_Lib1CalibLines.count = 0;
  // Twelve lines at 100, 200 .. 1200, already in the order of energy that byEnergy holds.
  for (int i = 0; i < 12; ++i) {
    Lib1CalibLines::SortedLine& s = g_Lib1CalibLines.byEnergy[g_Lib1CalibLines.count++];
    s = Lib1CalibLines::SortedLine{100.0 * (i + 1), "Nuc-" + std::to_string(i), 0.1f, 'B', "", i};
  }
  // Chosen so that the two possible starting points differ: the row nearest 640 is 600, while the
  // row nearest the proposed 661.657 is 700.
  g_LinePickerEnergy = 640;
  g_LinePickerMode = 4;
  {
    CPeakEnergyDlg picker;
    EXPECT_EQ(picker.windowTitle(), "Calibration Line Energy");
    EXPECT_EQ(picker.EnergyEdit()->text(), "700.000");  // the row nearest the proposed 661.657
    EXPECT_EQ(picker.ClickedEdit()->text(), "640.000");
    EXPECT_FALSE(picker.DeleteButton()->isEnabled());
    // Only the first step moves the list, to top row 3, the lowest it can go with twelve lines;
    // the other two just beep.
    for (int i = 0; i < 3; ++i) picker.WheelSteps(1);
    EXPECT_EQ(picker.Model().TopRow(), 3);
    EXPECT_EQ(host_->Beeps().size(), 2u);  // the last row was already shown
    picker.WheelSteps(-1);
    EXPECT_EQ(picker.Model().TopRow(), 2);
    EXPECT_EQ(host_->Beeps().size(), 2u);

    picker.show();
    picker.EnergyEdit()->setText("700");
    // Setting the text from code does not raise Qt's textEdited signal, so the typing is passed on
    // by hand.
    picker.TypeEnergy("700");
    picker.AddButton()->click();
    EXPECT_EQ(g_LinePickerAction, 1);
    EXPECT_EQ(g_LinePickerChosenEnergy, 700);
    // A typed energy carries no source name, even though 700 is also the energy of a row.
    EXPECT_EQ(g_LinePickerChosenName, "NONE");
  }
  {
    CPeakEnergyDlg picker;
    picker.show();
    // Starts at a nonzero value so that the 0 checked below shows the double click reset it.
    g_DragStartX = 55;
    g_LinePickerClosedTick = 0;
    // One pixel below the top of the rows hits the first visible row, hence the TopRow index in
    // the last check.
    picker.DoubleClickTableAt(picker.RowTop() + 1);
    EXPECT_EQ(g_LinePickerAction, 1);
    EXPECT_EQ(g_DragStartX, 0);
    EXPECT_EQ(g_LinePickerChosenName, picker.Model().Rows()[static_cast<size_t>(picker.Model().TopRow())].source);
  }
}

}  // namespace
