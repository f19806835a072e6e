// The identification page as a new user meets it: the whole program with its shipped libraries,
// a sample file opened, an analysis button pressed, a result row picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTabBar>
#include <QMouseEvent>
#include <QTimer>

#include "app/ui/CVantorelDlg.h"
#include "load/LoadSpectrumFile.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "nuclides/ui/CMainTab5Dlg.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "support/FixturesDir.h"
#include "support/NoWaitGuard.h"
#include "support/LoadByPath.h"

namespace {

// Waits for the start-up tick, which unpacks and reads the data libraries.
void WaitForStartup() {
  for (int i = 0; i < 50 && g_StartupFinished != 1; ++i) {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void Open(const char* name) {
  LoadFileByPath(std::string(VANTOREL_FIXTURES) + "/n42/" + name);
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
  return names;
}

// Picks a detector type in the page's combo box as a click on its list would.
void PickDetectorType(CMainTab5Dlg& page, const char* caption) {
  auto* type = qobject_cast<QComboBox*>(page.Control(kDetectorTypeComboId));
  ASSERT_NE(type, nullptr);
  const int index = type->findText(caption);
  ASSERT_GE(index, 0);
  type->setCurrentIndex(index);
  emit type->activated(index);
  ASSERT_EQ(page.ControlText(kDetectorTypeComboId), caption);
}

}  // namespace

// The sample detector resolves 662 keV to about 3 % FWHM, far better than a sodium iodide crystal,
// so the analyst first picks the detector type that matches it. Left at the 1,024-channel default
// ("NaI(Tl)  Generic") the finder would reject the Cs-137 peak as too narrow for that type.
TEST(IdentificationWalkThrough, SampleFilesAreIdentifiedAndAPickedRowIsDrawn) {
  NoWaitGuard noWaits;
  CVantorelDlg dlg;
  dlg.show();
  WaitForStartup();
  ASSERT_EQ(g_StartupFinished, 1);
  ASSERT_FALSE(g_Lib3Nuclides.empty());
  auto* page = dlg.findChild<CMainTab5Dlg*>();
  ASSERT_NE(page, nullptr);
  dlg.TabBar()->setCurrentIndex(4);
  ASSERT_TRUE(page->isVisible());

  Open("VABCD_M001_Cs137.n42");
  ASSERT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(page->ControlText(kDetectorTypeComboId), "NaI(Tl)  Generic");
  PickDetectorType(*page, "CZT     Generic");
  qobject_cast<QPushButton*>(page->Control(nuclides::kTelvaButtonId))->click();
  ASSERT_GT(g_IdentResults.count, 0);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137") << ::testing::PrintToString(Names());

  Open("VABCD_M001_Co60.n42");
  ASSERT_EQ(g_SpectrumLoaded, 1);
  // Each load types the detector afresh from the file, so the analyst picks it again.
  EXPECT_EQ(page->ControlText(kDetectorTypeComboId), "NaI(Tl)  Generic");
  PickDetectorType(*page, "CZT     Generic");
  for (int button : {nuclides::kTelvaButtonId, nuclides::kMerixButtonId}) {
    qobject_cast<QPushButton*>(page->Control(button))->click();
    const std::vector<std::string> names = Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Co-60"), names.end())
        << button << ": " << ::testing::PrintToString(names);
  }
  // Picking the Co-60 row draws its lines over the spectrum.
  int row = -1;
  for (int i = 0; i < std::min(g_IdentResults.count, nuclides::kVisibleResultRows); ++i)
    if (g_IdentResults.rows[i].name == "Co-60") row = i;
  ASSERT_GE(row, 0);
  const QImage before = dlg.SurfaceImage();
  QWidget* panel = page->Control(ident_page::kPanelId);
  const QPoint at = page->RowRect(row).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(panel->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &press);
  EXPECT_EQ(g_IdentResults.rows[row].selected, 1);
  EXPECT_EQ(g_IdOverlayOn, 1);
  QCoreApplication::processEvents();
  EXPECT_NE(dlg.SurfaceImage(), before);
  if (const char* shot = std::getenv("VANTOREL_IDENT_SCREENSHOT")) dlg.grab().save(QString::fromLocal8Bit(shot));
  dlg.TabBar()->setCurrentIndex(0);
}
