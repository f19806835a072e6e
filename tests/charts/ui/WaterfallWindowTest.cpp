#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ChartPictures.h"
#include "app/ui/CKeyboard.h"
#include "charts/ChartCommands.h"
#include "charts/ChartEngine.h"
#include "charts/ChartFixtures.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallRecords.h"
#include "charts/WaterfallScreen.h"
#include "charts/ui/CTimePlotWindow.h"
#include "plot/ui/PlotSurface.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/NoWaitGuard.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace chart_ids;
using platform::testing::ScratchFolder;

constexpr int kRecords = 200;
constexpr int kChannels = 256;
// Records read since the test began.
int s_reads = 0;

// The image's word 0x00RRGGBB as the surface shows it.
QRgb ShownAs(uint32_t word) { return qRgb((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF); }

int CountPixels(const QImage& image, const QRect& area, uint32_t word) {
  return CountPixelsOf(image, area, ShownAs(word));
}

void Keep(const QImage& image, const char* name) { KeepChartPicture(image, name); }

// A chart of a 200-sample portal file whose records are spectra with a 5-channel peak of 50,000
// counts drifting from channel 20 to channel 219 over a floor of 5 counts a channel.
class WaterfallWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetChartEngine();
    waterfall::RecordSourceRow row;
    row.number = 1;
    row.holds = [] { return true; };
    s_reads = 0;
    row.read = [](int record) {
      ++s_reads;
      g_ReadChannelCount = kChannels;
      const int peak = 20 + record - 1;
      for (int c = 0; c < kChannels; ++c) g_ReadCounts[c + 1] = std::abs(c - peak) <= 2 ? 50000.0 : 5.0;
      g_ReadLiveTime = g_ReadRealTime = 1.0;
      return 1;
    };
    saved_ = waterfall::ReplaceRecordSourceRows({row});
  }
  void TearDown() override {
    delete window_;
    waterfall::ReplaceRecordSourceRows(std::move(saved_));
    waterfall::BuiltModel() = waterfall::Model{};
    ResetChartEngine();
    ResetAllStores();
  }
  CTimePlotWindow* Open() {
    std::vector<PfpaValues> records;
    for (int r = 0; r < kRecords; ++r) records.push_back({static_cast<uint32_t>(100 + r % 9), 50, 0});
    const std::string path = folder_.Path() + "/portal.pfpa";
    EXPECT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, records)));
    g_SystemType = 1;
    g_ChartFilePath = path;
    g_PrimaryChannelCount = kChannels;
    g_StoredCalibrationChoice = 0;
    // One keV a channel.
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
    g_ChartOpen = 1;
    window_ = new CTimePlotWindow(nullptr);
    QApplication::processEvents();
    return window_;
  }
  // The image shown, then the second gamma detector unticked: "Update Required" comes up.
  CTimePlotWindow* OpenOutOfDate() {
    CTimePlotWindow* w = Open();
    OnToggleWaterfall();
    QApplication::processEvents();
    EXPECT_EQ(g_WaterfallShown, 1);
    Click(w, kGamma2);
    EXPECT_TRUE(w->Controls().Find(kUpdateRequired)->isVisibleTo(w));
    return w;
  }
  static QRect Box() {
    const platform::Rect r = ChartBoxNow();
    return QRect(r.left + 2, r.top + 1, r.right - r.left - 3, r.bottom - r.top - 2);
  }
  // The key with Ctrl held down around it, as a keyboard sends them.
  void CtrlKey(int key) {
    for (int k : {int(Qt::Key_Control), key}) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
      QApplication::sendEvent(window_->KeyBox(), &press);
    }
    for (int k : {key, int(Qt::Key_Control)}) {
      QKeyEvent release(QEvent::KeyRelease, k, Qt::ControlModifier);
      QApplication::sendEvent(window_->KeyBox(), &release);
    }
  }
  static std::string Title(const CTimePlotWindow* w) { return w->windowTitle().toStdString(); }
  static void Click(CTimePlotWindow* w, int id) {
    auto* button = qobject_cast<QAbstractButton*>(w->Controls().Find(id));
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
  }

  ScratchFolder folder_;
  CTimePlotWindow* window_ = nullptr;
  std::vector<waterfall::RecordSourceRow> saved_;
};

