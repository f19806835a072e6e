/*
 * Drives the peak label window through its real widgets and checks the global stores behind them.
 * Each test calls OnLabelHighlightedPeak, which reaches the window through the showLabelWindow
 * upcall that the fixture installs. The open window is registered in the upcall table as
 * peakLabelWindow; closing it clears that entry at once, while the object itself goes only when
 * its deferred delete is delivered.
 */
#include "peaks/ui/CPeakLabel2Dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "peaks/PeakLabelSettings.h"
#include "peaks/RoiCommands.h"
#include "peaks/PeaksUpcalls.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

class PeakLabelDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_PlotBoxLeft = 20, g_PlotBoxRight = 620, g_PlotBoxTop = 20, g_PlotBoxBottom = 420;
    g_PlotXMin = 0, g_PlotXMax = 1000;
    // Channel and energy hold the same numbers, so the ROI spans 100 to 120 on both scales. The
    // background of 102 set below lies two steps above the lower end.
    g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = 100;
    g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 120;
    SetDefaultRoiSettings(0);
    g_RoiTable.background[0] = 102;
    g_RoiCount = 1;
    // Counts from 1: this names index 0 of g_RoiTable and gives the title "ROI #1 Settings".
    g_HighlightedRoi = 1;
    g_ShowPeakFit = 1;
    g_PrimaryLabelsShown = 1;
    PeaksUpcallTable().showLabelWindow = [this] { CPeakLabel2Dlg::Show(&parent_); };
  }
  void TearDown() override {
    // No event loop runs between tests, so the deferred delete has to be sent by hand, and before
    // parent_, the window's parent, is destroyed.
    if (PeaksUpcallTable().peakLabelWindow != nullptr) OnLabelWindowClosed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetAllStores();
  }
  static QWidget* Control(int id) { return CPeakLabel2Dlg::Current()->Control(id); }
  static QString Text(int id) { return static_cast<QLineEdit*>(Control(id))->text(); }

  ScriptedHostGuard host_;
  QWidget parent_;
};

TEST_F(PeakLabelDlgTest, OpensOnceAndStepsTheBackground) {
  OnLabelHighlightedPeak();
  CPeakLabel2Dlg* window = CPeakLabel2Dlg::Current();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(PeaksUpcallTable().peakLabelWindow, static_cast<ModelessWindow*>(window));
  EXPECT_EQ(g_LabelDialogOpen, 1);
  EXPECT_EQ(window->windowTitle(), "ROI #1 Settings");
  EXPECT_EQ(window->Combo()->itemText(0), "(none)");
  EXPECT_EQ(window->Combo()->currentText(), "Label");
  EXPECT_EQ(Text(CPeakLabel2Dlg::kBackgroundTextId), "Linear");
  EXPECT_TRUE(static_cast<QCheckBox*>(Control(CPeakLabel2Dlg::kStepId))->isChecked());

  auto* previous = static_cast<QPushButton*>(Control(CPeakLabel2Dlg::kPreviousBackgroundId));
  // Two clicks take the background from 102 (Linear) through 101 to 100 (None). With no background
  // the step box is both cleared and disabled.
  previous->click();
  previous->click();
  EXPECT_EQ(g_RoiTable.background[0], 100);
  EXPECT_EQ(Text(CPeakLabel2Dlg::kBackgroundTextId), "None");
  EXPECT_FALSE(Control(CPeakLabel2Dlg::kStepId)->isEnabled());
  EXPECT_FALSE(static_cast<QCheckBox*>(Control(CPeakLabel2Dlg::kStepId))->isChecked());

  OnLabelHighlightedPeak();  // a second request refreshes the same window
  EXPECT_EQ(CPeakLabel2Dlg::Current(), window);
}

TEST_F(PeakLabelDlgTest, OkAddsTheLabelAndCloses) {
  OnLabelHighlightedPeak();
  CPeakLabel2Dlg* window = CPeakLabel2Dlg::Current();
  ASSERT_NE(window, nullptr);
  window->Combo()->setEditText("Cs-137");
  static_cast<QPushButton*>(Control(CPeakLabel2Dlg::kOkId))->click();
  ASSERT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "Cs-137");
  EXPECT_EQ(PeaksUpcallTable().peakLabelWindow, nullptr);
  EXPECT_EQ(g_LabelDialogOpen, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CPeakLabel2Dlg::Current(), nullptr);
}

TEST_F(PeakLabelDlgTest, CtrlPInTheWindowMeansOk) {
  OnLabelHighlightedPeak();
  CPeakLabel2Dlg* window = CPeakLabel2Dlg::Current();
  ASSERT_NE(window, nullptr);
  // The shortcut lives on the window itself, so it exists only while that window is active.
  auto* hotKey = window->findChild<QShortcut*>();
  ASSERT_NE(hotKey, nullptr);
  EXPECT_EQ(hotKey->key(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(hotKey->context(), Qt::WindowShortcut);
  window->Combo()->setEditText("K-40");
  // Emitting the signal tests the connection alone; a real key press would need the window to be
  // active, which an offscreen run need not provide.
  emit hotKey->activated();
  ASSERT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "K-40");
}

TEST_F(PeakLabelDlgTest, ALabelAloneLocksTheFitControls) {
  g_PeakLabels[0] = PeakLabel{300, "Ba-133", 0, {}};
  g_PeakLabelCount = 1;
  // Also counts from 1, so it picks g_PeakLabels[0]. The window opens on that label although SetUp
  // left ROI 1 highlighted, as the combo text shows.
  g_RightClickLabel = 1;
  OnLabelHighlightedPeak();
  ASSERT_NE(CPeakLabel2Dlg::Current(), nullptr);
  EXPECT_EQ(CPeakLabel2Dlg::Current()->Combo()->currentText(), "Ba-133");
  for (int id : {CPeakLabel2Dlg::kFewerGaussiansId, CPeakLabel2Dlg::kTailId, CPeakLabel2Dlg::kNextBackgroundId,
                 CPeakLabel2Dlg::kStepId}) {
    EXPECT_FALSE(Control(id)->isEnabled()) << id;
  }
  // Rejecting ends the edit: g_LabelEditIndex goes back to 0 and the stored text stays.
  CPeakLabel2Dlg::Current()->reject();
  EXPECT_EQ(g_LabelDialogOpen, 0);
  EXPECT_EQ(g_LabelEditIndex, 0);
  EXPECT_EQ(g_PeakLabels[0].text, "Ba-133") << "closing keeps the label";
}

}  // namespace
