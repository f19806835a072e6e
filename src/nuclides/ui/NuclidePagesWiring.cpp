#include "nuclides/ui/NuclidePagesWiring.h"

#include <QTimer>

#include "nuclides/LineOverlay.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"
#include "stores/AppStores.h"

void InstallNuclidePageViews() {
  NuclidesUpcalls& view = NuclidesUpcallTable();
  view.refreshOverlayPage = [] {
    if (auto* page = g_MainTabPages.tab1) page->RefreshOverlay();
  };
  view.focusOverlayCombo = [] {
    if (auto* page = g_MainTabPages.tab1) page->NuclideCombo()->setFocus();
  };
  // The combo writes its item into the edit field when its list closes; the names come back after.
  view.restoreOverlayTextSoon = [] {
    if (auto* page = g_MainTabPages.tab1) QTimer::singleShot(50, page, [] { OnOverlayTextTimer(); });
  };
  view.refreshDataPage = [] {
    if (auto* page = g_MainTabPages.tab2) page->Refresh();
  };
  view.focusDataList = [] {
    if (auto* page = g_MainTabPages.tab2) page->FocusList();
  };
  view.refreshSearchPage = [] {
    if (auto* page = g_MainTabPages.tab3) page->Refresh();
  };
  view.focusSearchResults = [] {
    if (auto* page = g_MainTabPages.tab3) page->FocusResults();
  };
}
