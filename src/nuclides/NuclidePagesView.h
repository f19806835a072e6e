// What the nuclide pages' logic asks of their widgets and of the main window above it.  Each
// hook may be empty (tests, or a page not built): the logic then only changes its stores.  The
// window-side hooks are filled by InstallUpcalls (shell/Upcalls.*), the page hooks by
// InstallDialogRunners (app/ui/DialogRunners.*), which reach the live pages.
#pragma once

#include <functional>

struct NuclidePagesView {
  // Page 1: push the overlay's state (radios, combo items and text, check box) to the widgets;
  // focus the combo; put the names text back into the combo's edit field 50 ms from now.
  std::function<void()> refreshOverlayPage;
  std::function<void()> focusOverlayCombo;
  std::function<void()> restoreOverlayTextSoon;
  // Page 2: push its values and rebuild its list from the stores.
  std::function<void()> refreshDataPage;
  std::function<void()> focusDataList;
  // Page 3: push its fields and rebuild its result list from the stores; focus the results.
  std::function<void()> refreshSearchPage;
  std::function<void()> focusSearchResults;
  // The main window: switch the vertical marker line off.
  std::function<void()> switchOffMarkerLine;
  // The sum-peak tool, when open: refill its result list.
  std::function<void()> refillSumPeakTool;
};

NuclidePagesView& NuclidePages();

// The sum-peak tool's marked result is hidden whenever the overlay loses nuclides or page 2's
// markers are cleared; the open tool shows its result list again.
void HideSumPeakResult();
