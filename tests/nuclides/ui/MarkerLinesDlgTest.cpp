// The marker-line calculator's window: where it opens, what a typed angle outside 0 .. 180 and a
// typed energy outside the spectrum do, and that Close leaves nothing for the plot to draw into.
#include "nuclides/ui/CMarkerLinesDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

#include "plot/MarkerCalculatorView.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

class MarkerLinesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    main_.setGeometry(40, 30, 300, 200);
  }
  void TearDown() override { ResetAllStores(); }
  ScriptedHostGuard host_;
  QWidget main_;
};

TEST_F(MarkerLinesDlgTest, OpensBesideTheMainWindowOnTheScreen) {
  const QRect frame = main_.frameGeometry();
  CMarkerLinesDlg dlg(&main_);
  const int screenWidth = main_.screen()->geometry().width();
  EXPECT_EQ(dlg.x(), std::min(frame.right() + 1, screenWidth - dlg.sizeHint().width()));
  EXPECT_EQ(dlg.y(), frame.top());

  main_.move(screenWidth - 100, 30);  // no room on the right: kept on the screen
  CMarkerLinesDlg clamped(&main_);
  EXPECT_EQ(clamped.x(), screenWidth - clamped.sizeHint().width());
}

TEST_F(MarkerLinesDlgTest, TypedValuesOutsideTheirRangesAreRefused) {
  g_ScatterAngle = 180;
  CMarkerLinesDlg dlg(&main_);
  dlg.SetFieldText(kCalculatorMarkerEnergyEdit, " 662.0");
  dlg.Refresh();
  dlg.AngleBox()->setText(QStringLiteral("200"));
  dlg.Field(kCalculatorMarkerEnergyEdit)->setText(QStringLiteral("20000"));
  dlg.OnOK();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Marker Line Calculator");
  EXPECT_EQ(g_ScatterAngle, 180) << "the angle kept";
  EXPECT_EQ(dlg.AngleBox()->text().toStdString(), "180");
  EXPECT_EQ(dlg.Field(kCalculatorMarkerEnergyEdit)->text().toStdString(), " 662.0") << "the energy put back";
}

TEST_F(MarkerLinesDlgTest, CloseLeavesNothingToDrawInto) {
  auto* dlg = new CMarkerLinesDlg(&main_);
  g_MarkerLinesDlg = dlg;
  g_MarkerWindowOpen = 1;
  dlg->OnClose();
  EXPECT_EQ(g_MarkerLinesDlg, nullptr);
  EXPECT_EQ(g_MarkerWindowOpen, 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window is gone too
}

}  // namespace
