// The plot's button, double-click and wheel handlers and the click actions.

#include "plot/PlotMouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/Upcall.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationPage.h"
#include "calibration/EnergyConversion.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Timers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "peaks/MarkRoi.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SumPeakTool.h"
#include "plot/LineMarkers.h"
#include "plot/PeakServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"

using namespace plotinput;

namespace {

// Turns button, double-click and wheel events on the plot into changes of the shared plot globals,
// followed by redraws. A left press sorts the gesture into flags (marker line, ROI mark, ROI
// erase, edge drag, pressed line, zoom drag), and the release tests those flags in a fixed order
// to finish the right one. A release close to its press becomes LeftClick, which fits the ROI
// under the pointer and then serves the active page. A double-click follows a complete first
// click, so the click actions note what they changed and OnLButtonDblClk can take it back.
constexpr int kUserLineDelayMs = 250;
constexpr long long kUserLineTakeBackMs = 500;
constexpr long long kMarkerTakeBackMs = 750;
// OnLButtonUp ignores a release that comes within this time of g_LinePickerClosedTick, so it does
// not count as a click on the plot.
constexpr long long kPickerClosedGuardMs = 400;

long long Now() { return PlotClockMs(); }

void Beep() { platform::Host().MessageBeep(0xFFFFFFFFu); }

// Any index outside the live count or the array gives 0, so callers may pass a highlighted marker
// of -1 and test only the kind.
int MarkerKind(int m) { return m >= 0 && m < g_LineMarkerCount && m < kLineMarkerCapacity ? g_LineMarkerKinds[m] : 0; }

// The first line marker at exactly `channel` whose kind passes `accept`, -1 none.
template <typename Accept>
int MarkerAt(double channel, Accept accept) {
  const int count = std::min(g_LineMarkerCount, kLineMarkerCapacity);
  for (int m = 0; m < count; ++m) {
    // The comparison is exact, so callers pass the same double that was stored as the found peak's
    // position, not one converted again through energy.
    if (g_LineMarkerPositions[m] == channel && accept(g_LineMarkerKinds[m])) return m;
  }
  return -1;
}

// Searches from the end, so of several markers at one channel the last in the table wins. The
// double-click path uses it to find the line it has just appended.
template <typename Accept>
int LastMarkerAt(double channel, Accept accept) {
  for (int m = std::min(g_LineMarkerCount, kLineMarkerCapacity) - 1; m >= 0; --m) {
    if (g_LineMarkerPositions[m] == channel && accept(g_LineMarkerKinds[m])) return m;
  }
  return -1;
}

void OpenLabelSettings() { OnLabelHighlightedPeak(); }

// The flag must fall with the window: OnRButtonUp gives the keys back to the plot only while it is
// 0.
void DestroyLabelDialog() {
  DestroyPeakLabelWindow();
  g_LabelDialogOpen = 0;
}

// The lower edge of channel 0 that the marker line may not pass.
double MarkerLineStart(double histogramChannel) {
  // The bar display starts at channel 0 itself. Only the histogram uses the caller's fractional
  // channel, for example -0.5 for half a channel further left.
  if (g_PrimaryBarDisplay == 1) return ChannelToEnergy(0);
  return Histogram() ? ChannelToEnergy(histogramChannel) : ChannelToEnergy(0);
}

// Keeps the three forms of the marker's place in step: the energy comes from the pixel through the
// current X axis, and the channel from that energy.
void MoveMarkerLineTo(int x) {
  g_MarkerPixel = x;
  g_MarkerEnergy = PlotXAt(x);
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
}

// ---- Clicks --------------------------------------------------------------------------------------

void ShowSumPeakTarget(double energy) {
  SumPeakToolView* window = PeaksUpcallTable().sumPeakTool;
  if (window != nullptr && window->SpecificEnergy()) window->SetTargetEnergy(energy, platform::FormatPrintf("%.1f", energy));
}

// Text that does not start with a number, such as "NA", reads as 0; TidyEnergySearchEntries relies
// on this.
double NumberOf(const std::string& text) { return std::atof(text.c_str()); }

// The two corrections after a click wrote one of the energy-search edits.
void TidyEnergySearchEntries() {
  EnergySearchState& s = g_EnergySearch;
  const double e1 = NumberOf(s.energyText[0]), e2 = NumberOf(s.energyText[1]);
  // A lone second entry moves down into the first. The toggle at 1 sends the next pick to the
  // second entry.
  if (e1 == 0 && e2 > 0) {
    s.energyText[0] = s.energyText[1];
    s.energyText[1] = "NA";
    g_SearchEnergyToggle = 1;
  } else if (e1 == e2) {
    // Picking the same energy twice, say 661.66 and 661.66, leaves one entry and "NA", and the
    // next pick fills the second entry again.
    s.energyText[1] = "NA";
    g_SearchEnergyToggle = 1;
  }
  s.energy[0] = NumberOf(s.energyText[0]);
  s.energy[1] = NumberOf(s.energyText[1]);
  Upcall(PlotInput().refreshEnergySearchPage, "RefreshEnergySearchPage");
}

// Alternates between the two entries, and each pick into the first one starts a new pair. From
// toggle 0, picks of 100, 200 and 300 give 100/NA, then 100/200, then 300/NA.
void WriteEnergySearchPick(double v) {
  EnergySearchState& s = g_EnergySearch;
  const std::string text = platform::FormatPrintf("%.2f", v);
  if (g_SearchEnergyToggle == 1) {
    s.energyText[1] = text;
    g_SearchEnergyToggle = 0;
  } else {
    s.energyText[0] = text;
    s.energyText[1] = "NA";
    g_SearchEnergyToggle = 1;
  }
  TidyEnergySearchEntries();
}

// A candidate is a marker backed by a found peak, not a calibration line, and inside the ROI's
// channel bounds, both included. The index is not checked here, so callers loop within the marker
// count.
bool IsCandidateOf(int m, int roi) {
  if (g_LineMarkerKinds[m] == kFoundPeakKindCalibrationLine || FoundPeakOfMarker(m) < 0) return false;
  const double c = g_LineMarkerPositions[m];
  return c >= g_RoiTable.lowerChannel[roi] && c <= g_RoiTable.upperChannel[roi];
}

// Returns -1 when the ROI holds no candidate; of two equally near ones the first in the table
// stays.
int NearestCandidate(int roi, double c) {
  int best = -1;
  for (int m = 0; m < std::min(g_LineMarkerCount, kLineMarkerCapacity); ++m) {
    if (!IsCandidateOf(m, roi)) continue;
    if (best < 0 || std::fabs(g_LineMarkerPositions[m] - c) < std::fabs(g_LineMarkerPositions[best] - c)) best = m;
  }
  return best;
}

// Rewrites the found peak in place, so the table keeps its length and order. The index must be
// valid, and callers run UpdatePlotLineMarkers afterwards so that the markers follow.
void ToUserLine(int found, double channel) {
  g_FoundPeaks[found].position = channel;
  g_FoundPeaks[found].strength = 0.0;
  g_FoundPeaks[found].kind = kFoundPeakKindUserLine;
}

// Appends a user line and remembers what was really added, for a take-back.
void AppendUserLineRemembered(double channel, bool recordUndo) {
  // The undo step and the entry are noted separately because either may fail to happen;
  // TakeBackUserLine reverses only what did.
  g_UserLineUndoRecorded = recordUndo && RecordUnlessBusy(kUndoFoundPeaks) ? 1 : 0;
  g_UserLineEntryAdded = AppendUserLine(channel) ? 1 : 0;
  g_UserLinePending = 1;
}

// A click on the calibration page adds a user line (or moves the lines of a fitted ROI).
void AddUserLineByClick(double xv) {
  // The notes are reset before any early return, so a click that adds nothing cannot leave an
  // older line open to a take-back.
  g_UserLineClickTick = Now();
  g_UserLinePending = 0;
  g_UserLineEntryAdded = g_UserLineUndoRecorded = 0;
  double ch = EnergyToChannel(xv);
  const int n = g_PrimaryChannelCount;
  // The accepted range depends on the display, and the bar display, tested last, wins. With 1024
  // channels it is 0 to 1023 for points, -0.5 to 1023.5 for the histogram and 0 to 1024 for bars.
  double lo = 0, hi = n - 1;
  if (Histogram()) lo = -0.5, hi = n - 0.5;
  if (g_PrimaryBarDisplay == 1) lo = 0, hi = n;
  if (ch < lo || ch > hi) return;

  const int r = g_HighlightedRoi - 1;
  // g_HighlightedRoi counts from 1 with 0 for none, so r is -1 when no ROI was hit. LeftClick has
  // already set it and fitted the ROI for this click.
  if (r >= 0 && r < g_RoiCount && g_ShowPeakFit > 0 && xv >= g_RoiTable.lowerEnergy[r] &&
      xv <= g_RoiTable.upperEnergy[r]) {
    const int k = std::min(g_RoiFitResult.peakCount, kRoiFitPeakCapacity);
    const double t = k > 0 ? g_PickedCentroid : ch;
    const int one = k == 1 ? NearestCandidate(r, g_RoiFitResult.peaks[0].centroid) : -1;
    // With one fitted peak and a line already in the ROI, that line moves onto the centroid
    // instead of a second one being added.
    if (k == 1 && one >= 0) {
      const double c0 = g_RoiFitResult.peaks[0].centroid;
      const int found = FoundPeakOfMarker(one);
      if (g_FoundPeaks[found].position != c0) RecordUnlessBusy(kUndoFoundPeaks);
      ToUserLine(found, c0);
      UpdatePlotLineMarkers();
      Command(APLOT_DRAW_ROI_INFO);
      ShowPlot();
      return;
    }
    // No line could be moved, so the code below appends one at the picked centroid, or at the
    // clicked channel when the fit has no peaks.
    if (k <= 1) {
      ch = t;
      g_PendingUserLineChannel = t;
    } else {
      // p is the fitted peak nearest to the picked centroid. It is the only peak that gets a new
      // line if none can be moved to it.
      int p = 0;
      for (int j = 1; j < k; ++j) {
        if (std::fabs(g_RoiFitResult.peaks[j].centroid - t) < std::fabs(g_RoiFitResult.peaks[p].centroid - t)) p = j;
      }
      // g_Busy is raised after the first recorded move so that later moves in this loop add no
      // further undo steps, and the whole click is undone at once. The saved state is put back
      // after the loop.
      const int busy = g_Busy;
      for (int j = 0; j < k; ++j) {
        const double cj = g_RoiFitResult.peaks[j].centroid;
        int chosen = -1;
        for (int m = 0; m < std::min(g_LineMarkerCount, kLineMarkerCapacity); ++m) {
          if (!IsCandidateOf(m, r)) continue;
          // Each line first belongs to its nearest fitted peak, and only then does peak j take the
          // closest of its own, so two peaks never claim one line. With peaks at 100 and 110 and
          // lines at 107 and 109, both lines belong to 110; 109 moves and 107 stays.
          int nearest = 0;
          for (int q = 1; q < k; ++q) {
            if (std::fabs(g_RoiFitResult.peaks[q].centroid - g_LineMarkerPositions[m]) <
                std::fabs(g_RoiFitResult.peaks[nearest].centroid - g_LineMarkerPositions[m]))
              nearest = q;
          }
          if (nearest != j) continue;
          if (chosen < 0 || std::fabs(g_LineMarkerPositions[m] - cj) < std::fabs(g_LineMarkerPositions[chosen] - cj)) chosen = m;
        }
        if (chosen >= 0) {
          const int found = FoundPeakOfMarker(chosen);
          if (g_FoundPeaks[found].position != cj) {
            RecordUnlessBusy(kUndoFoundPeaks);
            g_Busy = 1;
          }
          ToUserLine(found, cj);
          // The markers are rebuilt inside the loop because the next peak's search reads their
          // positions and must see the line that has just moved.
          UpdatePlotLineMarkers();
        } else if (j == p) {
          AppendUserLineRemembered(cj, true);
          UpdatePlotLineMarkers();
        }
      }
      g_Busy = busy == 1 ? 1 : 0;
      return;
    }
  }

  // Gives a second click time to arrive; OnLButtonDblClk kills this timer and takes the line back.
  if (platform::WindowTimers* timers = MainWindowTimers()) timers->SetTimer(kUserLineTimerId, kUserLineDelayMs);
  g_UserLineTimerPending = 1;
  AppendUserLineRemembered(ch, true);
  UpdatePlotLineMarkers();
  g_HighlightedMarker = MarkerAt(ch, [](int kind) { return kind > 3; });
  if (g_HighlightedMarker >= 0) DrawCalibrationLineLabel(g_HighlightedMarker);
}

// ---- Left release cases --------------------------------------------------------------------------

void ZoomIn(int x) {
  RecordUnlessBusy(kUndoPlotWindow);
  x = std::min(x, g_PlotBoxRight);
  const double x1 = PlotXAt(g_DragStartX), x2 = PlotXAt(x);
  const int n = g_PrimaryChannelCount;
  // The dragged range must overlap the spectrum: it has to end above channel 0 and start below the
  // last channel.
  if (ChannelToEnergy(0) < x2 && ChannelToEnergy(n - 1) > x1 && n > 2) {
    // The narrowest zoom is two channels wide, measured at the middle of the drag. Holding the
    // middle between channels 3 and n - 3 keeps both neighbours inside the spectrum. At 0.5 keV
    // per channel the limit is 1 keV; if the width does not come out positive, 0.5 is used.
    double m = (x1 + x2) / 2;
    if (m > ChannelToEnergy(n - 3)) m = ChannelToEnergy(n - 3);
    if (m < ChannelToEnergy(3)) m = ChannelToEnergy(3);
    const double c = EnergyToChannel(m);
    double w = ChannelToEnergy(c + 1) - ChannelToEnergy(c - 1);
    if (!(w > 0)) w = 0.5;
    if (x2 - x1 >= w && x2 > x1 && g_DragStartX > 0) ZoomPlotTo(0, x1, x2, 0, 0);
  }
  g_DragStartX = 0;
  if (g_CursorLineDrawn == 1) RedrawPlot();
  RedrawPlotWithAxes();
}

// With a second spectrum loaded the farther end counts, and 3000 stands in when no end is
// positive.
double ZoomOutRightEnd() {
  double end = WrapScanEnd(false);
  if (g_PlotSecondLoaded == 1) end = std::max(end, WrapScanEnd(true));
  return end > 0 ? end : 3000.0;
}

void ZoomOut(int x) {
  RecordUnlessBusy(kUndoPlotWindow);
  const double end = ZoomOutRightEnd();
  // An amount of 0.5 or more shows the whole range. Below that the view doubles around the middle
  // of the drag: a view of 400 to 600 with its middle at 500 becomes 300 to 700, cut at 0 and at
  // the right end.
  if (g_ZoomOutAmount >= 0.5f) {
    ZoomPlotTo(0, 0, end, 0, 0);
  } else {
    const double s = g_PlotXMax - g_PlotXMin;
    const double m = PlotXAt((g_DragStartX + x) / 2);
    const double lo = std::max(0.0, m - s);
    const double hi = std::min(m + s, end);
    double ylo = g_PlotYMin;
    const int n = g_PrimaryChannelCount;
    const int c0 = std::clamp(static_cast<int>(EnergyToChannel(g_PlotXMax)), 0, std::max(n - 1, 0));
    const int c1 = std::clamp(static_cast<int>(EnergyToChannel(hi)), 0, std::max(n - 1, 0));
    // Lowers the Y minimum to the smallest count among the channels uncovered on the right.
    // Channel c is stored at index c + 1.
    for (int c = c0; c <= c1 && c + 1 < kPrimaryCountsCapacity; ++c) ylo = std::min(ylo, g_PrimaryCounts[c + 1]);
    if (hi > lo) ZoomPlotTo(1, lo, hi, ylo, g_PlotYMax);
  }
  if (g_CursorLineDrawn == 1) RedrawPlot();
  g_DragStartX = 0;
  g_ZoomOutAmount = 1.0f;
}

// With fewer than two fitted peaks the box always appears. With two or more, a peak must be both
// picked and highlighted.
void ShowRoiInfoIfPicked() {
  const int n = g_RoiFitResult.peakCount;
  if ((n < 2 || g_PickedPeakIndex >= 0) && (n < 2 || g_FitPeakHighlighted == 1)) {
    Command(APLOT_DRAW_ROI_INFO);
    ShowPlot();
  }
}

void EraseRelease() {
  g_ErasingRoi = g_MarkerLineDrag = g_UserLineDrag = g_PressedPeakLine = g_UserLineDragArmed = 0;
  g_DragStartX = 0;
  g_EraseTargetRoi = -1;
  RelinkLabelsToFit();
  DrawPlot();
  if (g_ShowPeakFit > 0 && g_EraseTrimmedRoi == 1 && g_HighlightedRoi > 0) ShowRoiInfoIfPicked();
  // On tab 3 the lines follow the fit of a trimmed ROI. g_DragTrimmedRoi is read here, so it is
  // cleared only afterwards.
  if ((g_DragTrimmedRoi == 1 || g_EraseTrimmedRoi == 1) && g_ShowPeakFit > 0 && g_ActiveMainTab == 3 &&
      g_HighlightedRoi > 0)
    AlignLinesToFit();
  g_DragTrimmedRoi = 0;
}

void MarkRelease() {
  g_MarkerLineDrag = g_UserLineDrag = g_UserLineDragArmed = g_PressedPeakLine = 0;
  g_DragStartX = 0;
  // A new ROI must span more than two channels. The press sets low to 1000000 and high to 0, so a
  // Ctrl click outside every ROI that never moved fails both tests and stays silent, while a range
  // that is too narrow beeps.
  if (g_DragRangeHigh > g_DragRangeLow && g_DragRangeHighChannel - g_DragRangeLowChannel > 2) {
    // Raised only around the commit, so that other commits do not inherit it.
    g_CommitRemovesContained = 1;
    Command(APLOT_COMMIT_ROI);
    g_CommitRemovesContained = 0;
    RelinkLabelsToFit();
    DrawPlot();
    const int n = g_RoiFitResult.peakCount;
    if (n < 2 || g_PickedPeakIndex >= 0) {
      if (n < 2 || g_FitPeakHighlighted == 1) {
        Command(APLOT_DRAW_ROI_INFO);
        ShowPlot();
      }
      if (g_ActiveMainTab == 3 && g_HighlightedRoi > 0) AlignLinesToFit();
    }
  } else {
    if (g_DragRangeHigh > g_DragRangeLow) Beep();
    DrawPlot();
  }
  g_MarkingRoi = 0;
}

void EndWindowPick() {
  g_ChartEnergyWindows.pick_drag = 0;
  EnergyWindowDialog* dialog = OpenEnergyWindowDialog();
  if (dialog == nullptr) return;
  if (g_ChartEnergyWindows.sum_pick != 0) dialog->PickSumWindowWithMouse();
  if (g_ChartEnergyWindows.norm_pick != 0) dialog->PickNormWindowWithMouse();
}

void PlainRelease(int x, int y) {
  const int h = g_HighlightedMarker;
  // A highlighted line on tab 3 takes precedence over the marker line, so a click on it does not
  // move the marker.
  const bool onLine = g_ActiveMainTab == 3 && g_MarkerHighlightShown == 1 && MarkerKind(h) >= 4;
  if (g_MarkerLineOn == 1 && std::abs(g_DragStartX - x) < 4 && g_MarkerLineDrag == 0 && !onLine) {
    if (InsidePlot(x, y)) {
      const double xv = PlotXAt(x);
      if (MarkerLineStart(-0.5) <= xv) {
        // The old place, the tick and whether an undo step was taken must be stored before the
        // move, because the double-click handler restores from them.
        g_MarkerMoveUndoRecorded = RecordUnlessBusy(kUndoMarkerLine) ? 1 : 0;
        g_PrevMarkerLine = MarkerLinePlace{g_MarkerEnergy, g_MarkerPixel, g_MarkerChannel};
        g_MarkerMoveTick = Now();
        MoveMarkerLineTo(x);
        DrawPlotKeepingLabels();
      }
    }
    if (g_ActiveMainTab == 3) return;
  }
  // Once the pointer has moved, the press is a drag and no longer a click on the line.
  if (g_ZoomDragMoved == 1) g_PressedPeakLine = 0;
  if (g_PressedPeakLine >= 1) {
    const int found = g_PressedPeakLine - 1;
    const double position = found < g_FoundPeakCount ? g_FoundPeaks[found].position : -1;
    // The press stored a found-peak number, not a marker index, so the marker is looked up again
    // by position and a rebuilt marker table does no harm.
    const int m = MarkerAt(position, [](int kind) { return kind == 4 || kind == 6; });
    g_HighlightedMarker = m;
    if (m >= 0) AddCalibrationPoint(m);
    return;
  }
  if (g_ChartEnergyWindows.pick_drag != 0) EndWindowPick();
  // A start of 0 means no zoom drag is under way, as after an edge drag or a window pick.
  if (g_DragStartX == 0 && g_MarkerLineDrag != 1) return;
  // Fewer than 6 pixels of travel count as a click. Dropping the marker line also ends in a click,
  // at the place where it was dropped.
  if (std::abs(g_DragStartX - x) < 6 || g_MarkerLineDrag == 1) {
    LeftClick(x, y);
    return;
  }
  // Dragging left zooms out and dragging right zooms in.
  if (x < g_DragStartX && g_DragStartX > g_PlotBoxLeft) {
    ZoomOut(x);
  } else {
    ZoomIn(x);
  }
  UpdateXScrollBar();
}

}  // namespace

