// A real spectroscopic portal file (SRPM.xml, N42 2011, detectors "Aa1" and "Ba1") loaded as the
// program loads it: the count-rate chart opens with the generic layout window beside it, and the
// window's check boxes, colours and selection work on the chart that was really built.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <optional>
#include <string>

#include "shell/ShellUpcalls.h"
#include "charts/ChartCommands.h"
#include "charts/ChartEngine.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "charts/ui/CTimePlotWindow.h"
#include "detectors/LayoutColours.h"
#include "detectors/ui/CShowDetWindow.h"
#include "load/LoadTestSupport.h"
#include "platform/qt/ScreenPlacement.h"
#include "shell/OpenFileCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/Upcalls.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/ReadResultStores.h"

namespace {

using detectors::LayoutKind;

class LayoutSrpmTest : public LoadFixture {
 protected:
  // As the program opens a file: through the shell's open-file command.
  static void Load(const std::string& path) { OpenFileAt(path); }
  void SetUp() override {
    LoadFixture::SetUp();
    ResetChartEngine();
    InstallUpcalls();
    // The main window's tab control well right of the screen's left edge, so that the layout
    // window fits left of the chart.
    ShellUpcalls& shell = ShellUpcallTable();
    shell.chartPlacement = [] { return ChartPlacementInput{{600, 40, 1000, 90}, 2400}; };
    // A screen as wide as that placement says, so that the windows are not pulled onto a smaller one.
    platform::qt::SetAvailableScreenAreaForTests(platform::Rect{0, 0, 2400, 1200});
    shell.makeChartWindow = [] { new CTimePlotWindow(nullptr); };
    shell.makeLayoutWindow = [] { CShowDetWindow::Make(nullptr); };
    Load(std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml");
    QApplication::processEvents();
  }
  void TearDown() override {
    // The layout window watches the chart window, so it goes first.
    delete Layout();
    delete Chart();
    platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
    RemoveUpcalls();
    waterfall::BuiltModel() = waterfall::Model{};
    ResetChartEngine();
    LoadFixture::TearDown();
  }
  static CShowDetWindow* Layout() { return dynamic_cast<CShowDetWindow*>(ChartsUpcallTable().layoutWindow); }
  static CTimePlotWindow* Chart() { return dynamic_cast<CTimePlotWindow*>(ChartsUpcallTable().chartWindow); }
  static QAbstractButton* Box(int id) { return qobject_cast<QAbstractButton*>(Layout()->Control(id)); }
  // The fill at the centre of the detector box that check box `control` belongs to.
  static QRgb BoxFill(int control) {
    for (const detectors::CheckBoxPlace& p : Layout()->LastDrawing().checkBoxes) {
      if (p.control == control) return Layout()->Surface().pixel((p.box.left + p.box.right) / 2, (p.box.top + p.box.bottom) / 2);
    }
    ADD_FAILURE() << "check box " << control << " not placed";
    return 0;
  }
  static QRgb Expected(platform::Colour c) { return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }
};

TEST_F(LayoutSrpmTest, TheGenericLayoutOpensWithTheChartWithBothDetectorsSelected) {
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  ASSERT_EQ(g_SystemType, 99);
  ASSERT_EQ(g_GammaDetectorCount, 2);
  ASSERT_EQ(g_ChartOpen, 1);
  ASSERT_NE(Chart(), nullptr);
  ASSERT_EQ(g_DetectorLayoutOpen, 1);
  CShowDetWindow* w = Layout();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(g_LayoutSelectionSaved, 1);
  // The load reached the real window's close and repaint, not their stand-ins.
  for (const char* call : {"CloseDetectorViews", "RepaintDetectorLayout"}) {
    EXPECT_EQ(std::count(upcalls_.Calls().begin(), upcalls_.Calls().end(), call), 0) << call;
  }

  EXPECT_EQ(w->windowTitle(), "  Detectors");
  EXPECT_EQ(w->Kind(), LayoutKind::Generic);
  EXPECT_TRUE(w->isVisible());
  // Slot k holds detector k in file order; the third slot stays empty and its box hidden.
  EXPECT_EQ(g_LayoutGammaSlots[1], 1);
  EXPECT_EQ(g_LayoutGammaSlots[2], 2);
  EXPECT_EQ(g_LayoutGammaSlots[3], 0);
  EXPECT_EQ(Box(1202)->text(), "Aa1");
  EXPECT_EQ(Box(1203)->text(), "Ba1");
  for (int id : {1202, 1203}) {
    EXPECT_TRUE(Box(id)->isVisible()) << id;
    EXPECT_TRUE(Box(id)->isEnabled()) << id;
    EXPECT_TRUE(Box(id)->isChecked()) << id;
  }
  EXPECT_FALSE(Box(1204)->isVisible());
  EXPECT_EQ(g_ChartGammaSelected[1], 1);
  EXPECT_EQ(g_ChartGammaSelected[2], 1);
  // Left of the chart with the bottom edges aligned.
  const platform::Rect chart = Chart()->FrameRect();
  EXPECT_LE(w->x() + w->width(), chart.left);
  EXPECT_EQ(w->y() + w->height(), chart.bottom);
  // No background yet: every sigma is 0, so the boxes are white and the legend has no labels.
  EXPECT_EQ(BoxFill(1202), qRgb(255, 255, 255));
  EXPECT_EQ(BoxFill(1203), qRgb(255, 255, 255));
  EXPECT_FALSE(w->Control(CShowDetWindow::kLegendCaption)->isVisible());
}

TEST_F(LayoutSrpmTest, SampleOneAsBackgroundColoursTheBoxesBySigma) {
  ASSERT_NE(Layout(), nullptr);
  ASSERT_TRUE(OnChartMenuCommand(chart_ids::kUseSampleOne));
  QApplication::processEvents();
  ASSERT_EQ(g_SigmaShown, 1);
  ASSERT_EQ(g_GammaSigmaActive, 1);
  const platform::Colour face = platform::RGB(Layout()->palette().color(QPalette::Button).red(),
                                              Layout()->palette().color(QPalette::Button).green(),
                                              Layout()->palette().color(QPalette::Button).blue());
  EXPECT_EQ(Box(1202)->text().toStdString().rfind("Aa1 [", 0), 0u) << Box(1202)->text().toStdString();
  EXPECT_EQ(Box(1203)->text().toStdString().rfind("Ba1 [", 0), 0u) << Box(1203)->text().toStdString();
  EXPECT_EQ(BoxFill(1202), Expected(detectors::PickDetectorColor(static_cast<int>(g_GammaSigma[1]), face)));
  EXPECT_EQ(BoxFill(1203), Expected(detectors::PickDetectorColor(static_cast<int>(g_GammaSigma[2]), face)));
  EXPECT_NE(BoxFill(1202), Expected(face)) << "a sigma in force is never the face";
  // The legend's labels show while the gamma tab's sigmas are in force.
  EXPECT_TRUE(Layout()->Control(CShowDetWindow::kLegendCaption)->isVisible());
}

TEST_F(LayoutSrpmTest, UntickingRedrawsTheCurveAndAsksForTheWaterfallAgain) {
  ASSERT_NE(Layout(), nullptr);
  const int sample = 2;
  const double bothDetectors = g_ChartGammaTotal.Get(sample);
  ASSERT_GT(bothDetectors, 0.0);
  Box(1203)->click();  // "Ba1" off
  EXPECT_EQ(g_ChartGammaSelected[2], 0);
  EXPECT_LT(g_ChartGammaTotal.Get(sample), bothDetectors) << "the curve is Aa1's alone";
  Box(1203)->click();
  EXPECT_DOUBLE_EQ(g_ChartGammaTotal.Get(sample), bothDetectors);

  // With the waterfall built from both detectors, a change of selection asks for a new image.
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  QWidget* update = Chart()->Controls().Find(chart_ids::kUpdateRequired);
  ASSERT_NE(update, nullptr);
  EXPECT_FALSE(update->isVisibleTo(Chart()));
  Box(1203)->click();
  EXPECT_EQ(g_ChartUpdateRequired, 1);
  EXPECT_TRUE(update->isVisibleTo(Chart()));
  EXPECT_EQ(update->property("text").toString(), "Update Required");
  // Ticking it again matches the image once more.
  Box(1203)->click();
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_FALSE(update->isVisibleTo(Chart()));
}

TEST_F(LayoutSrpmTest, LoadingAgainClosesTheWindowAndTheNextOneSelectsAfresh) {
  ASSERT_NE(Layout(), nullptr);
  Box(1203)->click();
  ASSERT_EQ(g_ChartGammaSelected[2], 0);
  // The load closes the previous file's window (its selection put aside) and opens a new one,
  // which selects every placed detector again rather than taking the old file's selection back.
  Load(std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml");
  QApplication::processEvents();
  ASSERT_NE(Layout(), nullptr);
  EXPECT_EQ(g_LayoutSelectionBackupGamma[2], 0);
  EXPECT_TRUE(Box(1203)->isChecked());
  EXPECT_EQ(g_ChartGammaSelected[2], 1);

  // Closing the display closes it the same way.
  CloseDetectorViews();
  EXPECT_EQ(ChartsUpcallTable().layoutWindow, nullptr);
  EXPECT_EQ(g_DetectorLayoutOpen, 0);
  EXPECT_EQ(g_LayoutSelectionSaved, 0);
  RepaintLayoutWindow();  // nothing to repaint, nothing done
}

}  // namespace
