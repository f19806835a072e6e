// Page 1's name box as the analyst uses it: typing looks each edit up, Enter replaces the overlay
// with the typed list, and the box's focus tells the main window to leave the keys alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "../Lib1TestEntries.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"
#include "support/PagesOnlyTabs.h"
#include "support/ScriptedHostGuard.h"

namespace {

class OverlayComboWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    AddLib1TestEntry(4, "Co-60", 1173.2);
    AddLib1TestEntry(4, "Cs-137", 661.657);
    g_DetectorResolutionMask = 4;
    page_ = new CMainTab1Dlg(&window_);
    combo_ = page_->NuclideCombo();
    tabs_.pages.tab1 = page_;
    InstallNuclidePageViews();
  }
  void TearDown() override {
    tabs_.pages.tab1 = nullptr;
    delete page_;
    ResetAllStores();
  }
  void Focus(bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(combo_, &event);
  }
  // Types `text` one character at a time, as keystrokes do.
  void Type(const std::string& text) {
    for (char c : text) combo_->lineEdit()->insert(QString(QChar(c)));
  }
  void Enter() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo_->lineEdit(), &press);
  }

  ScriptedHostGuard host_;
  PagesOnlyTabs tabs_;
  QWidget window_;
  CMainTab1Dlg* page_ = nullptr;
  OverlayNuclideCombo* combo_ = nullptr;
};

TEST_F(OverlayComboWidget, TypingAddsTheNuclideAndTheFocusIsReported) {
  Focus(true);
  EXPECT_EQ(g_NuclideComboFocused, 1);
  combo_->lineEdit()->clear();
  Type("co60");
  EXPECT_EQ(g_OverlayNuclidesText, "Co-60");
  EXPECT_EQ(combo_->currentText().toStdString(), "Co-60") << "the box shows the names on display";
  Focus(false);
  EXPECT_EQ(g_NuclideComboFocused, 0);
  EXPECT_EQ(g_NuclideTextPending, 0);
}

TEST_F(OverlayComboWidget, EnterShowsTheTypedListAndTicksTheBox) {
  Focus(true);
  combo_->lineEdit()->clear();
  Type("Cs-137, Co-60");
  Enter();
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137, Co-60");
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  EXPECT_TRUE(page_->AllowMultiple()->isChecked());
  // The page's own rewrite of the box is no typing: Enter again changes nothing.
  Enter();
  EXPECT_EQ(g_LineOverlay.count, 2);
}

// A category change refills the list even when the new one is as long and starts with the same name.
TEST_F(OverlayComboWidget, ACategoryChangeShowsItsOwnNames) {
  AddLib1TestEntry(5, "Co-60", 1173.2);
  AddLib1TestEntry(5, "Na-22", 1274.5);
  OnOverlayCategory(4);
  ASSERT_EQ(combo_->count(), 2);
  EXPECT_EQ(combo_->itemText(1).toStdString(), "Cs-137");
  OnOverlayCategory(5);
  ASSERT_EQ(combo_->count(), 2);
  EXPECT_EQ(combo_->itemText(1).toStdString(), "Na-22");
}

}  // namespace