TEST_F(WaterfallWindowTest, TheImageReplacesTheCurvesAndTheToggleBringsThemBack) {
  CTimePlotWindow* w = Open();
  const bool discrimination = w->MenuAction(kEnergyDiscrimination)->isEnabled();
  OnToggleWaterfall();
  QApplication::processEvents();
  const QImage& image = w->SurfaceImage();
  Keep(image, "waterfall-drifting-peak.png");
  ASSERT_EQ(g_WaterfallShown, 1);
  EXPECT_EQ(Title(w).rfind(" Vantorel Waterfall Plot:", 0), 0u) << Title(w);
  // The peak in the top level, the floor in a low one, nothing in the box but level colours.
  const int peak = CountPixels(image, Box(), waterfall::LevelColour(10));
  EXPECT_GT(peak, 100) << "the drifting peak";
  int levels = 0;
  for (int level = 1; level <= 10; ++level) levels += CountPixels(image, Box(), waterfall::LevelColour(level));
  EXPECT_EQ(levels, Box().width() * Box().height());
  EXPECT_GT(levels - peak, 10 * peak) << "the floor";
  EXPECT_TRUE(w->MenuAction(kWaterfallToggle)->isChecked());
  EXPECT_FALSE(w->MenuAction(kEnergyDiscrimination)->isEnabled());
  EXPECT_TRUE(w->Controls().Find(kWaterfallScroll)->isVisibleTo(w));
  EXPECT_FALSE(w->Controls().Find(kGammaScroll)->isVisibleTo(w));
  EXPECT_EQ(w->Controls().Text(kXCaption), "Channel Number");

  OnToggleWaterfall();
  QApplication::processEvents();
  Keep(w->SurfaceImage(), "waterfall-left.png");
  EXPECT_EQ(g_WaterfallShown, 0);
  EXPECT_FALSE(w->MenuAction(kWaterfallToggle)->isChecked());
  EXPECT_EQ(w->MenuAction(kEnergyDiscrimination)->isEnabled(), discrimination) << "as the image found it";
  EXPECT_TRUE(w->Controls().Find(kGammaScroll)->isVisibleTo(w));
  EXPECT_FALSE(w->Controls().Find(kWaterfallScroll)->isVisibleTo(w));
  EXPECT_EQ(CountPixels(w->SurfaceImage(), Box(), waterfall::LevelColour(10)), 0);
}

// Pixels of `area` of the chart's surface that are not the window's face colour.
int DrawnPixels(const QImage& image, const QRect& area) {
  const QRect inside = area.intersected(image.rect());
  return inside.width() * inside.height() - CountPixelsOf(image, inside, ShownAs(0x00F0F0F0));
}

// Where the X axis caption stands over the surface.
QRect CaptionArea(CTimePlotWindow* w) {
  const QWidget* caption = w->Controls().Find(kXCaption);
  const QPoint surface = w->SurfaceWidget()->mapTo(w, QPoint(0, 0));
  return QRect(caption->mapTo(w, QPoint(0, 0)) - surface, caption->size());
}

TEST_F(WaterfallWindowTest, EachViewStartsFromACleanSurfaceWithItsAxisCaptionClearOfTheTickLabels) {
  CTimePlotWindow* w = Open();
  ASSERT_EQ(w->SurfaceImage().pixel(0, 0) & 0xFFFFFF, ShownAs(0x00F0F0F0) & 0xFFFFFF);
  const QRect curvesBox = Box();
  EXPECT_GT(CountPixels(w->SurfaceImage(), curvesBox, kChartGammaColour), 50) << "the curves are drawn";
  EXPECT_EQ(DrawnPixels(w->SurfaceImage(), CaptionArea(w)), 0) << "\"Sample Number\" over a tick label";

  OnToggleWaterfall();
  QApplication::processEvents();
  const QImage image = w->SurfaceImage();
  Keep(image, "waterfall-switched-from-curves.png");
  ASSERT_EQ(g_WaterfallShown, 1);
  // Nothing of the curves is left: no gamma trace, and nothing drawn right of the image's box
  // beyond its last tick label.
  const platform::Rect b = ChartBoxNow();
  EXPECT_EQ(CountPixels(image, image.rect(), kChartGammaColour), 0);
  const QRect rightOfImage(b.right + 20, 0, image.width() - b.right - 20, image.height());
  EXPECT_EQ(DrawnPixels(image, rightOfImage), 0);
  EXPECT_EQ(DrawnPixels(image, CaptionArea(w)), 0) << w->Controls().Text(kXCaption);

  OnToggleWaterfall();
  QApplication::processEvents();
  Keep(w->SurfaceImage(), "curves-switched-from-waterfall.png");
  EXPECT_EQ(CountPixels(w->SurfaceImage(), w->SurfaceImage().rect(), waterfall::LevelColour(10)), 0);
  EXPECT_EQ(DrawnPixels(w->SurfaceImage(), CaptionArea(w)), 0);
}

