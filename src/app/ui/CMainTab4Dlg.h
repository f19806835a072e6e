// The energy-calibration page.  Its capability fills it; until then the page is empty.
#pragma once

#include "app/ui/MainTabPage.h"

class CMainTab4Dlg : public MainTabPage {
 public:
  using MainTabPage::MainTabPage;
};
