// Layers 4 and 11 of a full draw: the ROI areas under the primary trace, the highlighted ROI with
// its fit, and after the traces the ROI outlines and the fit curves.  Also what the ROI
// commands and the info box share with them: the trace's height at a fractional channel, the
// trace between two channels, and the fitted model of the last ROI fit.
#pragma once

#include "stores/PeakStores.h"
#include "plot/PlotLayers.h"

namespace plotdetail {

// Layer 4: derives every ROI's bounds from its energies (while ROIs keep their energies) or its
// energies from its channels and writes them back, fills the visible ROIs as one even-odd polygon
// set, fills the highlighted ROI over them and fits it.
void DrawRoiShading(const RenderProfile& p);
// Layer 11: the outlines along the trace and the highlighted ROI's fit curves.
void DrawRoiOutlinesAndFits(const RenderProfile& p);

// The row of the primary trace at `channel` (i = its integer part): interpolated between values
// i and i + 1 on a line trace, the value of the step it falls on on a histogram trace.
int TraceRowAt(const PlotMapping& map, double channel, int i);
// Appends the primary trace from channel `lo` to `hi`: its channel points on a line trace, its
// steps between the X values lowX and highX on a histogram trace.
void AppendTraceBetween(const PlotMapping& map, int lo, int hi, double lowX, double highX, platform::Point* points,
                        int& count);

// The model of the last ROI fit (g_RoiFitResult) for an ROI whose lower channel bound is
// `lowerChannel`.
class FitModel {
 public:
  FitModel(const RoiFitResult& result, double lowerChannel);
  int PeakCount() const { return peaks_; }
  // Peak k's shape at channel x; its low-energy tail when `tails`.
  double Shape(int k, double x, bool tails) const;
  // The background segment of x: `current` while it contains x, else the first from 1 up that does,
  // the last one beyond the last end, else 0; -1 when the fit has no segment.
  int SegmentOf(double x, int current) const;
  double Background(int segment, double x) const;

 private:
  const RoiFitResult& result_;
  int peaks_;
  int segments_;
  int firstChannel_;
};

}  // namespace plotdetail