// ---- Left button -----------------------------------------------------------------------------------

void OnLButtonDown(const PlotMouseEvent& e) {
  if (MouseBlocked()) return;
  int x = e.x;
  const int y = e.y;
  g_MarkingRoi = g_MarkerLineDrag = g_UserLineDrag = g_PressedPeakLine = 0;
  g_DragTrimmedRoi = g_ZoomDragMoved = g_PressOutsideBox = 0;
  FocusPlotKeys();
  if (x < g_PlotBoxLeft || x > g_PlotBoxRight) g_PressOutsideBox = 1;

  // In magnifier mode the press itself zooms and no drag begins, unless the pointer is over an
  // edge that can be dragged.
  if (g_ClickZoomMode == 1 && g_RoiEdgeHover == 0 && g_ChartEnergyWindows.hover_edge == 0) {
    if (InsidePlot(x, y)) MagnifierZoomIn(x, false);
    UpdateXScrollBar();
    return;
  }

  const bool plainLeft = e.left && !e.right && !e.middle && !e.shift && !e.ctrl;
  // The marker line is grabbed from up to 9 pixels away: at pixel 300, from 291 to 309. The undo
  // step is taken before the line jumps to the pointer, so undo restores its old place.
  if (g_MarkerLineOn == 1 && plainLeft && g_RoiEdgeHover == 0 && g_ChartEnergyWindows.hover_edge == 0 &&
      std::abs(g_MarkerPixel - x) < 10 && MarkerLineStart(-0.4999) < PlotXAt(x)) {
    g_MarkerLineDrag = 1;
    RecordUnlessBusy(kUndoMarkerLine);
    MoveMarkerLineTo(x);
    DrawPlot();
    return;
  }

  const int h = g_HighlightedMarker;
  if (g_ActiveMainTab == 3 && h >= 0 && h < std::min(g_LineMarkerCount, kLineMarkerCapacity) &&
      std::abs(g_LineMarkerPixels[h] - x) < 21) {
    const int found = FoundPeakOfMarker(h);
    // A user line arms its own drag and ends the press here. Kinds 4 and 6 only note the press and
    // carry on, so a zoom can still start on them. Both store the index plus 1, with 0 meaning
    // none.
    if (g_LineMarkerKinds[h] == kFoundPeakKindUserLine && found >= 0) {
      g_UserLineDragArmed = 1;
      g_UserLineDrag = found + 1;
      return;
    }
    if ((g_LineMarkerKinds[h] == 4 || g_LineMarkerKinds[h] == 6) && found >= 0) g_PressedPeakLine = found + 1;
  }

  // Low above high marks an empty range until a mark or erase fills it.
  g_DragRangeLow = 1000000.0;
  g_DragRangeHigh = 0.0;
  g_DragStartX = 0;
  g_ChartEnergyWindows.pick_drag = 0;

  // Only a press without Shift or Ctrl may start in the sigma strip; marking and erasing stop 4
  // pixels below the plot box.
  const int bottomLimit = (e.shift || e.ctrl || g_SigmaStripShown != 1) ? g_PlotBoxBottom + 4 : g_SigmaStripBottom;
  if (x < g_PlotBoxLeft - 80 || x > g_PlotBoxRight + 40 || y < g_PlotBoxTop || y > bottomLimit) return;
  // Presses up to 80 pixels left or 40 pixels right of the box were let through; pulling them to
  // the edge lets a drag start exactly there.
  x = std::clamp(x, g_PlotBoxLeft, std::max(g_PlotBoxLeft, g_PlotBoxRight));

  EnergyWindowDialog* dialog = OpenEnergyWindowDialog();
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  if (dialog != nullptr && (g_ChartEnergyWindows.sum_pick != 0 || g_ChartEnergyWindows.norm_pick != 0)) {
    const double xv = PlotXAt(x);
    const std::string text = platform::FormatPrintf("%.1f", xv);
    const bool sum = g_ChartEnergyWindows.sum_pick != 0;
    if (sum) {
      // The pick begins as a window of zero width at the pressed energy. The edits show one
      // decimal while the fields keep the full value.
      w.sum_low = w.sum_high = xv;
      dialog->SetEditText(1238, text);
      dialog->SetEditText(1239, text);
      g_ChartEnergyWindows.edited[0] = g_ChartEnergyWindows.edited[1] = 0;
    } else {
      w.norm_low = w.norm_high = xv;
      dialog->SetEditText(1240, text);
      dialog->SetEditText(1241, text);
      g_ChartEnergyWindows.edited[2] = g_ChartEnergyWindows.edited[3] = 0;
    }
    g_ChartEnergyWindows.pick_drag = 1;
    dialog->UpdateControls();
    DrawPlot();
    StatusText(g_ChartEnergyWindows.status_text);
    ShowPlot();
  }
  // During a window pick the start stays 0, so the release cannot turn into a zoom.
  if (g_ChartEnergyWindows.pick_drag == 0) g_DragStartX = x;

  if (g_RoiEdgeHover > 0 && g_PressOutsideBox == 0 && g_ChartEnergyWindows.drag_started == 0) {
    // The undo step is only marked as pending, and the release clears the mark, so a press on an
    // edge without a move records nothing here.
    g_RoiEdgeDragUndoPending = 1;
    g_RoiEdgeDrag = g_RoiEdgeHover;
    g_DragStartX = 0;
    g_MarkingRoi = 0;
    SetCursor(kCursorEdge);
    if (g_RoiInfoBoxShown == 1) DrawPlot();
  }

  if (e.shift && g_RoiEdgeDrag == 0) {
    RecordUnlessBusy(kUndoRoisAndLabels);
    // Keeps the start of the erase at least 2 pixels inside either side of the box.
    int ex = x;
    if (ex - 2 <= g_PlotBoxLeft) ex = g_PlotBoxLeft + 2;
    if (ex + 2 >= g_PlotBoxRight) ex = g_PlotBoxRight - 2;
    g_DragRangeLow = g_DragRangeHigh = PlotXAt(ex);
    g_ErasingRoi = 1;
    g_EraseTargetRoi = -1;
    DrawPlot();
    StatusText(" Erasing ROI ");
    ShowPlot();
  }

  if (e.ctrl && g_RoiEdgeDrag == 0 && g_RoiCount < kRoiCapacity && g_SpectrumLoaded == 1) {
    g_MarkingRoi = 1;
    RecordUnlessBusy(kUndoRoisAndLabels);
    const double xv = PlotXAt(x);
    g_MarkStartsNewRoi = 1;
    g_HighlightedRoi = 0;
    for (int k = 0; k < g_RoiCount; ++k) {
      // A mark that starts inside an ROI works on that ROI: the range begins with its bounds and
      // no new one is started. Where ROIs overlap, the first in the table is taken.
      if (g_RoiTable.lowerEnergy[k] <= xv && xv <= g_RoiTable.upperEnergy[k]) {
        g_HighlightedRoi = k + 1;
        g_MarkStartsNewRoi = 0;
        g_DragRangeLow = g_RoiTable.lowerEnergy[k];
        g_DragRangeHigh = g_RoiTable.upperEnergy[k];
        break;
      }
    }
    if (g_RoiCount > 0) DrawPlot();
    StatusText(" Marking ROI");
    ShowPlot();
  }

  if (g_ChartEnergyWindows.hover_edge > 0 && g_PressOutsideBox == 0 && g_MarkingRoi == 0 && g_ErasingRoi == 0 && g_RoiEdgeDrag == 0) {
    g_ChartEnergyWindows.drag_started = 1;
    g_ChartEnergyWindows.drag_edge = g_ChartEnergyWindows.hover_edge;
    g_DragStartX = 0;
    g_MarkingRoi = 0;
    // Edges 1 and 2 belong to the sum window and higher ones to the norm window; the window being
    // dragged comes to the top.
    w.sum_on_top = g_ChartEnergyWindows.hover_edge <= 2 ? 1 : 0;
    SetCursor(kCursorEdge);
    DrawPlot();
  }

  if (w.shown == 1 && g_MarkingRoi == 0 && g_ErasingRoi == 0 && g_RoiEdgeDrag == 0 && g_ChartEnergyWindows.drag_edge == 0) {
    const double xv = PlotXAt(x);
    const bool inSum = w.sum_high > w.sum_low && w.sum_low < xv && xv < w.sum_high;
    const bool inNorm = w.norm_high > w.norm_low && w.norm_low < xv && xv < w.norm_high;
    // A press brings a window to the top only where it does not overlap the other; in the overlap
    // the order stays.
    if (inSum && w.sum_on_top != 1 && !inNorm) {
      RecordUnlessBusy(kUndoChartEnergyWindows);
      w.sum_on_top = 1;
      DrawPlot();
    }
    if (inNorm && w.norm_mode == 2 && w.sum_on_top == 1 && !inSum) {
      RecordUnlessBusy(kUndoChartEnergyWindows);
      w.sum_on_top = 0;
      DrawPlot();
    }
  }

  DrawPressLine(x);
  // Capture makes the release arrive even when the pointer has left the plot; OnLButtonUp gives it
  // up.
  SetCapture(true);
}

