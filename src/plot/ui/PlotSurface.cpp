/*
 * Links the plot to Qt in both directions. Drawing goes through a canvas built on an image that
 * starts in the margin colour. Mouse events of the plot widget are copied into plain plot events
 * and passed to the plot's handlers, and bar actions reach the scroll handlers as Win32 codes. The
 * plot calls back through the slots of the shared PlotInput() table, which are emptied when the
 * widget is destroyed. The vertical bars spring back to rest with their signals blocked, so the
 * return is not taken for another scroll.
 */
#include "plot/ui/PlotSurface.h"

#include <QAbstractSlider>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/EmbeddedFiles.h"
#include "platform/qt/QtConvert.h"
#include "plot/PlotMouse.h"
#include "plot/PlotScrollBars.h"
#include "plot/PlotStore.h"

namespace {

QImage MarginImage(int width, int height) {
  // A negative size counts as 0, which gives a null image that the fill leaves alone.
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  image.fill(platform::qt::ToQColor(kButtonFaceColour));
  return image;
}

}  // namespace

// canvas_ is built from image_, so image_ must stay declared before it: members are initialised in
// declaration order.
PlotSurface::PlotSurface(int width, int height) : image_(MarginImage(width, height)), canvas_(image_) {}

// Assigns into the same image_ member and does not rebuild canvas_; no old pixels are carried
// over.
void PlotSurface::Resize(int width, int height) { image_ = MarginImage(width, height); }

std::unique_ptr<platform::Canvas> PlotSurface::CreatePicture(int width, int height) {
  return std::make_unique<platform::qt::QtCanvas>(width, height);
}

// ---- Mouse input --------------------------------------------------------------------------------

namespace {

PlotMouseEvent ToPlotEvent(const QMouseEvent* e) {
  PlotMouseEvent p;
  const QPoint at = e->position().toPoint();
  p.x = at.x();
  p.y = at.y();
  // buttons() is the state after the event: a left release arrives with left false, and a move
  // shows which buttons are still held.
  p.left = (e->buttons() & Qt::LeftButton) != 0;
  p.right = (e->buttons() & Qt::RightButton) != 0;
  p.middle = (e->buttons() & Qt::MiddleButton) != 0;
  p.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  p.ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  return p;
}

struct CursorPicture {
  int id;
  int hotX, hotY;
  Qt::CursorShape fallback;
};

constexpr CursorPicture kCursorPictures[] = {
    {kCursorMagnifierDark, 11, 11, Qt::CrossCursor}, {kCursorMagnifierLight, 11, 11, Qt::CrossCursor},
    {kCursorHandDark, 0, 0, Qt::OpenHandCursor},     {kCursorHandLight, 0, 0, Qt::OpenHandCursor},
    {kCursorEdge, 16, 9, Qt::SizeHorCursor},
};

}  // namespace

// An id outside the table gives the arrow. A listed id whose picture is absent or does not load as
// a PNG gives its fallback shape.
QCursor PlotCursorShape(int id) {
  for (const CursorPicture& c : kCursorPictures) {
    if (c.id != id) continue;
    if (const platform::EmbeddedFile* file = platform::FindEmbeddedFile(id)) {
      QPixmap pixmap;
      if (pixmap.loadFromData(file->bytes.data(), static_cast<uint>(file->bytes.size()), "PNG"))
        return QCursor(pixmap, c.hotX, c.hotY);
    }
    return QCursor(c.fallback);
  }
  return QCursor(Qt::ArrowCursor);
}

PlotInputRouter::PlotInputRouter(QWidget* plot) : QObject(plot), plot_(plot) {
  // Without tracking Qt sends moves only while a button is held, and OnMouseMove would miss plain
  // hovering.
  plot->setMouseTracking(true);
  plot->installEventFilter(this);
}

// Returns false on every path, so the widget still receives each event after the plot's handler
// has run.
bool PlotInputRouter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plot_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) OnLButtonDown(ToPlotEvent(e));
      if (e->button() == Qt::RightButton) OnRButtonDown(ToPlotEvent(e));
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) OnLButtonUp(ToPlotEvent(e));
      if (e->button() == Qt::RightButton) OnRButtonUp(ToPlotEvent(e));
      break;
    }
    // Qt sends the second press of a double click as this event instead of a press, so the
    // handlers see down, up, double click, up.
    case QEvent::MouseButtonDblClick: {
      const auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) OnLButtonDblClk(ToPlotEvent(e));
      if (e->button() == Qt::RightButton) OnRButtonDblClk(ToPlotEvent(e));
      break;
    }
    case QEvent::MouseMove:
      OnMouseMove(ToPlotEvent(static_cast<QMouseEvent*>(event)));
      break;
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      // A purely horizontal wheel turn has a vertical delta of 0 and is dropped.
      if (delta != 0) OnMouseWheel(delta);
      break;
    }
    default:
      break;
  }
  return false;
}

