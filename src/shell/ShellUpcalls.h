// What the shell's commands call of the interface above them: the windows and dialogs they open.
// All are window slots: the main window fills them when it is made and empties them when it goes,
// except the Marker Line Calculator's maker, which the ui fills at start-up (InstallDialogRunners,
// app/ui/DialogRunners.h).
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"

struct AdvancedOptions;
class MainTabs;
class MainWindowFrame;

// What the chart's placement needs of the main window: the tab control's screen rectangle and the
// virtual screen's width.
struct ChartPlacementInput {
  platform::Rect tabControl;
  int virtualScreenWidth = 0;
};

struct ShellUpcalls {
  // The main window's tab control and screen, where the count-rate chart opens.
  std::function<ChartPlacementInput()> chartPlacement;
  // Make the chart and the detector layout window with the main window as parent.  Each window
  // registers itself (ChartsUpcalls::chartWindow and layoutWindow); none is registered when no
  // window was made.
  std::function<void()> makeChartWindow;
  std::function<void()> makeLayoutWindow;
  // The truncate dialog; it leaves the accepted count in g_TruncateChannelCount.
  std::function<void()> runTruncateDialog;
  // Makes the Marker Line Calculator window, which registers itself as PlotUpcalls::markerCalculator
  // (none is registered when no window was made).
  std::function<void()> makeMarkerWindow;
  // Opens the colour preferences window; false when no window could be made.
  std::function<bool()> openColourWindow;
  // The advanced preferences dialog on working copies; true for Apply.
  std::function<bool(AdvancedOptions& options)> runAdvancedOptions;
  // The contact box shows three lines; the reachback set-up edits the seven texts and returns true
  // for "&Save" (Cancel leaves the texts as they came).
  std::function<void(const std::string (&lines)[kContactLineCount])> runContactDialog;
  std::function<bool(ReachbackSettings& texts)> runReachbackSetup;
  // The main window's tab control and pages, which Clear Display and the undo's view restore switch
  // (not owned); the main window sets and clears it itself.
  MainTabs* mainTabs = nullptr;
  // The main window's frame, which applies the layout's rectangles (not owned); the main window
  // sets and clears it itself.
  MainWindowFrame* mainWindowFrame = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("ChartPlacement", chartPlacement, UpcallOwner::kWindow);
    visit("MakeChartWindow", makeChartWindow, UpcallOwner::kWindow);
    visit("MakeLayoutWindow", makeLayoutWindow, UpcallOwner::kWindow);
    visit("RunTruncateDialog", runTruncateDialog, UpcallOwner::kWindow);
    visit("MakeMarkerWindow", makeMarkerWindow, UpcallOwner::kWindow);
    visit("OpenColourWindow", openColourWindow, UpcallOwner::kWindow);
    visit("RunAdvancedOptions", runAdvancedOptions, UpcallOwner::kWindow);
    visit("RunContactDialog", runContactDialog, UpcallOwner::kWindow);
    visit("RunReachbackSetup", runReachbackSetup, UpcallOwner::kWindow);
  }
};
ShellUpcalls& ShellUpcallTable();
