// The detector layout window: set-up per system type, the selection both ways, the rubber band,
// the hot keys, the minimise coupling and one picture per schematic.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/ShellUpcalls.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "detectors/ui/CShowDetWindow.h"
#include "platform/qt/ScreenPlacement.h"
#include "shell/ChartLayoutWindows.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using detectors::LayoutKind;

// The chart as the layout window sees it: it counts the rebuilds the window asks for.
class FakeChart : public QWidget, public RecordingChartWindow {
 public:
  // The flag is read at the moment of the call, so quietRebuilds grows by 1 when the window asks
  // while g_TotalsOnly is 1 and by 0 otherwise. gammaRebuilds counts both kinds.
  void RecomputeGammaTotals() override { ++gammaRebuilds, quietRebuilds += g_TotalsOnly; }
  void RecomputeNeutronTotals() override { ++neutronRebuilds; }
  void Restore() override { showNormal(); }
  platform::Rect FrameRect() const override { return frame; }
  // Left, top, right, bottom. The left edge and the bottom edge are both 500, which is why the
  // placement checks compare both of the window's far edges with 500.
  platform::Rect frame{500, 100, 1400, 500};
  int gammaRebuilds = 0, neutronRebuilds = 0, quietRebuilds = 0;
};

class CShowDetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ChartsUpcallTable().chartWindow = &chart_;
    g_ChartOpen = 1;
  }
  void TearDown() override {
    // Runs while chart_ is still alive, since members are destroyed after TearDown. The table is
    // read after window_ is gone, so the second delete relies on a destroyed layout window no
    // longer standing in the table; otherwise it would be deleted twice.
    delete window_;
    delete ChartsUpcallTable().layoutWindow;  // one opened through the shell
    ResetAllStores();
  }

  // Fills the stores the window reads, so call it before Open(). Detectors count from 1 while
  // `names` counts from 0, and a detector without a name gets "G" and its number. With (99, 2, 0,
  // {"Aa1", "Ba1"}), detector 2 is "Ba1" and on, its neutron partner is "Ba1N" and off, and
  // detector 3 is "G3" and off.
  static void Detectors(int type, int gamma, int neutron, const std::vector<std::string>& names = {}) {
    g_SystemType = type;
    g_GammaDetectorCount = gamma;
    g_NeutronDetectorCount = neutron;
    for (int d = 1; d <= 50; ++d) {
      g_GammaDetectorNames[d] = d <= static_cast<int>(names.size()) ? names[d - 1] : "G" + std::to_string(d);
      g_NeutronDetectorNames[d] = g_GammaDetectorNames[d] + "N";
      g_GammaDetectorOn[d] = d <= gamma ? 1 : 0;
      g_NeutronDetectorOn[d] = d <= neutron ? 1 : 0;
      g_GammaChartLabels[d] = g_GammaDetectorNames[d];
      g_NeutronChartLabels[d] = g_NeutronDetectorNames[d];
    }
  }
  // Keeps the window in window_ for TearDown to delete. A test that opens several must delete the
  // old one and null window_ first, or the earlier window is lost.
  CShowDetWindow* Open() {
    window_ = CShowDetWindow::Make(nullptr);
    return window_;
  }
  // Goes through window_, so it needs a prior Open(). The cast yields null for a control that is
  // not a button, and Ticked would then crash rather than fail. The test that opens its window
  // through the shell casts by hand because window_ stays null there.
  bool Ticked(int id) const { return qobject_cast<QAbstractButton*>(window_->Control(id))->isChecked(); }
  QAbstractButton* Box(int id) const { return qobject_cast<QAbstractButton*>(window_->Control(id)); }

  FakeChart chart_;
  CShowDetWindow* window_ = nullptr;
};