void OnLButtonUp(const PlotMouseEvent& e) {
  const int x = e.x, y = e.y;
  g_PressOutsideBox = 0;
  // Capture is released before the blocked test, so a plot that became blocked during the drag
  // does not keep hold of the mouse.
  SetCapture(false);
  if (MouseBlocked()) return;
  if (g_RoiEdgeDrag >= 1) {
    g_RoiEdgeDrag = g_RoiEdgeDragUndoPending = 0;
    DrawPlot();
    return;
  }
  if (g_ChartEnergyWindows.drag_edge >= 1) {
    g_ChartEnergyWindows.drag_edge = g_ChartEnergyWindows.drag_started = 0;
    DrawPlot();
    return;
  }
  const long long pickerClosed = g_LinePickerClosedTick;
  // The tick is used up by one release, whether or not that release is ignored.
  g_LinePickerClosedTick = 0;
  if (pickerClosed > 0 && Now() - pickerClosed < kPickerClosedGuardMs) return;
  if (g_ClickZoomMode == 1) {
    if (InsidePlot(x, y)) SetCursor(MagnifierCursor());
    return;
  }
  // A press that moved is no longer a click on the user line, so it falls through to the cases
  // below.
  if (g_ZoomDragMoved == 1) g_UserLineDrag = 0;
  if (g_UserLineDrag >= 1) {
    const int found = g_UserLineDrag - 1;
    const double position = found < g_FoundPeakCount ? g_FoundPeaks[found].position : -1;
    const int m = MarkerAt(position, [](int kind) { return kind == kFoundPeakKindUserLine; });
    g_HighlightedMarker = m;
    g_ErasingRoi = g_UserLineDragArmed = g_MarkerLineDrag = g_UserLineDrag = 0;
    g_DragStartX = 0;
    g_EraseTargetRoi = -1;
    if (m >= 0) AddCalibrationPoint(m);
    return;
  }
  if (g_ErasingRoi == 1) {
    EraseRelease();
  } else if (g_MarkingRoi == 1) {
    MarkRelease();
  } else {
    PlainRelease(x, y);
  }
}

