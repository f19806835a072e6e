// The identification page as a new user meets it: the whole program with its shipped libraries,
// a sample file opened, an analysis button pressed, a result row picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTabBar>
#include <QMouseEvent>
#include <QTimer>

#include "app/ui/CVantorelDlg.h"
#include "load/LoadSpectrumFile.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/ResultsPanel.h"
#include "nuclides/ui/CMainTab5Dlg.h"
#include "peaks/FwhmCurveAt.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "support/FixturesDir.h"
#include "support/NoWaitGuard.h"
#include "support/ReleaseKitFiles.h"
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

// 1-based place of the first name of `names` in the result list, 0 when none is there.
int Rank(std::vector<const char*> names) {
  for (int i = 0; i < g_IdentResults.count; ++i)
    for (const char* n : names)
      if (g_IdentResults.rows[i].name == n) return i + 1;
  return 0;
}

// The FWHM curve handed to identification is above zero at every channel of the spectrum.
bool WidthPositiveEverywhere() {
  for (int ch = 0; ch < g_PrimaryChannelCount; ++ch)
    if (!(FwhmCurveAt(g_IdentFwhmCoeffs[0], g_IdentFwhmCoeffs[1], g_IdentFwhmCoeffs[2], ch) > 0.0)) return false;
  return true;
}

}  // namespace

// Each sample file as a new user meets it: opened, the detector type left as the program chose it,
// both analyses pressed.  Each bound is the place the file's source reaches today under the
// scoring as it stands, kept so that a change cannot push it further down; it is not the place
// an analyst would call right.  A chain counts through any of its members.  Where the bound is
// not first (Telva) or within the first three (Merix), the scoring puts other entries ahead on
// these peaks: one-line entries matched on real peaks (the 511 keV annihilation line, backscatter
// peaks, W X-rays at Am-241's 59.5 keV), lines a few tenths of a FWHM from the peaks where the
// file's own calibration is off (Co-60, the HPGe K-40), or the line-table evaluation's sum over
// every line near a peak, which favours entries with long line lists.  Since each detector column
// keys no line below the lowest energy its finder hands over, entries that kept X-ray lines no NaI
// spectrum matches are one-line entries now, and score about 1 on a real peak at their line:
// Nb-92m at the Co-60 file's 935.7 keV feature, Cs-132 on the background's 665.9 keV peak, Cs-137
// on Bi-214's 665 keV line; Co-60, the NaI K-40, Ra-226 and Th-232 stand lower for it (the
// Eu-154 source rose to first, Am-241 to a tie for first).
TEST(IdentificationWalkThrough, SampleFilesAreIdentifiedAndAPickedRowIsDrawn) {
  NoWaitGuard noWaits;
  // The CHN row loads through the reader kit; this test never closes the main window.
  struct KitRelease {
    ~KitRelease() { ReleaseKitFiles(); }
  } kitRelease;
  CVantorelDlg dlg;
  dlg.show();
  WaitForStartup();
  ASSERT_EQ(g_StartupFinished, 1);
  ASSERT_FALSE(g_Lib3Nuclides.empty());
  auto* page = dlg.findChild<CMainTab5Dlg*>();
  ASSERT_NE(page, nullptr);
  dlg.TabBar()->setCurrentIndex(4);
  ASSERT_TRUE(page->isVisible());

  const std::vector<const char*> thorium = {"Th-232", "Ra-228", "Ac-228", "Th-228", "Ra-224", "Rn-220",
                                                      "Po-216", "Pb-212", "Bi-212", "Po-212", "Tl-208"};
  const std::vector<const char*> radium = {"Ra-226", "Rn-222", "Po-218", "Pb-214", "Bi-214", "Po-214"};
  const struct Case {
    const char* file;
    std::vector<const char*> source;
    int telva, merix;  // the lowest place allowed: today's place under the scoring as it stands
  } cases[] = {
      {"n42/VABCD_M001_Cs137.n42", {"Cs-137"}, 1, 10},
      {"n42/VABCD_M001_Co60.n42", {"Co-60"}, 3, 4},
      {"n42/VABCD_M001_Th232.n42", thorium, 11, 1},
      {"n42/VABCD_M001_Ra226.n42", radium, 6, 1},
      {"n42/VABCD_M001_Eu154.n42", {"Eu-154"}, 1, 2},
      {"n42/VABCD_M001_Am241.n42", {"Am-241"}, 2, 1},
      {"n42/VABCD_M001_Bgnd.n42", {"K-40"}, 3, 22},
      {"spe/1110C NAA cave background May 2017.spe", {"K-40"}, 3, 22},
      {"chn/1110C NAA cave background May 2017.CHN", {"K-40"}, 3, 22},
  };
  for (const Case& c : cases) {
    LoadFileByPath(std::string(VANTOREL_FIXTURES) + "/" + c.file);
    ASSERT_EQ(g_SpectrumLoaded, 1) << c.file;
    ASSERT_EQ(page->ControlText(kDetectorTypeComboId), nuclides::kDetectorTypeCaptions[ChooseDetectorType()]) << c.file;
    qobject_cast<QPushButton*>(page->Control(nuclides::kTelvaButtonId))->click();
    EXPECT_TRUE(WidthPositiveEverywhere()) << c.file << ": " << ::testing::PrintToString(
        std::vector<double>(g_IdentFwhmCoeffs, g_IdentFwhmCoeffs + 3));
    const int telva = Rank(c.source);
    qobject_cast<QPushButton*>(page->Control(nuclides::kMerixButtonId))->click();
    const int merix = Rank(c.source);
    EXPECT_TRUE(telva >= 1 && telva <= c.telva) << c.file << " Telva: " << telva;
    EXPECT_TRUE(merix >= 1 && merix <= c.merix) << c.file << " Merix: " << merix;
  }
  Open("VABCD_M001_Co60.n42");
  ASSERT_EQ(g_SpectrumLoaded, 1);
  qobject_cast<QPushButton*>(page->Control(nuclides::kTelvaButtonId))->click();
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
