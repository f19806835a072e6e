// Layer 16 of a full draw: the page overlays (the peak-finder page's search, the identification
// page's diagnostic gaussians), the frame, the sigma strip, and the vertical marker line with its
// cross, its read-out, the Marker Line Calculator's fields and the seven companion lines.
#pragma once

#include <array>

#include <string>

#include "plot/PlotLayers.h"

namespace plotdetail {

// The overlays of the peak-finder page (while it is shown) and of the identification page.
void DrawPageOverlays(const RenderProfile& p);
// The black frame of the picture.
void DrawFrame(const RenderProfile& p);
// The sigma strip (while it is shown): background, residual curve, zero line; its frame comes last.
void DrawSigmaStrip(const RenderProfile& p);
void DrawSigmaFrame(const RenderProfile& p);
// The marker line, the calculator and the companion lines, while the marker line is on.
void DrawMarkerLine(const RenderProfile& p);

// The three read-out lines of the marker line standing on rounded channel `n` with X value `x`.
struct MarkerReadout {
  std::string channel, counts, value;
};
MarkerReadout MarkerReadoutTexts(int n, double counts, double x);

// The companion energies of a marker line at `e` keV, with a scattering angle in degrees.
struct CompanionEnergies {
  double scatter, singleEscape, doubleEscape, singleEscapeSource, doubleEscapeSource, sumPeak, comptonEdge;
};
CompanionEnergies CompanionEnergiesOf(double e, double angleDegrees);

// The seven companion lines of a marker line at `e` keV in drawing order: whether each is switched
// on, its energy, whether its energy condition holds, and its caption.
struct CompanionLine {
  int shown;
  double energy;
  bool met;
  const char* name;
};
std::array<CompanionLine, 7> CompanionLinesAt(double e);

}  // namespace plotdetail
