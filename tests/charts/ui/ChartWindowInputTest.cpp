/*
 * Sends synthetic mouse, wheel, key and scroll bar input to a real chart window and checks the
 * view, the chosen sample and the main window's record. OpenPortal writes a small portal file,
 * fills the stores and opens the window on it; pixel positions are then worked out from the axis
 * range currently shown, so they must be taken again after a zoom. Requests to show a record go
 * through the upcall table to MainWindowStep, which logs them and calls back into the chart as the
 * main window would. The stores, the chart engine and the log are global and are reset around each
 * test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "ChartPictures.h"
#include "ChartWindowEvents.h"
#include "app/ui/CKeyboard.h"
#include "charts/ChartDetectorViews.h"
#include "charts/ChartEngine.h"
#include "charts/ChartFixtures.h"
#include "charts/ChartInteraction.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ui/CTimePlotWindow.h"
#include "detectors/ui/CLMXDisplayDlg.h"
#include "detectors/ui/ChartDetectorWindows.h"
#include "load/LoadUpcalls.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "platform/qt/ScreenPlacement.h"
#include "plot/PlotScrollBars.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace chart_ids;
using platform::testing::ScratchFolder;

void Keep(const QImage& image, const char* name) { KeepChartPicture(image, name); }

// The record the main window shows becomes the open chart's sample, as after the main window's
// record step (shell/RecordStepCommand.h).
void ShowMainWindowSample(int sample) {
  // Without an open chart window there is nothing to follow, and the call does nothing.
  if (OpenChartWindow* chart = ChartsUpcallTable().chartWindow) chart->UpdateSampleReadouts(sample);
}

// What the main window did when the chart asked it to show a record: as the program's record
// step does, it shows the record and has the chart follow (which must never step it again).
std::vector<int> s_records;
// Counts how deep MainWindowStep is nested, so that a chart which answers its own update with
// another step is caught.
int s_depth = 0;
// The step adds one to the current record, so the chart has to leave g_CurrentRecord one below the
// record it wants. A pick of sample 7 is logged as 7 only if the store held 6 when this was
// called.
void MainWindowStep() {
  // Raised before the chart is told to follow and lowered afterwards: a step made from inside
  // UpdateSampleReadouts would arrive here with a depth of 2.
  ++s_depth;
  EXPECT_EQ(s_depth, 1) << "the chart's following never steps the main window again";
  g_CurrentRecord += 1;
  s_records.push_back(g_CurrentRecord);
  ShowMainWindowSample(g_CurrentRecord);
  --s_depth;
}

// Owns the chart window and the temporary folder holding its file. OpenPortal must run before any
// helper that sends input, because they all use window_.
class ChartWindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetChartEngine();
    s_records.clear();
    ChartsUpcallTable().showMainWindowRecord = &MainWindowStep;
  }
  // The window goes first, while the engine and stores it works on still hold its state. A test
  // that deletes the window itself must set window_ to null, or it would be deleted twice here.
  void TearDown() override {
    delete window_;
    ResetChartEngine();
    ResetAllStores();
  }
  // A portal file of 20 samples; sample s has gamma total 10 s (and neutron 0.5 for sample 4).
  CTimePlotWindow* OpenPortal(int samples = 20) {
    // Record r gets 10 * r as its first value, so each sample's gamma read-out identifies it:
    // sample 7 reads 70 and sample 20 reads 200, the highest in the file. Record 4 alone has a
    // different third value.
    std::vector<PfpaValues> records;
    for (int r = 1; r <= samples; ++r) records.push_back({static_cast<uint32_t>(10 * r), 0, r == 4 ? 1u : 2u});
    const std::string path = folder_.Path() + "/portal.pfpa";
    EXPECT_TRUE(platform::WriteWholeFile(path, BuildPfpaFile(166, records)));
    // File type, record count, path and current record are all in the stores before the window is
    // constructed, and pending events are then run so that tests start from a settled window.
    g_SystemType = 1;
    g_RecordCount = samples;
    g_ChartFilePath = path;
    g_CurrentRecord = 1;
    g_ChartOpen = 1;
    window_ = new CTimePlotWindow(nullptr);
    QApplication::processEvents();
    return window_;
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
    SendChartMouse(window_->SurfaceWidget(), type, button, held, x, y);
  }
  // In the move event no button has changed, so the button is NoButton while the left one is
  // listed as held; the release lists none as held. With equal or nearly equal ends this serves as
  // a click.
  void LeftDrag(int from, int to, int y) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from, y);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to, y);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to, y);
  }
  static int PixelOfX(double x) { return ChartPixelOfX(x); }
  // The key with Shift or Ctrl held down around it, as a keyboard sends them.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Shift takes precedence if both modifiers are given, and 0 stands for no modifier key. The
    // modifier goes down before the key and comes up after it, which is why the second loop runs
    // in the opposite order.
    const int held = mods & Qt::ShiftModifier ? Qt::Key_Shift : mods & Qt::ControlModifier ? Qt::Key_Control : 0;
    for (int k : {held, key}) {
      if (k == 0) continue;
      QKeyEvent press(QEvent::KeyPress, k, mods);
      QApplication::sendEvent(window_->KeyBox(), &press);
    }
    for (int k : {key, held}) {
      if (k == 0) continue;
      QKeyEvent release(QEvent::KeyRelease, k, mods);
      QApplication::sendEvent(window_->KeyBox(), &release);
    }
  }
  std::string Text(int id) const { return window_->Controls().Text(id); }
  QScrollBar* Bar(int id) const { return window_->Controls().Get<QScrollBar>(id); }
  // A press on the bar's thumb where it stands and its release, as the mouse gives them.
  void PressThumb(QScrollBar* bar) { bar->setSliderDown(true); }
  // Lifting the slider in code does not produce a mouse event, so the release is sent separately.
  // Pending events are then run, so that anything the release has queued is done before the test
  // looks.
  void ReleaseThumb(QScrollBar* bar) {
    bar->setSliderDown(false);
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
    QApplication::processEvents();
  }
  // The event is placed at the centre of the chart box. In Qt's units 120 is one notch of a common
  // mouse wheel, positive when turned away from the user.
  void Wheel(int delta) {
    const platform::Rect b = ChartBoxNow();
    const QPointF at((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    QWheelEvent e(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->SurfaceWidget(), &e);
  }

  ScriptedHostGuard host_;
  ScratchFolder folder_;
  CTimePlotWindow* window_ = nullptr;
};

// Placed below a main window near the screen's foot (y = 815), the chart still opens whole on
// the screen, its read-outs and SUM button included.
TEST_F(ChartWindowInputTest, OpensInsideTheScreenWhenPlacedBelowIt) {
  // The requested top of 815 is below the whole 800-high screen but still inside the 1000-high
  // one, so both a window fully off the screen and one only partly off it are covered.
  for (const platform::Rect area : {platform::Rect{0, 0, 1280, 800}, platform::Rect{0, 0, 1600, 1000}}) {
    SCOPED_TRACE(area.right);
    platform::qt::SetAvailableScreenAreaForTests(area);
    g_ChartWindowPos = {area.right - 700, 815};
    OpenPortal();
    const QRect frame = window_->frameGeometry();
    EXPECT_GE(frame.left(), area.left);
    EXPECT_GE(frame.top(), area.top);
    // QRect's right and bottom are the last pixels inside the frame, while the area's are one past
    // the end, hence the + 1.
    EXPECT_LE(frame.right() + 1, area.right);
    EXPECT_LE(frame.bottom() + 1, area.bottom);
    // Only as far as needed: the bottom edge on the screen's, the x of the placement kept.
    EXPECT_EQ(frame.bottom() + 1, area.bottom);
    // The requested x is kept if the frame is at most 700 wide; a wider one is moved left until
    // its right edge meets the screen's.
    EXPECT_EQ(frame.left(), std::min(area.right - 700, area.right - frame.width()));
    // OpenPortal overwrites window_, so this window has to go before the next size is tried.
    delete window_;
    window_ = nullptr;
  }
  // The override is global and would otherwise apply to the windows of later tests.
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

TEST_F(ChartWindowInputTest, ClickPicksTheSampleAndTheMainWindowFollows) {
  CTimePlotWindow* w = OpenPortal();
  const int y = (ChartBoxNow().top + ChartBoxNow().bottom) / 2;
  // Sample s covers the X range s - 1 to s, so 6.5 is the middle of sample 7.
  LeftDrag(PixelOfX(6.5), PixelOfX(6.5) + 3, y);  // 3 pixels: still a click
  EXPECT_EQ(w->Members().currentSample, 7);
  EXPECT_EQ(s_records, (std::vector<int>{7}));
  EXPECT_EQ(g_ChartMarkerOn, 1);
  EXPECT_EQ(Text(kGammaReadout), "70.0 cps");
  EXPECT_EQ(Text(kCurrentSample), "7");
  Keep(w->SurfaceImage(), "after-pick.png");
  // The main window's own ">" moves the chart's marker on.
  g_CurrentRecord = 8;
  ShowMainWindowSample(8);
  EXPECT_EQ(w->Members().currentSample, 8);
  // The marker stands in the middle of its sample: 8 - 0.5.
  EXPECT_DOUBLE_EQ(g_ChartMarkerX, 7.5);
}

TEST_F(ChartWindowInputTest, NextButtonStepsAndReadsTheLastRecordAgain) {
  CTimePlotWindow* w = OpenPortal();
  // Start one before the end: the first click goes from 19 to 20, the second has nowhere to go but
  // still asks the main window for record 20.
  g_CurrentRecord = 19;
  ShowMainWindowSample(19);
  auto* next = w->Controls().Get<QPushButton>(kNext);
  ASSERT_NE(next, nullptr);
  next->click();
  next->click();
  EXPECT_EQ(w->Members().currentSample, 20);
  EXPECT_EQ(s_records, (std::vector<int>{20, 20}));
  EXPECT_EQ(g_UndoDepth, 1) << "only the step to 20 is undoable";
  EXPECT_EQ(Text(kGammaReadout), "200 cps");
}

TEST_F(ChartWindowInputTest, EnterJumpsToTheTypedSampleAndKeepsTheWindowOpen) {
  CTimePlotWindow* w = OpenPortal();
  w->Controls().Find(kCurrentSample)->setFocus();
  w->SetText(kCurrentSample, "12");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  EXPECT_EQ(w->Members().currentSample, 12);
  EXPECT_EQ(s_records, (std::vector<int>{12}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ChartsUpcallTable().chartWindow, w);
}

TEST_F(ChartWindowInputTest, CountRateSeriesLeaveTheMainWindowsRecord) {
  CTimePlotWindow* w = OpenPortal();
  // Marks the series as count-rate data, whose samples are not the main window's records. The
  // chart still steps and keeps an undo level, but no record is asked for.
  g_TimeBinChartFlag = 1;
  w->Controls().Get<QPushButton>(kNext)->click();
  EXPECT_EQ(w->Members().currentSample, 2);
  EXPECT_TRUE(s_records.empty());
  EXPECT_EQ(g_UndoDepth, 1);
}

TEST_F(ChartWindowInputTest, LeftDragPreviewsAndZooms) {
  CTimePlotWindow* w = OpenPortal();
  const platform::Rect b = ChartBoxNow();
  const int y = (b.top + b.bottom) / 2;
  const int from = PixelOfX(5), to = PixelOfX(10);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from, y);
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to, y);
  EXPECT_EQ(g_ChartNoticeText, " Zoom In ");
  const QImage& image = w->SurfaceImage();
  Keep(image, "left-drag.png");
  // The guide lines are looked for two pixels below the chart box, where they have to reach while
  // the button is still held.
  for (int x : {from, to}) EXPECT_EQ(image.pixel(x, b.bottom + 2) & 0xFFFFFF, 0u) << "guide line at " << x;
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to, y);
  EXPECT_NEAR(g_ChartXMin, 5, 0.1);
  EXPECT_NEAR(g_ChartXMax, 10, 0.1);
  // The drag ends on whole pixels, so the new minimum may fall slightly to either side of 5, and
  // the first sample shown may be 5 or 6.
  EXPECT_GE(g_ChartFirstShown, 5);
  EXPECT_LE(g_ChartFirstShown, 6);
  // 30 pixels to the left: the whole axis again.
  LeftDrag(PixelOfX(8), PixelOfX(8) - 30, y);
  // Dragging left past the click distance undoes the zoom completely; it does not go back to an
  // earlier range.
  EXPECT_DOUBLE_EQ(g_ChartXMin, 0);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 20);
}

TEST_F(ChartWindowInputTest, RightDragPansAndLeavingWithTheButtonKeepsIt) {
  OpenPortal();
  g_ChartXMin = 5;
  g_ChartXMax = 10;
  SetChartXRange(5, 10);
  const platform::Rect b = ChartBoxNow();
  const int y = (b.top + b.bottom) / 2;
  // Where it began: only Y changes.
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 300, y);
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 300, y);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 5);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 10);
  // Dragged left one X unit's worth, then out of the box with the button held.
  const int unit = (b.right - b.left) / 5;
  // The window 5 to 10 spans five units, so a fifth of the box width is one unit. Pulling the
  // picture left by that much shows 6 to 11.
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 300, y);
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 300 - unit, y);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 5) << "the window moves only when the pan ends";
  // Leaving the box with the button still held ends the pan and keeps it, without waiting for a
  // release.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 300 - unit, b.bottom + 40);
  EXPECT_NEAR(g_ChartXMin, 6, 0.05);
  // Without the button the old window comes back.
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 300, y);
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 300 - unit, y);
  // Here the move outside reports no button held, so the pan is dropped: the minimum stays at 6
  // instead of going on to 7.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 300 - unit, b.bottom + 40);
  EXPECT_NEAR(g_ChartXMin, 6, 0.05);
}

TEST_F(ChartWindowInputTest, ClickModeOnATwoSampleWindowDoesNotZoom) {
  OpenPortal();
  g_ClickZoomMode = 1;
  g_ChartXMin = 5;
  g_ChartXMax = 7;
  SetChartXRange(5, 7);
  const platform::Rect b = ChartBoxNow();
  // In click mode the press alone would zoom; a window only two samples wide has to stay as it is.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  EXPECT_DOUBLE_EQ(g_ChartXMin, 5);
  EXPECT_DOUBLE_EQ(g_ChartXMax, 7);
}

TEST_F(ChartWindowInputTest, KeysZoomStepAndBeep) {
  CTimePlotWindow* w = OpenPortal();
  // The whole axis shown: Right steps to the next sample.
  Key(Qt::Key_Right);
  EXPECT_EQ(w->Members().currentSample, 2);
  const double ymax = g_ChartYMax;
  Key(Qt::Key_Up);
  // Up divides the maximum by 1.2. Ctrl+Up does the same again, giving 1.2 * 1.2 = 1.44, and
  // Shift+Down multiplies by 1.2, which leads back to the first value.
  EXPECT_NEAR(g_ChartYMax, ymax / 1.2, 1e-9);
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(g_ChartYMax, ymax / 1.44, 1e-9);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_NEAR(g_ChartYMax, ymax / 1.2, 1e-9);
  // Neither of these keys steps the sample here, and neither counts as an unknown key, so there is
  // no beep; the digit further down does beep.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(w->Members().currentSample, 2);
  EXPECT_TRUE(host_->Beeps().empty());
  Key(Qt::Key_7);
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(ChartWindowInputTest, HotKeysFollowActivationAndUndoOnlyWarns) {
  CTimePlotWindow* w = OpenPortal();
  w->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(g_ChartHotKeysRegistered, 1);
  // The window has already taken the hot keys while opening, so the counts are compared with their
  // values from here on.
  const int takes = w->HotKeyTakes(), giveBacks = w->HotKeyGiveBacks();
  // Another window becomes active and the chart again.
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(g_ChartHotKeysRegistered, 0);
  w->activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(g_ChartHotKeysRegistered, 1);
  EXPECT_EQ(w->HotKeyGiveBacks(), giveBacks + 1);
  EXPECT_EQ(w->HotKeyTakes(), takes + 1);

  // Noted before the undo key so that the test can show that the view and the undo depth are
  // untouched and only the message box appears.
  const double xmin = g_ChartXMin, ymax = g_ChartYMax;
  const int depth = g_UndoDepth;
  w->OnHotKey(CTimePlotWindow::kHotKeyUndo);
  // ASSERT stops the test if no box was shown, before the first one is indexed below.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Sorry! \nUndo does not work on this window.");
  EXPECT_EQ(host_->Boxes()[0].caption, " Undo Warning");
  EXPECT_EQ(g_ChartXMin, xmin);
  EXPECT_EQ(g_ChartYMax, ymax);
  EXPECT_EQ(g_UndoDepth, depth);
}

TEST_F(ChartWindowInputTest, CopyPutsOneFramedPictureOnTheClipboard) {
  CTimePlotWindow* w = OpenPortal();
  w->OnHotKey(CTimePlotWindow::kHotKeyCopy);
  ASSERT_EQ(host_->ClipboardPictures().size(), 1u);
  EXPECT_EQ(host_->SoundsPlayed(), 1);
  const QImage& copy = w->LastCopy();
  // Both sides have to exceed 10 pixels so that the three-pixel frame and the centre checked at
  // the end cannot overlap.
  ASSERT_GT(copy.width(), 10);
  ASSERT_GT(copy.height(), 10);
  EXPECT_EQ(host_->ClipboardPictures()[0].width, copy.width());
  // Each pass checks one ring of the frame, k pixels in from all four edges, at every seventh
  // pixel.
  for (int k = 0; k < 3; ++k) {
    for (int x = 0; x < copy.width(); x += 7) {
      EXPECT_EQ(copy.pixel(x, k) & 0xFFFFFF, 0u);
      EXPECT_EQ(copy.pixel(x, copy.height() - 1 - k) & 0xFFFFFF, 0u);
    }
    for (int y = 0; y < copy.height(); y += 7) {
      EXPECT_EQ(copy.pixel(k, y) & 0xFFFFFF, 0u);
      EXPECT_EQ(copy.pixel(copy.width() - 1 - k, y) & 0xFFFFFF, 0u);
    }
  }
  EXPECT_NE(copy.pixel(copy.width() / 2, copy.height() / 2) & 0xFFFFFF, 0u) << "only the border is black";
}

TEST_F(ChartWindowInputTest, ScrollBarLinesAndPagesZoomAndTheThumbRestsInTheMiddle) {
  CTimePlotWindow* w = OpenPortal();
  // A line down, then a page up: "G" zooms the gamma axis, "N" (a file with neutron counts) the
  // neutron scale.
  const struct {
    // The two bars work in opposite senses: a line down raises the gamma maximum by 1.2 but lowers
    // the neutron scale to 0.8. The page up then halves the first, 1.2 * 0.5 = 0.6, and doubles
    // the second, 0.8 * 2 = 1.6. Both factors are relative to the value before the line.
    int bar;
    double* value;
    double afterLine, afterPage;
  } cases[] = {{kGammaScroll, &g_ChartYMax, 1.2, 0.6}, {kNeutronScroll, &g_ChartNeutronScale, 0.8, 1.6}};
  for (const auto& c : cases) {
    QScrollBar* bar = Bar(c.bar);
    ASSERT_NE(bar, nullptr);
    const double before = *c.value;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(*c.value, before * c.afterLine, 1e-9) << c.bar;
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_NEAR(*c.value, before * c.afterPage, 1e-9) << c.bar;
    // The bar only reports movement, so its thumb returns to the middle and leaves room both ways
    // for the next action.
    EXPECT_EQ(bar->value(), kChartScrollMiddle);
  }
  EXPECT_EQ(w->KeyBox(), QApplication::focusWidget()) << "the keys go back to the chart";
}

TEST_F(ChartWindowInputTest, ThumbDragZoomsLiveAndTheReleaseKeepsIt) {
  OpenPortal();
  QScrollBar* g = Bar(kGammaScroll);
  const double ymax = g_ChartYMax;
  PressThumb(g);
  g->setSliderPosition(95);  // halfway up: 1.5 to the 8th
  // 1.5 to the 8th is about 25.6, so the maximum shown is roughly a twenty-fifth of the stored
  // one.
  const double shown = ymax / std::pow(1.5, 8.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax, ymax) << "only the window shown moves while the thumb is held";
  EXPECT_EQ(g_ChartYDrag.active, 1);
  EXPECT_NEAR(g_ChartYDrag.maxShown, shown, 1e-9);
  // Letting go turns the previewed maximum into the stored one and ends the drag.
  ReleaseThumb(g);
  EXPECT_NEAR(g_ChartYMax, shown, 1e-9);
  EXPECT_EQ(g_ChartYDrag.active, 0);
  EXPECT_EQ(g->value(), kChartScrollMiddle);
}

TEST_F(ChartWindowInputTest, TwoQuickPressesOnTheMiddleAutoscaleButNotWithAMoveBetween) {
  OpenPortal();
  QScrollBar* g = Bar(kGammaScroll);
  // Far above the data, whose highest total is 200, so that an autoscale cannot be mistaken for an
  // unchanged axis.
  g_ChartYMax = 50000;
  // Middle, another position, middle again: no repeat.
  PressThumb(g);
  // Moving away and back leaves the thumb where it was pressed, but the positions between break
  // the pair of presses, and the preview must return to 50,000.
  g->setSliderPosition(150);
  g->setSliderPosition(kChartScrollMiddle);
  EXPECT_DOUBLE_EQ(g_ChartYDrag.maxShown, 50000);
  ReleaseThumb(g);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 50000);
  // Pressed at the middle straight after: the axis fits the samples shown (200 at most).
  PressThumb(g);
  // This release closely follows the previous one with no movement between, which is what makes it
  // a repeat. The fitted maximum has to hold sample 20's total of 200 and stay below 400.
  ReleaseThumb(g);
  EXPECT_GE(g_ChartYMax, 200);
  EXPECT_LT(g_ChartYMax, 400);
}

TEST_F(ChartWindowInputTest, WheelMovesTheGammaMaximumByAFifth) {
  CTimePlotWindow* w = OpenPortal();
  g_ChartYMin = 0;
  g_ChartYMax = 500;
  Wheel(120);
  // Each notch changes the current maximum by a fifth of itself, 500 * 0.8 = 400 and then 400 *
  // 1.2 = 480, so a notch each way does not lead back to 500.
  EXPECT_DOUBLE_EQ(g_ChartYMax, 400);
  Wheel(-120);
  EXPECT_DOUBLE_EQ(g_ChartYMax, 480);
  EXPECT_EQ(w->KeyBox(), QApplication::focusWidget());
}

TEST_F(ChartWindowInputTest, DoubleClickInClickModeZoomsAgainAroundThePoint) {
  OpenPortal();
  g_ClickZoomMode = 1;
  const platform::Rect b = ChartBoxNow();
  const int x = PixelOfX(10), y = (b.top + b.bottom) / 2;
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
  // The first click zooms around the point 2 to its left: 0..20 becomes 2..17.
  EXPECT_NEAR(g_ChartXMin, 2, 0.01);
  EXPECT_NEAR(g_ChartXMax, 17, 0.01);
  // Read between the two zooms, because the same pixel now stands for another X: the middle of 2
  // to 17, about 9.5. The double click uses that point without the shift of 2, giving about 3.9 to
  // 15.1.
  const double c = ChartXAtPixel(x, b);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, x, y);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
  EXPECT_NEAR(g_ChartXMin, 2 + (c - 2) / 4, 1e-9);
  EXPECT_NEAR(g_ChartXMax, 17 - (17 - c) / 4, 1e-9);
  // In drag mode a double click picks nothing more than its first click did.
  g_ClickZoomMode = 0;
  // A drag of no length is a click and picks sample 7.
  LeftDrag(PixelOfX(6.5), PixelOfX(6.5), y);
  const int depth = g_UndoDepth;
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, PixelOfX(6.5), y);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, PixelOfX(6.5), y);
  EXPECT_EQ(g_UndoDepth, depth);
  // The list holds that one pick only, so neither the double click nor the earlier zoom clicks
  // asked for a record.
  EXPECT_EQ(s_records, (std::vector<int>{7}));
}

TEST_F(ChartWindowInputTest, NeutronBoxGreysTheChannelWindowOfAnLmxFile) {
  FillChartDetectorWindowSlots();  // as the main window does
  CTimePlotWindow* w = OpenPortal();
  g_LoadedByListModeLmx = 1;
  // Detector 2 is selected as well, so that its fields are enabled and can show that only detector
  // 1's are greyed.
  g_ChartNeutronSelected[2] = 1;
  OnDetectorGraphics();
  CLMXDisplayDlg* channels = CLMXDisplayDlg::Current();
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(channels->parentWidget(), w) << "the channel window belongs to the chart window";
  // The first index of EditId is the detector counted from 0: row 0 belongs to the kNeutron1 box
  // and row 1 to detector 2.
  ASSERT_TRUE(channels->Control(CLMXDisplayDlg::EditId(0, 3))->isEnabled());
  auto* box = w->Controls().Get<QAbstractButton>(kNeutron1);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isChecked());
  box->click();
  EXPECT_EQ(g_ChartNeutronSelected[1], 0);
  EXPECT_FALSE(channels->Control(CLMXDisplayDlg::EditId(0, 3))->isEnabled());
  EXPECT_TRUE(channels->Control(CLMXDisplayDlg::EditId(1, 3))->isEnabled());
  EXPECT_EQ(w->KeyBox(), QApplication::focusWidget());
  // Qt deletes child windows with their parent, so the channel window has to go too, and Current
  // must no longer return it. Clearing window_ keeps TearDown from deleting the chart window
  // again.
  delete window_;
  window_ = nullptr;
  EXPECT_EQ(CLMXDisplayDlg::Current(), nullptr) << "the channel window goes with the chart window";
}

}  // namespace
