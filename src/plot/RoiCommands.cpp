#include "plot/RoiCommands.h"

#include <algorithm>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/ColourScheme.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotDraw.h"
#include "plot/PlotEngine.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotRoiLayers.h"
#include "plot/PlotStore.h"

using namespace plotdetail;
using platform::Point;

namespace {

constexpr int kRoiUndoAction = 27;

// The channel of an X value, kept to 0 .. 32,900.
double ChannelOf(double x) {
  const double c = EnergyToChannel(x);
  if (!(c >= 0.0)) return 0.0;
  return std::min(c, 32900.0);
}

int RoiCount() { return std::clamp(g_RoiCount, 0, kRoiCapacity); }

// All nine columns of one ROI.
struct RoiRow {
  double upperChannel, lowerChannel, upperEnergy, lowerEnergy;
  int iterations, gaussians, upperTail, lowerTail, background;
};

RoiRow GetRow(int k) {
  const RoiTable& t = g_RoiTable;
  return RoiRow{t.upperChannel[k], t.lowerChannel[k], t.upperEnergy[k], t.lowerEnergy[k], t.iterations[k],
                t.gaussians[k],    t.upperTail[k],    t.lowerTail[k],   t.background[k]};
}

void SetRow(int k, const RoiRow& r) {
  RoiTable& t = g_RoiTable;
  t.upperChannel[k] = r.upperChannel;
  t.lowerChannel[k] = r.lowerChannel;
  t.upperEnergy[k] = r.upperEnergy;
  t.lowerEnergy[k] = r.lowerEnergy;
  t.iterations[k] = r.iterations;
  t.gaussians[k] = r.gaussians;
  t.upperTail[k] = r.upperTail;
  t.lowerTail[k] = r.lowerTail;
  t.background[k] = r.background;
}

// Removes ROI slot k: the later ROIs move down one place.
void RemoveRoi(int k) {
  const int count = RoiCount();
  for (int j = k; j + 1 < count; ++j) SetRow(j, GetRow(j + 1));
  g_RoiCount = count - 1;
  g_LastHighlightedRoiDrawn = std::min(g_LastHighlightedRoiDrawn, g_RoiCount);
}

// Merging: the ROIs lying above L and up to H go, except the highlighted one.
void RemoveContainedRois(double low, double high) {
  RoiTable& t = g_RoiTable;
  for (int k = 0; k < RoiCount();) {
    if (k != g_HighlightedRoi - 1 && t.lowerEnergy[k] > low && t.upperEnergy[k] <= high) {
      RemoveRoi(k);
      t.lowerEnergy[g_RoiCount] = 0.0;
      t.lowerChannel[g_RoiCount] = 0.0;
      if (g_HighlightedRoi >= k + 1) --g_HighlightedRoi;
      continue;  // the same position holds the next ROI now
    }
    ++k;
  }
}

// Asks once, at the first label strictly inside (low, high); on Yes removes every such label.
void EraseLabelsInside(double low, double high) {
  bool asked = false;
  int i = 0;
  while (i < g_PeakLabelCount && i < kPeakLabelCapacity) {
    const double x = g_PeakLabels[i].position;
    if (!(x > low && x < high)) {
      ++i;
      continue;
    }
    if (!asked) {
      asked = true;
      const int answer = platform::Host().MessageBox("Erase peak labels too?", "Erase ROI",
                                                     platform::MB_YESNO | platform::MB_DEFBUTTON2);
      if (answer != platform::IDYES) return;
    }
    plotinput::RemovePeakLabel(i);  // the label that moved into slot i is looked at next
  }
}

}  // namespace

void RemoveRoiRow(int number) {
  if (number >= 1 && number <= RoiCount()) RemoveRoi(number - 1);
}

void ShadeDragRange() {
  const RenderProfile p = LiveRenderProfile();
  const PlotMapping& map = p.map;
  g_RoiShadePointCount = 0;
  const double low = g_DragRangeLow, high = g_DragRangeHigh;
  if (high == low) return;
  Point* points = g_RoiShadePoints;
  int& count = g_RoiShadePointCount;
  const int xLow = map.Column(low), xHigh = map.Column(high);
  g_DragRangeLowChannel = ChannelOf(low);
  g_DragRangeHighChannel = ChannelOf(high);
  const int iLow = TruncToInt(g_DragRangeLowChannel), iHigh = TruncToInt(g_DragRangeHighChannel);
  AddPoint(points, count, kPlotPointLimit, Point{xLow, p.height});
  AddPoint(points, count, kPlotPointLimit, Point{xLow, TraceRowAt(map, g_DragRangeLowChannel, iLow)});
  AppendTraceBetween(map, iLow, iHigh, low, high, points, count);
  AddPoint(points, count, kPlotPointLimit, Point{xHigh, TraceRowAt(map, g_DragRangeHighChannel, iHigh)});
  AddPoint(points, count, kPlotPointLimit, Point{xHigh, p.height});
  platform::Canvas& c = *p.picture;
  const bool dark = g_DarkBackground == 1;
  c.SelectBrush(dark ? p.style.shade : p.style.yellowBrush);
  c.SelectPen(dark ? p.style.yellow : p.style.olive);
  c.Polygon(std::vector<Point>(points, points + count));
}