TEST_F(CShowDetWindowTest, GenericLayoutBesideTheChartWithTheDetectorsSelected) {
  Detectors(99, 2, 0, {"Aa1", "Ba1"});
  CShowDetWindow* w = Open();
  EXPECT_EQ(w->windowTitle(), "  Detectors");
  EXPECT_EQ(w->Kind(), LayoutKind::Generic);
  // The neutron tab is there although the neutron count is 0.
  EXPECT_EQ(w->Tabs()->count(), 2);
  EXPECT_EQ(w->Tabs()->tabText(0), " Gamma-Ray Detectors ");
  EXPECT_EQ(Box(1202)->text(), "Aa1");
  EXPECT_EQ(Box(1203)->text(), "Ba1");
  EXPECT_TRUE(Box(1202)->isVisible());
  EXPECT_TRUE(Box(1202)->isEnabled());
  EXPECT_FALSE(Box(1204)->isVisible());
  EXPECT_TRUE(Ticked(1202));
  EXPECT_EQ(g_ChartGammaSelected[1], 1);
  EXPECT_EQ(g_ChartGammaSelected[2], 1);
  // The chart rebuilt its totals for the new selection without redrawing.
  EXPECT_EQ(chart_.quietRebuilds, 1);
  EXPECT_EQ(g_TotalsOnly, 0);
  EXPECT_EQ(g_LayoutSelectionSaved, 1);
  // Left of the chart, bottom edges aligned.
  EXPECT_EQ(w->x() + w->width(), 500);
  EXPECT_EQ(w->y() + w->height(), 500);
}

