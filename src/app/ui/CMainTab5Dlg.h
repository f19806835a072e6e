// The identification page.  Its capability fills it; until then the page is empty.
#pragma once

#include "app/ui/MainTabPage.h"

class CMainTab5Dlg : public MainTabPage {
 public:
  using MainTabPage::MainTabPage;
};
