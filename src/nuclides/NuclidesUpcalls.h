// What the nuclide pages' and the identification results panel's logic call above themselves.
// The shell fills the main window's marker-line slot at start-up (shell/Upcalls.cpp).  The rest are window slots: the pages' views are filled for the program's
// life by the interface (InstallNuclidePageViews, from InstallDialogRunners; each reaches its page
// only while that page is built), the results panel's painting by the identification page while
// it is open (the panel and the analyses then leave the page out).
#pragma once

#include <functional>

#include "app/Upcall.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/ResultsPanel.h"

class MainWindowControls;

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
  // ---- Window slots: the identification page's results panel ----
  std::function<void(const nuclides::PanelPicture&)> paintResultsPanel;
  // The rotated "Peak Height Adjust" label drawn or erased.
  std::function<void(bool shown)> drawHeightLabel;
  // ---- Window slots: the identification page around the analyses ----
  // Copies the page's edits and combo boxes into the stores they stand for.
  std::function<void()> readAnalysisControls;
  // Places the two right column headers: Merix's widens "Peak Matches" by 25 pixels and moves
  // "Comments" right by as much; Telva's puts both back in their template places.
  std::function<void(nuclides::AnalysisKind kind)> placeColumnHeaders;
  // Moves slider 1057 to a thickness.
  std::function<void(double cm)> showThickness;
  // The identification page's own controls (not owned); the page sets and clears it itself.
  MainWindowControls* identPageControls = nullptr;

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
    visit("PaintResultsPanel", paintResultsPanel, UpcallOwner::kWindow);
    visit("DrawHeightLabel", drawHeightLabel, UpcallOwner::kWindow);
    visit("ReadAnalysisControls", readAnalysisControls, UpcallOwner::kWindow);
    visit("PlaceColumnHeaders", placeColumnHeaders, UpcallOwner::kWindow);
    visit("ShowThickness", showThickness, UpcallOwner::kWindow);
  }
};
NuclidesUpcalls& NuclidesUpcallTable();
