// The scales the plot engine publishes for the rest of the program.  Only the engine writes them;
// they stay 0 until it has laid the plot out.
//
// Kept in this header alone (an inline variable, no source file), so that the calibration code,
// which sits below the plot in the library order, can read the X scale without linking the plot.
#pragma once

struct PlotScales {
  double logYScale = 0.0;         // pixels per decade of the logarithmic Y axis
  double log10YMax = 0.0;         // log10 of the Y window's top
  double log10YMinFloored = 0.0;  // log10 of the Y window's floored bottom
  double yScale = 0.0;            // pixels per count of the linear Y axis
  double xScale = 0.0;            // pixels per X-axis unit (keV, or channels in channel view)
};

inline PlotScales g_PlotScales;

// Pixels per X-axis unit; 0 while the plot has not been laid out.
inline double PlotXScale() { return g_PlotScales.xScale; }
