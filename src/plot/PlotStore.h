// The stores of the spectrum plot: the engine state and what the engine publishes (scales, pixel
// points, line markers, colours, status line, label layouts), the axis engines' state, the view
// window and its scroll bar, and the mouse drag state with the flags that callers set around
// engine calls.  Each store lives for the whole run with a fixed capacity; the plot writes them,
// the rest of the program reads them.
//
// The stores themselves are declared in stores/PlotStores.h; this header adds the plot's own
// capacities, palette entries and small accessors.
#pragma once

#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

// ---- Scales ---------------------------------------------------------------------------------------

// Pixels per X-axis unit; 0 while the plot has not been laid out.
inline double PlotXScale() { return g_PlotScales.xScale; }

// ---- Capacities ---------------------------------------------------------------------------------

inline constexpr int kPlotValueLimit = 34000;     // values a load may count
inline constexpr int kPlotPointLimit = 66000;     // a trace's count stops growing here
inline constexpr int kLineMarkerLimit = 999;      // markers the plot shows at most
inline constexpr int kLabelLineLength = 19;       // characters of one peak-label line

// ---- The engine (plot command interface) ---------------------------------------------------------

// Entries of g_PlotPalette.
enum PlotPaletteEntry : int {
  kPaletteNoneLine = 0,
  kPaletteVeryWeakLine,
  kPaletteWeakLine,
  kPaletteStrongLine,
  kPaletteCalibLine,
  kPaletteLibraryLine,
  kPaletteSearchLine,
  kPaletteWhite,
  kPaletteSpare,
  kPaletteGrey,
  kPaletteYellow,
  kPaletteRed,
  kPaletteRed2,
  kPaletteBlue,
  kPaletteOlive,
  kPaletteDarkOlive,
  kPalettePurple,
};

// ---- Plot data and pixel points ---------------------------------------------------------------------

// ---- Line markers, colours and the status line ------------------------------------------------------

// ---- Peak-label layout and the show step --------------------------------------------------------

// ---- Axis engines ------------------------------------------------------------------------------------

inline constexpr int kYMinorTickLimit = 1000;

// ---- The view: window, scroll bar, autoscale -------------------------------------------------------

// ---- Mouse drag state and flags set around engine calls ----------------------------------------------

// ---- What a full draw leaves for the next commands -------------------------------------------------

// g_EraseTargetRoi once the erase drag has deleted its ROI: further moves of the drag do nothing.
inline constexpr int kEraseTargetDone = kRoiCapacity;