// The axes name what the image shows: channels (or keV) across, record numbers counting down
// from the box's top; the pointer on a tick reads that tick's channel and record.
TEST_F(WaterfallWindowTest, TheAxesCarryTheImagesChannelsAndRecordsAndThePointerReadsThemAtATick) {
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  Keep(w->SurfaceImage(), "waterfall-axes.png");
  const ChartAxisTicks& x = ChartXAxisTicks();
  ASSERT_FALSE(x.major.empty());
  EXPECT_LE(g_WaterfallEnergyMin, x.major.front());
  EXPECT_GE(g_WaterfallEnergyMax, x.major.back());
  EXPECT_GT(x.major.back(), 200.0) << "the 256 channels, not the 200 samples";
  const ChartAxisTicks& y = ChartYAxisTicks();
  ASSERT_GE(y.major.size(), 2u);
  ASSERT_EQ(y.pixels.size(), y.major.size());
  EXPECT_EQ(y.labels.front(), "1");
  EXPECT_LT(y.pixels.front(), y.pixels.back()) << "record 1 at the top, later records below";
  const platform::Rect b = ChartBoxNow();
  EXPECT_LT(y.pixels.front(), b.top + 5);
  g_WaterfallEnergyOn = 1;
  for (size_t k = 1; k < x.major.size(); ++k) {
    const double tick = x.major[k];
    w->OnMouseMove(Qt::NoButton, x.pixels[k], y.pixels[1]);
    EXPECT_NEAR(std::atof(w->Controls().Text(kChannel).c_str()), tick, 1.0) << "at the X tick " << x.labels[k];
    EXPECT_NEAR(std::atof(w->Controls().Text(kSpectrumNumber).c_str()), y.major[1], 1.0)
        << "at the Y tick " << y.labels[1];
  }
}

TEST_F(WaterfallWindowTest, RowsCombinedAndTheColourRangeRedrawTheImage) {
  ScriptedHostGuard host;
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);

  Click(w, kRowsLess);
  EXPECT_EQ(host->Beeps().size(), 1u) << "one row is the least";
  for (int k = 0; k < 3; ++k) Click(w, kRowsMore);
  EXPECT_EQ(g_WaterfallRowsCombined, 4);
  EXPECT_EQ(w->Controls().Text(kRowsCombined), "4");
  EXPECT_EQ(waterfall::BuiltModel().rowCount, 50);
  EXPECT_NE(Title(w).find("Displayed Samples/Records:  1 - "), std::string::npos) << Title(w);
  EXPECT_EQ(w->Controls().Text(kGammasLabel), "Cnts: 1x4 chans");
  EXPECT_GT(CountPixels(w->SurfaceImage(), Box(), waterfall::LevelColour(10)), 50);
  Keep(w->SurfaceImage(), "waterfall-rows-combined-4.png");

  // "Higher": the top doubles, so the peak (log10 of 50,001 against a top of 0.98 of that)
  // falls from level 10 to level 6.
  auto* slider = qobject_cast<QSlider*>(w->Controls().Find(kColourSlider));
  ASSERT_NE(slider, nullptr);
  slider->setValue(-100);
  // While the thumb moves the shown rows are recoloured and drawn at once.
  EXPECT_EQ(CountPixels(w->SurfaceImage(), Box(), waterfall::LevelColour(10)), 0);
  emit slider->sliderReleased();
  QApplication::processEvents();
  Keep(w->SurfaceImage(), "waterfall-rows-combined-4-higher.png");
  EXPECT_EQ(g_ColorRangeLastPos, -100);
  EXPECT_EQ(CountPixels(w->SurfaceImage(), Box(), waterfall::LevelColour(10)), 0);
  EXPECT_GT(CountPixels(w->SurfaceImage(), Box(), waterfall::LevelColour(6)), 50);

  for (int k = 0; k < 6; ++k) Click(w, kRowsMore);
  EXPECT_EQ(g_WaterfallRowsCombined, 10);
  Click(w, kRowsMore);
  EXPECT_EQ(g_WaterfallRowsCombined, 10);
  EXPECT_EQ(host->Beeps().size(), 2u) << "ten rows is the most";
}