// Beside a chart that stands partly below the screen's foot, the window still opens whole on it.
TEST_F(CShowDetWindowTest, OpensInsideTheScreenBesideAChartBelowIt) {
  Detectors(99, 2, 0, {"Aa1", "Ba1"});
  for (const platform::Rect area : {platform::Rect{0, 0, 1280, 800}, platform::Rect{0, 0, 1600, 1000}}) {
    SCOPED_TRACE(area.right);
    platform::qt::SetAvailableScreenAreaForTests(area);
    // On the 1280 by 800 screen the chart spans 380 to 1280 and starts at 815, under the foot at
    // 800; on the 1600 by 1000 one it spans 700 to 1600 and crosses the foot. Aligning the bottom
    // edges would put the window's foot at 1140, so it has to end at the screen's foot instead.
    chart_.frame = {area.right - 900, 815, area.right, 1140};
    CShowDetWindow* w = Open();
    const QRect frame = w->frameGeometry();
    EXPECT_GE(frame.left(), area.left);
    EXPECT_GE(frame.top(), area.top);
    // QRect::right() and bottom() name the last pixel inside, while platform::Rect holds the edge
    // just past it, hence the + 1.
    EXPECT_LE(frame.right() + 1, area.right);
    EXPECT_EQ(frame.bottom() + 1, area.bottom);
    delete window_;
    // Nulled so that neither TearDown nor a failed next round deletes the same window again.
    window_ = nullptr;
  }
  // Lifts the override so that it does not carry over into later tests.
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

TEST_F(CShowDetWindowTest, TickingChangesTheChartSelectionAndRebuildsItsCurve) {
  Detectors(18, 8, 8, {"Aa1", "Aa2", "Ba1", "Ba2", "Ca1", "Ca2", "Da1", "Da2"});
  CShowDetWindow* w = Open();
  // Opening the window has already made the chart rebuild, so the click is measured against the
  // count so far and not against zero.
  const int before = chart_.gammaRebuilds;
  Box(1203)->click();  // slot 2, "Aa2"
  EXPECT_EQ(g_ChartGammaSelected[2], 0);
  EXPECT_EQ(chart_.gammaRebuilds, before + 1);

  w->OnAllOff();
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(g_ChartGammaSelected[d], 0);
  w->OnAllOn();
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(g_ChartGammaSelected[d], 1);

  // The neutron tab reloads its check boxes from the neutron selection.
  g_ChartNeutronSelected[3] = 0;
  // The two tabs share their check boxes, so one control stands for different detectors: 1202 is
  // neutron detector 3 here. The store was changed behind the window's back, and the unticked box
  // shows that switching tabs reads it again.
  w->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(g_LayoutTabIndex, 1);
  EXPECT_FALSE(Ticked(1202));  // neutron slot 3, "Ba1N", is detector 3
  EXPECT_TRUE(Ticked(1177));
  EXPECT_EQ(Box(1177)->text(), "Aa1N");
}

TEST_F(CShowDetWindowTest, RubberBandTicksAllOrUntickesAll) {
  Detectors(88, 8, 0);
  CShowDetWindow* w = Open();
  const QRect first = Box(1202)->geometry(), third = Box(1204)->geometry();
  // The band starts 2 pixels outside the first box and ends 2 pixels below the third, so it takes
  // in 1202 to 1204, which are detectors 1 to 3. Detector 4 stays outside and serves as the
  // control.
  const int x0 = first.left() - 2, x1 = first.left() + 30, y0 = first.top() - 2, y1 = third.bottom() + 2;
  Box(1203)->click();
  ASSERT_EQ(g_ChartGammaSelected[2], 0);
  w->ApplyRubberBand(x0, y0, x1, y1);  // ticked and unticked: all ticked
  EXPECT_EQ(g_ChartGammaSelected[2], 1);
  // The corners are swapped as well, as in a drag from lower right to upper left, which has to
  // select the same boxes.
  w->ApplyRubberBand(x1, y1, x0, y0);  // all ticked: all unticked
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(g_ChartGammaSelected[d], 0) << d;
  EXPECT_EQ(g_ChartGammaSelected[4], 1);
  // All three boxes are unticked by now, so a band that took effect would tick them; detector 1
  // staying at 0 proves that it did not.
  w->ApplyRubberBand(x0, y0, x0, y1);  // no width: nothing
  EXPECT_EQ(g_ChartGammaSelected[1], 0);
}

TEST_F(CShowDetWindowTest, Type24TabsAndAllOn) {
  Detectors(24, 22, 16);
  CShowDetWindow* w = Open();
  EXPECT_EQ(w->windowTitle(), "  Detector Layout");
  // Opening already selects the detectors, so they are cleared first; the ones checked below can
  // then come from OnAllOn alone.
  w->OnAllOff();
  w->OnAllOn();
  for (int d = 1; d <= 22; ++d) EXPECT_EQ(g_ChartGammaSelected[d], 1) << d;
  for (int id : {1183, 1184}) EXPECT_FALSE(Box(id)->isVisible()) << id;
  w->Tabs()->setCurrentIndex(1);
  for (int id = 1210; id <= 1217; ++id) {
    EXPECT_FALSE(Box(id)->isVisible()) << id;
    // Being hidden is not enough: all-on has just run on the gamma tab, and a box without a
    // neutron detector must not carry a tick over.
    EXPECT_FALSE(Ticked(id)) << id;
  }
  for (int id = 1189; id <= 1200; ++id) EXPECT_FALSE(Box(id)->isVisible()) << id;
  EXPECT_FALSE(Box(1236)->isVisible());
}

TEST_F(CShowDetWindowTest, SelectionSurvivesClosingAndReopeningThroughDetectorGraphics) {
  Detectors(24, 4, 0);
  InstallChartLayoutCalls();
  // The pointer Make returns is dropped here. The window is reached through the upcall table
  // instead, and TearDown's second delete takes the one left open at the end.
  ShellUpcallTable().makeLayoutWindow = [] { CShowDetWindow::Make(nullptr); };
  g_ProfileChartEnabled = 1;  // type 24 opens only on request

  ToggleLayoutWindow();
  ASSERT_NE(ChartsUpcallTable().layoutWindow, nullptr);
  EXPECT_EQ(g_DetectorLayoutOpen, 1);
  auto* w = dynamic_cast<CShowDetWindow*>(ChartsUpcallTable().layoutWindow);
  qobject_cast<QAbstractButton*>(w->Control(1177))->click();  // slot 2
  EXPECT_EQ(g_ChartGammaSelected[2], 0);

  ToggleLayoutWindow();
  EXPECT_EQ(ChartsUpcallTable().layoutWindow, nullptr);
  EXPECT_EQ(g_DetectorLayoutOpen, 0);
  ToggleLayoutWindow();
  // The earlier `w` died with the second toggle, so the pointer has to be fetched again. Detector
  // 2 coming back unticked while detector 1 is ticked tells a restored selection from a fresh one,
  // which would tick both.
  w = dynamic_cast<CShowDetWindow*>(ChartsUpcallTable().layoutWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(w->Control(1177))->isChecked());
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(w->Control(1202))->isChecked());
  EXPECT_EQ(g_ChartGammaSelected[2], 0);
}

