// What the ROI commands and fits call above the peaks library.  The shell fills these at start-up
// (shell/Upcalls.cpp); an empty one does nothing, which is what tests without a plot want.
#pragma once

#include <functional>
#include <string>

struct RoiUpcalls {
  // Redraws the plot.
  std::function<void()> redrawPlot;
  // Shows a status text on the plot.
  std::function<void(const std::string&)> showPlotStatusText;
  // Lays the peak labels out over the displayed spectrum.
  std::function<void()> layoutPeakLabels;
  // Empties the peak-finder page's elapsed-time text and refreshes that page.
  std::function<void()> clearFinderPageTime;
  // Redraws the plot with its axes (after a question box covered it).
  std::function<void()> redrawPlotWithAxes;
  // Opens the ROI results window, and closes it when it is open.
  std::function<void()> openRoiResults;
  std::function<void()> closeRoiResults;
  // Opens the peak-label window at g_LabelDialogX/Y, or refreshes the open one from the stores.
  std::function<void()> showLabelWindow;
  // Clears the plot's selected calibration line.
  std::function<void()> clearSelectedCalibLine;
  // Moves the labels of the highlighted ROI's fitted peaks onto their centroids, and copies the
  // centroids into the found-peak list: the plot's own steps after a ROI edit.
  std::function<void()> relinkLabelsToFit;
  std::function<void()> alignLinesToFit;
  // Draws the plot with the highlighted ROI's info box and shows it.
  std::function<void()> drawPlotWithRoiInfo;
};
RoiUpcalls& RoiServices();