TEST_F(WaterfallWindowTest, TheRowBarAndTheWheelMoveTheShownRowsAndThePointerReadsTheCell) {
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  const waterfall::View first = waterfall::ViewNow();
  ASSERT_LT(first.rowsShown, kRecords) << "the box is shorter than the rows";
  EXPECT_EQ(first.firstRow, 1);

  auto* bar = qobject_cast<QScrollBar*>(w->Controls().Find(kWaterfallScroll));
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const int shownRows = waterfall::ViewNow().rowsShown;
  EXPECT_EQ(waterfall::ViewNow().firstRow, std::min(1 + waterfall::LineStep(shownRows), kRecords - shownRows + 1));
  bar->setSliderPosition(bar->maximum());
  bar->triggerAction(QAbstractSlider::SliderMove);
  // The thumb's arithmetic reaches the last rows to within one.
  EXPECT_GE(waterfall::ViewNow().firstRow + waterfall::ViewNow().rowsShown - 1, kRecords - 1);

  w->OnWheel(120);  // away from the user: earlier rows
  EXPECT_LT(waterfall::ViewNow().firstRow + waterfall::ViewNow().rowsShown - 1, kRecords);

  // A page moves in steps that each show, 15 ms apart; Ctrl+Up moves the rows on in steps 20 ms
  // apart.
  bar->setSliderPosition(bar->minimum());
  bar->triggerAction(QAbstractSlider::SliderMove);
  {
    NoWaitGuard waits;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int moved = waterfall::ViewNow().firstRow - 1;
    EXPECT_GT(moved, 0);
    ASSERT_FALSE(waits.Waits().empty());
    EXPECT_EQ(waits.Waits(), std::vector<int>(waits.Waits().size(), 15));
    EXPECT_EQ(bar->value(), waterfall::ScrollPosition(waterfall::ViewNow().firstRow, kRecords));
  }
  bar->setSliderPosition(bar->minimum());
  bar->triggerAction(QAbstractSlider::SliderMove);
  {
    NoWaitGuard waits;
    const waterfall::KeyMoves expected = waterfall::KeyMovesFor('\\', waterfall::ViewNow(), waterfall::BuiltModel().width, kRecords);
    ASSERT_FALSE(expected.views.empty());
    CtrlKey(Qt::Key_Up);
    EXPECT_EQ(waterfall::ViewNow().firstRow, expected.views.back().firstRow);
    EXPECT_EQ(waits.Waits(), std::vector<int>(expected.views.size() - 1, 20));
  }

  // The pointer over the peak of the top shown row, then on the box's left edge.
  bar->setSliderPosition(bar->minimum());
  bar->triggerAction(QAbstractSlider::SliderMove);
  ASSERT_EQ(waterfall::ViewNow().firstRow, 1);
  const platform::Rect b = ChartBoxNow();
  const int x = b.left + static_cast<int>((20.5 / kChannels) * (b.right - b.left));
  g_WaterfallEnergyOn = 1;
  w->OnMouseMove(Qt::NoButton, x, b.top + 2);
  EXPECT_EQ(w->Controls().Text(kSpectrumNumber), "1");
  EXPECT_EQ(w->Controls().Text(kChannel), "20");
  EXPECT_EQ(w->Controls().Text(kGammaReadout), "50000");
  // The label " Chan 20 " in white on black beside the pointer.
  EXPECT_EQ(g_CursorLabelX, x + 10);
  const QRect label(x + 13, b.top + 2 + 22, 40, 10);
  Keep(w->SurfaceImage(), "waterfall-cursor-label.png");
  EXPECT_GT(CountPixelsOf(w->SurfaceImage(), label, qRgb(255, 255, 255)), 10);
  EXPECT_GT(CountPixelsOf(w->SurfaceImage(), label, qRgb(0, 0, 0)), 100);
  w->OnMouseMove(Qt::NoButton, b.left, b.top + 2);
  EXPECT_EQ(w->Controls().Text(kSpectrumNumber), "NA");
  EXPECT_EQ(w->Controls().Text(kGammaReadout), "NA");
  EXPECT_EQ(g_CursorLabelX, 0);
  EXPECT_EQ(CountPixelsOf(w->SurfaceImage(), label, qRgb(255, 255, 255)), 0) << "the label is gone";
}

