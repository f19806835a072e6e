// What the rest of the program calls of the plot: the engine and its wrappers, the line markers,
// the view (zoom, autoscale, scroll bar), the ROI commands, the Marker Line Calculator's view and
// the plot's stores, with the one mouse service that the plot's interaction fills later.
#pragma once

#include "plot/LineMarkers.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"
#include "plot/RoiCommands.h"

// Marks the user-line question (timer 0x19D) as no longer armed.  A double-click within 0.5 s of
// the click still takes the line back while the line is pending.
void ClearUserLineClickGuard();
