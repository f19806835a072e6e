// The peak-finder page, the sum/escape-peak tool window and the FWHM plot window as the user
// meets them (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include "peaks/PeaksUpcalls.h"
#include "peaks/FwhmGuesses.h"
#include "peaks/PeakFinderPage.h"
#include "peaks/RoiCommands.h"
#include "peaks/SumPeakTool.h"
#include "peaks/ui/CMainTab6Dlg.h"
#include "peaks/ui/CSumPeakDlg.h"
#include "peaks/ui/CZPlotDlg.h"
#include "plot/PlotMouse.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace sum_tool;

// Connects the FWHM plot upcalls to the real CZPlotDlg, so ShowFwhmPlot opens and closes a true
// window here. The windows are children of parent_, a member of the fixture, and must be gone
// before it is.
class PeakToolsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    PeaksUpcallTable().redrawPlot = [this] { ++redraws_; };
    PeaksUpcallTable().openFwhmPlotWindow = [this] { CZPlotDlg::Open(&parent_); };
    PeaksUpcallTable().closeFwhmPlotWindow = [] { CZPlotDlg::CloseOpen(); };
  }
  void TearDown() override {
    // Both windows are closed and their deferred deletes delivered while the stores still hold the
    // test's state; the stores are reset last.
    CloseSumPeakToolWindow();
    CZPlotDlg::CloseOpen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetAllStores();
  }
  static void ThreePeaks() {
    // Chosen so that 600 + 600 = 1200 lies 1.00 above the peak at 1199, which the tool lists as
    // "(+1.00)". 300 + 300 also equals the peak at 600, yet the test expects a single row, so a
    // change here can alter the row count.
    const SumToolPeak peaks[] = {{300, 300, 1000, 2}, {600, 600, 1000, 3}, {1199, 1199, 50, 20}};
    std::copy(std::begin(peaks), std::end(peaks), g_SumToolPeaks);
    g_SumToolPeakCount = 3;
  }
  static void Settle() {
    // Called outside an event loop, processEvents leaves deferred deletes waiting, so they are
    // sent explicitly, after the ordinary events that may have posted them.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ScriptedHostGuard host_;
  QWidget parent_;
  int redraws_ = 0;
};

TEST_F(PeakToolsDlgTest, TheFreshPageShowsTheHpgePresetAndItsComboSelectsTypes) {
  // On the stack but with a parent: the page is destroyed first and takes itself off the parent's
  // child list, so it is not deleted twice.
  CMainTab6Dlg page(&parent_);
  auto* combo = qobject_cast<QComboBox*>(page.Control(finder_page::kDetectorCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 7);
  EXPECT_EQ(combo->currentText(), "HPGe");
  EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(1011))->text(), "3.5000");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(page.Control(1331))->isChecked());
  EXPECT_TRUE(qobject_cast<QCheckBox*>(page.Control(1332))->isChecked());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(page.Control(1333))->isChecked());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(page.Control(1023))->isChecked());
  // Sends the same change signal as a user's choice. The index is stored unchanged as the detector
  // type, and the edit fields are refilled for that type.
  combo->setCurrentIndex(4);
  EXPECT_EQ(g_FinderDetectorType, 4);
  EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(1013))->text(), "0.0000");
  // The box was on, so one click turns it off: term 1 is disabled in the store and edit field 1012
  // is locked with it.
  qobject_cast<QCheckBox*>(page.Control(1331))->click();
  EXPECT_EQ(g_FinderTermEnabled[1], 0);
  EXPECT_FALSE(page.Control(1012)->isEnabled());
}