TEST_F(WaterfallWindowTest, ALeftDragZoomsIntoItsRectangleAnUpLeftDragZoomsOutAndAClickPicksTheSample) {
  NoWaitGuard waits;
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  const platform::Rect b = ChartBoxNow();
  const int width = b.right - b.left, height = b.bottom - b.top;
  const waterfall::View all = waterfall::ViewNow();
  auto drag = [w](int x0, int y0, int x1, int y1) {
    w->OnMousePress(Qt::LeftButton, x0, y0);
    w->OnMouseRelease(Qt::LeftButton, x1, y1);
    QApplication::processEvents();
  };

  // Five pixels wide: nothing happens.
  drag(b.left + 50, b.top + 10, b.left + 55, b.top + 60);
  EXPECT_EQ(waterfall::ViewNow().columnsShown, all.columnsShown);
  EXPECT_EQ(waterfall::ViewNow().rowsShown, all.rowsShown);
  EXPECT_TRUE(waits.Waits().empty());

  // The second quarter of the box both ways.
  drag(b.left + width / 4, b.top + height / 4, b.left + width / 2, b.top + height / 2);
  const waterfall::View in = waterfall::ViewNow();
  EXPECT_NEAR(in.firstColumn, all.columnsShown / 4, 2);
  EXPECT_NEAR(in.columnsShown, all.columnsShown / 4, 2);
  EXPECT_NEAR(in.firstRow, 1 + all.rowsShown / 4, 2);
  EXPECT_NEAR(in.rowsShown, all.rowsShown / 4, 2);
  EXPECT_FALSE(waits.Waits().empty());
  EXPECT_LE(waits.Waits().size(), 9u);
  EXPECT_EQ(waits.Waits(), std::vector<int>(waits.Waits().size(), 30));
  Keep(w->SurfaceImage(), "waterfall-zoomed-in.png");

  // Released more than 6 pixels left of and above the start: every column again.
  drag(b.left + width / 2, b.top + height / 2, b.left + width / 4, b.top + height / 4);
  EXPECT_EQ(waterfall::ViewNow().firstColumn, 0);
  EXPECT_EQ(waterfall::ViewNow().columnsShown, waterfall::BuiltModel().columnCount);

  // A click on the image picks the record under it.
  const int row = waterfall::ViewNow().firstRow;
  drag(b.left + width / 2, b.top + 2, b.left + width / 2, b.top + 2);
  EXPECT_EQ(w->Members().currentSample, row);
}

TEST_F(WaterfallWindowTest, DraggingARectangleShowsItAndTheZoomItWouldGiveInTheTitle) {
  NoWaitGuard waits;
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  const platform::Rect b = ChartBoxNow();
  const QRect titleStrip(b.left + 1, b.top - 14, 80, 13);
  const QImage before = w->SurfaceImage().copy(titleStrip);
  auto white = [w](const QRect& area) { return CountPixelsOf(w->SurfaceImage(), area, qRgb(255, 255, 255)); };
  const int sx = b.left + 100, sy = b.top + 60;
  w->OnMousePress(Qt::LeftButton, sx, sy);

  // Down and right by 40: the dotted rectangle and "Zoom In ".
  w->OnMouseMove(Qt::LeftButton, sx + 40, sy + 40);
  Keep(w->SurfaceImage(), "waterfall-drag-zoom-in.png");
  EXPECT_GT(white(QRect(sx, sy + 40, 41, 1)), 10) << "the rectangle's bottom edge";
  EXPECT_GT(white(QRect(sx + 40, sy, 1, 41)), 10) << "its right edge";
  const QImage zoomIn = w->SurfaceImage().copy(titleStrip);
  EXPECT_NE(zoomIn, before);
  // Moved on: the last rectangle is gone, the new one drawn.
  w->OnMouseMove(Qt::LeftButton, sx + 60, sy + 40);
  EXPECT_LT(white(QRect(sx + 40, sy + 5, 1, 30)), 3);
  EXPECT_GT(white(QRect(sx + 60, sy, 1, 41)), 10);

  // Up and left: "Zoom Out", another text in the same place.
  w->OnMouseMove(Qt::LeftButton, sx - 30, sy - 30);
  const QImage zoomOut = w->SurfaceImage().copy(titleStrip);
  EXPECT_NE(zoomOut, zoomIn);
  EXPECT_NE(zoomOut, before);

  // Back to a few pixels: no zoom, the title goes.
  w->OnMouseMove(Qt::LeftButton, sx + 5, sy + 5);
  EXPECT_EQ(w->SurfaceImage().copy(titleStrip), before);
  // Let go there: nothing zooms and the rectangle goes too.
  const waterfall::View all = waterfall::ViewNow();
  w->OnMouseRelease(Qt::LeftButton, sx + 5, sy + 5);
  EXPECT_EQ(waterfall::ViewNow().columnsShown, all.columnsShown);
  EXPECT_LT(white(QRect(sx, sy, 6, 6)), 3);
  EXPECT_EQ(w->SurfaceImage().copy(titleStrip), before);
}

