// The first page: the nuclide-line overlay (filled by its capability) and the Messages pane.
#pragma once

#include <string>

#include "app/ui/MainTabPage.h"

class MessagePaneWidget;

class CMainTab1Dlg : public MainTabPage {
  Q_OBJECT
 public:
  explicit CMainTab1Dlg(QWidget* mainWindow);

  // One message of kind 0 .. 3 to the Messages pane ("CLEAR" empties it; repeats are dropped),
  // or, for kind 100 and above, a redraw only.
  void AddMessageLine(const std::string& line, int kind = 0);
  MessagePaneWidget* MessagesPane() const { return messages_; }

  // The page's six display check boxes; the main window's set-up turns the first five on.
  static constexpr int kDisplayCheckCount = 6;
  int DisplayCheck(int i) const { return displayChecks_[i]; }
  void SetDisplayCheck(int i, int state) { displayChecks_[i] = state; }

 private:
  MessagePaneWidget* messages_ = nullptr;
  int displayChecks_[kDisplayCheckCount] = {};
};
