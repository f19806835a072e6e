// The identification page on screen: its controls answer by id instead of the main window's,
// the panel paints the rows it is handed, clicks pick rows in their colours, and the buttons,
// sliders and scroll bar reach their commands.
#include "nuclides/ui/CMainTab5Dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QMouseEvent>

#include "app/ColourScheme.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace nuclides;

// A mouse press as the window system delivers it.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // sendEvent returns only after the widget has handled the press, so a test can check the result
  // on its next line. No release follows.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), button, button, modifiers);
  QCoreApplication::sendEvent(widget, &press);
}

// Makes a stored colour comparable with a pixel read from the panel's image.
QColor ColourOf(platform::Colour c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

class CMainTab5DlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    // Rows can be picked with this choice; with 0, channel numbers, a click is refused, as a test
    // below shows.
    g_StoredCalibrationChoice = 1;
    g_ShownResultsAnalysis = 1;
    window_.resize(900, 200);
    page_ = new CMainTab5Dlg(&window_);
    page_->setGeometry(0, 0, 900, 200);
    // isVisible() is false for a control whose window isn't shown, so without this the visibility
    // checks would fail for each control.
    window_.show();
  }
  void TearDown() override {
    // Deleting the page takes it out of window_'s children, so the window's own destructor doesn't
    // delete it a second time. It goes before the stores are reset, while the values it was built
    // on are still there.
    delete page_;
    ResetAllStores();
  }
  // Writes the rows straight into the store, so the panel has to be drawn by hand afterwards. Each
  // row starts from a fresh Row, so no pick or colour of an earlier one remains, and the scores
  // fall from 0.9 in steps of 0.01 to give a ranked list.
  void Fill(int rows) {
    g_IdentResults.count = rows;
    for (int i = 0; i < rows; ++i) {
      g_IdentResults.rows[i] = IdentResults::Row{};
      g_IdentResults.rows[i].name = "Nuclide-" + std::to_string(i + 1);
      g_IdentResults.rows[i].score = 0.9 - i * 0.01;
      g_IdentResults.rows[i].displayFactor = 1.0;
    }
    DrawResultsPanelNow(1);
  }
  void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    Press(page_->Control(ident_page::kPanelId), page_->RowRect(row).center(), button, modifiers);
  }
  // Samples the row's back colour at mid height, two pixels inside its right edge; anything
  // painted over that spot would upset the colour checks.
  QColor RowColour(int row) const { return page_->PanelImage().pixelColor(page_->RowRect(row).right() - 2, page_->RowRect(row).center().y()); }

  QWidget window_;
  CMainTab5Dlg* page_ = nullptr;
  ScriptedHostGuard host_;
};

TEST_F(CMainTab5DlgTest, SetUpFillsTheControlsAndThePageAnswersForItsIds) {
  // The cast matters: the address of the page's MainWindowControls part may differ from that of
  // the page object, and it is the part that is compared.
  EXPECT_EQ(&IdentPageControls(), static_cast<MainWindowControls*>(page_));
  auto* material = qobject_cast<QComboBox*>(page_->Control(kShieldMaterialComboId));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->currentText(), " Fe");
  auto* type = qobject_cast<QComboBox*>(page_->Control(kDetectorTypeComboId));
  ASSERT_EQ(type->count(), 6);
  EXPECT_EQ(type->currentIndex(), 2);
  EXPECT_EQ(page_->ControlText(kThicknessEditId), "0.0");
  EXPECT_EQ(page_->ControlText(kMaxThicknessEditId), "5.0");
  // A slider answers a request for its text with its position; 190 is where the height slider
  // rests.
  EXPECT_EQ(page_->ControlText(kHeightSliderId), "190");
  // These controls stay hidden as long as no row has been picked.
  EXPECT_FALSE(page_->Control(kHeightSliderId)->isVisible());
  EXPECT_FALSE(page_->Control(ident_page::kDiagCheckId)->isVisible());
  EXPECT_FALSE(page_->Control(kClearButtonId)->isVisible());
  EXPECT_FALSE(page_->Control(kDeleteButtonId)->isVisible());
  EXPECT_EQ(qobject_cast<QGroupBox*>(page_->Control(kSettingsGroupId))->title(), "Settings");
  // The page's ids overlap the main window's: texts for 1032 land on the page's button.
  IdentPageControls().SetControlText(kTelvaButtonId, "Telva's Analysis\n(Needs Update)");
  EXPECT_EQ(qobject_cast<QPushButton*>(page_->Control(kTelvaButtonId))->text(), "Telva's Analysis\n(Needs Update)");
}

