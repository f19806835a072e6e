// The KV-15 channel window and the Qelt totals window, with their pictures kept for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "charts/ChartDetectorViews.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "detectors/ui/CLMXDisplayDlg.h"
#include "detectors/ui/CNeut_Detectors.h"
#include "detectors/ui/ChartDetectorWindows.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

// Writes below the working directory. A grab that yields no image fails the test that called it.
void Keep(QWidget& window, const char* name) {
  const std::filesystem::path folder = std::filesystem::current_path() / "detector-pictures";
  std::filesystem::create_directories(folder);
  const QImage image = window.grab().toImage();
  EXPECT_FALSE(image.isNull());
  image.save(QString::fromStdString((folder / name).string()), "PNG");
}

class DetectorWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override {
    // The channel window is held as a single current one, so one left open here would be closed,
    // not opened, by the next test's Toggle.
    CLMXDisplayDlg::CloseCurrent();
    ResetAllStores();
  }
};

TEST_F(DetectorWindowsTest, ChannelWindowTogglesAndShowsCountsRatesAndGreyedChannels) {
  g_NeutronChannelCounts[1] = 1234567;
  g_NeutronChannelCounts[17] = 300;
  // Bits 0 and 15 are set, which greys channels 1 and 16, the first and last of the first unit.
  // Channel 2 has its bit clear and stays enabled.
  g_ListModeChannelMask = 0x8001u;
  g_ChartNeutronSelected[1] = 1;
  g_ChartNeutronSelected[2] = 1;
  g_LoadedByListModeLmx = 1;
  g_DisplaySlot = 1;
  // The rate below is worked out from this time: channel 17 holds 300 counts, and 300 / 120 s
  // gives "2.50".
  g_RecordLiveTimes[1] = 120.0;
  // The open chart window the main window's slots put the channel window beside.
  class ChartWindow : public QWidget, public RecordingChartWindow {};
  ChartWindow chart;
  ChartsUpcallTable().chartWindow = &chart;
  // Has to run before OnDetectorGraphics(), which opens and closes the window through these slots.
  FillChartDetectorWindowSlots();

  OnDetectorGraphics();
  CLMXDisplayDlg* w = CLMXDisplayDlg::Current();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &chart);
  EXPECT_EQ(w->windowTitle(), " Total Detector Counts");
  EXPECT_EQ(w->Text(CLMXDisplayDlg::EditId(0, 0)), "1,234,567");
  EXPECT_FALSE(w->Control(CLMXDisplayDlg::EditId(0, 0))->isEnabled());
  EXPECT_FALSE(w->Control(CLMXDisplayDlg::LabelId(0, 15))->isEnabled());
  EXPECT_TRUE(w->Control(CLMXDisplayDlg::EditId(0, 1))->isEnabled());
  EXPECT_TRUE(w->Control(CLMXDisplayDlg::kTotalEdits[0])->isEnabled());
  Keep(*w, "kv15-counts.png");

  w->OnRate();
  EXPECT_EQ(w->windowTitle(), " Detector Count Rate (CPS)");
  EXPECT_EQ(w->Text(CLMXDisplayDlg::EditId(1, 0)), "2.50");
  Keep(*w, "kv15-rates.png");

  // The total of a unit follows the chart's neutron selection. The window is already open, so the
  // changed store shows once MaskChannelLayoutWindow() applies it.
  g_ChartNeutronSelected[2] = 0;
  MaskChannelLayoutWindow();
  EXPECT_FALSE(w->Control(CLMXDisplayDlg::kTotalEdits[1])->isEnabled());

  OnDetectorGraphics();  // the button again closes it
  EXPECT_EQ(CLMXDisplayDlg::Current(), nullptr);
  // `w` is not used from here on, as the toggle above closed its window. The old one was left
  // showing rates, so the title proves that the mode is not carried over.
  OnDetectorGraphics();
  ASSERT_NE(CLMXDisplayDlg::Current(), nullptr);
  EXPECT_EQ(CLMXDisplayDlg::Current()->windowTitle(), " Total Detector Counts") << "a new window starts with totals";
  CLMXDisplayDlg::Current()->close();
  EXPECT_EQ(CLMXDisplayDlg::Current(), nullptr) << "Exit and the close box forget the window";
}

// Exit, Esc and the close box each take the window off the screen, not only forget it: a forgotten
// window left up would stand beside the next one the chart's button opens.
TEST_F(DetectorWindowsTest, EveryWayOfClosingTheChannelWindowTakesItDown) {
  const std::function<void(CLMXDisplayDlg&)> closings[] = {
      [](CLMXDisplayDlg& w) { static_cast<QPushButton*>(w.Control(CLMXDisplayDlg::kExitButton))->click(); },
      [](CLMXDisplayDlg& w) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
      },
      [](CLMXDisplayDlg& w) { w.close(); },
  };
  for (const auto& closing : closings) {
    CLMXDisplayDlg::Toggle(nullptr);
    // A QPointer turns null when its window is destroyed, so the checks after closing can tell a
    // deleted window from a hidden one without touching freed memory.
    QPointer<CLMXDisplayDlg> window = CLMXDisplayDlg::Current();
    ASSERT_FALSE(window.isNull());
    QApplication::processEvents();
    closing(*window);
    // deleteLater() just posts an event, and no event loop runs here to deliver it, so deferred
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CLMXDisplayDlg::Current(), nullptr);
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window is still up";
    if (window) window->deleteLater();  // a window left up is not to outlive the case
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(DetectorWindowsTest, RatesWithoutALiveTimeShowNA) {
  g_NeutronChannelCounts[2] = 10;
  // With no live time a rate would divide by zero, so channel 2 must show "NA" despite its 10
  // counts.
  g_ReadLiveTime = 0.0;
  CLMXDisplayDlg::Toggle(nullptr);
  ASSERT_NE(CLMXDisplayDlg::Current(), nullptr);
  CLMXDisplayDlg::Current()->OnRate();
  EXPECT_EQ(CLMXDisplayDlg::Current()->Text(CLMXDisplayDlg::EditId(0, 1)), "NA");
}

TEST_F(DetectorWindowsTest, QeltTotalsWindow) {
  g_NeutronChannelCounts[1] = 1000000;
  g_NeutronChannelCounts[32] = 4500;
  g_FileNeutronTime = 300.0;
  CNeut_Detectors window(nullptr);
  EXPECT_EQ(window.windowTitle(), " Total Detector Counts");
  EXPECT_EQ(window.Text(CNeut_Detectors::kFirstUnitEdit), "1,000,000");
  // The external edit shows channel 32 with its rate beside the count: 4500 counts over the 300 s
  // file time make 15.0 cps.
  EXPECT_EQ(window.Text(CNeut_Detectors::kExternalEdit), "4,500    (15.0 cps)");
  // The window is never shown, so it is sized to its contents before the picture is taken.
  window.adjustSize();
  Keep(window, "qelt-totals.png");
}

}  // namespace
