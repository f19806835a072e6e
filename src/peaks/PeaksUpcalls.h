// What the peaks library (the ROI commands and fits, the peak-label window's logic, the automatic
// peak finder and the found-peak list) calls above itself: the plot's drawing, markers, status
// line and cursor, which the shell fills at start-up
// (shell/Upcalls.cpp), and the windows the main window opens for it (the ROI results, the peak
// label, the sum/escape-peak tool and the FWHM plot), which the main window fills when it is made
// (app/ui/CVantorelDlgRois.cpp).
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"

class MainWindowControls;
class ModelessWindow;
class SumPeakToolView;

struct PeaksUpcalls {
  // Redraws the plot.
  std::function<void()> redrawPlot;
  // Shows a status text on the plot (and redraws it).
  std::function<void(const std::string&)> showPlotStatusText;
  // Redraws the plot with its axes (after a question box covered it).
  std::function<void()> redrawPlotWithAxes;
  // Lays the peak labels out over the displayed spectrum.
  std::function<void()> layoutPeakLabels;
  // Moves the labels of the highlighted ROI's fitted peaks onto their centroids, and copies the
  // centroids into the found-peak list: the plot's own steps after a ROI edit.
  std::function<void()> relinkLabelsToFit;
  std::function<void()> alignLinesToFit;
  // Draws the plot with the highlighted ROI's info box and shows it.
  std::function<void()> drawPlotWithRoiInfo;
  // Rebuilds the plot's line markers from the found-peak list and the other marker sources.
  std::function<void()> updatePlotLineMarkers;
  // Puts back the cursor of the plot's current mode after the wait cursor.
  std::function<void()> restorePlotCursor;
  // Window slots.  Opens the ROI results window, and closes it when it is open.
  std::function<void()> openRoiResults;
  std::function<void()> closeRoiResults;
  // Opens the peak-label window at g_LabelDialogX/Y, or refreshes the open one from the stores.
  std::function<void()> showLabelWindow;
  // Opens the sum/escape-peak tool's window over g_SumToolPeaks.
  std::function<void()> openSumPeakTool;
  // Opens a fresh FWHM plot window over g_FwhmPlotData, closing the one that is open, and closes
  // the open one.
  std::function<void()> openFwhmPlotWindow;
  std::function<void()> closeFwhmPlotWindow;
  // The peak finder page's controls (not owned); the page sets and clears it itself.
  MainWindowControls* finderPageControls = nullptr;
  // The open sum/escape-peak tool window (not owned): its controls and list, the plot's pick and
  // closing it.  The window sets it when it opens and clears it as it closes.
  SumPeakToolView* sumPeakTool = nullptr;
  // The open peak-label window (not owned): the window sets it when it shows and clears it as it
  // is destroyed.
  ModelessWindow* peakLabelWindow = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("RedrawPlot", redrawPlot, UpcallOwner::kStartup);
    visit("ShowPlotStatusText", showPlotStatusText, UpcallOwner::kStartup);
    visit("RedrawPlotWithAxes", redrawPlotWithAxes, UpcallOwner::kStartup);
    visit("LayoutPeakLabels", layoutPeakLabels, UpcallOwner::kStartup);
    visit("RelinkLabelsToFit", relinkLabelsToFit, UpcallOwner::kStartup);
    visit("AlignLinesToFit", alignLinesToFit, UpcallOwner::kStartup);
    visit("DrawPlotWithRoiInfo", drawPlotWithRoiInfo, UpcallOwner::kStartup);
    visit("UpdatePlotLineMarkers", updatePlotLineMarkers, UpcallOwner::kStartup);
    visit("RestorePlotCursor", restorePlotCursor, UpcallOwner::kStartup);
    visit("OpenRoiResults", openRoiResults, UpcallOwner::kWindow);
    visit("CloseRoiResults", closeRoiResults, UpcallOwner::kWindow);
    visit("ShowLabelWindow", showLabelWindow, UpcallOwner::kWindow);
    visit("OpenSumPeakTool", openSumPeakTool, UpcallOwner::kWindow);
    visit("OpenFwhmPlotWindow", openFwhmPlotWindow, UpcallOwner::kWindow);
    visit("CloseFwhmPlotWindow", closeFwhmPlotWindow, UpcallOwner::kWindow);
  }
};
PeaksUpcalls& PeaksUpcallTable();