TEST_F(CShowDetWindowTest, HotKeys) {
  Detectors(99, 2, 0);
  CShowDetWindow* w = Open();
  {
    // A guard for each block starts the record of message boxes and beeps afresh, so the counts
    // belong to one key alone.
    ScriptedHostGuard host;
    w->OnHotKey(CShowDetWindow::kUndoKey);
    ASSERT_EQ(host->Boxes().size(), 1u);
    EXPECT_EQ(host->Boxes()[0].text, "Sorry! \nUndo does not work on this window.");
    EXPECT_EQ(host->Boxes()[0].caption, " Undo Warning");
  }
  {
    ScriptedHostGuard host;
    g_ChartMinimised = 1;
    w->OnHotKey(CShowDetWindow::kWaterfallKey);  // only a beep while the chart is minimised
    EXPECT_TRUE(host->Boxes().empty());
    EXPECT_EQ(host->Beeps().size(), 1u);
    EXPECT_EQ(g_WaterfallToggleRequest, 0);
  }
}

TEST_F(CShowDetWindowTest, MinimisesAndRestoresWithTheChart) {
  Detectors(99, 2, 0);
  chart_.show();
  CShowDetWindow* w = Open();
  chart_.showMinimized();
  // The change of window state reaches the layout window as an event, so the queue is run before
  // its state is checked.
  QApplication::processEvents();
  EXPECT_TRUE(w->isMinimized());
  EXPECT_EQ(g_DetectorLayoutMinimized, 1);
  chart_.showNormal();
  QApplication::processEvents();
  EXPECT_FALSE(w->isMinimized());
  EXPECT_EQ(g_DetectorLayoutMinimized, 0);

  // Restoring the layout window brings the minimised chart back.
  chart_.showMinimized();
  QApplication::processEvents();
  // FakeChart does not keep this flag, so the test raises it by hand. Restoring the layout window
  // must then both call the chart's Restore() and put the flag back to 0.
  g_ChartMinimised = 1;
  w->showNormal();
  QApplication::processEvents();
  EXPECT_FALSE(chart_.isMinimized());
  EXPECT_EQ(g_ChartMinimised, 0);
}

// ---- Pictures -----------------------------------------------------------------------------------------

