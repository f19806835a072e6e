// What the count-rate chart calls of the libraries above it.  The shell fills the detector layout
// window's and the main window's slots at start-up (shell/Upcalls.cpp).  The rest are window slots:
// the main window fills the energy dialog's maker and the detector windows of QMT and LMX files
// while it is open, the chart window its hot keys and its waterfall view while it is open.  A window slot is empty while its
// window is closed, and the chart then leaves that step out (UpcallIfFilled).
#pragma once

#include <functional>
#include <optional>

#include "app/Upcall.h"
#include "platform/HostServices.h"

namespace waterfall {
// How the window shows the view once the image is ready.
enum class ViewEntry {
  Built,       // a new build: the view starts afresh
  Kept,        // the image already matched the file: the last view again
  Recombined,  // the rows were combined again
};
}  // namespace waterfall

class OpenChartWindow;
class DetectorLayoutWindow;

struct ChartsUpcalls {
  // ---- The detector layout window (modes of mapLayoutCheckBoxes: 0 a full repaint, 2 the boxes
  // and captions) ----
  std::function<void(int mode)> mapLayoutCheckBoxes;
  // Closes the layout window keeping the chart's selection.
  std::function<void()> closeLayoutWindow;
  // "Detector Graphics": the layout window opened, or closed when open.
  std::function<void()> toggleLayoutWindow;
  // ---- The main window: shows record g_CurrentRecord + 1 again (its next-record step) ----
  std::function<void()> showMainWindowRecord;

  // ---- Window slots: the main window makes the "Energy Discrimination" dialog ----
  std::function<void()> createEnergyDialog;
  // ---- Window slots: the main window's detector windows over the open chart window ----
  // "Detector Graphics" of a QMT file (the Qelt totals, modal) and of an LMX file (the KV-15
  // window switched on and off, its values again after a re-analysis, its channels greyed after
  // the chart's neutron boxes changed, and closed before the chart window goes).
  std::function<void()> showQeltTotals;
  std::function<void()> toggleChannelLayout;
  std::function<void()> refreshChannelLayout;
  std::function<void()> maskChannelLayout;
  std::function<void()> closeChannelLayout;
  // ---- Window slots: the chart window ----
  // Its Ctrl+W, Ctrl+C, Ctrl+Z and Ctrl+F taken and given back.
  std::function<void()> takeHotKeys;
  std::function<void()> giveBackHotKeys;
  // The waterfall view: back to the curves, read-outs and menus.
  std::function<void()> leaveWaterfall;
  // Shows the view once its image is ready; `updateWasPending`: "Update Required" was up before
  // this build.
  std::function<void(waterfall::ViewEntry entry, bool updateWasPending)> showWaterfallView;
  // Rows combined was lowered by one: combine again and show the view.
  std::function<void()> combineMoreRows;
  // Where the progress window stands: the middle of the chart window, a third of the way down its
  // chart box.
  std::function<platform::Point()> progressAnchor;
  // The "Update Required" check on the window's controls.
  std::function<void()> checkWaterfallUpToDate;
  // The shown columns' energies, the X axis and title again, and the image redrawn.
  std::function<void()> redrawWaterfallColumns;
  // The X-axis caption of g_WaterfallEnergyAxis.
  std::function<void()> captionWaterfallAxis;
  // The x just right of the "Update Required" button while the window shows it, else nothing.
  std::function<std::optional<int>()> updateButtonEnd;

  // The open count-rate chart window (not owned): its controls, members and drawing surface and
  // what the shell and the windows beside it ask of it.  The window sets it when it is made and
  // clears it when it closes; without one the commands that draw do nothing.
  OpenChartWindow* chartWindow = nullptr;
  // The open detector layout window beside the chart (not owned, detectors/DetectorLayoutWindow.h),
  // which the shell's chart commands reach; the window sets it when it is made and clears it when
  // it closes or is deleted.
  DetectorLayoutWindow* layoutWindow = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("MapLayoutCheckBoxes", mapLayoutCheckBoxes, UpcallOwner::kStartup);
    visit("CloseLayoutWindow", closeLayoutWindow, UpcallOwner::kStartup);
    visit("ToggleLayoutWindow", toggleLayoutWindow, UpcallOwner::kStartup);
    visit("ShowMainWindowRecord", showMainWindowRecord, UpcallOwner::kStartup);
    visit("CreateEnergyDialog", createEnergyDialog, UpcallOwner::kWindow);
    visit("ShowQeltTotals", showQeltTotals, UpcallOwner::kWindow);
    visit("ToggleChannelLayout", toggleChannelLayout, UpcallOwner::kWindow);
    visit("RefreshChannelLayout", refreshChannelLayout, UpcallOwner::kWindow);
    visit("MaskChannelLayout", maskChannelLayout, UpcallOwner::kWindow);
    visit("CloseChannelLayout", closeChannelLayout, UpcallOwner::kWindow);
    visit("TakeChartHotKeys", takeHotKeys, UpcallOwner::kWindow);
    visit("GiveBackChartHotKeys", giveBackHotKeys, UpcallOwner::kWindow);
    visit("LeaveWaterfall", leaveWaterfall, UpcallOwner::kWindow);
    visit("ShowWaterfallView", showWaterfallView, UpcallOwner::kWindow);
    visit("CombineMoreRows", combineMoreRows, UpcallOwner::kWindow);
    visit("WaterfallProgressAnchor", progressAnchor, UpcallOwner::kWindow);
    visit("CheckWaterfallUpToDate", checkWaterfallUpToDate, UpcallOwner::kWindow);
    visit("RedrawWaterfallColumns", redrawWaterfallColumns, UpcallOwner::kWindow);
    visit("CaptionWaterfallAxis", captionWaterfallAxis, UpcallOwner::kWindow);
    visit("UpdateButtonEnd", updateButtonEnd, UpcallOwner::kWindow);
  }
};
ChartsUpcalls& ChartsUpcallTable();
