// A tab control that only hands out the pages a widget test made, set as the main window's tabs
// (ShellUpcalls::mainTabs) for its life: the nuclide pages' views reach their page through it as
// they reach the main window's.
#pragma once

#include "app/ui/MainTabPage.h"
#include "shell/MainTabSwitch.h"
#include "shell/ShellUpcalls.h"

class PagesOnlyTabs : public MainTabs, public MainTabPageOwner {
 public:
  PagesOnlyTabs() : previous_(ShellUpcallTable().mainTabs) { ShellUpcallTable().mainTabs = this; }
  ~PagesOnlyTabs() override { ShellUpcallTable().mainTabs = previous_; }
  PagesOnlyTabs(const PagesOnlyTabs&) = delete;
  PagesOnlyTabs& operator=(const PagesOnlyTabs&) = delete;

  void SelectTab(int) override {}
  void ShowPage(int) override {}
  void FocusPage(int) override {}
  void UpdateWindow() override {}
  const MainTabPages& Pages() const override { return pages; }

  MainTabPages pages;

 private:
  MainTabs* previous_;
};