TEST_F(WaterfallWindowTest, ARightDragCarriesTheImageAndItsReleaseReadsTheCell) {
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  const platform::Rect b = ChartBoxNow();
  // 100 of the 256 columns from column 140 and 40 rows from row 60.
  waterfall::SetViewNow({140, 100, 60, 40});
  waterfall::RefreshColumns(*w);
  const double pixelsPerColumn = double(b.right - b.left) / 100, pixelsPerRow = double(b.bottom - b.top + 4) / 40;
  const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  w->OnMousePress(Qt::RightButton, x, y);
  EXPECT_EQ(w->SurfaceWidget()->cursor().shape(), PlotCursorShape(kCursorHandLight).shape());

  // Less than a cell: nothing moves.
  w->OnMouseMove(Qt::RightButton, x, y);
  EXPECT_EQ(waterfall::ViewNow().firstColumn, 140);
  // Ten columns right and five rows down: earlier columns and records come in.
  w->OnMouseMove(Qt::RightButton, x + int(10.5 * pixelsPerColumn), y + int(5.5 * pixelsPerRow));
  EXPECT_NEAR(waterfall::ViewNow().firstColumn, 130, 1);
  EXPECT_NEAR(waterfall::ViewNow().firstRow, 55, 1);
  EXPECT_EQ(waterfall::ViewNow().columnsShown, 100);
  EXPECT_EQ(waterfall::ViewNow().rowsShown, 40);
  EXPECT_NE(Title(w).find("Displayed Samples/Records:  " + std::to_string(waterfall::ViewNow().firstRow) + " - "),
            std::string::npos)
      << Title(w);
  // Sixty columns to the left: the image stops at its last columns.
  w->OnMouseMove(Qt::RightButton, b.left + 1, y + int(5.5 * pixelsPerRow));
  EXPECT_EQ(waterfall::ViewNow().firstColumn, 256 - 100);

  // The release reads the cell under the pointer and ends the drag.
  const int rx = b.left + 1, ry = y + int(5.5 * pixelsPerRow);
  w->OnMouseRelease(Qt::RightButton, rx, ry);
  EXPECT_NE(w->Controls().Text(kSpectrumNumber), "NA");
  EXPECT_EQ(w->Controls().Text(kChannel), "156");
  const waterfall::View after = waterfall::ViewNow();
  w->OnMouseMove(Qt::NoButton, x, y);
  EXPECT_EQ(waterfall::ViewNow().firstColumn, after.firstColumn);
  EXPECT_EQ(waterfall::ViewNow().firstRow, after.firstRow);
  EXPECT_NE(w->SurfaceWidget()->cursor().shape(), PlotCursorShape(kCursorHandLight).shape());

  // A drag whose button went up outside the window ends at the next move.
  w->OnMousePress(Qt::RightButton, x, y);
  w->OnMouseMove(Qt::NoButton, x + int(10.5 * pixelsPerColumn), y);
  EXPECT_EQ(waterfall::ViewNow().firstColumn, after.firstColumn);
}

