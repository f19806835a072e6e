/*
 * Follows the ROI results window through one life: opening, a second request, the change of tab,
 * arming and using Update, and closing for a new file. Commands such as OnShowRoiResults reach the
 * window through upcalls that the fixture fills in, and the window is found again through
 * CROI_ResultsDlg::Current, which is null when none is open.
 */
#include "peaks/ui/CROI_ResultsDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "app/AppUpcalls.h"
#include "peaks/RoiCommands.h"
#include "peaks/RoiResults.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

class RoiResultsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_StoredCalibrationChoice = 1;
    // Two ROIs on an empty spectrum: each fits to a "No Fit" row.
    for (int k = 0; k < 2; ++k) {
      // The ROIs are 100 to 120 for k = 0 and 150 to 170 for k = 1, so they do not overlap.
      g_RoiTable.lowerChannel[k] = g_RoiTable.lowerEnergy[k] = 100 + 50 * k;
      g_RoiTable.upperChannel[k] = g_RoiTable.upperEnergy[k] = 120 + 50 * k;
      SetDefaultRoiSettings(k);
    }
    g_RoiCount = 2;
    PeaksUpcallTable().openRoiResults = [] { CROI_ResultsDlg::Open(nullptr); };
    PeaksUpcallTable().closeRoiResults = [] { CROI_ResultsDlg::CloseOpen(); };
    AppUpcallTable().enableRoiResultsUpdate = [] {
      if (CROI_ResultsDlg* open = CROI_ResultsDlg::Current()) open->ArmUpdate();
    };
  }
  void TearDown() override {
    CROI_ResultsDlg::CloseOpen();
    QApplication::processEvents();
    AppUpcallTable().enableRoiResultsUpdate = nullptr;
    ResetAllStores();
  }
  static QWidget* Control(int id) { return CROI_ResultsDlg::Current()->Control(id); }

  ScriptedHostGuard host_;
};

TEST_F(RoiResultsDlgTest, OpensOnceListsBothTabsAndClosesForANewFile) {
  OnShowRoiResults();
  CROI_ResultsDlg* window = CROI_ResultsDlg::Current();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Peak Fit Results and ROI Settings");
  EXPECT_EQ(window->Tabs()->tabText(0), "   Peak Fit Results   ");
  QTreeWidget* list = window->List();
  ASSERT_EQ(list->columnCount(), 10);
  EXPECT_EQ(list->headerItem()->text(4), "FWHM (keV)");
  ASSERT_EQ(list->topLevelItemCount(), 2) << "the ROIs were fitted as the window opened";
  EXPECT_TRUE(list->topLevelItem(0)->text(0).contains("No Fit"));
  // Update starts disabled, since the fits were made as the window opened.
  EXPECT_FALSE(Control(CROI_ResultsDlg::kUpdateId)->isEnabled());
  // isVisibleTo asks whether the button itself is hidden, whatever the state of the window around
  // it.
  EXPECT_FALSE(Control(CROI_ResultsDlg::kPrintId)->isVisibleTo(window));

  OnShowRoiResults();
  EXPECT_EQ(CROI_ResultsDlg::Current(), window) << "one window at a time";

  // Both tabs share one tree widget, so the list pointer stays valid while its columns change from
  // 10 to 8.
  window->Tabs()->setCurrentIndex(1);
  ASSERT_EQ(list->columnCount(), 8);
  // Row index 1 shows ROI number 2, padded on the left with spaces.
  EXPECT_EQ(list->topLevelItem(1)->text(0), "        2");
  EXPECT_FALSE(Control(CROI_ResultsDlg::kSaveCsvId)->isEnabled());
  EXPECT_FALSE(Control(CROI_ResultsDlg::kSavePrnId)->isEnabled());

  // A fit arms Update once; Update disarms it.
  EnableRoiResultsUpdateOnce();
  EXPECT_TRUE(Control(CROI_ResultsDlg::kUpdateId)->isEnabled());
  // Clears the button and g_RoiResultsUpdateEnabled together; the two must agree.
  window->OnUpdate();
  EXPECT_FALSE(Control(CROI_ResultsDlg::kUpdateId)->isEnabled());
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 0);

  ResetPeakToolsForNewFile();
  // Lets the close finish before Current is checked.
  QApplication::processEvents();
  EXPECT_EQ(CROI_ResultsDlg::Current(), nullptr);
  EXPECT_EQ(g_RoiResultsOpen, 0);
}

}  // namespace
