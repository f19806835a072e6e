// What the nuclide pages' and the identification results panel's logic call above themselves.
// The shell fills the main window's marker-line slot at start-up (shell/Upcalls.cpp).  The rest
// are window slots: the pages' views are filled for the program's life by the interface
// (InstallNuclidePageViews, from InstallDialogRunners; each reaches its page only while that page
// is built).  The identification page is one pointer, which the page sets.
#pragma once

#include <functional>

#include "app/Upcall.h"

class IdentPageView;

struct NuclidesUpcalls {
  // ---- The main window ----
  // Switches the vertical marker line off.
  std::function<void()> switchOffMarkerLine;

  // ---- Window slots: the pages ----
  // Page 1: push the overlay's state (radios, combo items and text, check box) to the widgets;
  // focus the combo; put the names text back into the combo's edit field 50 ms from now.
  std::function<void()> refreshOverlayPage;
  std::function<void()> focusOverlayCombo;
  std::function<void()> restoreOverlayTextSoon;
  // Page 2: push its values and rebuild its list from the stores; focus the list.
  std::function<void()> refreshDataPage;
  std::function<void()> focusDataList;
  // Page 3: push its fields and rebuild its result list from the stores; focus the results.
  std::function<void()> refreshSearchPage;
  std::function<void()> focusSearchResults;
  // The identification page (not owned): its controls, results panel, height label, column
  // headers and shielding entries.  The page sets it when it is made and clears it when it goes;
  // while it is empty the panel and the analyses leave the page's own drawing out.
  IdentPageView* identPage = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("SwitchOffMarkerLine", switchOffMarkerLine, UpcallOwner::kStartup);
    visit("RefreshOverlayPage", refreshOverlayPage, UpcallOwner::kWindow);
    visit("FocusOverlayCombo", focusOverlayCombo, UpcallOwner::kWindow);
    visit("RestoreOverlayTextSoon", restoreOverlayTextSoon, UpcallOwner::kWindow);
    visit("RefreshDataPage", refreshDataPage, UpcallOwner::kWindow);
    visit("FocusDataList", focusDataList, UpcallOwner::kWindow);
    visit("RefreshSearchPage", refreshSearchPage, UpcallOwner::kWindow);
    visit("FocusSearchResults", focusSearchResults, UpcallOwner::kWindow);
  }
};
NuclidesUpcalls& NuclidesUpcallTable();
