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

// The six pages, created by the main window's set-up in order; null before it and after the main
// window is gone.  The main window keeps them.
struct MainTabPages {
  CMainTab1Dlg* tab1 = nullptr;  // nuclide lines and the Messages pane
  CMainTab2Dlg* tab2 = nullptr;  // nuclide data
  CMainTab3Dlg* tab3 = nullptr;  // energy search
  CMainTab4Dlg* tab4 = nullptr;  // energy calibration
  CMainTab5Dlg* tab5 = nullptr;  // identification
  CMainTab6Dlg* tab6 = nullptr;  // peak finder
  // Page index + 1 (index 0 .. 5); null outside.
  MainTabPage* Page(int index) const;
};

// The pages of the window that is the main window's tab control (ShellUpcalls::mainTabs): the
// interface's own side of that one handle, which the shell's commands never see.
class MainTabPageOwner {
 public:
  virtual ~MainTabPageOwner() = default;
  virtual const MainTabPages& Pages() const = 0;
};

// The main window's pages while it exists; every page null before and after.
const MainTabPages& OpenMainTabPages();

