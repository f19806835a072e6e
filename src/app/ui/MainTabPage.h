// The tab pages of the main window: modeless children of the main window, all placed on the page
// rectangle below the tab control, one shown at a time.  Pages 2 to 6 are empty until the
// capabilities that own them fill them.
#pragma once

#include <QWidget>

class CMainTab1Dlg;
class CMainTab2Dlg;
class CMainTab3Dlg;
class CMainTab4Dlg;
class CMainTab5Dlg;
class CMainTab6Dlg;

class MainTabPage : public QWidget {
  Q_OBJECT
 public:
  explicit MainTabPage(QWidget* mainWindow);
};

// The six pages, created by the main window's set-up in order; null before it and after the main
// window is gone.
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
extern MainTabPages g_MainTabPages;
