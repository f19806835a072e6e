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
  // Moves the calibration page's threshold slider to `position` with its handlers held off.
  std::function<void(int position)> setThresholdSlider;
  // Shows the page's threshold text (g_CalibrationPage.thresholdText) and refreshes the page.
  std::function<void()> refreshCalibrationPage;
};
FinderUpcalls& FinderServices();
