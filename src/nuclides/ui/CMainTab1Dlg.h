// The first page: the nuclide-line overlay and the Messages pane.  The overlay's widgets only
// forward to its logic (nuclides/LineOverlay.h) and show its state again in RefreshOverlay.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>

#include "app/ui/MainTabPage.h"

class MessagePaneWidget;
class QCheckBox;
class QRadioButton;

// Combo 1020: tells a pick in the dropped list (reported as the list closing, which adds a
// nuclide) from an arrow-key change in the closed combo (a selection, which replaces the last).
class OverlayNuclideCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit OverlayNuclideCombo(QWidget* parent);
  void showPopup() override;
  void hidePopup() override;
  bool PopupShown() const { return popupShown_; }
  // Set while the page fills the combo itself: no notices then.
  bool updating = false;

 protected:
  // Typing is told apart from the page's own writes by the focus: both clear the pending text.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool popupShown_ = false;
};

class CMainTab1Dlg : public MainTabPage {
  Q_OBJECT
 public:
  explicit CMainTab1Dlg(QWidget* mainWindow);

  // One message of kind 0 .. 3 to the Messages pane ("CLEAR" empties it; repeats are dropped),
  // or, for kind 100 and above, a redraw only.
  void AddMessageLine(const std::string& line, int kind = 0);
  MessagePaneWidget* MessagesPane() const { return messages_; }
  // Shows the overlay's category, combo list and text and the check box as the logic holds them.
  void RefreshOverlay();
  OverlayNuclideCombo* NuclideCombo() const { return combo_; }
  QRadioButton* CategoryRadio(int code) const { return radios_[code - 1]; }
  QCheckBox* AllowMultiple() const { return allowMultiple_; }

  // The page's six display check boxes; the main window's set-up turns the first five on.
  static constexpr int kDisplayCheckCount = 6;
  int DisplayCheck(int i) const { return displayChecks_[i]; }
  void SetDisplayCheck(int i, int state) { displayChecks_[i] = state; }

 private:
  MessagePaneWidget* messages_ = nullptr;
  OverlayNuclideCombo* combo_ = nullptr;
  QRadioButton* radios_[6] = {};
  QCheckBox* allowMultiple_ = nullptr;
  int displayChecks_[kDisplayCheckCount] = {};
  std::vector<std::string> comboItems_;  // the names the combo was last filled with
};
