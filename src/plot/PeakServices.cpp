#include "plot/PeakServices.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/StandInCalls.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"

namespace {

void ClearFitResult() {
  g_RoiFitResult.peakCount = 0;
  g_RoiFitResult.regionCount = 0;
  g_RoiFitStale = 1;
}

}  // namespace

int FitRoi(int roi) {
  ReportStandInCall("FitRoi " + std::to_string(roi));
  ClearFitResult();
  return 1;
}

void FitRoiAndPickPeak(int roi, int pick, double position) {
  ReportStandInCall("FitRoiAndPickPeak " + std::to_string(roi) + " " + std::to_string(pick) + " " +
                    std::to_string(position));
  ClearFitResult();
  g_PickedPeakIndex = -1;
  g_FitPeakHighlighted = 0;
  g_LinkedLabel = -1;
  if (roi < 0 || roi > kRoiCapacity) return;
  const double lower = g_RoiTable.lowerChannel[roi];
  const double upper = g_RoiTable.upperChannel[roi];
  const double picked = (lower + upper) / 2.0;
  // The label inside the ROI nearest the picked channel; of equal distances the first.
  double best = 1e6;
  const int labels = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  for (int i = 0; i < labels; ++i) {
    const double p = g_PeakLabels[i].position;
    if (p < lower || p > upper) continue;
    const double distance = std::fabs(picked - p);
    if (distance < best) best = distance, g_LinkedLabel = i;
  }
  g_PickedCentroid = picked;
}

double EvaluateContinuumSegment(double channel, int region) {
  if (region < 0 || region >= kSearchRegionCapacity) return 0.0;
  const SearchRegion& r = g_SearchRegions[region];
  const double d = channel - r.reference;
  const double v = r.c0 + r.c1 * d + r.c2 * d * d + r.c3 * d * d * d;
  return v < 0.0 ? 0.0 : v;
}
