/*
 * Stores callbacks in the shared upcall table so that nuclide code can refresh or focus pages
 * without holding their widgets. Each callback looks its page up when called, so the table may be
 * filled before the pages exist and stays valid when one is destroyed.
 */
#include "nuclides/ui/NuclidePagesWiring.h"

#include <QTimer>

#include "app/ui/MainTabPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"

void InstallNuclidePageViews() {
  NuclidesUpcalls& view = NuclidesUpcallTable();
  view.refreshOverlayPage = [] {
    if (auto* page = OpenMainTabPages().tab1) page->RefreshOverlay();
  };
  view.focusOverlayCombo = [] {
    if (auto* page = OpenMainTabPages().tab1) page->NuclideCombo()->setFocus();
  };
  // The combo writes its item into the edit field when its list closes; the names come back after.
  view.restoreOverlayTextSoon = [] {
    // The page is the timer's context object: if it is destroyed within the 50 ms, the call is
    // dropped.
    if (auto* page = OpenMainTabPages().tab1) QTimer::singleShot(50, page, [] { OnOverlayTextTimer(); });
  };
  view.refreshDataPage = [] {
    if (auto* page = OpenMainTabPages().tab2) page->Refresh();
  };
  view.focusDataList = [] {
    if (auto* page = OpenMainTabPages().tab2) page->FocusList();
  };
  view.refreshSearchPage = [] {
    if (auto* page = OpenMainTabPages().tab3) page->Refresh();
  };
  view.focusSearchResults = [] {
    if (auto* page = OpenMainTabPages().tab3) page->FocusResults();
  };
}