void plotinput::LeftClick(int x, int /*y*/) {
  // Cleared first so that a centroid picked by an earlier click cannot pass for this one's.
  g_PickedCentroid = -1;
  g_MarkerLineDrag = g_UserLineDrag = g_PressedPeakLine = g_UserLineDragArmed = 0;
  g_DragStartX = 0;
  if (g_CursorLineDrawn == 1) RedrawPlot();
  RedrawPlotWithAxes();
  if (PeaksUpcallTable().peakLabelWindow != nullptr || g_LabelDialogOpen == 1) DestroyLabelDialog();

  const double xv = PlotXAt(x);
  g_HighlightedRoi = 0;
  for (int k = 0; k < g_RoiCount && k < kRoiCapacity; ++k) {
    if (g_RoiTable.lowerEnergy[k] < xv && xv < g_RoiTable.upperEnergy[k]) {
      g_HighlightedRoi = k + 1;
      g_RightClickChannel = EnergyToChannel(xv);
      // Raised around the fit, and again around the redraw, so that the highlighted line survives
      // them; the tests further down still need it.
      g_KeepMarkerHighlight = 1;
      FitRoiAndPickPeak(k, -1, g_RightClickChannel);
      g_KeepMarkerHighlight = 0;
      break;
    }
  }
  RelinkLabelsToFit();
  if (g_RoiCount > 0) {
    g_KeepMarkerHighlight = 1;
    DrawPlot();
    g_KeepMarkerHighlight = 0;
  }
  if (g_HighlightedRoi > 0) {
    Command(APLOT_DRAW_ROI_INFO);
    ShowPlot();
  }
  double v = xv;
  // A fitted ROI passes on its selected peak's energy; otherwise the clicked energy is used as it
  // is.
  if (g_HighlightedRoi > 0 && g_RoiFitResult.peakCount > 0) v = g_RoiFitResult.selectedPeakEnergy;
  ShowSumPeakTarget(v);

  if (g_ActiveMainTab == 2) {
    RecordUnlessBusy(kUndoSearchSettings);
    WriteEnergySearchPick(v);
    return;
  }
  if (g_MarkerHighlightShown == 1 && MarkerKind(g_HighlightedMarker) > 3) {
    AddCalibrationPoint(g_HighlightedMarker);
    return;
  }
  g_PendingUserLineChannel = 0;
  // A new line is added only with the marker line off and no line highlighted, so one click never
  // does two jobs.
  if (g_ActiveMainTab == 3 && g_MarkerLineOn == 0 && g_MarkerHighlightShown == 0 && g_SpectrumLoaded == 1)
    AddUserLineByClick(xv);
}