TEST_F(PeakToolsDlgTest, TheToolListsMarksAndClosesAndALoadLeavesItOpen) {
  ThreePeaks();
  CSumPeakDlg::Open(&parent_);
  CSumPeakDlg* tool = CSumPeakDlg::Current();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(PeaksUpcallTable().sumPeakTool, static_cast<SumPeakToolView*>(tool));
  EXPECT_EQ(tool->windowTitle(), kSumCaption);
  QTreeWidget* list = tool->List();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(3), "1199.0   (+1.00)      ");
  EXPECT_EQ(list->headerItem()->text(1), "Peak #1");

  // Selecting the row from code raises the selection signal too, so the markers are set as they
  // would be by a mouse click.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(g_SumPeakMarkers.shown, 1);
  EXPECT_EQ(g_SumPeakMarkers.e3, 1199.0);

  // "Clear Selection  " takes the marks and the selection away.
  for (QAction* action : tool->Menu()->actions()) {
    // The two trailing spaces are part of the menu text. If the text did not match, nothing would
    // be triggered and the marker check below would fail.
    if (action->text() == "Clear Selection  ") action->trigger();
  }
  EXPECT_EQ(g_SumPeakMarkers.shown, 0);
  EXPECT_TRUE(list->selectedItems().isEmpty());

  // A plot pick in specific-energy mode fills the energy and enables "Search".
  qobject_cast<QCheckBox*>(tool->Control(kSpecificCheck))->click();
  EXPECT_TRUE(PeaksUpcallTable().sumPeakTool->SpecificEnergy());
  // Goes through the registered view, not the dialog class; the number and the text to display are
  // passed separately.
  PeaksUpcallTable().sumPeakTool->SetTargetEnergy(1201.0, "1201.0");
  EXPECT_EQ(qobject_cast<QLineEdit*>(tool->Control(kEnergyEdit))->text(), "1201.0");
  EXPECT_TRUE(tool->Control(kSearchButton)->isEnabled());

  // Differs from the default of 0.5, so the check after the reset can tell that the setting was
  // restored.
  g_SumToolTolerance = 1.5;
  ResetPeakToolsForNewFile();  // a load: settings back, the tool and its peaks stay
  EXPECT_EQ(CSumPeakDlg::Current(), tool);
  EXPECT_EQ(g_SumToolTolerance, 0.5);
  EXPECT_EQ(g_SumToolPeakCount, 3);

  CloseSumPeakToolWindow();  // Clear Display
  Settle();
  EXPECT_EQ(CSumPeakDlg::Current(), nullptr);
  EXPECT_EQ(PeaksUpcallTable().sumPeakTool, nullptr);
}

TEST_F(PeakToolsDlgTest, TheFwhmPlotOpensOnlyWhenAllowedAndReplacesItself) {
  const double channels[] = {100, 1000}, fwhms[] = {3, 5}, errors[] = {0, 0};
  // After ResetAllStores the switch g_ShowFwhmPlots is off, so the call returns before it copies
  // the points.
  ShowFwhmPlot(channels, fwhms, errors, 2, " FWHM Plot");
  EXPECT_EQ(CZPlotDlg::Current(), nullptr);
  EXPECT_EQ(g_FwhmPlotData.count, 0) << "the switch is off: the store is untouched";

  g_ShowFwhmPlots = 1;
  ShowFwhmPlot(channels, fwhms, errors, 2, " FWHM Plot");
  CZPlotDlg* first = CZPlotDlg::Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), " FWHM Plot");
  EXPECT_FALSE(first->Picture().isNull());
  ShowFwhmPlot(channels, fwhms, errors, 2, " Second");
  Settle();
  ASSERT_NE(CZPlotDlg::Current(), nullptr);
  EXPECT_EQ(CZPlotDlg::Current()->windowTitle(), " Second");
  // Counting the parent's children proves that the first window was really deleted, not just
  // hidden behind the second.
  EXPECT_EQ(parent_.findChildren<CZPlotDlg*>().size(), 1);

  // "Do not show this window again." flips the switch.
  g_ShowFwhmPlots = 0;
  qobject_cast<QCheckBox*>(CZPlotDlg::Current()->Control(CZPlotDlg::kDoNotShowId))->click();
  EXPECT_EQ(g_ShowFwhmPlots, 1);
}

TEST_F(PeakToolsDlgTest, TooManyPointsAreRefused) {
  // With the switch on, the refusal can only come from the number of points, not from the check
  // that stops the plot when the switch is off.
  g_ShowFwhmPlots = 1;
  std::vector<double> values(1025, 1.0);
  ShowFwhmPlot(values.data(), values.data(), values.data(), 1025, " FWHM Plot");
  Settle();
  EXPECT_EQ(host_->LastText(), "MAXDATA_ZPLOT exceeded!");
  EXPECT_EQ(CZPlotDlg::Current(), nullptr);
}

}  // namespace
