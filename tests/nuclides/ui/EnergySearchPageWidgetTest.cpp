// Page 3's widgets: an energy typed into its field and "Search" search the data library, and the
// result list shows the rows (or the single "Results" column when nothing matches).
#include "nuclides/ui/CMainTab3Dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "../Lib2TestNuclides.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ui/NuclidePagesWiring.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"
#include "support/PagesOnlyTabs.h"
#include "support/ScriptedHostGuard.h"

namespace {

class EnergySearchPageWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    AddNuclide("Cs-137", "30.1 yrs", {SlotLine(661.657, 0.851, "Ba-137m", "D", "IT")});
    AddNuclide("Co-60", "5.27 yrs", {SlotLine(1173.228, 0.9985, "Ni-60"), SlotLine(1332.492, 0.9998, "Ni-60")});
    page_ = new CMainTab3Dlg(&window_);
    tabs_.pages.tab3 = page_;
    InstallNuclidePageViews();
  }
  void TearDown() override {
    tabs_.pages.tab3 = nullptr;
    delete page_;
    ResetAllStores();
  }
  // Types `text` into Energy #1 and presses "Search".
  void SearchFor(const char* text) {
    page_->Field(0)->setText(QString::fromLatin1(text));
    for (QPushButton* button : page_->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Search")) button->click();
  }
  // The "Nuclide" column (the line's emitter) of every listed row.
  std::vector<std::string> Nuclides() const {
    std::vector<std::string> names;
    QTreeWidget* list = page_->Results();
    for (int i = 0; i < list->topLevelItemCount(); ++i) names.push_back(list->topLevelItem(i)->text(4).trimmed().toStdString());
    return names;
  }

  ScriptedHostGuard host_;
  PagesOnlyTabs tabs_;
  QWidget window_;
  CMainTab3Dlg* page_ = nullptr;
};

TEST_F(EnergySearchPageWidget, TypedEnergiesSearchAndTheListShowsTheRows) {
  page_->Field(1)->setText(QStringLiteral("1.0"));
  SearchFor("661.66");
  EXPECT_EQ(Nuclides(), (std::vector<std::string>{"Ba-137m"})) << "the emitting nuclide of Cs-137's line";
  EXPECT_EQ(page_->Results()->headerItem()->text(1).toStdString(), "Energy (keV)");

  SearchFor("3000");
  QTreeWidget* list = page_->Results();
  ASSERT_EQ(list->columnCount(), 1) << "only the Results column";
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "No Matches Found");
}

}  // namespace