TEST_F(CMainTab5DlgTest, ClicksPickRowsInTheirColoursAndShowTheSelectionControls) {
  SetupSchemeBrushes();
  Fill(5);
  // Five rows fit into the seven the panel shows, so there is nothing to scroll.
  EXPECT_FALSE(page_->Control(kResultsScrollBarId)->isVisible());
  EXPECT_EQ(RowColour(1), ColourOf(kPanelBackground));
  Click(1);
  EXPECT_EQ(g_IdentResults.rows[1].selected, 1);
  // The first pick takes colour 1 of the scheme, and the Ctrl click below adds a second row with
  // colour 2 while the first stays picked.
  EXPECT_EQ(RowColour(1), ColourOf(g_SchemeRowBackColors[1]));
  EXPECT_TRUE(page_->Control(kHeightSliderId)->isVisible());
  EXPECT_TRUE(page_->Control(kDeleteButtonId)->isVisible());
  EXPECT_TRUE(page_->Control(kDeleteButtonId)->isEnabled());
  EXPECT_EQ(qobject_cast<QGroupBox*>(page_->Control(kSettingsGroupId))->title(), "");
  Click(3, Qt::ControlModifier);
  EXPECT_EQ(g_IdentResults.rows[3].colour, 2);
  EXPECT_EQ(RowColour(3), ColourOf(g_SchemeRowBackColors[2]));
  // Delete takes both picked rows; Clear and Delete go grey again.
  qobject_cast<QPushButton*>(page_->Control(kDeleteButtonId))->click();
  ASSERT_EQ(g_IdentResults.count, 3);
  // Rows 1 and 3 are gone, so Nuclide-1, Nuclide-3 and Nuclide-5 are left and Nuclide-3 has moved
  // up to index 1.
  EXPECT_EQ(g_IdentResults.rows[1].name, "Nuclide-3");
  EXPECT_FALSE(page_->Control(kDeleteButtonId)->isEnabled());
  EXPECT_EQ(qobject_cast<QGroupBox*>(page_->Control(kSettingsGroupId))->title(), "Settings");
}

TEST_F(CMainTab5DlgTest, ARowClickedInChannelModeIsRefusedWithAWarning) {
  Fill(2);
  // An empty rectangle would send the click beside the row, and the check that nothing was
  // selected would then prove nothing.
  ASSERT_FALSE(page_->RowRect(0).isEmpty());
  g_StoredCalibrationChoice = 0;
  Click(0);
  EXPECT_EQ(g_IdentResults.rows[0].selected, 0);
  // (The page has no plot under it here: the plot's own complaint may follow.)
  ASSERT_GE(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "Cannot display Peaks.\nCalibration is set to \"Channel Number.\"\n\nPress \"Cntl-K\" to switch to energy.");
  EXPECT_EQ(host_->Boxes()[0].caption, " Warning");
}

TEST_F(CMainTab5DlgTest, TheScrollBarFollowsTheListAndItsStepsMoveTheRows) {
  Fill(8);
  auto* bar = qobject_cast<QScrollBar*>(page_->Control(kResultsScrollBarId));
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 1);  // 8 rows, 7 shown: the top row is 0 or 1
  EXPECT_EQ(bar->pageStep(), 8);
  // triggerAction goes the way of a click on the bar's arrow, which setValue would bypass.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(g_IdentResultsTopRow, 1);
  EXPECT_EQ(bar->value(), 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // at the end: a beep, no move
  EXPECT_EQ(g_IdentResultsTopRow, 1);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(CMainTab5DlgTest, TheSlidersReachTheirCommandsAndTheHeadersMoveForMerix) {
  auto* thickness = qobject_cast<QSlider*>(page_->Control(kThicknessSliderId));
  thickness->setValue(200);  // a click on the track: moved and released at once
  // The tolerance is tight enough to tell 2.5001 from 2.5; the edit field rounds it to one
  // decimal.
  EXPECT_NEAR(g_ShieldThickness, 2.5001, 1e-9);
  EXPECT_EQ(page_->ControlText(kThicknessEditId), "2.5");
  EXPECT_EQ(g_ThicknessSliderDragging, 0);
  Fill(1);
  g_PlotLogY = 0;
  g_IdentResults.rows[0].selected = 1;
  auto* height = qobject_cast<QSlider*>(page_->Control(kHeightSliderId));
  // With the linear scale set above, a move of 100 steps, from 190 down to 90, raises the factor
  // from 1.0 to 1.5. Only the picked row is there to take it.
  height->setValue(90);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[0].displayFactor, 1.5);
  // The slider springs back, so the next move is again measured from 190.
  EXPECT_EQ(height->value(), 190);  // back at rest

  // The places are noted before the switch: Merix widens the score header by 25 and moves the
  // comments header right by as much. Going back to Telva must restore the exact geometry, so that
  // repeated switches don't add up.
  const QRect score = page_->Control(kConfidenceHeaderId)->geometry();
  const QRect comments = page_->Control(kCommentsHeaderId)->geometry();
  NuclidesUpcallTable().identPage->PlaceColumnHeaders(AnalysisKind::Merix);
  EXPECT_EQ(page_->Control(kConfidenceHeaderId)->width(), score.width() + 25);
  EXPECT_EQ(page_->Control(kCommentsHeaderId)->x(), comments.x() + 25);
  NuclidesUpcallTable().identPage->PlaceColumnHeaders(AnalysisKind::Telva);
  EXPECT_EQ(page_->Control(kCommentsHeaderId)->geometry(), comments);
}

}  // namespace