void TakeBackUserLine() {
  g_MarkerHighlightShown = 0;
  g_HighlightedMarker = -1;
  // Shortening the count removes the last entry, so nothing may be appended between the click and
  // this call. The matching undo step is dropped with it, or undo would hold a step for a line
  // that no longer exists.
  if (g_UserLineEntryAdded == 1 && g_FoundPeakCount > 0) --g_FoundPeakCount;
  if (g_UserLineUndoRecorded == 1) DropLastUndoStep();
  g_UserLineEntryAdded = g_UserLineUndoRecorded = 0;
  UpdatePlotLineMarkers();
  g_UserLinePending = 0;
}

void OnLButtonDblClk(const PlotMouseEvent& e) {
  if (MouseBlocked()) return;
  const int x = e.x, y = e.y;
  if (platform::WindowTimers* timers = MainWindowTimers()) timers->KillTimer(kUserLineTimerId);
  g_UserLineTimerPending = 0;
  if (Now() - g_UserLineClickTick < kUserLineTakeBackMs && g_UserLinePending == 1) TakeBackUserLine();
  g_UserLinePending = 0;
  // The first click of the pair moved the marker line, so its old place comes back and the undo
  // step of that move is dropped.
  if (g_MarkerLineOn == 1 && g_MarkerMoveTick > 0 && Now() - g_MarkerMoveTick < kMarkerTakeBackMs) {
    g_MarkerEnergy = g_PrevMarkerLine.energy;
    g_MarkerPixel = g_PrevMarkerLine.pixel;
    g_MarkerChannel = g_PrevMarkerLine.channel;
    g_MarkerMoveTick = 0;
    DrawPlotKeepingLabels();
    if (g_MarkerMoveUndoRecorded == 1) DropLastUndoStep();
    g_MarkerMoveUndoRecorded = 0;
  }
  if (g_ClickZoomMode == 1 && InsidePlot(x, y)) MagnifierZoomIn(x, true);
  UpdateXScrollBar();

  // From here on the double-click looks for a peak, which needs the peak fit on, the normal
  // display, no magnifier and a place outside every ROI.
  if (g_ClickZoomMode == 1 || g_PrimaryBarDisplay != 0 || g_ShowPeakFit <= 0) return;
  if (y < g_PlotBoxTop || y > g_PlotBoxBottom) return;
  const double xv = PlotXAt(x);
  for (int k = 0; k < g_RoiCount && k < kRoiCapacity; ++k) {
    if (g_RoiTable.lowerEnergy[k] <= xv && xv <= g_RoiTable.upperEnergy[k]) return;
  }
  const int n = g_PrimaryChannelCount;
  // Rounds to the nearest channel: 511.6 becomes 512.1001 and is cut to 512. Converting a huge or
  // non-finite value to int is undefined, so those become -1 and fail the range test.
  const double cf = EnergyToChannel(xv) + 0.5001;
  const int c = std::isfinite(cf) && std::fabs(cf) < 1e9 ? static_cast<int>(cf) : -1;
  int found = 0;
  int czt = 0;
  if (c > 0 && c < n) {
    czt = g_FileDevicePath.find("CZT/") != std::string::npos ? 1 : 0;
    g_MarkRoiRetry = 0;
    found = MarkRoiAroundPeak(c, czt);
    // A failed search can ask for one more attempt by setting the flag to 1; the second call then
    // sees 2. The flag is cleared afterwards, whatever the outcome.
    if (found == 0 && g_MarkRoiRetry == 1) {
      g_MarkRoiRetry = 2;
      found = MarkRoiAroundPeak(c, czt);
    }
    g_MarkRoiRetry = 0;
  }
  if (found == 0) {
    Beep();
    PostMessageLine("INFO> Could not find peak!");
    ShowPlotStatusText("  Could Not Find Peak:   Try Cntl + Left_Mouse Drag   ");
    return;
  }
  // A full ROI table takes no new ROI.
  if (g_RoiCount >= kRoiCapacity) {
    Beep();
    return;
  }
  // These flags shape this one commit and are lowered right after it.
  g_CommitFromPeakClick = g_CommitRemovesContained = 1;
  g_HighlightedRoi = 0;
  g_MarkStartsNewRoi = 1;
  g_CommitWithTail = czt;
  Command(APLOT_COMMIT_ROI);
  RedrawPlot();
  g_CommitFromPeakClick = g_CommitRemovesContained = g_CommitWithTail = 0;
  if (g_ShowPeakFit > 0) {
    Command(APLOT_DRAW_ROI_INFO);
    ShowPlot();
  }
  const int r = g_HighlightedRoi - 1;
  // Takes the first fitted centroid, else the picked one, and if that is not positive the middle
  // of the ROI. Writing the test as !(c0 > 0) also catches NaN.
  double c0 = g_RoiFitResult.peakCount > 0 ? g_RoiFitResult.peaks[0].centroid : g_PickedCentroid;
  if (!(c0 > 0) && r >= 0 && r < g_RoiCount) c0 = (g_RoiTable.lowerChannel[r] + g_RoiTable.upperChannel[r]) / 2;
  const double energy = ChannelToEnergy(c0);
  ShowSumPeakTarget(energy);
  if (g_ActiveMainTab == 2) {
    // The first click has already written a pick and switched the toggle. Switching it back makes
    // the found peak overwrite that same entry.
    g_SearchEnergyToggle = g_SearchEnergyToggle == 1 ? 0 : 1;
    WriteEnergySearchPick(energy);
    return;
  }
  if (g_ActiveMainTab != 3) return;
  const int candidate = r >= 0 && r < g_RoiCount ? NearestCandidate(r, c0) : -1;
  if (candidate >= 0) {
    const int foundPeak = FoundPeakOfMarker(candidate);
    // The edited peak must be named before the step is recorded, and the record must come before
    // the line changes.
    g_UndoEditedPeak = foundPeak;
    RecordUnlessBusy(kUndoFoundPeakEdit);
    ToUserLine(foundPeak, c0);
    UpdatePlotLineMarkers();
    return;
  }
  for (int i = 0; i < g_FoundPeakCount; ++i) {
    // A found peak less than 5 channels away counts as the same one, so no second line is added.
    if (c0 - 5 < g_FoundPeaks[i].position && g_FoundPeaks[i].position < c0 + 5) return;
  }
  RecordUnlessBusy(kUndoFoundPeaks);
  AppendUserLine(c0);
  UpdatePlotLineMarkers();
  g_HighlightedMarker = LastMarkerAt(c0, [](int kind) { return kind == kFoundPeakKindUserLine; });
  if (g_HighlightedMarker >= 0) DrawCalibrationLineLabel(g_HighlightedMarker);
}

