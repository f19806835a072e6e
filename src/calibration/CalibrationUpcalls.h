// What the calibration library calls of the libraries above it: the calibration page's commands
// (they work on the plot, the loader's record table and the found peaks), the main window's
// calibration controls' view of the plot, the loader and the undo guard, and the two dialogs.  The
// shell fills the first two groups at start-up (shell/Upcalls.cpp); the dialogs' runners are the
// ui's (InstallDialogRunners, app/ui/DialogRunners.h).
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"

class CalibrationPageView;

struct CalibrationUpcalls {
  // ---- The calibration page (calibration/CalibrationPage.h describes each call) ----
  std::function<void(int markerIndex)> addCalibrationPoint;
  std::function<void(int markerIndex)> drawCalibrationLineLabel;
  std::function<void()> clearPointTable;
  std::function<void()> toggleChannelEnergyAxis;
  std::function<void()> updateReadout;
  std::function<void()> refillPointList;
  // Copies every ROI's channel bounds aside for the next animation (the library saves the
  // coefficients itself).
  std::function<void()> saveRoiBoundsForAnimation;
  std::function<void()> animate;
  std::function<void()> refreshEdits;
  // The target radio "Primary".
  std::function<void()> applyToPrimary;

  // ---- The main window's calibration controls ----
  std::function<void()> updateLineMarkers;                 // UpdatePlotLineMarkers
  std::function<void()> focusMainWindow;                   // the plot keys take the focus
  std::function<void(const std::string&)> showStatusText;  // ShowPlotStatusText

  // ---- Window slots: the dialogs ----
  // Shows the line picker over the exchange stores (calibration/LinePicker.h); returns the action.
  std::function<int()> runLinePicker;
  // Shows the " Stored Calibration Settings" dialog (calibration/StoredCalibrationDialogs.h).
  std::function<int()> runStoreDialog;

  // The calibration page (not owned); the page sets it when it is made and puts back the one it
  // found when it goes.
  CalibrationPageView* pageView = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("AddCalibrationPoint", addCalibrationPoint, UpcallOwner::kStartup);
    visit("DrawCalibrationLineLabel", drawCalibrationLineLabel, UpcallOwner::kStartup);
    visit("ClearCalibrationPointTable", clearPointTable, UpcallOwner::kStartup);
    visit("ToggleChannelEnergyAxis", toggleChannelEnergyAxis, UpcallOwner::kStartup);
    visit("UpdateCalibrationReadout", updateReadout, UpcallOwner::kStartup);
    visit("RefillCalibrationPointList", refillPointList, UpcallOwner::kStartup);
    visit("SaveRoiBoundsForAnimation", saveRoiBoundsForAnimation, UpcallOwner::kStartup);
    visit("AnimateCalibrationChange", animate, UpcallOwner::kStartup);
    visit("RefreshCalibrationEdits", refreshEdits, UpcallOwner::kStartup);
    visit("OnApplyToPrimary", applyToPrimary, UpcallOwner::kStartup);
    visit("UpdatePlotLineMarkers", updateLineMarkers, UpcallOwner::kStartup);
    visit("FocusMainWindow", focusMainWindow, UpcallOwner::kStartup);
    visit("ShowPlotStatusText", showStatusText, UpcallOwner::kStartup);
    visit("RunLinePicker", runLinePicker, UpcallOwner::kWindow);
    visit("RunStoreDialog", runStoreDialog, UpcallOwner::kWindow);
  }
};
CalibrationUpcalls& CalibrationUpcallTable();
