// What the FWHM plot window draws: points of FWHM against channel with error bars, the FWHM curve
// through them, Y labels and the curve's coefficients.  The window (peaks/ui/CZPlotDlg) paints it
// on a canvas and shows the read-outs under the mouse.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "stores/PeakStores.h"

struct FwhmPlotScale {
  int left = 55, right = 0, top = 50, bottom = 0;  // pixels of the scaling area
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
  double sx = 1.0, sy = -1.0;  // pixels per channel, per FWHM channel (negative: up)
  int X(double channel) const;
  int Y(double fwhm) const;
};

// The ranges and scales for a window of outer size width x height.  A range that is zero or not
// finite is widened to one unit so that no pixel is computed from it.
FwhmPlotScale ComputeFwhmPlotScale(const FwhmPlotData& data, int width, int height);

// The Y label values: 0, step, 2 step ... up to 100 while their row is at least 10 (step 2, or 5
// above a Y maximum of 20).
std::vector<int> FwhmPlotYLabels(const FwhmPlotScale& scale);

// Draws the plot and keeps the Y maximum used in `data`, so repaints keep the scale.
void DrawFwhmPlot(platform::Canvas& canvas, FwhmPlotData& data, int width, int height);

// The read-outs under the mouse at (x, y): FWHM ("  %.1f") and channel ("  %.0f").
std::pair<std::string, std::string> FwhmPlotReadouts(const FwhmPlotScale& scale, int x, int y);

// Where the next window goes: x, y and width from the plot area and the display scales.
struct FwhmPlotPlacement {
  int x = 0, y = 0, width = 0;
};
FwhmPlotPlacement ComputeFwhmPlotPlacement(int plotLeft, int plotTop, int plotRight, double scaleX, double scaleY);

inline constexpr const char* kFwhmPlotTooManyText = "MAXDATA_ZPLOT exceeded!";