TEST_F(WaterfallWindowTest, NoCursorLabelOverTheUpdateRequiredButton) {
  CTimePlotWindow* w = OpenOutOfDate();
  ASSERT_FALSE(HasFailure());
  g_WaterfallEnergyOn = 1;
  const QRect button = w->Controls().Find(kUpdateRequired)->geometry();
  const platform::Rect b = ChartBoxNow();
  w->OnMouseMove(Qt::NoButton, b.left + 200, b.top + 5);
  EXPECT_NE(g_CursorLabelX, 0) << "a label elsewhere";
  w->OnMouseMove(Qt::NoButton, button.left() + 3, button.top() + 3);
  EXPECT_EQ(g_CursorLabelX, 0);
}

TEST_F(WaterfallWindowTest, WhileUpdateRequiredShowsTheTitleStandsBesideIt) {
  NoWaitGuard waits;
  CTimePlotWindow* w = OpenOutOfDate();
  ASSERT_FALSE(HasFailure());
  const QRect button = w->Controls().Find(kUpdateRequired)->geometry();
  const platform::Rect b = ChartBoxNow();
  const int end = button.right() + 1;
  // Above the box: the title's usual place up to the button's end, and the strip beside it.
  const QRect usual(b.left + 1, 0, end - b.left - 1, b.top);
  const QRect beside(end, 0, 60, b.top);
  const QImage before = w->SurfaceImage();
  auto black = [](const QImage& image, const QRect& area) { return CountPixelsOf(image, area, qRgb(0, 0, 0)); };
  ASSERT_EQ(black(before, beside), 0);

  const int sx = b.left + 100, sy = b.top + 60;
  w->OnMousePress(Qt::LeftButton, sx, sy);
  w->OnMouseMove(Qt::LeftButton, sx + 40, sy + 40);
  const QImage zoomIn = w->SurfaceImage();
  Keep(zoomIn, "waterfall-title-beside-update.png");
  EXPECT_EQ(zoomIn.copy(usual), before.copy(usual)) << "nothing written at the usual place";
  EXPECT_GT(black(zoomIn, beside), 30) << "the title's black ground beside the button";
  EXPECT_EQ(black(zoomIn, QRect(end - 1, 0, 1, b.top)), 0) << "from just right of the button";

  // Back to a few pixels: the title goes.
  w->OnMouseMove(Qt::LeftButton, sx + 5, sy + 5);
  EXPECT_EQ(w->SurfaceImage().copy(beside), before.copy(beside));
  w->OnMouseRelease(Qt::LeftButton, sx + 5, sy + 5);

  // With the selection as built again the button goes and the title is back in its usual place.
  Click(w, kGamma2);
  ASSERT_FALSE(w->Controls().Find(kUpdateRequired)->isVisibleTo(w));
  w->OnMousePress(Qt::LeftButton, sx, sy);
  w->OnMouseMove(Qt::LeftButton, sx + 40, sy + 40);
  EXPECT_GT(black(w->SurfaceImage(), usual), 30);
  w->OnMouseRelease(Qt::LeftButton, sx + 5, sy + 5);
}

TEST_F(WaterfallWindowTest, AChangedGammaSelectionAsksForAnUpdateUntilItMatchesAgainOrIsApplied) {
  CTimePlotWindow* w = Open();
  OnToggleWaterfall();
  QApplication::processEvents();
  ASSERT_EQ(g_WaterfallShown, 1);
  ASSERT_EQ(g_ChartGammaSelected[2], 1);
  const int built = s_reads;
  auto shown = [w] { return w->Controls().Find(kUpdateRequired)->isVisibleTo(w); };
  EXPECT_FALSE(shown());

  Click(w, kGamma2);
  EXPECT_EQ(g_ChartUpdateRequired, 1);
  EXPECT_TRUE(shown());
  Click(w, kGamma2);  // back as the image was built
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_FALSE(shown());
  EXPECT_EQ(s_reads, built) << "no rebuild";

  Click(w, kGamma2);
  const waterfall::View before = waterfall::ViewNow();
  Click(w, kUpdateRequired);
  EXPECT_EQ(s_reads, 2 * built) << "every record read again";
  EXPECT_EQ(g_ChartUpdateRequired, 0);
  EXPECT_FALSE(shown());
  EXPECT_EQ(g_WaterfallShown, 1);
  EXPECT_EQ(g_WaterfallGammaSelection[2], 0);
  EXPECT_EQ(waterfall::ViewNow().firstRow, before.firstRow);
  EXPECT_EQ(waterfall::ViewNow().rowsShown, before.rowsShown);
}

}  // namespace
