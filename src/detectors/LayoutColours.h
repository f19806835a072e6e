// The sigma colour scale of the detector layout schematics and the legend strip under them.
#pragma once

#include <array>

#include "detectors/LayoutSlots.h"
#include "platform/Canvas.h"
#include "stores/DetectorLayoutStores.h"

namespace detectors {

// Fill colour of a detector box for its sigma above background: white near 0, yellow to dark
// red above, pale to deep blue below; kNoSigma (no value) takes the button face.
platform::Colour PickDetectorColor(int sigma, platform::Colour face);

// The legend of a schematic: fourteen boxes, left to right -51 .. -4, 0, 0, 4 .. 51, with the
// caption over them and the "[+99]" / "[- 99]" labels at its ends.  When the shown tab's sigmas
// are not in force the boxes take the face colour and the labels are hidden.
struct LegendBox {
  platform::Rect rect;
  platform::Colour colour = 0;
};
struct SigmaLegend {
  std::array<LegendBox, 14> boxes;
  bool labelsShown = false;
  const char* caption = "";
  platform::Point captionAt;  // label 1201, keeps its size
  platform::Point plusAt;     // label 1226
  platform::Point minusAt;    // label 1227
};

// captionSize is label 1201's size, minusWidth label 1227's width.
SigmaLegend ComputeSigmaLegend(LayoutKind kind, const LayoutArea& area, bool sigmasInForce,
                               platform::Size captionSize, int minusWidth, platform::Colour face);
// Fills the legend's boxes (no outline).
void DrawLegendBoxes(platform::Canvas& canvas, const SigmaLegend& legend);

}  // namespace detectors
