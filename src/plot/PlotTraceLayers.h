// Layers 5, 7, 9, 10 and 13 of a full draw: the identification continuum, the sum and escape
// marks with their texts, and the two traces with their peak labels (placed above their peaks,
// and on a crowded plot hidden when they would overlap an earlier one).
#pragma once

#include "plot/PlotLayers.h"

namespace plotdetail {

// Layer 5: the continuum of the identification analysis, while an analysis is done, its continuum
// is ready and the overlay is on.
void DrawIdContinuum(const RenderProfile& p);

// Columns of the sum and escape marks, from layer 7 to layer 13 of one draw.
struct SumEscapeMarks {
  bool active = false;  // the marks were due (shown, and the energies their mode needs are set)
  int x1 = 0, x2 = 0, xs = 0;
};
// Layer 7: three dotted lines at each summed (or escape) peak, a bar at the sum (or source).
SumEscapeMarks DrawSumEscapeLines(const RenderProfile& p);
// Layer 13: the marks' texts.
void DrawSumEscapeTexts(const RenderProfile& p, const SumEscapeMarks& marks);

// Layers 9 and 10: a trace, then its peak labels.
void DrawSecondTrace(const RenderProfile& p);
void DrawPrimaryTrace(const RenderProfile& p);

}  // namespace plotdetail