// ---- Magnifier -----------------------------------------------------------------------------------------

void plotinput::MagnifierZoomIn(int x, bool doubleClick) {
  if (!doubleClick) RecordOncePerRun(kGestureMagnifier, kUndoPlotWindow);
  const double xv = PlotXAt(doubleClick ? x : x - 2);
  // Each side gives up a quarter of its distance to the pointer, so the view shrinks to three
  // quarters and the pointer keeps its relative place. A view of 0 to 400 with the pointer at 100
  // becomes 25 to 325. Zooming stops when the new width would not exceed 1, or 5 for a
  // double-click.
  const double a = (xv - g_PlotXMin) / 4, b = (g_PlotXMax - xv) / 4;
  const double width = (g_PlotXMax - b) - (g_PlotXMin + a);
  if (width > (doubleClick ? 5.0 : 1.0)) {
    g_PlotXMin += a;
    g_PlotXMax -= b;
  }
  if (g_PlotXMin < 0) g_PlotXMin = 0;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  ReplotTraces();
  SetCursor(MagnifierCursor());
}

void plotinput::MagnifierZoomOut(int x) {
  RecordOncePerRun(kGesturePan, kUndoPlotWindow);
  const double xv = PlotXAt(x);
  const double end = SpectrumRightEnd(1.05);
  if (g_PlotXMin <= 0 && end > g_PlotXMax) {
    // With the left edge at 0 only the right side can grow, by a quarter of its distance to the
    // pointer.
    g_PlotXMin = 0;
    g_PlotXMax += (g_PlotXMax - xv) / 4;
    if (g_PlotXMax > end) g_PlotXMax = 1.05 * end;
  } else if (g_PlotXMin > 0) {
    const double a = (xv - g_PlotXMin) / 4, b = (g_PlotXMax - xv) / 4;
    if (a < g_PlotXMin) {
      g_PlotXMin -= a;
      g_PlotXMax += b;
    } else {
      // The left edge would pass 0, so it stops there and the right side grows in the same
      // proportion, which keeps the pointer in place. A view of 10 to 110 with the pointer at 60
      // gives h = 5 and becomes 0 to 120.
      const double h = (xv - g_PlotXMin) / g_PlotXMin;
      if (h > 0) g_PlotXMax += (g_PlotXMax - xv) / h;
      g_PlotXMin = 0;
    }
    if (g_PlotXMax > 2 * end) g_PlotXMax = 2 * end;
  }
  if (g_PlotXMin < 0) g_PlotXMin = 0;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  ReplotTraces();
  SetCursor(MagnifierCursor());
}