void CommitDragRange() {
  const double low = g_DragRangeLow, high = g_DragRangeHigh;
  const bool merge = g_CommitRemovesContained == 1 && low > 0;
  const bool newRoi = g_MarkStartsNewRoi == 1;
  // A full table takes no new ROI: the commit changes nothing unless merging makes room.
  if (newRoi && RoiCount() >= kRoiCapacity && !merge) return;
  if (g_Busy != 1 && g_MarkingRoi != 1) RecordUndoStep(kRoiUndoAction);
  if (merge) RemoveContainedRois(low, high);
  RoiTable& t = g_RoiTable;
  if (newRoi) {
    const int n = RoiCount();
    if (n >= kRoiCapacity) return;
    RoiRow row{g_DragRangeHighChannel, g_DragRangeLowChannel, high, low, -1, 1, 0, 0, 2};
    if (g_CommitWithTail == 1) row.lowerTail = 1;
    if (g_AutoFit == 1) row.gaussians = 2;
    if (g_CommitFromPeakClick == 1) {
      // A peak-based ROI takes the iteration count the peak marking left in the spare slot.
      row.gaussians = 1;
      row.iterations = t.iterations[kRoiCapacity];
    }
    SetRow(n, row);
    g_RoiCount = n + 1;
    g_HighlightedRoi = g_RoiCount;
    g_HighlightedRoi = SortNewRoiIntoPlace();
    return;
  }
  // Redefining the highlighted ROI keeps its settings and its place in the table.
  const int k = g_HighlightedRoi - 1;
  if (k < 0 || k >= RoiCount()) return;
  t.lowerEnergy[k] = low;
  t.upperEnergy[k] = high;
  t.lowerChannel[k] = g_DragRangeLowChannel;
  t.upperChannel[k] = g_DragRangeHighChannel;
}

int SortNewRoiIntoPlace() {
  const int count = RoiCount();
  if (count <= 1) return count;
  RoiTable& t = g_RoiTable;
  if (t.lowerChannel[count - 2] < t.lowerChannel[count - 1]) return count;
  const RoiRow taken = GetRow(count - 1);
  int j = count - 1;
  while (j > 0 && t.lowerEnergy[j - 1] >= taken.lowerEnergy) {
    SetRow(j, GetRow(j - 1));
    --j;
  }
  SetRow(j, taken);
  return j + 1;
}

void EraseRoiRange() {
  if (g_EraseTargetRoi == kEraseTargetDone) return;
  const double low = g_DragRangeLow, high = g_DragRangeHigh;
  RoiTable& t = g_RoiTable;
  const int count = RoiCount();
  if (g_EraseTargetRoi == -1) {
    // An ROI holding the whole range is the target, untouched for now; else the last ROI inside
    // the range or reaching into it.
    int target = -1;
    for (int k = 0; k < count; ++k) {
      const double lo = t.lowerEnergy[k], up = t.upperEnergy[k];
      if (lo < low && up > high) {
        g_EraseTargetRoi = k;
        return;
      }
      if ((lo >= low && up <= high) || (lo < low && up > low) || (lo < high && up > high)) target = k;
    }
    if (target < 0) return;
    g_EraseTargetRoi = target;
    g_HighlightedRoi = target + 1;
  }
  const int k = g_EraseTargetRoi;
  if (k < 0 || k >= count) return;
  g_EraseTrimmedRoi = 0;
  const double lo = t.lowerEnergy[k], up = t.upperEnergy[k];
  if (lo < low && up > high) return;
  // Covered within a channel and a half at each end: the ROI goes.
  const double tolerance = 1.5 * g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm];
  if (low - tolerance <= lo && high + tolerance >= up) {
    RemoveRoi(k);
    if (g_HighlightedRoi == k + 1) {
      g_HighlightedRoi = 0;
    } else if (g_HighlightedRoi > k + 1) {
      --g_HighlightedRoi;
    }
    g_EraseTargetRoi = kEraseTargetDone;
    return;
  }
  if (lo < low && up > low) {
    t.upperEnergy[k] = low;
    t.upperChannel[k] = ChannelOf(low);
  } else if (lo < high && up > high) {
    t.lowerEnergy[k] = high;
    t.lowerChannel[k] = ChannelOf(high);
  } else {
    return;
  }
  g_HighlightedRoi = k + 1;
  g_EraseTrimmedRoi = 1;
  g_DragTrimmedRoi = 1;
}

void EraseHighlightedRoi() {
  const int roi = g_HighlightedRoi;
  if (roi < 1 || g_RoiCount < 1 || roi > g_RoiCount || roi > kRoiCapacity) return;
  if (g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
  EnableRoiResultsUpdateOnce();
  if (g_ShowPeakFit == 1) PostMessageLine(platform::FormatPrintf("INFO> Deleted ROI #%d:", roi));
  if (g_PrimaryLabelsShown == 1)
    EraseLabelsInside(g_RoiTable.lowerChannel[roi - 1], g_RoiTable.upperChannel[roi - 1]);
  RemoveRoiRow(roi);
  g_HighlightedRoi = 0;
  RedrawPlot();
}
