#include "nuclides/ui/MessagePaneWidget.h"

#include <algorithm>

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"

namespace {

QFont PaneFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.0);
  return font;
}

QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

MessagePaneWidget::MessagePaneWidget(QWidget* parent) : QWidget(parent) {
  setFont(PaneFont());
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setObjectName(QStringLiteral("1035"));
  bar_->setEnabled(false);
  connect(bar_, &QScrollBar::actionTriggered, this, &MessagePaneWidget::OnScrollAction);
}

nuclides::PaneGeometry MessagePaneWidget::Geometry() const {
  const int paneWidth = width() - bar_->sizeHint().width();
  return nuclides::PaneGeometryFor(0, 0, paneWidth, height(), g_LayoutScaleX, g_LayoutScaleY);
}

void MessagePaneWidget::AddMessageLine(const std::string& text, int kind) {
  const QFontMetrics metrics(font());
  const auto measure = [&metrics](const std::string& s) { return metrics.horizontalAdvance(platform::qt::ToQString(s)); };
  // Before the page is laid out the pane has no width of its own yet: lines are wrapped at the
  // narrowest width the page gives it.
  constexpr int kNarrowestPane = 191;
  if (!pane_.Add(text, kind, std::max(Geometry().width, kNarrowestPane), measure)) return;
  SyncScrollBar();
  update();
}

void MessagePaneWidget::SyncScrollBar() {
  const nuclides::MessagePane::ScrollBar& state = pane_.Bar();
  const QSignalBlocker block(bar_);
  bar_->setEnabled(state.enabled);
  // The Win32 range 0 .. 100 with a page of `thumb`, as a Qt bar counts it.
  bar_->setRange(0, state.enabled ? 100 - state.thumb : 0);
  bar_->setPageStep(state.thumb);
  bar_->setSliderPosition(state.enabled ? state.position : 0);
}

void MessagePaneWidget::OnScrollAction(int action) {
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = nuclides::kLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = nuclides::kLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = nuclides::kPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = nuclides::kPageDown; break;
    case QAbstractSlider::SliderMove: code = nuclides::kThumbTrack; break;
    default: break;
  }
  pane_.Scroll(code, bar_->sliderPosition());
  // The bar shows where the model settled, not where Qt's own step would have put it.
  bar_->setSliderPosition(pane_.Bar().position);
  update();
}

void MessagePaneWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barWidth = bar_->sizeHint().width();
  bar_->setGeometry(width() - barWidth, 0, barWidth, height());
}

void MessagePaneWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const nuclides::PaneGeometry g = Geometry();
  const QColor face = palette().color(QPalette::Button);
  painter.fillRect(g.x0 - 2, g.y0 - 2, g.width + 4, g.height + 4, face);
  const QFontMetrics metrics(font());
  for (int i = pane_.FirstShown(), j = 0; i < pane_.EndShown(); ++i, ++j) {
    const nuclides::MessageColours colours = nuclides::ColoursOfKind(pane_.KindOf(i));
    const QString text = platform::qt::ToQString(pane_.Line(i));
    const int top = g.LineTop(j, g_LayoutScaleY);
    // The coloured band covers the text only, as an opaque text background does.
    painter.fillRect(g.x0, top, metrics.horizontalAdvance(text), metrics.height(),
                     colours.onButtonFace ? face : Rgb(colours.background));
    painter.setPen(Rgb(colours.text));
    painter.drawText(g.x0, top + metrics.ascent(), text);
  }
}
