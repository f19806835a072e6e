/*
 * Checks the calibration page as real Qt widgets: first its state on opening, then how Return, a
 * label click and a slider click reach the calibration. Controls are looked up by id, and the
 * input helpers send events straight to a widget, so the effects on the edits and on
 * g_PrimaryCalibration can be checked on the next line.
 */
#include "calibration/ui/CMainTab4Dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QApplication>
#include <QTreeWidget>

#include "shell/CalibrationPageTestSupport.h"

namespace {

using namespace calib_page;

void PressReturn(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// The release reports no button as still held, which is how Qt describes the release of the only
// pressed button.
void Click(QWidget* w, QPoint at) {
  const QPointF local(at);
  const QPointF global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The real page over the same stores: its controls as the analyst meets them.
class CMainTab4DlgTest : public CalibrationPageTest {
 protected:
  // The window is declared before the page, so it exists when it becomes the parent and is
  // destroyed after it.
  CMainTab4DlgTest() : page_(&window_) {
    window_.resize(900, 200);
    page_.setGeometry(0, 0, 900, 200);
    // isVisible is true only when the parents are shown too. Without this the checks for hidden
    // controls would pass for each control.
    window_.show();
  }
  template <typename T>
  T* Get(int id) {
    // Gives null when the control has another type than the one asked for.
    return qobject_cast<T*>(page_.Control(id));
  }

  QWidget window_;
  CMainTab4Dlg page_;
};

TEST_F(CMainTab4DlgTest, StartsWithItsCaptionsAndHiddenTargetControls) {
  EXPECT_EQ(&PageView(), static_cast<CalibrationPageView*>(&page_));
  EXPECT_EQ(Get<QGroupBox>(kGroup)->title(), "Current Calibration  (Polynomial)");
  // Qt shows a doubled ampersand as one; a single one would mark a shortcut key.
  EXPECT_EQ(Get<QPushButton>(kFitButton)->text(), "Fit && Apply\n------------>");
  EXPECT_FALSE(Get<QPushButton>(kFitButton)->isEnabled());
  EXPECT_TRUE(Get<QCheckBox>(kFitChecks[kOffsetBox])->isChecked());
  EXPECT_FALSE(Get<QCheckBox>(kFitChecks[kSecondBox])->isChecked());
  EXPECT_TRUE(Get<QLineEdit>(kEdits[kSecondBox])->isReadOnly());
  for (int id : {kApplyLabel, kRadios[0], kRadios[1], kRadios[2], kClearTableButton, kSpecialCheck}) {
    EXPECT_FALSE(page_.Control(id)->isVisible()) << id;
  }
  EXPECT_EQ(Get<QLineEdit>(kThresholdEdit)->text(), "Auto");
  EXPECT_EQ(page_.Slider()->value(), 110);
  ASSERT_EQ(page_.PointList()->topLevelItemCount(), 1);
  // The message shows in lines the list has room for.
  EXPECT_EQ(page_.PointList()->topLevelItem(0)->text(0).replace('\n', ' '), kClickToAddItem);
}

TEST_F(CMainTab4DlgTest, EnterInABoxLabelClicksAndATrackClickOnTheSlider) {
  LoadPrimary(1024, 0.0, 1.0);
  QLineEdit* offset = Get<QLineEdit>(kEdits[kOffsetBox]);
  EXPECT_EQ(offset->text(), "0.000");
  offset->setText("12.5");
  // The key goes to the page, not to the edit, so the page itself has to apply the typed 12.5.
  PressReturn(&page_);
  EXPECT_DOUBLE_EQ(g_PrimaryCalibration.Polynomial().offset, 12.5);
  EXPECT_EQ(offset->text(), "12.500");

  Click(page_.Control(kTermLabels[kThirdBox]), QPoint(2, 2));
  EXPECT_TRUE(Get<QCheckBox>(kFitChecks[kThirdBox])->isChecked());
  EXPECT_FALSE(Get<QLineEdit>(kEdits[kThirdBox])->isReadOnly());

  // A click on the track at the automatic end moves nothing and gives 3 sigma on release.
  QSlider* slider = page_.Slider();
  // The slider goes from 110, shown as "Auto", to 97, shown as "3".
  Click(slider, QPoint(slider->width() / 2, slider->height() - 2));
  EXPECT_EQ(slider->value(), 97);
  EXPECT_EQ(Get<QLineEdit>(kThresholdEdit)->text(), "3");
}

}  // namespace
