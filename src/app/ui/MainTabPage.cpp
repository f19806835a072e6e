#include "app/ui/MainTabPage.h"

#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"
#include "calibration/ui/CMainTab4Dlg.h"
#include "nuclides/ui/CMainTab5Dlg.h"
#include "peaks/ui/CMainTab6Dlg.h"
#include "shell/MainTabSwitch.h"
#include "shell/ShellUpcalls.h"

MainTabPage::MainTabPage(QWidget* mainWindow) : QWidget(mainWindow) { setAutoFillBackground(true); }

void MainTabPage::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  BuildWidgets();
}

// Built before the page shows, so that its widgets show with it in the same paint.
void MainTabPage::setVisible(bool visible) {
  if (visible) EnsureBuilt();
  QWidget::setVisible(visible);
}

// A page shown together with its window, never shown by itself, is built here; its layout then
// shows the new widgets.
void MainTabPage::showEvent(QShowEvent* event) {
  EnsureBuilt();
  QWidget::showEvent(event);
}

MainTabPage* MainTabPages::Page(int index) const {
  switch (index) {
    case 0: return tab1;
    case 1: return tab2;
    case 2: return tab3;
    case 3: return tab4;
    case 4: return tab5;
    case 5: return tab6;
    default: return nullptr;
  }
}

const MainTabPages& OpenMainTabPages() {
  static const MainTabPages none;
  const auto* owner = dynamic_cast<const MainTabPageOwner*>(ShellUpcallTable().mainTabs);
  return owner != nullptr ? owner->Pages() : none;
}
