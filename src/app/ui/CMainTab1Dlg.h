// The first page: the nuclide-line overlay (filled by its capability) and the Messages pane.
#pragma once

#include <string>

#include "app/ShellHelpers.h"
#include "app/ui/MainTabPage.h"

class QListWidget;

class CMainTab1Dlg : public MainTabPage {
  Q_OBJECT
 public:
  explicit CMainTab1Dlg(QWidget* mainWindow);

  // Appends one line to the Messages pane ("CLEAR" empties it); repeats are dropped.
  void AddMessageLine(const std::string& line);
  QListWidget* MessagesList() const { return messages_; }

  // The page's six display check boxes; the main window's set-up turns the first five on.
  static constexpr int kDisplayCheckCount = 6;
  int DisplayCheck(int i) const { return displayChecks_[i]; }
  void SetDisplayCheck(int i, int state) { displayChecks_[i] = state; }

 private:
  QListWidget* messages_ = nullptr;
  MessageHistory history_;
  int displayChecks_[kDisplayCheckCount] = {};
};
