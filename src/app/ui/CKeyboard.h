// The key box of a window (control 1025 of the main window): it takes the keyboard focus but
// draws nothing, and turns the plot's keys (arrows, Delete, Home, End) into the private characters
// that its owner's change handler acts on.  Every other key goes on to the window.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "app/KeyEdit.h"

class CKeyboard : public QWidget {
  Q_OBJECT
 public:
  // `changed` receives each character the box takes.
  CKeyboard(QWidget* parent, std::function<void(char)> changed);

  // The characters held now: the key being pressed; empty after its release.
  const std::string& Text() const { return box_.Text(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  KeyEditBox box_;
};