// ---- Right button ------------------------------------------------------------------------------------

void OnRButtonDown(const PlotMouseEvent& e) {
  if (MouseBlocked()) return;
  const int x = e.x, y = e.y;
  g_PanStartX = 0;
  g_RightClickRoi = g_RightClickLabel = g_RightClickLabelInRoi = 0;
  if (!InsidePlot(x, y)) return;
  g_PanStartX = x;
  // The pan works on this copy of the view, and OnRButtonUp makes it the plot's range.
  g_PanViewXMin = g_PlotXMin;
  g_PanViewXMax = g_PlotXMax;
  const double xv = PlotXAt(x);
  auto roiAt = [xv]() {
    for (int k = 0; k < g_RoiCount && k < kRoiCapacity; ++k) {
      if (g_RoiTable.lowerEnergy[k] < xv && xv < g_RoiTable.upperEnergy[k]) return k + 1;
    }
    return 0;
  };
  if (g_PeakLabelCount > 0 && g_PrimaryLabelsShown == 1) {
    // The label boxes are measured from the plot box's corner, so the pointer is shifted to match.
    const int bx = x - g_PlotBoxLeft, by = y - g_PlotBoxTop;
    for (int i = 0; i < g_PeakLabelCount && i < kPeakLabelBoxCapacity; ++i) {
      const platform::Rect& box = g_PeakLabelBoxes[i];
      if (!(box.left < bx && bx < box.right && box.top < by && by < box.bottom)) continue;
      const int roi = g_RoiCount > 0 ? roiAt() : 0;
      // A label inside an ROI notes both, so the release treats the click as one on the ROI; a
      // label elsewhere is noted alone.
      if (roi > 0) {
        g_RightClickLabelInRoi = i + 1;
        g_RightClickRoi = roi;
        g_RightClickChannel = EnergyToChannel(xv);
      } else {
        g_RightClickLabel = i + 1;
      }
      return;
    }
  }
  if (g_ActiveMainTab == 3 && g_MarkerHighlightShown == 1 && MarkerKind(g_HighlightedMarker) > 3) return;
  if (const int roi = roiAt(); roi > 0) {
    g_RightClickRoi = roi;
    g_RightClickChannel = EnergyToChannel(xv);
    return;
  }
  SetCursor(g_ClickZoomMode == 1 ? MagnifierCursor() : HandCursor());
  SetCapture(true);
}

