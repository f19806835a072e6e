/*
 * Opens the batch dialog over twelve made-up file names and checks that its widgets and the global
 * batch settings follow each other. A test sets the g_Batch values first, because the dialog takes
 * its page, names and options from them, then clicks widgets or emits their signals and reads back
 * both sides. Message boxes and the save-file chooser go to the scripted host, which gives queued
 * answers and records what was asked. The stores outlive a dialog, so they are reset around each
 * test.
 */
#include "writers/ui/CBatchDlg.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "stores/LoadStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/ScriptedHostGuard.h"
#include "writers/ui/CBatchTab1Dlg.h"
#include "writers/ui/CBatchTab2Dlg.h"
#include "writers/ui/CBatchTab3Dlg.h"

namespace {

class BatchDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    // More than ten names, so that f10 and f11 exist and a sort by number can be told from a sort
    // by plain text.
    g_BatchFileCount = 12;
    for (int i = 0; i < 12; ++i) g_BatchFiles[i] = "/data/f" + std::to_string(i) + ".spe";
  }
  void TearDown() override { ResetAllStores(); }
  // As a member it is in place before SetUp and is destroyed after TearDown, so it outlives each
  // dialog a test opens.
  ScriptedHostGuard host_;
};

TEST_F(BatchDialog, OpensOnTheLastPageWithTheFileCount) {
  {
    // The inner scope destroys this dialog before the second one is built, so what the second
    // shows can only come from the stores.
    CBatchDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "  12  Files Selected  (Batch Mode)");
    ASSERT_EQ(dialog.Tabs()->count(), 4);
    EXPECT_EQ(dialog.Tabs()->tabText(0), "    Sum Files    ");
    EXPECT_EQ(dialog.Tabs()->tabText(3), "   Extract ROI Data   ");
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    dialog.Tabs()->setCurrentIndex(2);
    dialog.ConvertPage()->SameNameBox()->click();  // numbered names
  }
  // The store counts pages from 1 and the tab widget from 0, so tab 2 is kept as page 3.
  EXPECT_EQ(g_BatchPage, 3);
  CBatchDlg again;
  EXPECT_EQ(again.Tabs()->currentIndex(), 2);
  EXPECT_FALSE(again.ConvertPage()->SameNameBox()->isChecked());
}

TEST_F(BatchDialog, TheDialogIsAsTallAsTheShownPageNeeds) {
  // Page 2 is tab 1, the append page, whose file list starts out collapsed.
  g_BatchPage = 2;
  CBatchDlg dialog;
  const int width = dialog.width();
  const int collapsed = dialog.height();
  dialog.AppendPage()->MoreButton()->click();
  EXPECT_EQ(dialog.AppendPage()->MoreButton()->text(), "-");
  // Opening the list must add at least the height the list needs; the width stays, and closing it
  // must give back the exact old height.
  EXPECT_GE(dialog.height(), collapsed + dialog.AppendPage()->FileList()->minimumSizeHint().height());
  EXPECT_EQ(dialog.width(), width);
  dialog.AppendPage()->MoreButton()->click();
  EXPECT_EQ(dialog.height(), collapsed);

  // The convert page opens its More Options when one of them is on, and the dialog grows for them.
  dialog.Tabs()->setCurrentIndex(3);
  const int extract = dialog.height();
  // Set while the extract page is showing, so it is the switch to the convert page that has to
  // notice the option and open the section.
  g_BatchSubtractBackground = 1;
  dialog.Tabs()->setCurrentIndex(2);
  EXPECT_EQ(g_BatchConvertExpanded, 1);
  EXPECT_EQ(dialog.ConvertPage()->MoreButton()->text(), "-");
  EXPECT_GT(dialog.height(), extract);
  EXPECT_GE(dialog.width(), width);
  // Every tab caption fits: the tab bar needs no scrolling.
  EXPECT_LE(dialog.Tabs()->tabBar()->sizeHint().width(), dialog.Tabs()->width());
}

TEST_F(BatchDialog, CancelLeavesNoOperation) {
  CBatchDlg dialog;
  dialog.CancelFromPage();
  EXPECT_EQ(g_BatchCancelled, 1);
  EXPECT_EQ(g_BatchOperation, 0);
}

TEST_F(BatchDialog, SumPageShowsTheFirstCalibrationAgainInChannelMode) {
  g_BatchFirstCalibration[3] = 3.0;
  g_BatchSumCalibration[3] = 3.0;
  // Mode 2 selects rebinning, in which the coefficients can be edited.
  g_BatchSumMode = 2;
  CBatchDlg dialog;
  CBatchTab1Dlg* page = dialog.SumPage();
  EXPECT_TRUE(page->RebinMode()->isChecked());
  EXPECT_EQ(page->Coefficient(1)->text(), "3.0000");
  page->Coefficient(1)->setText("5");
  // setText doesn't raise textEdited, which Qt keeps for user input, so the test emits it to stand
  // for typing.
  emit page->Coefficient(1)->textEdited("5");
  // Element 3 of the calibration backs Coefficient(1). The edit goes to the sum calibration only,
  // so the first file's 3.0 is still there for channel mode to show.
  EXPECT_EQ(g_BatchSumCalibration[3], 5.0);
  page->ChannelMode()->click();
  EXPECT_EQ(page->Coefficient(1)->text(), "3.0000");
  EXPECT_FALSE(page->Coefficient(1)->isEnabled());
  page->Sum();
  EXPECT_EQ(g_BatchOperation, 1);
}

