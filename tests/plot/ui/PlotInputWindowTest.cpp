// The plot worked as an analyst works it: mouse events on the main window's plot widget, the
// scroll bars, the keys, and the main window's timer and Esc erase behind them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/AppUpcalls.h"
#include "app/MainState.h"
#include "app/PromptDialogs.h"
#include "app/StartupConfig.h"
#include "shell/MainTimer.h"
#include "app/ui/CVantorelDlg.h"
#include "load/LoadSpectrumFile.h"
#include "platform/ManualTimers.h"
#include "plot/PlotKeys.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"
#include "plot/ui/PlotSurface.h"
#include "support/ScriptedHostGuard.h"
#include "support/LoadByPath.h"

namespace {

// Fixture that drives a real main window with synthetic Qt events. SetUp loads a spectrum and
// finds the plot widget, and Mouse, Drag and Wheel deliver events to it synchronously, so a test
// can check the plot globals right after a call without waiting for the event loop.
class PlotInputWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_.show();
    // Prompts raised while the file loads are answered with OK, so no dialog waits for a user.
    AppUpcallTable().runPromptDialog = [](PromptDialog) { return platform::IDOK; };
    LoadFileByPath(std::string(VANTOREL_FIXTURES) + "/spe/nai_detector.spe");
    QApplication::processEvents();
    // The widget is looked up by position, so the window must be shown and its pending events
    // handled first. The window owns it, and plot_ is just a borrowed pointer.
    plot_ = dlg_.ClientArea()->childAt(Middle());
  }

  static QPoint Middle() { return {(g_PlotBoxLeft + g_PlotBoxRight) / 2, (g_PlotBoxTop + g_PlotBoxBottom) / 2}; }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // held is the button state after the event, as Qt defines it: a press includes the pressed
    // button, a release no longer does.
    QMouseEvent e(type, at, plot_->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(plot_, &e);
  }
  // Press at `from`, moves in steps of 10 pixels to `to`, release there.
  void Drag(QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, from, button, button, keys);
    // The sign of the step gives the direction. The loop stops short of the end and a final move
    // lands on it exactly: from 100 to 135 the moves go to 110, 120, 130 and 135.
    const int step = to.x() > from.x() ? 10 : -10;
    for (int x = from.x() + step; step > 0 ? x < to.x() : x > to.x(); x += step)
      Mouse(QEvent::MouseMove, QPoint(x, to.y()), Qt::NoButton, button, keys);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, button, keys);
    Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, keys);
  }
  void Wheel(int delta) {
    // Qt counts 120 units as one notch of an ordinary wheel. The pixel delta stays empty, so the
    // angle is what the plot gets to work with.
    QWheelEvent e(Middle(), plot_->mapToGlobal(Middle()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot_, &e);
  }

  CVantorelDlg dlg_;
  QWidget* plot_ = nullptr;
};

