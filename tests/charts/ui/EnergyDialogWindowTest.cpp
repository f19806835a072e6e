/*
 * Drives the energy discrimination dialog as a user would, by choosing presets, typing, clicking
 * and pressing Escape, then compares its fields with the shared g_ChartEnergyWindows. The dialog's
 * controls and that global have to agree after each action, so tests look at both sides. The
 * fixture resets the stores and sets the colours before a test calls Open(). Presets are addressed
 * by list index: 2 is U-238, 4 is Co-60 and 5 is Cs-137, while 0 is where typing a limit by hand
 * leads.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "ChartPictures.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ui/CTimePlotEnergyDlg.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/Stores.h"

namespace {

using namespace energy_ids;

class EnergyDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    // Light and dark shades differ clearly, so a swatch painted in the wrong one of the pair fails
    // the pixel check.
    w.sum_color = platform::RGB(220, 80, 220), w.sum_color_dark = platform::RGB(120, 0, 120);
    w.norm_color = platform::RGB(0, 255, 0), w.norm_color_dark = platform::RGB(0, 100, 0);
    g_ColorPrefs[kColorPrefBackgroundInEffect] = platform::RGB(0, 0, 80);
  }
  void TearDown() override {
    // QPointer turns null when the dialog is destroyed, so this does nothing if the dialog is
    // already gone.
    delete dialog_.data();
    ResetAllStores();
  }
  CTimePlotEnergyDlg& Open() {
    dialog_ = new CTimePlotEnergyDlg(nullptr);
    dialog_->show();
    QApplication::processEvents();
    return *dialog_;
  }
  std::string Text(int id) const { return dialog_->Controls().Text(id); }

  QPointer<CTimePlotEnergyDlg> dialog_;
};

TEST_F(EnergyDialogWindowTest, U238LowResWithItsSwatches) {
  CTimePlotEnergyDlg& d = Open();
  EXPECT_EQ(d.windowTitle(), " Energy Discrimination");
  ASSERT_EQ(d.Presets()->count(), 6);
  EXPECT_EQ(d.Presets()->itemText(2), "U-238");
  EXPECT_FALSE(d.Resolution(0)->isEnabled());
  EXPECT_EQ(OpenEnergyWindowDialog(), &d.Rules());

  // Emitting the signal runs the connected handlers as a user's choice would, but does not itself
  // move the combo box's current index.
  d.Presets()->activated(2);
  QApplication::processEvents();
  EXPECT_EQ(Text(kSumLow), "920.0");
  EXPECT_EQ(Text(kSumHigh), "1070.0");
  EXPECT_EQ(Text(kNormLow), "1150.0");
  EXPECT_EQ(Text(kNormHigh), "2800.0");
  EXPECT_TRUE(d.Resolution(0)->isChecked());
  EXPECT_TRUE(d.Resolution(1)->isEnabled());

  const QImage picture = d.grab().toImage();
  KeepChartPicture(picture, "energy-dialog-u238.png");
  // Two pixels are trimmed from each side so that the swatch's edge stays out of the count.
  const QRect sum = d.SumSwatch().adjusted(2, 2, -2, -2);
  const QRect norm = d.NormSwatch().adjusted(2, 2, -2, -2);
  // The dark variants on the dark plot background (the offscreen surface may round a channel by one).
  auto near = [&](const QRect& area, QColor want) {
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. A full match
    // therefore equals width times height, as the checks below demand.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor got = picture.pixelColor(x, y);
        if (std::abs(got.red() - want.red()) <= 2 && std::abs(got.green() - want.green()) <= 2 &&
            std::abs(got.blue() - want.blue()) <= 2) {
          ++n;
        }
      }
    }
    return n;
  };
  EXPECT_EQ(near(sum, QColor(120, 0, 120)), sum.width() * sum.height());
  EXPECT_EQ(near(norm, QColor(0, 100, 0)), norm.width() * norm.height());
}

TEST_F(EnergyDialogWindowTest, TypingReachesTheRulesAndEscCloses) {
  CTimePlotEnergyDlg& d = Open();
  d.Presets()->activated(4);  // Co-60
  auto* edit = d.Controls().Get<QLineEdit>(kSumLow);
  edit->setFocus();
  // With everything selected, the typed 5 replaces the old limit, so the field reads 5 and not the
  // Co-60 value with a digit added. Editing a limit also drops the preset to 0 and disables the
  // resolution buttons.
  edit->selectAll();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(edit, &key);
  EXPECT_DOUBLE_EQ(g_ChartEnergyWindows.sum_low, 5.0);
  EXPECT_EQ(g_ChartEnergyWindows.preset, 0);
  EXPECT_EQ(d.Presets()->currentIndex(), 0);
  EXPECT_FALSE(d.Resolution(1)->isEnabled());

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key at once and runs no posted deletions, so d can still be read below.
  QApplication::sendEvent(&d, &esc);
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(g_ChartEnergyWindows.shown, 0);
}

TEST_F(EnergyDialogWindowTest, OpeningThePresetListEndsAPickAndBringsTheOldWindowBack) {
  CTimePlotEnergyDlg& d = Open();
  d.Presets()->activated(5);  // Cs-137: 575 - 740
  auto* useMouse = qobject_cast<QAbstractButton*>(d.Controls().Find(kSumMouse));
  // Arming the mouse pick clears the shown limit to 0.0, so the 575 and 740 seen later must have
  // been restored from the values held before the pick.
  useMouse->click();
  // A reference, not a copy, so the checks below see each change to the global.
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  ASSERT_EQ(w.sum_pick, 1);
  ASSERT_TRUE(useMouse->isChecked());
  EXPECT_EQ(Text(kSumLow), "0.0");

  d.Presets()->showPopup();
  QApplication::processEvents();
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_FALSE(useMouse->isChecked());
  EXPECT_DOUBLE_EQ(w.sum_low, 575);
  EXPECT_DOUBLE_EQ(w.sum_high, 740);
  EXPECT_EQ(Text(kSumLow), "575.0");
  EXPECT_EQ(Text(kSumHigh), "740.0");
  EXPECT_EQ(w.preset, 5) << "opening the list chooses nothing";
  d.Presets()->hidePopup();

  // Opening it again with no pick armed changes nothing.
  d.Presets()->showPopup();
  QApplication::processEvents();
  EXPECT_EQ(w.sum_pick, 0);
  EXPECT_DOUBLE_EQ(w.sum_low, 575);
  d.Presets()->hidePopup();
}

}  // namespace
