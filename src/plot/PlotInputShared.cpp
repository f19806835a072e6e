// The helpers of plot/PlotInputInternal.h and the stores of plot/PlotMouse.h.

#include <algorithm>
#include <cmath>

#include "app/MainState.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "app/ColourScheme.h"
#include "calibration/EnergyConversion.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/LineMarkers.h"
#include "plot/PeakServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInputInternal.h"
#include "plot/RoiCommands.h"
#include "plot/PlotStore.h"


// One shared set of slots, created on first use. GetPlotHost reads its host from here too.
PlotUpcalls& PlotInput() {
  static PlotUpcalls services;
  return services;
}

EnergyWindowDialog* OpenEnergyWindowDialog() { return PlotInput().energyDialog; }

// Linear from column to X value: with a box from 100 to 1100 and a window of 0 to 2000, column 350
// gives 500. Nothing is clamped, so columns outside the box give values outside the window.
double PlotXAt(int x) {
  return g_PlotXMin + (x - g_PlotBoxLeft) * (g_PlotXMax - g_PlotXMin) / plotinput::PixelSpan();
}

namespace plotinput {

bool RecordUnlessBusy(int action) {
  if (g_Busy == 1) return false;
  RecordUndoStep(action);
  return true;
}

void RecordOncePerRun(int gesture, int action) {
  // The flag is only set here. A run lasts until other code zeroes it, and until then further
  // events of the gesture add no undo step.
  if (g_UndoGestureFlags[gesture] != 0) return;
  RecordUndoStep(action);
  g_UndoGestureFlags[gesture] = 1;
}

void Command(double code) {
  const double cmd[] = {code};
  AplotCommand(cmd);
}

void DrawPlot() { Command(APLOT_DRAW); }

void DrawPlotKeepingLabels() {
  g_ReuseLabelLayout = 1;
  Command(APLOT_DRAW);
  // The flag covers just this one draw; left at 1 it would carry over into later ones.
  g_ReuseLabelLayout = 0;
}

void StatusText(const std::string& text) {
  const double cmd[] = {APLOT_STATUS_TEXT};
  const double data[] = {0};
  const std::string texts[] = {text, std::string()};
  AplotCommand(cmd, data, texts);
}

bool Histogram() { return g_HistogramMode == 1 || g_NeutronFileLoaded == 1; }

int PlotBottom() { return g_SigmaStripShown == 1 ? g_SigmaStripBottom : g_PlotBoxBottom; }

bool InsidePlot(int x, int y) {
  // All four edges count as inside. While the sigma strip is shown, the area reaches down to its
  // bottom, including any gap between box and strip.
  return x >= g_PlotBoxLeft && x <= g_PlotBoxRight && y >= g_PlotBoxTop && y <= PlotBottom();
}

double PixelSpan() {
  const int span = g_PlotBoxRight - g_PlotBoxLeft;
  return span != 0 ? span : 1.0;
}

double XPerPixel() { return (g_PlotXMax - g_PlotXMin) / PixelSpan(); }

// The cursor and the capture change on the plot window's own mouse and key events, and on a peak
// search or a command the window started: the window is always there to take them.
void SetCursor(int cursor) {
  // Stored before the call, so ShowModeCursor can later send the same cursor again.
  g_PlotCursor = cursor;
  Upcall(PlotInput().setCursor, "SetPlotCursor", cursor);
}

void ShowModeCursor() { SetCursor(g_PlotCursor); }

int MagnifierCursor() { return g_DarkBackground == 1 ? kCursorMagnifierDark : kCursorMagnifierLight; }
int HandCursor() { return g_DarkBackground == 1 ? kCursorHandDark : kCursorHandLight; }

void SetCapture(bool captured) {
  // A release without a capture in force is dropped, while a capture request is passed on even if
  // one is already held.
  if (!captured && g_PlotMouseCaptured == 0) return;
  g_PlotMouseCaptured = captured ? 1 : 0;
  Upcall(PlotInput().setCapture, "SetPlotCapture", captured);
}

void FocusPlotKeys() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

// 1 while a reader opens a file: the buttons, the double-click and the move do nothing.
bool MouseBlocked() { return g_ReadInProgress == 1; }

// Walks the channel energies upwards and stops at the first fall, returning the energy just before
// it. If the energy rises up to channel 4000 and drops at 4001, the result is the energy of
// channel 4000. Without a fall it is the energy of the starting end.
double WrapScanEnd(bool second) {
  const int n = second ? g_SecondChannelCount : g_PrimaryChannelCount;
  // The end depends on the display: for 1024 channels it is 1023 for points, 1023.5 for histogram
  // steps and 1024 for bars. The bar test comes last and so wins over the histogram one.
  double last = n - 1;
  if (second) {
    if (g_HistogramMode == 1 && g_NeutronFileLoaded == 0) last = n - 0.5;
    if (g_SecondHistogramStyle == 1) last = n;
  } else {
    if (Histogram()) last = n - 0.5;
    if (g_PrimaryBarDisplay == 1) last = n;
  }
  auto energy = [second](double c) { return second ? SecondChannelToEnergy(c) : ChannelToEnergy(c); };
  double prev = -100000.0;
  bool started = false;
  for (int c = 2; c < last; ++c) {
    const double e = energy(c);
    // Falls are ignored until a rise has been seen above channel 100, so a curve that dips in its
    // lowest channels does not end the scan there.
    if (prev < e && c > 100) started = true;
    if (prev > e && started) {
      last = c - 1;
      break;
    }
    // The small offset lets a fall of less than 0.00001 pass, so rounding noise is not taken for a
    // wrap.
    prev = e - 0.00001;
  }
  return energy(last);
}

double SpectrumRightEnd(double secondFactor) {
  const int n = g_PrimaryChannelCount;
  double end = g_PrimaryBarDisplay == 1 ? ChannelToEnergy(n) : ChannelToEnergy(n - 1);
  if (g_PrimaryWraps == 1) end = g_PrimaryWrapEnergy;
  if (secondFactor > 0 && g_PlotSecondLoaded == 1) {
    double second = g_SecondWraps == 1 ? g_SecondWrapEnergy : SecondChannelToEnergy(g_SecondChannelCount - 1);
    // The factor scales the second end before the comparison: with ends of 2000 and 3000 and a
    // factor of 0.9, 2700 is returned; with 0.5 the primary's 2000 stays.
    second *= secondFactor;
    if (second > end) end = second;
  }
  return end;
}

void RemovePeakLabel(int i) {
  if (i < 0 || i >= g_PeakLabelCount) return;
  for (int k = i; k + 1 < g_PeakLabelCount; ++k) g_PeakLabels[k] = g_PeakLabels[k + 1];
  --g_PeakLabelCount;
  // The count is already lowered, so this index is the slot freed at the end.
  g_PeakLabels[g_PeakLabelCount] = PeakLabel{};
  Command(APLOT_LAYOUT_PEAK_LABELS);
}

// The freed slot keeps its old contents and nothing is redrawn. Entries after i move down by one,
// so marker sources, which are indexes into this table, no longer match until the markers are
// rebuilt.
void RemoveFoundPeak(int i) {
  if (i < 0 || i >= g_FoundPeakCount) return;
  for (int k = i; k + 1 < g_FoundPeakCount; ++k) g_FoundPeaks[k] = g_FoundPeaks[k + 1];
  --g_FoundPeakCount;
}

bool AppendUserLine(double channel) {
  if (g_FoundPeakCount < 0 || g_FoundPeakCount >= kFoundPeakCapacity) return false;
  FoundPeak& p = g_FoundPeaks[g_FoundPeakCount];
  // The slot may still hold a peak that RemoveFoundPeak dropped, so it is reset before the fields
  // are set.
  p = FoundPeak{};
  p.position = channel;
  p.strength = 0.0;
  p.kind = kFoundPeakKindUserLine;
  p.source = -1;
  ++g_FoundPeakCount;
  return true;
}

// Kinds below 4 have no entry in the found-peak table. The range test on the source also turns
// away an index left over from a longer table.
int FoundPeakOfMarker(int m) {
  if (m < 0 || m >= g_LineMarkerCount || m >= kLineMarkerCapacity) return -1;
  if (g_LineMarkerKinds[m] < 4) return -1;
  const int i = g_LineMarkerSources[m];
  return i >= 0 && i < g_FoundPeakCount ? i : -1;
}

void DrawPressLine(int x) {
  static const platform::Pen grey{platform::PenStyle::Solid, 1, platform::RGB(155, 155, 155)};
  // Drawn on the surface and not into the plot picture, so the line lasts only until the picture
  // is copied over it.
  platform::Canvas& c = GetPlotHost().Surface();
  const platform::Pen old = c.SelectPen(grey);
  c.MoveTo(x, g_PlotBoxTop);
  c.LineTo(x, g_PlotBoxBottom + 5);
  if (g_SigmaStripShown == 1) {
    c.MoveTo(x, g_SigmaStripTop);
    c.LineTo(x, g_SigmaStripBottom);
  }
  c.SelectPen(old);
  GetPlotHost().Present(false);
}

// Picks each fitted peak of the highlighted ROI in turn and moves the label linked to it onto the
// centroid. FitRoiAndPickPeak's answers are read from g_LinkedLabel and g_PickedCentroid, so both
// must be used before the next pick. Picks without a label or with a centroid outside the ROI are
// skipped.
void RelinkLabelsToFit() {
  const int r = g_HighlightedRoi - 1;
  if (g_PeakLabelCount <= 0 || r < 0 || r >= g_RoiCount || g_RoiFitResult.peakCount < 1 ||
      g_PrimaryLabelsShown != 1)
    return;
  bool moved = false;
  const int fitted = std::min(g_RoiFitResult.peakCount, kRoiFitPeakCapacity);
  for (int i = 0; i < fitted; ++i) {
    g_QuietPeakPick = 1;
    FitRoiAndPickPeak(r, i, 0);
    g_QuietPeakPick = 0;
    const int label = g_LinkedLabel;
    if (label < 0 || label >= g_PeakLabelCount || g_PickedCentroid <= 0) continue;
    if (g_PickedCentroid < g_RoiTable.lowerChannel[r] || g_PickedCentroid > g_RoiTable.upperChannel[r]) continue;
    // Recorded before the first label changes, so the step holds the old positions; if no label
    // moves, no step is made.
    if (!moved) RecordUnlessBusy(kUndoRoisAndLabels);
    moved = true;
    g_PeakLabels[label].position = g_PickedCentroid;
  }
  if (moved) Command(APLOT_LAYOUT_PEAK_LABELS);
}

namespace {

// Markers of kind other than 6 whose channel lies within the ROI's channel bounds.
bool IsCandidate(int m, int roi) {
  if (g_LineMarkerKinds[m] == kFoundPeakKindCalibrationLine) return false;
  if (FoundPeakOfMarker(m) < 0) return false;
  const double c = g_LineMarkerPositions[m];
  return c >= g_RoiTable.lowerChannel[roi] && c <= g_RoiTable.upperChannel[roi];
}

// Needs n of at least 1. On a tie the lower index stays.
int NearestCentroid(double c, int n) {
  int best = 0;
  for (int k = 1; k < n; ++k) {
    if (std::fabs(g_RoiFitResult.peaks[k].centroid - c) < std::fabs(g_RoiFitResult.peaks[best].centroid - c)) best = k;
  }
  return best;
}

void MakeUserLine(int found, double channel) {
  g_FoundPeaks[found].position = channel;
  g_FoundPeaks[found].strength = 0.0;
  g_FoundPeaks[found].kind = kFoundPeakKindUserLine;
}

}  // namespace

// Moves found-peak lines onto the centroids of the highlighted ROI's fit and turns them into user
// lines. With one fitted peak only the nearest marker moves. With several, a marker competes only
// for its nearest centroid, so no marker serves two: for centroids 100 and 110 and markers 103 and
// 104, 103 moves to 100, 104 stays, and 110 gets none.
void AlignLinesToFit() {
  const int r = g_HighlightedRoi - 1;
  if (r < 0 || r >= g_RoiCount) return;
  const int n = std::min(g_RoiFitResult.peakCount, kRoiFitPeakCapacity);
  const int markers = std::min(g_LineMarkerCount, kLineMarkerCapacity);
  if (n == 1) {
    const double c0 = g_RoiFitResult.peaks[0].centroid;
    int best = -1;
    for (int m = 0; m < markers; ++m) {
      if (!IsCandidate(m, r)) continue;
      if (best < 0 || std::fabs(g_LineMarkerPositions[m] - c0) < std::fabs(g_LineMarkerPositions[best] - c0)) best = m;
    }
    if (best < 0) return;
    const int found = FoundPeakOfMarker(best);
    // Names the entry before the step is recorded, while the entry still has its old values.
    g_UndoEditedPeak = found;
    RecordUnlessBusy(kUndoFoundPeakEdit);
    MakeUserLine(found, c0);
    UpdatePlotLineMarkers();
    return;
  }
  if (n < 2) return;
  // Each marker goes to its own nearest centroid; the changes happen after the choice, so the
  // marker table the choice reads stays as it was.
  int chosen[kRoiFitPeakCapacity];
  for (int k = 0; k < n; ++k) {
    chosen[k] = -1;
    const double ck = g_RoiFitResult.peaks[k].centroid;
    for (int m = 0; m < markers; ++m) {
      if (!IsCandidate(m, r) || NearestCentroid(g_LineMarkerPositions[m], n) != k) continue;
      if (chosen[k] < 0 || std::fabs(g_LineMarkerPositions[m] - ck) < std::fabs(g_LineMarkerPositions[chosen[k]] - ck))
        chosen[k] = m;
    }
  }
  int found[kRoiFitPeakCapacity];
  // Markers are resolved to table entries before any entry is edited.
  for (int k = 0; k < n; ++k) found[k] = chosen[k] >= 0 ? FoundPeakOfMarker(chosen[k]) : -1;
  const int busy = g_Busy;
  bool recorded = false;
  for (int k = 0; k < n; ++k) {
    if (found[k] < 0) continue;
    if (!recorded) {
      RecordUnlessBusy(kUndoFoundPeaks);
      recorded = true;
      // Raised after the recording, since RecordUnlessBusy would refuse it otherwise. While it is
      // 1, further calls of that helper add no steps, so the whole alignment stays one undo step.
      g_Busy = 1;
    }
    MakeUserLine(found[k], g_RoiFitResult.peaks[k].centroid);
  }
  if (recorded) UpdatePlotLineMarkers();
  g_Busy = busy == 1 ? 1 : 0;
}

// The detector mask picks the row and `middle` the column, and the gain scales the result. Mask 1
// with middle 600 gives 12, which a gain of 0.5 turns into 6. The limits are strict, so exactly
// 500 still uses the second column.
double EarlyCommitWidth(double middle) {
  static const double kWidths[3][5] = {
      {8, 12, 25, 50, 70},  // low resolution (NaI)
      {5, 7, 13, 25, 35},   // medium (LaBr3, CZT)
      {7, 9, 12, 15, 18},   // high (HPGe)
  };
  const int row = g_DetectorResolutionMask == 1 ? 2 : g_DetectorResolutionMask == 2 ? 1 : 0;
  int column = 0;
  if (middle > 2000) column = 4;
  else if (middle > 1000) column = 3;
  else if (middle > 500) column = 2;
  else if (middle > 200) column = 1;
  const double gain = g_PrimaryCalibration.Polynomial().gain;
  return std::max(kWidths[row][column], 5.0) * gain;
}

}  // namespace plotinput