void InstallPlotUpcalls(QWidget* plot) {
  PlotUpcalls& s = PlotInput();
  s.leftButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
  // The slot can outlive the widget; the QPointer turns null when the widget goes, and the cursor
  // call is then skipped.
  QPointer<QWidget> target(plot);
  s.setCursor = [target](int id) {
    if (target) target->setCursor(PlotCursorShape(id));
  };
  // Qt keeps sending a pressed button's events to the widget it was pressed on.
  s.setCapture = [](bool) {};
  // The window's slots go with the widget.
  QObject::connect(plot, &QObject::destroyed, [] {
    PlotUpcalls& table = PlotInput();
    table.leftButtonDown = nullptr;
    table.setCursor = nullptr;
    table.setCapture = nullptr;
  });
}

// ---- Scroll bars ----------------------------------------------------------------------------------

namespace {

// The Win32 code of a bar action: "add" moves the thumb right (down), "sub" left (up).
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return kScrollLineDown;
    case QAbstractSlider::SliderSingleStepSub: return kScrollLineUp;
    case QAbstractSlider::SliderPageStepAdd: return kScrollPageDown;
    case QAbstractSlider::SliderPageStepSub: return kScrollPageUp;
    case QAbstractSlider::SliderMove: return kScrollThumbTrack;
    case QAbstractSlider::SliderToMinimum: return kScrollTop;
    case QAbstractSlider::SliderToMaximum: return kScrollBottom;
    default: return -1;
  }
}

// Sends the end of the scroll when the mouse button is let go over a bar.
class ScrollEndFilter : public QObject {
 public:
  ScrollEndFilter(QScrollBar* bar, std::function<void()> end) : QObject(bar), end_(std::move(end)) {
    bar->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // After the bar has handled the release itself.
      QTimer::singleShot(0, this, [this] { end_(); });
    }
    return false;
  }

 private:
  std::function<void()> end_;
};

// Both the thumb position and the value are set, because Qt takes over the slider position as the
// value once an action's signal returns. Unblocked, the move could come back as a SliderMove
// action and scroll the plot.
void RestVerticalBar(QScrollBar* bar) {
  const QSignalBlocker block(bar);
  bar->setSliderPosition(kVerticalBarRest);
  bar->setValue(kVerticalBarRest);
}

void ConnectVerticalBar(QScrollBar* bar, int id) {
  ConnectRestingBar(bar, [id](int code, int position) { OnVScroll(id, code, position); });
}

}  // namespace

void ConnectRestingBar(QScrollBar* bar, std::function<void(int code, int position)> handler) {
  if (bar == nullptr) return;
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, handler](int action) {
    const int code = ScrollCodeOf(action);
    if (code >= 0) handler(code, code == kScrollThumbTrack ? bar->sliderPosition() : 0);
    // A drag keeps its thumb position until the button is released. Other actions rest the bar at
    // once: an arrow click sends kScrollLineDown with 0, and the next click starts from the middle
    // again.
    if (code != kScrollThumbTrack) RestVerticalBar(bar);
  });
  // Pressing the thumb without moving it triggers no action, so the press itself is reported as
  // tracking at the current position.
  QObject::connect(bar, &QAbstractSlider::sliderPressed, bar, [bar, handler] {
    handler(kScrollThumbTrack, bar->sliderPosition());
  });
  new ScrollEndFilter(bar, [bar, handler] {
    handler(kScrollEnd, 0);
    RestVerticalBar(bar);
  });
}

void ConnectPlotScrollBars(QScrollBar* xBar, QScrollBar* yZoomBar, QScrollBar* secondBar) {
  if (xBar != nullptr) {
    QObject::connect(xBar, &QAbstractSlider::actionTriggered, xBar, [xBar](int action) {
      const int code = ScrollCodeOf(action);
      if (code >= 0) OnHScroll(code, code == kScrollThumbTrack ? xBar->sliderPosition() : 0);
      // The handler set the bar where the window now stands (an action it ignores leaves the bar
      // as it was); the action must not move it again.
      const QSignalBlocker block(xBar);
      // With value 40 and a step of 5, Qt has already put the slider position at 45. If the
      // handler ignores the action the position returns to 40; if it set the bar to 43, both stay
      // at 43.
      xBar->setSliderPosition(xBar->value());
    });
    new ScrollEndFilter(xBar, [] { OnHScroll(kScrollEnd, 0); });
  }
  // A null vertical bar is skipped inside ConnectRestingBar.
  ConnectVerticalBar(yZoomBar, kYZoomBarId);
  ConnectVerticalBar(secondBar, kSecondOffsetBarIdV);
}
