/*
 * Checks two small dialogs that hand their results over through globals: one adds a calibration
 * line, the other holds two restore options. The first writes g_NewCalibrationLine once its input
 * is accepted, while a box in the second changes its global at the click.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "calibration/CalibrationStore.h"
#include "calibration/ui/CPeakEnergy_AddDlg.h"
#include "calibration/ui/CRestoreCalibListDlg.h"
#include "support/ScriptedHostGuard.h"

namespace {

// The click runs the dialog's handler before it returns, so callers can check the result at once.
void ClickOk(QDialog& dialog) {
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(CPeakEnergy_AddDlg, OpensEmptyStaysOpenOnARefusalAndHandsOverTheLine) {
  ScriptedHostGuard host;
  CPeakEnergy_AddDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), " Add New Energy");
  EXPECT_TRUE(dialog.NameEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.EnergyEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.YieldEdit()->text().isEmpty());
  EXPECT_EQ(dialog.NoteEdit()->text(), "User Data");
  EXPECT_EQ(dialog.NoteEdit()->maxLength(), 11);

  dialog.show();
  // The comma makes the name unreadable; the dialog reports it and stays open with the energy kept
  // for the second try.
  dialog.NameEdit()->setText("Cs,137");
  dialog.EnergyEdit()->setText("661.657");
  ClickOk(dialog);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "   Error reading nuclide name!    ");
  EXPECT_TRUE(dialog.isVisible());

  // The blanks around the name are trimmed before it is stored.
  dialog.NameEdit()->setText(" Cs-137 ");
  dialog.YieldEdit()->setText("0.851");
  ClickOk(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(g_NewCalibrationLine.name, "Cs-137");
  EXPECT_EQ(g_NewCalibrationLine.energy, 661.657);
  EXPECT_EQ(g_NewCalibrationLine.yield, 0.851);
  EXPECT_EQ(g_NewCalibrationLine.note, "User Data");
}

TEST(CRestoreCalibListDlg, BoxesKeepTheStateLastGivenEvenWhenCancelled) {
  g_RestoreDeletedCalibLines = 1;
  g_DeleteUserCalibLines = 1;
  {
    CRestoreCalibListDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Restore Calibration Data");
    EXPECT_EQ(dialog.RestoreDeletedBox()->text(), "Restore Original List (deleted data)");
    EXPECT_EQ(dialog.DeleteUserLinesBox()->text(), "Delete All Lines Added by the User");
    EXPECT_TRUE(dialog.RestoreDeletedBox()->isChecked());
    EXPECT_TRUE(dialog.DeleteUserLinesBox()->isChecked());
    dialog.DeleteUserLinesBox()->click();
    EXPECT_EQ(g_DeleteUserCalibLines, 0);
    // Cancelling does not undo the click, because the global was already changed; the next dialog
    // opens from it.
    dialog.reject();
  }
  CRestoreCalibListDlg again;
  EXPECT_TRUE(again.RestoreDeletedBox()->isChecked());
  EXPECT_FALSE(again.DeleteUserLinesBox()->isChecked());
  // Puts the option back to 1, since the global outlives the test.
  g_DeleteUserCalibLines = 1;
}

}  // namespace
