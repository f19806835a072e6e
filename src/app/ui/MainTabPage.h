// The tab pages of the main window: modeless children of the main window, all placed on the page
// rectangle below the tab control, one shown at a time.
#pragma once
#include "stores/AppStores.h"

#include <QWidget>

class CMainTab1Dlg;
class CMainTab2Dlg;
class CMainTab3Dlg;
class CMainTab4Dlg;
class CMainTab5Dlg;
class CMainTab6Dlg;

// How a page's widgets come to be: at once, or when the page is first shown or asked for one of
// them.  The main window defers the pages that only show their logic's state, so that start-up
// does not build widgets the first paint never shows.
enum class PageWidgets { Now, OnFirstUse };

class MainTabPage : public QWidget {
  Q_OBJECT
 public:
  explicit MainTabPage(QWidget* mainWindow);
  void setVisible(bool visible) override;

 protected:
  // Builds the widgets once; a page that defers them calls this from each entry point that
  // reaches them.
  void EnsureBuilt();
  bool Built() const { return built_; }
  // The page's widgets, built once and then shown with the state the logic holds.
  virtual void BuildWidgets() {}
  void showEvent(QShowEvent* event) override;

 private:
  bool built_ = false;
};

