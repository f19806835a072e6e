/*
 * Chart window tests that fill the global stores, open a real CTimePlotWindow and check what it
 * paints by counting pixels of a given colour, along with its captions, menu states and globals.
 * Most tests write a small PFPA file into a scratch folder and point g_ChartFilePath at it; one
 * puts its samples straight into g_TimeSeries. All of this has to happen before Open(), which
 * builds the window from those globals. Since the stores and the chart engine are shared by the
 * whole process, the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <filesystem>

#include "charts/ChartCommands.h"
#include "ChartPictures.h"
#include "charts/ChartEngine.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ui/CTimePlotWindow.h"
#include "charts/ChartFixtures.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "platform/qt/QtCanvas.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

using namespace chart_ids;
using platform::testing::ScratchFolder;

// A platform colour keeps red in its lowest byte and blue in its third, the reverse of QRgb, so
// 0x0000FF is pure red here. Comparing the two forms directly would swap red and blue.
QRgb Rgb(platform::Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int CountPixels(const QImage& image, const QRect& area, platform::Colour colour) {
  return CountPixelsOf(image, area, Rgb(colour));
}

// Kept beside the test program for a look by eye.
void Keep(const QImage& image, const char* name) { KeepChartPicture(image, name); }

class ChartWindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetChartEngine();
    g_ShowLegend = 1;
  }
  // The window goes first, while the stores and engine it was built on still hold their values. A
  // test that has already destroyed the window must set window_ to null, or this deletes it twice.
  void TearDown() override {
    delete window_;
    ResetChartEngine();
    ResetAllStores();
  }
  // g_ChartOpen is raised before the constructor runs, and the pending events are processed so
  // that tests read a window that has settled.
  CTimePlotWindow* Open() {
    g_ChartOpen = 1;
    window_ = new CTimePlotWindow(nullptr);
    QApplication::processEvents();
    return window_;
  }
  // The chart box inside the window's surface.
  static QRect Box() {
    // The rectangle is drawn in by one pixel on each side to leave out the frame: edges 10 and 110
    // give x = 11 and a width of 98. It depends on g_ChartNeutronAxisOn, so call it after the
    // chart has been opened.
    const platform::Rect r = ChartBoxFor(0, 0, g_ChartNeutronAxisOn == 1);
    return QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
  }

  ScratchFolder folder_;
  CTimePlotWindow* window_ = nullptr;
};

TEST_F(ChartWindowPictureTest, PortalChartOfTwoDetectors) {
  std::vector<PfpaValues> records;
  for (int r = 0; r < 30; ++r) records.push_back({static_cast<uint32_t>(100 + 20 * (r % 7)), 50, static_cast<uint32_t>(r % 5)});
  const std::string path = folder_.Path() + "/portal.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, records)));
  g_SystemType = 1;
  g_ChartFilePath = path;
  // Samples count from 1 while r counts from 0, so sample 10 is r = 9, whose first gamma value is
  // 100 + 20 * (9 % 7) = 140.
  g_CurrentRecord = 10;
  CTimePlotWindow* w = Open();
  const QImage& image = w->SurfaceImage();
  Keep(image, "portal-two-detectors.png");
  EXPECT_EQ(w->windowTitle().toStdString(), "  Count Rate Chart:      Displayed Samples: 1 - 30");
  EXPECT_GT(CountPixels(image, Box(), kChartGammaColour), 50) << "green gamma steps";
  EXPECT_GT(CountPixels(image, Box(), kChartNeutronColour), 50) << "blue neutron steps";
  EXPECT_GT(CountPixels(image, Box(), kChartMarkerColour), 50) << "dark-red marker";
  EXPECT_EQ(g_ChartNeutronAxisOn, 1);
  // The right-hand axis: black tick marks right of the box.
  const platform::Rect box = ChartBoxFor(0, 0, true);
  EXPECT_GT(CountPixels(image, QRect(box.right + 1, box.top, 5, box.bottom - box.top), 0), 3);
  EXPECT_FALSE(w->MenuAction(kEnergyDiscrimination)->isEnabled());
  EXPECT_TRUE(w->Controls().Find(kGamma1)->isVisibleTo(w));
  EXPECT_EQ(w->Controls().Text(kGammaReadout), "190 cps");  // sample 10: 140 + 50
}

TEST_F(ChartWindowPictureTest, TheCopyNoticeStandsWholeInsideTheWindow) {
  std::vector<PfpaValues> records(30, PfpaValues{100, 50, 0});
  const std::string path = folder_.Path() + "/portal.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(165, records)));
  g_SystemType = 1;
  g_ChartFilePath = path;
  CTimePlotWindow* w = Open();
  w->CopyChartToClipboard();
  const QImage& image = w->SurfaceImage();
  Keep(image, "copy-notice.png");

  // The notice as the engine writes it, drawn whole on a grey ground: its cell is the black part.
  QImage whole(400, 40, QImage::Format_RGB32);
  whole.fill(qRgb(128, 128, 128));
  {
    // The inner block destroys the canvas before the pixels of the image are read.
    platform::qt::QtCanvas canvas(whole);
    canvas.SelectFont(platform::Font{.face = "Arial", .pointTenths = 85});
    canvas.SetTextColour(0x00FFFFFF);
    canvas.SetBackgroundColour(0);
    // Opaque mode fills the whole text cell with black, spaces included. On the grey ground, black
    // pixels therefore mark out the cell.
    canvas.SetBackgroundMode(platform::BackgroundMode::Opaque);
    canvas.TextOut(0, 10, "  Copied to Clipboard   ");
  }
  QRect cell;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      // Uniting a null QRect with a pixel gives that pixel, so cell grows into the bounding box of
      // the black pixels.
      if ((whole.pixel(x, y) & 0xFFFFFF) == 0) cell |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_EQ(cell.top(), 10);
  ASSERT_GT(CountPixelsOf(whole, cell, qRgb(255, 255, 255)), 50) << "the white text";
  // In the window the whole cell, text and ground, stands from the window's top row down.
  const platform::Rect box = ChartBoxNow();
  // The reference text was drawn at x = 0, y = 10. The shift moves its cell to two pixels right of
  // the chart box's left edge and up to row 0.
  const QRect shown = cell.translated(box.left + 2, -10);
  // This must hold before the copy below, because QImage::copy fills whatever lies outside the
  // image instead of failing.
  ASSERT_TRUE(image.rect().contains(shown));
  EXPECT_EQ(image.copy(shown), whole.copy(cell));
}

TEST_F(ChartWindowPictureTest, OccupancyBandsYellowAndDailyLogAlarmsRed) {
  for (int dailyLog = 0; dailyLog <= 1; ++dailyLog) {
    SCOPED_TRACE(dailyLog);
    // Each pass opens its own window, so the previous one is deleted before Open() overwrites the
    // pointer. Setting it to null keeps TearDown from deleting it again if the pass ends early.
    delete window_;
    window_ = nullptr;
    ResetAllStores();
    ResetChartEngine();
    g_SystemType = 7;
    g_RecordCount = 40;
    g_GammaDetectorCount = 1;
    g_GammaDetectorOn[1] = 1;
    g_LoadedByPortalDailyLog = dailyLog;
    // Detectors and samples are numbered from 1, whereas the occupancy arrays below start at index
    // 0. The values run from 101 to 140, and the occupancies cover samples 5 to 10 and 20 to 30.
    for (int s = 1; s <= 40; ++s) g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, 100 + s);
    g_OccupancyCount = 2;
    g_OccupancyStart[0] = 5;
    g_OccupancyEnd[0] = 10;
    g_OccupancyStart[1] = 20;
    g_OccupancyEnd[1] = 30;
    CTimePlotWindow* w = Open();
    const QImage& image = w->SurfaceImage();
    Keep(image, dailyLog == 1 ? "daily-log-alarms.png" : "occupancy-bands.png");
    const int yellow = CountPixels(image, Box(), kChartOccupancyColour);
    const int red = CountPixels(image, Box(), kChartAlarmColour);
    if (dailyLog == 1) {
      EXPECT_EQ(yellow, 0);
      EXPECT_GT(red, 1000);
      EXPECT_EQ(w->Controls().Text(kAlarms), "Show Alarms");
      EXPECT_EQ(w->Controls().Check(kAlarms), 1);
    } else {
      EXPECT_GT(yellow, 1000);
      EXPECT_EQ(red, 0);
    }
  }
}

TEST_F(ChartWindowPictureTest, CheckBoxesCarrySigmaCaptions) {
  std::vector<PfpaValues> records(10, PfpaValues{200, 100, 4});
  const std::string path = folder_.Path() + "/sigma.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, records)));
  g_SystemType = 1;
  g_ChartFilePath = path;
  g_SigmaShown = 1;
  // Ten records of 200 make the 2000 counts. The excess of 1000 over the square root of the
  // expected 1000 is 31.6, and the caption shows it without the fraction.
  g_GammaBkgRate[1] = 100.0;  // 2000 counts against 1000: +31
  g_GammaBkgRate[2] = 100.0;  // as expected: +0
  CTimePlotWindow* w = Open();
  Keep(w->grab().toImage(), "sigma-captions.png");
  EXPECT_EQ(w->Controls().Text(kGamma1), "Gam#1 [+31]");
  EXPECT_EQ(w->Controls().Text(kGamma2), "Gam#2 [+0]");
  EXPECT_EQ(g_GammaSigmaActive, 1);
  EXPECT_TRUE(w->MenuAction(kClearSigmas)->isEnabled());
}

TEST_F(ChartWindowPictureTest, SettingTheBackgroundFromTheShownSamplesCaptionsTheBoxes) {
  std::vector<PfpaValues> records(10, PfpaValues{200, 100, 4});
  records[6].gamma1 = 900;  // one sample well above the others
  const std::string path = folder_.Path() + "/background.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, records)));
  g_SystemType = 1;
  g_ChartFilePath = path;
  // Sample 7 is records[6], the one raised to 900.
  g_CurrentRecord = 7;
  CTimePlotWindow* w = Open();
  ASSERT_TRUE(OnChartMenuCommand(kSetBackground));
  QApplication::processEvents();
  Keep(w->grab().toImage(), "sigma-after-background.png");
  EXPECT_EQ(g_SigmaShown, 1);
  // Only a caption with a plus sign is required, not a particular number.
  EXPECT_NE(w->Controls().Text(kGamma1).find(" [+"), std::string::npos) << w->Controls().Text(kGamma1);
  EXPECT_TRUE(w->MenuAction(kSaveBackground)->isEnabled());
}

TEST_F(ChartWindowPictureTest, ClosingForgetsTheWindowAndKeepsTheSelections) {
  const std::string path = folder_.Path() + "/close.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, std::vector<PfpaValues>(5, PfpaValues{1, 2, 3}))));
  g_SystemType = 1;
  g_ChartFilePath = path;
  CTimePlotWindow* w = Open();
  // Selections are indexed by detector number from 1, the saved copy from 0: switching off
  // detector 2 here shows up as g_ChartSavedSelection[1] == 0 after the close.
  g_ChartGammaSelected[2] = 0;
  g_BatchDialogActive = 1;
  // With the batch dialog active this close is refused, and the same window has to stay
  // registered. The second close, with the flag cleared, goes through.
  w->close();
  EXPECT_EQ(ChartsUpcallTable().chartWindow, w) << "the batch dialog keeps the chart open";
  g_BatchDialogActive = 0;
  w->close();
  EXPECT_EQ(ChartsUpcallTable().chartWindow, nullptr);
  EXPECT_EQ(g_ChartOpen, 0);
  EXPECT_EQ(g_ChartSavedSelection[0], 1);
  EXPECT_EQ(g_ChartSavedSelection[1], 0);
  // Qt holds back deferred deletions until control returns to the event loop, which a test never
  // enters, so they are delivered by hand. From here on w dangles.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window_ = nullptr;  // deleted by its close
}

TEST_F(ChartWindowPictureTest, WindowGrowsWithItsBoxAndNeverShrinksBelowItsFirstSize) {
  const std::string path = folder_.Path() + "/grow.pfpa";
  ASSERT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(165, std::vector<PfpaValues>(5, PfpaValues{7}))));
  g_SystemType = 1;
  g_ChartFilePath = path;
  CTimePlotWindow* w = Open();
  const QSize first = w->size();
  EXPECT_EQ(w->minimumSize(), first);
  // The width is stored as a number and ChartPicture() is asked again after the resize, so the
  // check does not rely on the picture object staying the same. The 100 extra window pixels must
  // all reach the picture.
  const int pictureWidth = ChartPicture()->Width();
  w->resize(first.width() + 100, first.height() + 40);
  QApplication::processEvents();
  EXPECT_EQ(ChartPicture()->Width(), pictureWidth + 100);
}

}  // namespace
