// The energy-search page.  Its capability fills it; until then the page is empty.
#pragma once

#include "app/ui/MainTabPage.h"

class CMainTab3Dlg : public MainTabPage {
 public:
  using MainTabPage::MainTabPage;
};