TEST_F(BatchDialog, PathBoxRefusesATypedFolder) {
  g_BatchFolder = "/data/";
  g_BatchAppendName = "out.N42";
  CBatchDlg dialog;
  QLineEdit* box = dialog.AppendPage()->PathBox();
  ASSERT_EQ(box->text(), "/data/out.N42");
  // Typing: the box reports the edit before it shows the text.
  emit box->textEdited("/data/new.N42");
  // Only the name differs in the first edit, so it passes without a message. This one changes the
  // folder: the dialog puts the last accepted text into the box, which the test itself never did,
  // and shows one message.
  emit box->textEdited("/other/new.N42");
  EXPECT_EQ(box->text(), "/data/new.N42");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Please use browse button to make changes to path!");
}

TEST_F(BatchDialog, AppendListSortsByNameOrDate) {
  g_BatchAppendExpanded = 1;
  CBatchDlg dialog;
  CBatchTab2Dlg* page = dialog.AppendPage();
  ASSERT_EQ(page->FileList()->topLevelItemCount(), 12);
  EXPECT_EQ(page->FileList()->headerItem()->text(0), "File Name");
  EXPECT_EQ(page->FileList()->topLevelItem(0)->text(0), "f0.spe");
  page->SortBy(1);
  // The argument and the flag run opposite ways: SortBy(1) is by date and clears
  // g_BatchSortByName.
  EXPECT_EQ(g_BatchSortByName, 0);
  EXPECT_EQ(page->SortLabel()->text(), "(Sorted by Date/Time)");
  page->SortBy(0);
  EXPECT_EQ(page->SortLabel()->text(), "(Sorted by File Name)");
  // Digits are compared as numbers. Plain text order would be f0, f1, f10, f11, f2, with f10 at
  // index 2 and f9 last.
  EXPECT_EQ(page->FileList()->topLevelItem(2)->text(0), "f2.spe");
  EXPECT_EQ(page->FileList()->topLevelItem(11)->text(0), "f11.spe");
}

TEST_F(BatchDialog, IncrementBoxWarnsOfAnythingButANumber) {
  g_BatchUseSameName = 0;
  g_BatchConvertName = "Run.SPE";
  CBatchDlg dialog;
  QLineEdit* box = dialog.ConvertPage()->IncrementBox();
  box->setText("12a");
  emit box->textEdited("12a");
  // The leading 12 isn't kept: one wrong character sets the whole number back to 0, shown as four
  // digits.
  EXPECT_EQ(g_BatchIncrement, 0);
  EXPECT_EQ(box->text(), "0000");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "This must be a number between 0 - 9999");
}

TEST_F(BatchDialog, ConvertBrowseTakesTheNumberAndFolderOfTheChosenName) {
  g_BatchConvertType = 0;
  g_BatchFolder = "/data/";
  CBatchDlg dialog;
  CBatchTab3Dlg* page = dialog.ConvertPage();
  EXPECT_EQ(page->MoreLabel()->text(), "More Options");
  ASSERT_TRUE(page->SameNameBox()->isChecked());
  // Has to be queued before Browse, which takes its answer from the host.
  host_->QueueSaveFile("/out/Run(0042).spe");
  page->Browse();
  EXPECT_EQ(host_->LastSaveRequest().title, " Select File Name to Use for Convertion Output:");
  EXPECT_EQ(host_->LastSaveRequest().initialFolder, "/data/");
  EXPECT_EQ(host_->LastSaveRequest().defaultExtension, "SPE");
  // The chosen name is split up: the folder is stored, (0042) moves to the increment box, and Run
  // gets the extension of output type 0, giving /out/Run.SPE without the number. Choosing a name
  // also turns source names off.
  EXPECT_EQ(g_BatchFolder, "/out/");
  EXPECT_EQ(page->IncrementBox()->text(), "0042");
  EXPECT_TRUE(page->IncrementBox()->isEnabled());
  EXPECT_FALSE(page->SameNameBox()->isChecked());
  EXPECT_EQ(g_BatchConvertPath, "/out/Run.SPE");

  // Typing "Use same name" back into the box names outputs after their sources again.
  page->PathBox()->setText("/out/(Use same name).SPE");
  // The phrase is recognised with a folder and an extension around it.
  emit page->PathBox()->textEdited(page->PathBox()->text());
  EXPECT_TRUE(page->SameNameBox()->isChecked());
  EXPECT_FALSE(page->IncrementBox()->isEnabled());
}

TEST_F(BatchDialog, IncrementArrowsAndTheOutputTypeFollowTheSourceNames) {
  // The extension of this name is what the output type is compared with further down.
  std::snprintf(g_CurrentFileName, kFilePathSize, "%s", "f0.spe");
  g_BatchConvertType = 1;
  g_BatchUseSameName = 0;
  g_BatchConvertName = "Run.PCF";
  g_BatchConvertBaseName = "Run";
  g_BatchIncrement = 41;
  CBatchDlg dialog;
  CBatchTab3Dlg* page = dialog.ConvertPage();
  page->IncrementUp()->click();
  EXPECT_EQ(g_BatchIncrement, 42);
  EXPECT_EQ(page->IncrementBox()->text(), "0042");
  // Two steps down from 42 give 40.
  page->IncrementDown()->click();
  page->IncrementDown()->click();
  EXPECT_EQ(page->IncrementBox()->text(), "0040");

  page->SameNameBox()->click();  // source names on: no increment
  EXPECT_FALSE(page->IncrementUp()->isEnabled());
  // With source names and the source's own type, an output would be named like its input, so the
  // page gives up source names. The name becomes Name.SPE and doesn't go back to Run.
  page->TypeBox()->setCurrentIndex(0);  // SPE, the first file's own type: source names go off
  EXPECT_EQ(g_BatchUseSameName, 0);
  EXPECT_FALSE(page->SameNameBox()->isChecked());
  EXPECT_TRUE(page->IncrementUp()->isEnabled());
  EXPECT_EQ(g_BatchConvertName, "Name.SPE");
}

}  // namespace
