/*
 * Builds a fixed-size modal dialog from a control template and puts off its placement until it is
 * shown. The constructor creates the controls and sizes the window through the same unit mapping;
 * a later SetPlacement only stores its wishes, which the first show event carries out.
 */
#include "app/ui/PromptDialogBase.h"

#include <QKeyEvent>

#include "app/MainLayout.h"
#include "platform/HostServices.h"

PromptDialogBase::PromptDialogBase(QWidget* parent, const char* caption, std::span<const ControlSpec> specs,
                                   int width, int height, const QFont& font)
    : QDialog(parent), controls_(this, font) {
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  setFont(font);
  setWindowTitle(QString::fromUtf8(caption));
  controls_.Create(specs);
  ResizeUnits(width, height);
}

void PromptDialogBase::SetPlacement(std::optional<QPoint> centre, bool beep) {
  centre_ = centre;
  beep_ = beep;
}

void PromptDialogBase::ResizeUnits(int width, int height) {
  const QRect size = controls_.Map(0, 0, width, height);
  setFixedSize(size.width(), size.height());
}

void PromptDialogBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event at each show; the flag keeps a later one from moving the dialog back or
  // beeping again.
  if (placed_) return;
  placed_ = true;
  if (centre_) CentreWindowOn(this, centre_->x(), centre_->y());
  if (beep_) platform::Host().MessageBeep(platform::MB_OK);
}

void PromptDialogBase::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A key taken here does not reach QDialog, whose Enter handling clicks the default button.
  if (enter && OnEnterKey()) return;
  QDialog::keyPressEvent(event);
}

QPoint DialogCentrePoint() { return QPoint(g_DialogCentreX, g_DialogCentreY); }
