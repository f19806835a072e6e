// Page 2's widgets: a nuclide shown from the logic, a row picked in the list becomes a line marker,
// and the marker rows stay visible while the list has lost the focus.
#include "nuclides/ui/CMainTab2Dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPalette>
#include <QTreeWidget>

#include "../Lib2TestNuclides.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"
#include "support/PagesOnlyTabs.h"
#include "support/ScriptedHostGuard.h"

namespace {

class NuclideDataPageWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    AddNuclide("Cs-137", "30.1 yrs",
               {SlotLine(661.657, 0.851, "Ba-137m", "D", "IT"), SlotLine(32.194, 0.0364, "Ba-137", "M", "Ba X-Ray")});
    page_ = new CMainTab2Dlg(&window_);
    tabs_.pages.tab2 = page_;
    InstallNuclidePageViews();
  }
  void TearDown() override {
    tabs_.pages.tab2 = nullptr;
    delete page_;
    ResetAllStores();
  }
  void ListFocus(bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(page_->Lines(), &event);
  }

  ScriptedHostGuard host_;
  PagesOnlyTabs tabs_;
  QWidget window_;
  CMainTab2Dlg* page_ = nullptr;
};

TEST_F(NuclideDataPageWidget, APickedRowIsAMarkerThatStaysVisibleWithoutTheFocus) {
  ShowDataPageNuclide(0);
  QTreeWidget* list = page_->Lines();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(page_->Combo()->currentText().toStdString(), "Cs-137");
  QTreeWidgetItem* row = list->topLevelItem(0);
  EXPECT_EQ(row->text(0).trimmed().toStdString(), "661.66");

  row->setSelected(true);
  ASSERT_EQ(g_NuclideLineMarkers.count, 1);
  EXPECT_DOUBLE_EQ(g_NuclideLineMarkers.markers[0].energy, 661.657);

  ListFocus(false);
  EXPECT_FALSE(row->isSelected());
  EXPECT_EQ(row->background(0).color(), list->palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(g_NuclideLineMarkers.count, 1) << "the page's own change is no pick";
  EXPECT_EQ(g_LineListUpdating, 0);

  ListFocus(true);
  EXPECT_TRUE(row->isSelected());
  EXPECT_EQ(row->background(0).style(), Qt::NoBrush);
  EXPECT_EQ(g_NuclideLineMarkers.count, 1);
}

// The list is refilled whenever its names change, also to as many names as before (libraries
// read again after the page was first filled).
TEST_F(NuclideDataPageWidget, TheComboFollowsTheNamesAfterItsFirstFilling) {
  ASSERT_EQ(page_->Combo()->count(), 1);
  EXPECT_EQ(page_->Combo()->itemText(0).toStdString(), "Cs-137");
  g_NuclideDataComboItems = {"Co-60"};
  page_->Refresh();
  ASSERT_EQ(page_->Combo()->count(), 1);
  EXPECT_EQ(page_->Combo()->itemText(0).toStdString(), "Co-60");
  g_NuclideDataComboItems = {"Am-241", "Co-60", "Cs-137"};
  page_->Refresh();
  EXPECT_EQ(page_->Combo()->count(), 3);
  EXPECT_EQ(page_->Combo()->itemText(2).toStdString(), "Cs-137");
}

// Before any nuclide is shown the combo names none: a first entry over empty fields would read as
// that nuclide's values.
TEST_F(NuclideDataPageWidget, NoNuclideShownNamesNone) {
  ASSERT_LT(g_NuclideDataState.selected, 0);
  ASSERT_GE(page_->Combo()->count(), 1);
  EXPECT_EQ(page_->Combo()->currentText().toStdString(), "");
  ShowDataPageNuclide(0);
  EXPECT_EQ(page_->Combo()->currentText().toStdString(), "Cs-137");
}

}  // namespace
