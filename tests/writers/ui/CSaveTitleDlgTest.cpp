/*
 * Checks that the PCF save dialog fills its title box from g_PcfTitle only when its timer fires,
 * and that accepting stores the box's text there while rejecting leaves it alone.
 */
#include "writers/ui/CSaveTitleDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "platform/ManualTimers.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"

namespace {

class SaveTitleDialog : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
  // Time moves only through Advance, so no test waits.
  platform::ManualTimers timers_;
};

TEST_F(SaveTitleDialog, ShowsTheTitleAfterItsTimerAndKeepsWhatTheUserTyped) {
  g_PcfTitle = "shown.spe, spec=3";
  CSaveTitleDlg dialog(&timers_);
  EXPECT_EQ(dialog.windowTitle(), "Save as PCF File");
  QComboBox* box = dialog.TitleBox();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Unknown");
  EXPECT_EQ(box->itemText(2), "Background");
  EXPECT_TRUE(box->currentText().isEmpty());
  // One step short of the 200 the timer needs, to pin the exact moment.
  timers_.Advance(199);
  EXPECT_TRUE(box->currentText().isEmpty());
  timers_.Advance(1);
  EXPECT_EQ(box->currentText(), "shown.spe, spec=3");
  EXPECT_FALSE(timers_.IsRunning(CSaveTitleDlg::kFillTimer)) << "one shot";

  box->setEditText("Foreground");
  dialog.accept();
  EXPECT_EQ(g_PcfTitle, "Foreground");
}

TEST_F(SaveTitleDialog, CancelLeavesTheTitle) {
  g_PcfTitle = "kept";
  CSaveTitleDlg dialog(&timers_);
  // Lets the fill happen first, so it can't overwrite the typed text later.
  timers_.Advance(200);
  dialog.TitleBox()->setEditText("typed");
  dialog.reject();
  EXPECT_EQ(g_PcfTitle, "kept");
}

}  // namespace
