// The modeless "Loading..." window on Qt: a hidden dialog laid out from its Windows template
// (153 x 37 dialog units in an 8-point font) with a bar, a text and a Cancel button placed
// absolutely, as the template places them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/HostServices.h"

namespace platform::qt {

// Dialog units to pixels for a font, as Windows converts a dialog template: the horizontal
// base is the average width of the 52 letters, the vertical base the character height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // Units across from the font `across`, down from the font `down`.
  DialogUnits(const QFont& across, const QFont& down);
  int X(int du) const;
  int Y(int du) const;
  QRect Map(int x, int y, int w, int h) const;

 private:
  double baseX_;
  int baseY_;
};

class QtProgressWindow : public ProgressWindow {
 public:
  explicit QtProgressWindow(QWidget* parent);
  ~QtProgressWindow() override;

  Rect WindowRect() const override;
  Rect ClientRect() const override;
  Rect BarRect() const override;
  void HideTextAndButton() override;
  void SetWindowRect(const Rect& r) override;
  void SetBarRect(const Rect& r) override;
  void Show() override;
  void SetBar(int pos) override;
  void SetTitle(const std::string& title) override;
  void SetLine(const std::string& line) override;
  void SetCancelText(const std::string& text) override;
  void Hide() override;
  bool Cancelled() const override { return cancelled_; }
  void SetTopmost(bool on) override;
  void Repaint() override;

  QDialog* Dialog() const { return dialog_; }
  QProgressBar* Bar() const { return bar_; }
  QLabel* Text() const { return text_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPointer<QDialog> dialog_;  // may be destroyed with its parent before us
  QProgressBar* bar_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString cancelText_;
  bool cancelled_ = false;
};

}  // namespace platform::qt
