// The nuclide pages and the open sum-peak tool: clearing the overlay hides the tool's marked
// result, and the tool's result list is shown again without it.
#include <gtest/gtest.h>

#include "nuclides/LineOverlay.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

TEST(SumToolRefill, ClearingTheOverlayRefillsTheOpenToolsList) {
  ResetAllStores();
  ScriptedHostGuard host;
  InstallUpcalls();
  RecordingSumPeakToolView view;
  PeaksUpcallTable().sumPeakTool = &view;
  g_SumToolMode = 1;
  g_SumToolResultCount = 1;
  g_SumToolResults[0] = {661.7, 1173.2, 1834.9, 0.0, 0, 1};
  g_SumPeakMarkers.shown = 1;

  OnClearAllLines();
  EXPECT_EQ(g_SumPeakMarkers.shown, 0);
  EXPECT_EQ(view.rows_.size(), 1u) << "the list filled again";

  PeaksUpcallTable().sumPeakTool = nullptr;
  RemoveUpcalls();
  ResetAllStores();
}

}  // namespace