// Returns true only when the click became a calibration point and the release is finished. Opening
// the label settings returns false, so the release still tidies up its pan state.
bool plotinput::RightClickActions(int x) {
  if (g_ActiveMainTab == 3 && g_MarkerHighlightShown == 1 && MarkerKind(g_HighlightedMarker) > 3) {
    AddCalibrationPoint(g_HighlightedMarker);
    return true;
  }
  const bool roi = g_RightClickRoi > 0 && g_RightClickRoi <= g_RoiCount;
  if (!roi && !(g_RightClickLabel > 0 && g_PrimaryLabelsShown == 1)) return false;
  if (roi) {
    g_HighlightedRoi = g_RightClickRoi;
    DrawPlotKeepingLabels();
  }
  DestroyLabelDialog();
  g_PickedPeakIndex = -1;
  g_RightClickChannel = EnergyToChannel(PlotXAt(x));
  if (g_ClickZoomMode != 1) OpenLabelSettings();
  return false;
}

void OnRButtonUp(const PlotMouseEvent& e) {
  const int x = e.x, y = e.y;
  SetCapture(false);
  if (MouseBlocked()) return;
  g_PanMoveUndoTaken = 0;
  if (g_PanStartX == 0) return;
  const int moved = std::abs(x - g_PanStartX);
  if (moved < 4 && RightClickActions(x)) return;
  g_RightClickRoi = g_RightClickLabel = 0;
  // Takes over the panned view; if nothing moved, these are still the values saved at the press.
  g_PlotXMin = g_PanViewXMin;
  g_PlotXMax = g_PanViewXMax;
  if (moved < 2) {
    g_RightClickLabelInRoi = 0;
    if (g_ClickZoomMode == 1 && InsidePlot(x, y)) MagnifierZoomOut(x);
  } else {
    // The label layout is reused only while the Y axis adapts to the panned range. Labels need
    // another redraw only if that scale changed.
    g_ReuseLabelLayout = 1;
    AutoscalePlotY(1);
    g_ReuseLabelLayout = 0;
    if (g_PeakLabelCount > 0 && g_AutoscaleChangedY == 1) RedrawPlot();
  }
  UpdateXScrollBar();
  // An open label dialog keeps the keyboard.
  if (g_LabelDialogOpen == 0) FocusPlotKeys();
  g_PanStartX = 0;
  if (g_ClickZoomMode != 1) SetCursor(kCursorArrow);
}

void OnRButtonDblClk(const PlotMouseEvent& e) {
  if (MouseBlocked()) return;
  g_PanStartX = 0;
  if (InsidePlot(e.x, e.y)) {
    g_PanStartX = e.x;
    g_PanViewXMin = g_PlotXMin;
    g_PanViewXMax = g_PlotXMax;
    if (g_ClickZoomMode == 1) {
      RecordOncePerRun(kGesturePan, kUndoPlotWindow);
      SetCursor(MagnifierCursor());
    } else {
      SetCursor(HandCursor());
    }
  }
  FocusPlotKeys();
}

// ---- Wheel -------------------------------------------------------------------------------------------

void OnMouseWheel(int delta) {
  if (delta == 0) return;
  RecordOncePerRun(kGestureWheel, kUndoPlotWindow);
  // These are references, so every change below acts directly on the plot's limits.
  double& lo = g_PlotYMin;
  double& hi = g_PlotYMax;
  if (g_PlotLogY == 1) {
    // The logarithm of 0 is not finite, so a zero lower limit becomes 0.4.
    if (lo == 0) lo = 0.4;
    // One notch moves the top by a tenth of the decades shown. From 1 to 10000 that is 0.4
    // decades: about 25119 for a negative delta, about 3981 for a positive one.
    const double d = (std::log10(hi) - std::log10(lo)) / 10;
    if (delta < 0) {
      hi = std::pow(10.0, std::log10(hi) + d);
    } else {
      hi = std::pow(10.0, std::log10(hi) - d);
      if (hi < 8) hi = 10.01, lo = 0.4;
    }
  } else if (delta < 0) {
    // On the linear scale the span grows or shrinks by a factor of 1.25 with the lower limit
    // fixed: 0 to 100 becomes 0 to 125, or 0 to 80 the other way.
    hi = lo + (hi - lo) * 1.25;
    if (hi < 8) hi = 10.01, lo = 0;
  } else {
    hi = lo + (hi - lo) / 1.25;
    if (hi < 8) hi = 8.01, lo = 0;
  }
  if (delta < 0 && hi > 1e12) hi = 1e12;
  // Keeps the limits at least 8 counts apart when zooming in, so the range cannot collapse.
  if (delta > 0 && lo + 8 > hi) hi = lo + 8.01;
  g_ReuseLabelLayout = 1;
  SetPlotYRange(lo, hi, g_PlotLogY);
  RescalePlotY();
  g_ReuseLabelLayout = 0;
}