TEST_F(PlotInputWindowTest, AnAnalystZoomsPansWheelsMarksAndErasesWithTheMouse) {
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_NE(plot_, nullptr);
  const int y = Middle().y();
  // Taken once, before any zooming. The drags below are in pixels of the plot box, while the
  // energies under them change from step to step.
  const int left = g_PlotBoxLeft, width = g_PlotBoxRight - g_PlotBoxLeft;

  // The read-out follows the pointer.
  Mouse(QEvent::MouseMove, QPoint(left + width / 4, y), Qt::NoButton, Qt::NoButton);
  const std::string firstChannel = dlg_.ControlText(1295);
  Mouse(QEvent::MouseMove, QPoint(left + width / 2, y), Qt::NoButton, Qt::NoButton);
  EXPECT_NE(dlg_.ControlText(1295), firstChannel);
  EXPECT_NE(dlg_.ControlText(1295), "NA");

  // Drag to zoom in.
  const double fullWidth = g_PlotXMax - g_PlotXMin;
  Drag(QPoint(left + width / 4, y), QPoint(left + width / 2, y), Qt::LeftButton);
  // A quarter of the box was dragged, so the new range has to be well under half of the old one.
  EXPECT_LT(g_PlotXMax - g_PlotXMin, fullWidth / 2);
  const double zoomedMin = g_PlotXMin;

  // Right-drag to pan towards higher energies.
  Drag(QPoint(left + width / 2, y), QPoint(left + width / 4, y), Qt::RightButton);
  EXPECT_GT(g_PlotXMin, zoomedMin);

  // The wheel zooms the counts axis in.
  const double top = g_PlotYMax;
  Wheel(120);
  EXPECT_LT(g_PlotYMax, top);

  // Ctrl-drag an ROI, then Shift-drag it away.
  Drag(QPoint(left + width / 3, y), QPoint(left + width / 3 + 60, y), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(g_RoiCount, 1);
  // Starts 20 pixels before the ROI and ends 20 past it, so the drag covers the ROI completely and
  // deletes it instead of trimming an end.
  Drag(QPoint(left + width / 3 - 20, y), QPoint(left + width / 3 + 80, y), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g_RoiCount, 0);

  // Nothing is left highlighted, captured or half done.
  EXPECT_EQ(g_PlotMouseCaptured, 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The idle value here is -1, because 0 is a valid marker index.
  EXPECT_EQ(g_HighlightedMarker, -1);
  EXPECT_EQ(g_MarkerHighlightShown, 0);
  EXPECT_EQ(g_DragStartX, 0);
  EXPECT_EQ(g_PanStartX, 0);
  EXPECT_EQ(g_MarkingRoi, 0);
  EXPECT_EQ(g_ErasingRoi, 0);
}

TEST_F(PlotInputWindowTest, TheXBarIsMirroredAndTheYZoomThumbGoesBackToRest) {
  auto* xBar = qobject_cast<QScrollBar*>(dlg_.Control(1035));
  auto* yBar = qobject_cast<QScrollBar*>(dlg_.Control(1036));
  ASSERT_NE(xBar, nullptr);
  ASSERT_NE(yBar, nullptr);
  g_PlotXMin = 500, g_PlotXMax = 700;
  SetPlotXRange(500, 700);
  // Brings the bar in line with the range just set, so that the thumb is moved from a matching
  // position.
  UpdateXScrollBar();
  xBar->triggerAction(QAbstractSlider::SliderToMaximum);  // not a scroll code: nothing moves
  EXPECT_DOUBLE_EQ(g_PlotXMin, 500);
  xBar->setSliderPosition(xBar->maximum());  // the thumb dragged to the right end
  // The right end of the bar is the low end of the energies: the range goes to 0 and keeps its
  // width of 200.
  EXPECT_DOUBLE_EQ(g_PlotXMin, 0);
  EXPECT_DOUBLE_EQ(g_PlotXMax, 200);

  g_PlotLogY = 0;
  SetPlotYRange(g_PlotYMin = 0, g_PlotYMax = 1200, 0);
  yBar->triggerAction(QAbstractSlider::SliderPageStepSub);  // zoom in one page
  EXPECT_NEAR(g_PlotYMax, 1000, 1e-9);
  // The thumb returns to 190 after the zoom, so its position doesn't record the zoom reached. The
  // range itself is in g_PlotYMax.
  EXPECT_EQ(yBar->value(), 190);
  yBar->triggerAction(QAbstractSlider::SliderToMinimum);  // the bar's menu: nothing happens
  EXPECT_NEAR(g_PlotYMax, 1000, 1e-9);
  EXPECT_EQ(yBar->value(), 190);
}

TEST_F(PlotInputWindowTest, DeleteOnAnRoiWithTwoLabelsAsksOnceAndNoKeepsTheLabels) {
  ScriptedHostGuard host;
  g_RoiCount = 0;
  g_RoiTable.lowerEnergy[0] = g_RoiTable.lowerChannel[0] = 100;
  g_RoiTable.upperEnergy[0] = g_RoiTable.upperChannel[0] = 200;
  g_RoiCount = 1;
  g_HighlightedRoi = 1;
  g_LastHighlightedRoiDrawn = 1;
  g_PrimaryLabelsShown = 1;
  g_PeakLabelCount = 2;
  g_PeakLabels[0].position = 120, g_PeakLabels[0].text = "a";
  g_PeakLabels[1].position = 180, g_PeakLabels[1].text = "b";
  host->QueueAnswer(platform::IDNO, "Erase peak labels too?");
  OnPlotKeyEdit('{');
  // The ROI goes although the answer was No: the question concerns just the labels. Both labels,
  // at 120 and 180, lie inside the ROI, yet a single box appears.
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_HighlightedRoi, 0);
  EXPECT_EQ(g_LastHighlightedRoiDrawn, 0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Erase ROI");
  // With MB_DEFBUTTON2 the default button is No, so pressing Enter keeps the labels.
  EXPECT_EQ(host->Boxes()[0].style, static_cast<unsigned>(platform::MB_YESNO | platform::MB_DEFBUTTON2));
  // The label table is global and outlives this test's window.
  g_PeakLabelCount = 0;
}

TEST_F(PlotInputWindowTest, LeftAutoscalesSixHundredMillisecondsLaterThroughTheMainTimer) {
  platform::ManualTimers timers;
  MainTimer timer(timers);
  platform::WindowTimers* previous = MainWindowTimers();
  // The window's timers now go to the hand-driven clock, so the delay passes through Advance
  // without real waiting.
  AppUpcallTable().mainWindowTimers = &timers;
  g_FirstTickDone = 1;
  g_PlotXMin = 0, g_PlotXMax = 1000;
  SetPlotXRange(0, 1000);
  g_PlotYMin = 0, g_PlotYMax = 10;  // the data lies far above: the autoscale widens
  SetPlotYRange(0, 10, g_PlotLogY);
  OnPlotKeyEdit('<');
  EXPECT_GT(g_PlotXMin, 0);
  // One millisecond short of the delay the old maximum must still stand. The next Advance(1)
  // completes the 600.
  timers.Advance(599);
  EXPECT_DOUBLE_EQ(g_PlotYMax, 10);
  timers.Advance(1);
  EXPECT_GT(g_PlotYMax, 10);
  EXPECT_EQ(g_AutoscalePending, 0);
  // timers is local, so the table must not keep pointing at it. The checks above are EXPECTs,
  // which carry on after a failure, so this line is still reached. An ASSERT would return before
  // it.
  AppUpcallTable().mainWindowTimers = previous;
}

}  // namespace
