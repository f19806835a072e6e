#include "platform/qt/QtProgressWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"

namespace platform::qt {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = std::max(1.0, letters / 52.0);
  // The character height as Windows reports it: ascent and descent each rounded up to whole
  // pixels.  Qt's integer height rounds the sum instead and comes out a pixel short for the
  // Liberation faces, which then cut the descenders of one-line labels.
  const QFontMetricsF exact(font);
  baseY_ = std::max(1, static_cast<int>(std::ceil(exact.ascent()) + std::ceil(exact.descent())));
}

DialogUnits::DialogUnits(const QFont& across, const QFont& down) : DialogUnits(across) {
  baseY_ = DialogUnits(down).baseY_;
}

// MulDiv rounding: to the nearest pixel, halves away from zero.
int DialogUnits::X(int du) const { return static_cast<int>(std::lround(du * baseX_ / 4.0)); }
int DialogUnits::Y(int du) const { return static_cast<int>(std::lround(du * baseY_ / 8.0)); }

// Position and size are converted one by one, as a dialog template's controls are created.
QRect DialogUnits::Map(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

QtProgressWindow::QtProgressWindow(QWidget* parent) {
  auto* dialog = new QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog_ = dialog;
  dialog->setWindowTitle(QStringLiteral("Loading..."));
  dialog->setModal(false);
  QFont font = ToQFont(Font{"MS Sans Serif", 8, false, false, 0});
  dialog->setFont(font);
  DialogUnits du(font);
  dialog->resize(du.X(153), du.Y(37));

  bar_ = new QProgressBar(dialog);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setGeometry(du.Map(7, 18, 139, 12));
  text_ = new QLabel(QStringLiteral("Record 123 of 2300"), dialog);
  text_->setGeometry(du.Map(7, 4, 64, 8));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel_->setGeometry(du.Map(99, 2, 47, 13));
  QObject::connect(cancel_, &QPushButton::clicked, dialog, [this] {
    cancelled_ = true;
    if (!cancelText_.isEmpty()) text_->setText(cancelText_);
  });
}

QtProgressWindow::~QtProgressWindow() { delete dialog_.data(); }

Rect QtProgressWindow::WindowRect() const { return dialog_ ? FromQRect(dialog_->frameGeometry()) : Rect{}; }

Rect QtProgressWindow::ClientRect() const {
  return dialog_ ? Rect{0, 0, dialog_->width(), dialog_->height()} : Rect{};
}

Rect QtProgressWindow::BarRect() const { return dialog_ ? FromQRect(bar_->geometry()) : Rect{}; }

void QtProgressWindow::HideTextAndButton() {
  if (!dialog_) return;
  text_->hide();
  cancel_->hide();
}

void QtProgressWindow::SetWindowRect(const Rect& r) {
  if (!dialog_) return;
  // move() places the frame; resize() sizes the client area inside it.
  QRect frame = dialog_->frameGeometry();
  QRect client = dialog_->geometry();
  dialog_->move(r.left, r.top);
  dialog_->resize(std::max(0, r.Width() - (frame.width() - client.width())),
                  std::max(0, r.Height() - (frame.height() - client.height())));
}

void QtProgressWindow::SetBarRect(const Rect& r) {
  if (dialog_) bar_->setGeometry(ToQRect(r));
}

void QtProgressWindow::Show() {
  if (!dialog_) return;
  dialog_->show();
  dialog_->repaint();
}

void QtProgressWindow::SetBar(int pos) {
  if (!dialog_) return;
  // QProgressBar ignores a value outside its range; the Windows bar clamps it.
  bar_->setValue(std::clamp(pos, bar_->minimum(), bar_->maximum()));
  bar_->repaint();
}

void QtProgressWindow::SetTopmost(bool on) {
  if (!dialog_ || dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  // Changing a window's flags hides it; it comes back where it was, at its size.
  const QRect where = dialog_->geometry();
  const bool visible = dialog_->isVisible();
  dialog_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  dialog_->setGeometry(where);
  if (visible) dialog_->show();
}

void QtProgressWindow::Repaint() {
  if (dialog_) dialog_->repaint();
}

void QtProgressWindow::SetTitle(const std::string& title) {
  if (dialog_) dialog_->setWindowTitle(ToQString(title));
}

void QtProgressWindow::SetLine(const std::string& line) {
  if (!dialog_ || cancelled_) return;
  // The line may be wider than the template's label: give it the width left of the button.
  text_->setGeometry(text_->x(), text_->y(), std::max(text_->width(), cancel_->x() - text_->x()), text_->height());
  text_->setText(ToQString(line));
  text_->repaint();
}

void QtProgressWindow::SetCancelText(const std::string& text) { cancelText_ = ToQString(text); }

void QtProgressWindow::Hide() {
  if (dialog_) dialog_->hide();
}

}  // namespace platform::qt
