// What the small prompt dialogs share: their controls built from a template, a place on the
// screen chosen when they appear, and a beep for those that ask for attention.
#pragma once

#include <QDialog>
#include <QPoint>
#include <optional>
#include <span>

#include "app/ui/DialogBuilder.h"

class PromptDialogBase : public QDialog {
  Q_OBJECT
 public:
  const DialogControls& Controls() const { return controls_; }
  DialogControls& Controls() { return controls_; }

 protected:
  // A modal, topmost dialog of `width` x `height` dialog units in the given font.
  PromptDialogBase(QWidget* parent, const char* caption, std::span<const ControlSpec> specs, int width,
                   int height, const QFont& font = TemplateFont());

  // The screen point to centre on when the dialog appears (none: where it opens), and whether it
  // beeps then.
  void SetPlacement(std::optional<QPoint> centre, bool beep);
  // The dialog's client size in dialog units, for dialogs that change it before they appear.
  void ResizeUnits(int width, int height);
  void showEvent(QShowEvent* event) override;
  // Enter and Return go to OnEnterKey; a dialog that takes them returns true.
  void keyPressEvent(QKeyEvent* event) override;
  virtual bool OnEnterKey() { return false; }

  // Calls `slot` when button `id` is clicked.
  template <typename F>
  void OnClick(int id, F slot);
  template <typename F>
  void OnToggle(int id, F slot);

 private:
  DialogControls controls_;
  std::optional<QPoint> centre_;
  bool beep_ = false;
  bool placed_ = false;
};

#include <QAbstractButton>

template <typename F>
void PromptDialogBase::OnClick(int id, F slot) {
  if (auto* button = controls_.Get<QAbstractButton>(id))
    connect(button, &QAbstractButton::clicked, this, slot);
}

template <typename F>
void PromptDialogBase::OnToggle(int id, F slot) {
  if (auto* button = controls_.Get<QAbstractButton>(id))
    connect(button, &QAbstractButton::toggled, this, slot);
}

// The centre of the main window's plot that most prompts appear on (g_DialogCentreX/Y).
QPoint DialogCentrePoint();
