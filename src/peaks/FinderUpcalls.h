// What the automatic peak finder and the found-peak list call above the peaks library: the plot's
// markers, status line and cursor, the FWHM plot window and the calibration page's threshold
// widgets.  The shell fills these at start-up (shell/Upcalls.cpp); an empty one does nothing, which
// is what tests want.
#pragma once

#include <functional>
#include <string>

struct FinderUpcalls {
  // Rebuilds the plot's line markers from the found-peak list and the other marker sources.
  std::function<void()> updatePlotLineMarkers;
  // Shows a status text on the plot (and redraws it).
  std::function<void(const std::string&)> showPlotStatusText;
  // Puts back the cursor of the plot's current mode after the wait cursor.
  std::function<void()> restorePlotCursor;
  // Closes the FWHM plot window when one is open.
  std::function<void()> closeFwhmPlotWindow;
  // Redraws the plot (the peak-finder page's result).
  std::function<void()> redrawPlot;
  // Opens a fresh FWHM plot window over g_FwhmPlotData, closing the one that is open.
  std::function<void()> openFwhmPlotWindow;
  // Opens the sum/escape-peak tool's window over g_SumToolPeaks, and closes it when it is open.
  std::function<void()> openSumPeakTool;
  std::function<void()> closeSumPeakTool;
  // Moves the calibration page's threshold slider to `position` with its handlers held off.
  std::function<void(int position)> setThresholdSlider;
  // Shows the page's threshold text (g_CalibrationPage.thresholdText) and refreshes the page.
  std::function<void()> refreshCalibrationPage;
};
FinderUpcalls& FinderServices();
