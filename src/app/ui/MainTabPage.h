// The tab pages of the main window: modeless children of the main window, all placed on the page
// rectangle below the tab control, one shown at a time.  Pages 2 to 6 are empty until the
// capabilities that own them fill them.
#pragma once
#include "stores/AppStores.h"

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