std::filesystem::path PictureFolder() {
  // Beside the test program, whatever the working directory is. A folder left from an earlier run
  // is reused and its pictures are overwritten.
  const std::filesystem::path folder =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "detector-layout-pictures";
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(CShowDetWindowTest, PicturesOfEverySchematic) {
  struct Case {
    const char* file;
    int type, gamma, neutron, bottom;
    LayoutKind kind;
    std::vector<std::string> names;
  };
  const std::vector<std::string> type18 = {"Aa1", "Aa2", "Ba1", "Ba2", "Ca1", "Ca2", "Da1", "Da2"};
  const std::vector<std::string> type9 = {"Aa1", "Aa2", "Aa3", "Aa4", "Ba1", "Ba2", "Ba3", "Ba4",
                                          "Ca1", "Ca2", "Ca3", "Ca4", "Da1", "Da2", "Da3", "Da4"};
  const std::vector<std::string> bottom = {"Aa1", "Ab1", "Ac1", "Ba1", "Bb1", "Bc1", "Ca1", "Cb1",
                                           "Cc1", "Da1", "Db1", "Dc1", "Ea1", "Eb1", "Ec1", "Ed1"};
  // The type alone does not settle the schematic. Type 7 goes by its gamma count (12 small, 20
  // medium, 33 large), and type 99 is generic with `bottom` at 0 but the bottom layout with it at
  // 1.
  const Case cases[] = {
      {"type3.png", 3, 4, 4, 0, LayoutKind::Type3, {}},
      {"type18.png", 18, 8, 8, 0, LayoutKind::Type18, type18},
      {"type9.png", 9, 16, 8, 0, LayoutKind::Type9, type9},
      {"type24.png", 24, 22, 16, 0, LayoutKind::Type24, {}},
      {"generic-8.png", 88, 8, 4, 0, LayoutKind::Generic, {}},
      {"generic-20.png", 88, 20, 4, 0, LayoutKind::Generic, {}},
      {"generic-30.png", 99, 30, 4, 0, LayoutKind::Generic, {}},
      {"bottom.png", 99, 16, 16, 1, LayoutKind::Bottom, bottom},
      {"type7-small.png", 7, 12, 8, 0, LayoutKind::Type7Small, {}},
      {"type7-medium.png", 7, 20, 16, 0, LayoutKind::Type7Medium, {}},
      {"type7-large.png", 7, 33, 22, 0, LayoutKind::Type7Large, {}},
  };
  // Fourteen values dealt out in turn to the 50 detectors: detector 1 gets 0, detector 3 gets 6,
  // detector 8 gets -4, and detector 15 starts over at 0.
  const int spread[] = {0, 3, 6, 10, 20, 30, 50, -4, -7, -11, -21, -31, -51, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears what the previous schematic left behind, so the set-up made in SetUp has to be
    // repeated after it.
    ResetAllStores();
    ChartsUpcallTable().chartWindow = &chart_;
    g_ChartOpen = 1;
    Detectors(c.type, c.gamma, c.neutron, c.names);
    g_Rpm8Layout = c.bottom;
    for (int d = 1; d <= 50; ++d) g_GammaSigma[d] = g_NeutronSigma[d] = spread[(d - 1) % 14];
    // Must follow Detectors(), which switches on every detector within the count.
    g_GammaDetectorOn[2] = 0;  // one detector switched off
    g_GammaSigmaActive = 1;
    g_NeutronSigmaActive = 1;
    CShowDetWindow* w = Open();
    ASSERT_EQ(w->Kind(), c.kind);
    QApplication::processEvents();
    const QImage picture = w->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((PictureFolder() / c.file).string()), "PNG"));
    if (c.kind != LayoutKind::Type3) {
      // Both tab captions whole within the bar; right of the last tab the picture is the
      // schematic's own surface, so no tab or scroll arrow runs on past it.
      const QTabBar* tabs = w->Tabs();
      const QRect last = tabs->tabRect(1);
      EXPECT_LT(last.right(), tabs->width());
      for (int i = 0; i < 2; ++i) {
        // A tab narrower than its text would have the caption cut short.
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;
      }
      // Two pixels right of the last tab, moved from the tab bar's coordinates to the window's,
      // since the picture and the surface are both read in those.
      const QPoint beyond = tabs->mapTo(w, QPoint(last.right() + 2, last.center().y()));
      if (picture.rect().contains(beyond)) {
        EXPECT_EQ(picture.pixel(beyond), w->Surface().pixel(beyond));
      }
    }

    // Gamma detector 1 (sigma 0) is white, detector 3 (sigma 6) orange; the switched-off
    // detector 2 keeps its place in the face colour, its check box shown but disabled.
    const QImage& surface = w->Surface();
    const auto& placed = w->LastDrawing().checkBoxes;
    // Finds the fill of a detector's box: the slot table turns the slot into a control number, the
    // last drawing gives that control's box, and the pixel at its centre is read. A slot that was
    // not placed fails the test and returns 0, which matches none of the expected colours.
    auto fill = [&](int slot) {
      const int control = detectors::GammaSlotTable(c.kind).Control(slot);
      for (const auto& p : placed) {
        if (p.control == control) return surface.pixel((p.box.left + p.box.right) / 2, (p.box.top + p.box.bottom) / 2);
      }
      ADD_FAILURE() << "slot " << slot << " not placed";
      return QRgb{0};
    };
    if (c.kind != LayoutKind::Type3) {
      EXPECT_EQ(fill(1), qRgb(255, 255, 255));
      EXPECT_EQ(fill(3), qRgb(255, 200, 0));
      EXPECT_EQ(fill(2), w->palette().color(QPalette::Button).rgb());
    }
    QAbstractButton* off = qobject_cast<QAbstractButton*>(w->Control(detectors::GammaSlotTable(c.kind).Control(2)));
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(off->isEnabled());
    // Works the legend out again to learn where its boxes lie. The caption and label sizes are
    // taken from the real controls because they depend on the font, and other sizes could move the
    // sampled points off the boxes.
    const detectors::SigmaLegend legend = detectors::ComputeSigmaLegend(
        c.kind, g_LayoutArea, true, {w->Control(CShowDetWindow::kLegendCaption)->width(),
                                     w->Control(CShowDetWindow::kLegendCaption)->height()},
        w->Control(CShowDetWindow::kMinusLabel)->width(), 0);
    const platform::Rect deepRed = legend.boxes[13].rect;
    EXPECT_EQ(surface.pixel((deepRed.left + deepRed.right) / 2, (deepRed.top + deepRed.bottom) / 2), qRgb(150, 0, 0));
    const platform::Rect deepBlue = legend.boxes[0].rect;
    EXPECT_EQ(surface.pixel((deepBlue.left + deepBlue.right) / 2, (deepBlue.top + deepBlue.bottom) / 2), qRgb(0, 0, 255));
    delete window_;
    window_ = nullptr;
  }
}

}  // namespace
