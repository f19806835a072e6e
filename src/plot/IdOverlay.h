// The identification overlay: while nuclides picked on the identification results panel are
// overlaid (g_IdOverlayOn), the plot shows what they should look like in this detector: the model
// curve (continuum plus a gaussian for every usable library line, escape peaks of lines above
// 1100 keV included), the residual of the data against it in the sigma strip, each line as a
// filled shape in its nuclide's colour class with a label over it, the shapes' tops for the
// autoscale and which labels were placed.
#pragma once

#include <functional>

#include "plot/PlotLayers.h"

namespace plotdetail {

// Where the overlay goes in this draw: late (over the traces, g_IdOverlayDrawnLate = 1) when the
// peaks in the middle of the window are narrower than 1.5 pixels, early (under them) otherwise.
void ChooseIdOverlayPosition();

// Draws the overlay (nothing unless g_IdOverlayOn is 1), scaling line areas by `efficiency` (keV
// to full-energy efficiency).
void DrawIdentificationOverlay(const RenderProfile& p, const std::function<double(double)>& efficiency);

// FWHM in channels of the identification detector model at channel `channel`.
double IdentFwhm(double channel);

}  // namespace plotdetail
