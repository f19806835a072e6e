// What the plot calls of the libraries above it: the ROI erase of the main window, the normalise
// dialog, the energy-search page, the identification's detector efficiency and what the picture
// and the printed page say of the loaded files.  The shell fills those at start-up
// (shell/Upcalls.cpp); the plot window fills its own (the button state, the cursor, the capture)
// when it is made and empties them when it goes.  The windows the plot reaches (its host, the
// chart's energy dialog, the Marker Line Calculator, the pop-up) are one pointer each, which the
// window sets and clears itself.
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"
#include "plot/PlotPicture.h"
#include "plot/PrintPage.h"

class EnergyWindowDialog;
class MarkerCalculatorView;
class ModelessWindow;
class PlotHost;

struct PlotUpcalls {
  // The "Normalize Second Spectrum" dialog shows the multiplier.
  std::function<void(double multiplier)> showNormalizeFactor;
  // The energy-search page shows g_EnergySearch's texts again and repaints.
  std::function<void()> refreshEnergySearchPage;
  // Full-energy efficiency at `energy` keV of the current detector with its shielding, which
  // scales the identification overlay's line shapes.
  std::function<double(double energy)> detectorEfficiency;
  // Window slots.  The left button's state now, outside any event (the scroll bar's autoscale
  // test).
  std::function<bool()> leftButtonDown;
  // Shows a cursor picture on the plot (a resource id, 0 the arrow).
  std::function<void(int cursor)> setCursor;
  // Sets and releases the mouse capture of the plot.
  std::function<void(bool captured)> setCapture;
  // The main window as the plot's host (not owned); the window sets it when it is made and puts
  // back the one it found when it goes.
  PlotHost* plotHost = nullptr;
  // The open Marker Line Calculator (not owned), which every draw with the marker line on fills:
  // the window sets it when it is made and clears it as it closes.
  MarkerCalculatorView* markerCalculator = nullptr;
  // The modeless pop-up window of the plot's mouse code (not owned), which a record change and a
  // typed calibration destroy; a window that opens as the pop-up sets it and clears it as it is
  // destroyed.  No window of the program opens as that pop-up yet, so nothing sets it and it stays
  // null; it stays because the record step and Enter close such a pop-up (their tests stand one in).
  ModelessWindow* popupWindow = nullptr;
  // The count-rate chart's open Energy Discrimination dialog (not owned), null while it is closed;
  // the dialog sets it as it is built and clears it as it goes.
  EnergyWindowDialog* energyDialog = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("ShowNormalizeFactor", showNormalizeFactor, UpcallOwner::kStartup);
    visit("RefreshEnergySearchPage", refreshEnergySearchPage, UpcallOwner::kStartup);
    visit("DetectorEfficiencyAt", detectorEfficiency, UpcallOwner::kStartup);
    visit("LeftButtonDown", leftButtonDown, UpcallOwner::kWindow);
    visit("SetPlotCursor", setCursor, UpcallOwner::kWindow);
    visit("SetPlotCapture", setCapture, UpcallOwner::kWindow);
  }
};
PlotUpcalls& PlotInput();
