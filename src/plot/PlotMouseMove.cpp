// The plot's mouse-move handler: clean-up of releases that were lost, the read-out, the hover
// highlights, and the feedback of the gesture in progress.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/NumericHelpers.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/RoiCommands.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "plot/LineMarkers.h"
#include "plot/PeakServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"
#include "plot/PrintPage.h"

using namespace plotinput;

namespace {

// Keeps the previous peak-label placement for every engine call of one move.
class ReuseLabels {
 public:
  // The old flag value is kept rather than assumed 0, so the destructor puts back whatever held
  // before the move, on every way out of the handler.
  ReuseLabels() : saved_(g_ReuseLabelLayout) { g_ReuseLabelLayout = 1; }
  ~ReuseLabels() { g_ReuseLabelLayout = saved_; }
  ReuseLabels(const ReuseLabels&) = delete;
  ReuseLabels& operator=(const ReuseLabels&) = delete;

 private:
  int saved_;
};

// One engine call with a fresh label layout inside a move.
void DrawWithNewLabelLayout() {
  // Inside a move the flag is 1 through ReuseLabels. It is dropped for this one call and then
  // restored, so later draws of the same move reuse the layout made here.
  const int saved = g_ReuseLabelLayout;
  g_ReuseLabelLayout = 0;
  DrawPlot();
  g_ReuseLabelLayout = saved;
}

void DrawAsMouseMove() {
  g_MouseMoveRedraw = 1;
  DrawPlot();
  g_MouseMoveRedraw = 0;
}

void ShowStickyHintAgain() {
  if (g_StickyStatusHintShown == 1) ShowPlotStatusText(g_StickyStatusHint);
}

// The window strip right of the plot box that a highlight text near the right edge reaches into.
void EraseStripRightOfBox() {
  // The highlight text starts 3 pixels right of its marker and may run past the box, so
  // OnMouseMove calls this for markers within 80 pixels of the right edge.
  platform::Canvas& c = GetPlotHost().Surface();
  c.FillRect(platform::Rect{g_PlotBoxRight, g_PlotBoxTop, g_PlotBoxRight + 50, g_PlotBoxTop + 34}, g_ButtonFaceColor);
  GetPlotHost().Present(false);
}

void SetReadout(const std::string& channel, const std::string& counts, const std::string& energy) {
  Controls().SetControlText(1295, channel);
  Controls().SetControlText(1294, counts);
  Controls().SetControlText(1297, energy);
}

// Linear map from an X value to a client column. With a window of 0..1000, a PixelSpan() of 500
// and the box starting at 40, the value 200 gives 200 * 500 / 1000 + 40 = 140.
int PixelOfX(double xv) {
  const double span = g_PlotXMax - g_PlotXMin;
  if (!(span > 0)) return g_PlotBoxLeft;
  const double p = (xv - g_PlotXMin) * PixelSpan() / span + g_PlotBoxLeft;
  // Converting an out-of-range double to int is undefined, so far-off values become plus or minus
  // 1e9. The negated test also catches NaN, which ends up at -1e9.
  if (!(p > -1e9 && p < 1e9)) return p > 0 ? 1000000000 : -1000000000;
  return static_cast<int>(p);
}

// Ends whatever the left button was doing. The drag range (g_DragRangeLow / g_DragRangeHigh) is
// left alone, so a ROI commit issued after this call still finds the span that was swept.
void ClearLeftGesture() {
  g_HighlightedMarker = -1;
  g_ErasingRoi = g_MarkingRoi = g_MarkerLineDrag = g_UserLineDrag = g_UserLineDragArmed = g_PressedPeakLine = 0;
  g_DragStartX = 0;
  g_EraseTargetRoi = -1;
}

// The line marker under the pointer at column x, -1 none; `outside` tells that its column lies
// outside the plot box.
int MarkerUnderPointer(int x, bool& outside) {
  outside = false;
  // The catch zone is lopsided when found peaks exist. A marker at column 100 then answers for
  // pointer columns 96 to 119, because both comparisons below are strict; without found peaks it
  // is 98 to 102.
  const int left = g_FoundPeakCount >= 1 ? 5 : 3, right = g_FoundPeakCount >= 1 ? 20 : 3;
  const int count = std::min(g_LineMarkerCount, kLineMarkerCapacity);
  int m = -1;
  // The scan runs from the last marker down, so where catch zones overlap the highest index is
  // taken first.
  for (int k = count - 1; k >= 0; --k) {
    const int col = g_LineMarkerPixels[k];
    if (col - left < x && x < col + right) {
      m = k;
      break;
    }
  }
  if (m < 0) return -1;
  if (g_LineMarkerPixels[m] < g_PlotBoxLeft || g_LineMarkerPixels[m] > g_PlotBoxRight) {
    outside = true;
    return m;
  }
  // When the match lies right of the pointer, a lower marker may be nearer. With the pointer at
  // 100 and found-peak markers at 98, 101 and 104, the scan above stops at 104, this loop moves on
  // to 101, and 98 ends it because it is left of the pointer.
  if (g_LineMarkerPixels[m] > x) {
    for (int k = m - 1; k >= 0; --k) {
      if (g_LineMarkerPixels[k] < x) break;
      if (g_LineMarkerPixels[k] - x < g_LineMarkerPixels[m] - x) m = k;
    }
  }
  return m;
}

platform::Colour HighlightBackground(int category) {
  if (g_PresentationMode == 1) return platform::RGB(255, 255, 0);
  // Categories count from 1 and the palette from 0; a category outside 1..7 falls back to the
  // first colour.
  if (category >= 1 && category <= 7) return g_PlotPalette[category - 1];
  return g_PlotPalette[0];
}

// Draws the highlight of marker m at column c straight on the window.
void DrawMarkerHighlight(int m, int c) {
  platform::Canvas& w = GetPlotHost().Surface();
  const int category = static_cast<int>(g_LineMarkerValues[m]);
  const int kind = g_LineMarkerKinds[m];
  const platform::Colour back = HighlightBackground(category);
  const bool whiteText = g_PresentationMode != 1 &&
                         (back == platform::RGB(0, 0, 200) || back == platform::RGB(128, 64, 64) ||
                          back == platform::RGB(200, 0, 0) || back == platform::RGB(150, 0, 150));
  const int row = static_cast<int>(13 * g_LayoutScaleY);
  const platform::Font oldFont = w.SelectFont(platform::Font{"Arial", 8});
  const platform::Colour oldBack = w.SetBackgroundColour(back);
  const platform::BackgroundMode oldMode = w.SetBackgroundMode(platform::BackgroundMode::Opaque);
  const platform::Colour oldText = w.SetTextColour(whiteText ? platform::RGB(255, 255, 255) : platform::RGB(0, 0, 0));
  // In opaque mode the blanks paint the background colour from one pixel left of the marker line,
  // so the texts, which begin at c + 3, sit on an unbroken patch.
  w.TextOut(c - 1, g_PlotImageTop + 1, "  ");
  w.TextOut(c - 1, g_PlotImageTop + row, "  ");
  w.TextOut(c + 3, g_PlotImageTop + 1, g_LineMarkerTexts1[m] + "  ");
  std::string second;
  if (kind < 4) {
    second = g_LineMarkerTexts2[m] + "  ";
  } else {
    // Kinds from 4 on show their X value instead of a stored text, with one decimal only below
    // 100: 85.34 reads "85.3 keV" and 661.7 reads "662 keV".
    const double v = g_LineMarkerXValues[m];
    const char* unit = g_StoredCalibrationChoice == 0 ? "Chan" : "keV";
    second = platform::FormatPrintf(v < 100 ? "%.1f %s " : "%.0f %s ", v, unit);
  }
  w.TextOut(c + 3, g_PlotImageTop + row, second);
  static const int kCategoryPens[] = {0, 1, 2, 3, 4, 6};
  // Categories 1 to 5 map to pens 0 to 4 and category 6 to pen 6; others use pen 0. Kinds 4 to 6
  // then override this choice with a red pen.
  int pen = category >= 1 && category <= 6 ? kCategoryPens[category - 1] : 0;
  if (kind >= 4 && kind <= 6) pen = kind == 6 ? kScreenPenRed2 : kScreenPenRed1;
  const platform::Pen oldPen = w.SelectPen(g_PlotScreenPens[pen]);
  auto line = [&](int col) {
    w.MoveTo(col, g_PlotImageTop);
    w.LineTo(col, g_PlotImageBottom);
  };
  line(c);
  if (g_WideChannels == 1 && kind != 6) {
    line(c - 1);
    line(c + 1);
  }
  w.SelectPen(oldPen);
  w.SetTextColour(oldText);
  w.SetBackgroundMode(oldMode);
  w.SetBackgroundColour(oldBack);
  w.SelectFont(oldFont);
  // OnMouseMove compares later pointer columns with this one to decide when the highlight must be
  // wiped by a redraw.
  g_MarkerHighlightShown = 1;
  g_MarkerHighlightX = c;
  GetPlotHost().Present(false);
}

}  // namespace

// ---- Read-out -------------------------------------------------------------------------------------

void ClearCursorReadout() {
  SetReadout("", "", "");
  g_ReadoutIsNA = 0;  // leaving the plot box writes "NA" again
}

// Converts the X value to a fractional channel, checks it against the range the current display
// style covers, and writes all three fields at once. The energy does not depend on that check, so
// it can show a number beside "NA" for channel and counts.
void plotinput::WriteReadout(double xv, bool separators) {
  const double c = EnergyToChannel(xv);
  const int n = g_PrimaryChannelCount;
  double lo = 0, hi = n - 1;
  double k = c;
  // A histogram step is centred on its channel, so half a channel is added before truncation: c =
  // 99.7 gives 100.2 and reads channel 100, while a plain line plot reads 99. The bar display set
  // below goes back to plain truncation.
  if (Histogram()) {
    if (g_PrimaryCalibration.table.count > 0) lo = -0.5, hi = n - 0.5;
    else hi = n;
    k = c + 0.5;
  }
  if (g_PrimaryBarDisplay == 1) lo = 0, hi = n, k = c;
  // A wrapping calibration replaces the upper limit whatever the display style, so this has to
  // come after the style cases.
  if (g_PrimaryWraps == 1) hi = g_PrimaryWrapChannel;
  std::string channel = "NA", counts = "NA";
  // NaN passes both range comparisons, so the finite test is needed before the conversion to int.
  if (c < lo || c > hi || !std::isfinite(c)) {
    g_ReadoutIsNA = 1;
  } else {
    const int t = static_cast<int>(k);
    channel = platform::FormatPrintf("%d", t);
    g_ReadoutIsNA = 0;
    // Guards the value array; a channel beyond its capacity still shows its number, with "NA" for
    // the counts.
    if (t >= 0 && t < kPlotValueCapacity) {
      const double v = g_PlotPrimaryValues[t];
      if (separators) {
        counts = FormatCountReadout(v);
      } else if (v == std::floor(v) && std::fabs(v) < 2e9) {
        counts = platform::FormatPrintf("%d", static_cast<int>(v));
      } else {
        counts = platform::FormatPrintf(v < 0.01 ? "%.4f" : v < 0.1 ? "%.3f" : v < 1 ? "%.2f" : "%.1f", v);
      }
    }
  }
  std::string energy = "NA";
  if (g_StoredCalibrationChoice != 0 && g_XAxisForcedChannels != 1)
    energy = platform::FormatPrintf(g_McsData == 1 ? "%.1f Sec" : "%.1f keV", xv);
  SetReadout(channel, counts, energy);
}

namespace {

bool ContainsCzt() {
  return platform::ContainsNoCase(g_DisplayedFileName, "CZT") || platform::Contains(g_FileDevicePath, "CZT");
}

// ---- Gestures in progress (the tail of the handler) -------------------------------------------------

void MoveMarkerLine(int x) {
  const int n = g_PrimaryChannelCount;
  // std::clamp requires its low bound not to exceed the high one. The inner max keeps that true
  // for a box narrower than 4 pixels; the other clamps in the handlers do the same.
  g_MarkerPixel = std::clamp(x, g_PlotBoxLeft + 2, std::max(g_PlotBoxLeft + 2, g_PlotBoxRight - 2));
  // Range the line may take: from channel 0 (a little below it for a histogram) to twice the last
  // channel, e.g. 2046 for 1024 channels. The bar display stops within the last channel, and a
  // wrapping calibration stops at its wrap energy.
  double lo = Histogram() ? ChannelToEnergy(-0.49) : ChannelToEnergy(0);
  double hi = ChannelToEnergy(2.0 * (n - 1));
  if (g_PrimaryBarDisplay == 1) lo = ChannelToEnergy(0), hi = ChannelToEnergy(n - 1 + 0.99);
  if (g_PrimaryWraps == 1) hi = g_PrimaryWrapEnergy;
  g_MarkerEnergy = std::clamp(PlotXAt(g_MarkerPixel), lo, std::max(lo, hi));
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
  DrawPlot();
}

// Removes the labels that were in the old ROI span but not in the new one. Shrinking 100..200 to
// 120..200 removes a label at 110 and keeps one at 150. The index advances only past kept labels,
// because RemovePeakLabel closes the gap.
void DeleteLabelsLeavingRoi(double oldLow, double oldHigh, double low, double high) {
  int i = 0;
  while (i < g_PeakLabelCount && i < kPeakLabelCapacity) {
    const double xv = g_PeakLabelLayout[i].xValue;
    if (xv > oldLow && xv <= oldHigh && (xv < low || xv > high)) {
      RemovePeakLabel(i);
    } else {
      ++i;
    }
  }
}

void DragRoiEdge(int x) {
  const int i = g_HighlightedRoi - 1;
  // The undo step is recorded before the table changes and only on the first move of the drag, so
  // the whole drag is taken back in one step.
  if (g_RoiEdgeDragUndoPending == 1) {
    RecordUnlessBusy(kUndoRoisAndLabels);
    g_RoiEdgeDragUndoPending = 0;
  }
  // g_HighlightedRoi counts from 1. If it no longer names a row, the drag ends before the table is
  // touched.
  if (i < 0 || i >= g_RoiCount) {
    g_RoiEdgeDrag = 0;
    return;
  }
  RoiTable& t = g_RoiTable;
  const double oldLow = t.lowerEnergy[i], oldHigh = t.upperEnergy[i];
  g_DragRangeLow = oldLow;
  g_DragRangeHigh = oldHigh;
  const int cx = std::clamp(x, g_PlotBoxLeft + 2, std::max(g_PlotBoxLeft + 2, g_PlotBoxRight - 2));
  const double xv = PlotXAt(cx);
  bool crossed = false, shrunk = false;
  // Value 1 drags the lower edge, any other value the upper one. For a ROI of 100..200, moving the
  // lower edge to 130 shrinks it, while moving it to 200 or beyond counts as crossing and deletes
  // the ROI below.
  if (g_RoiEdgeDrag == 1) {
    if (xv < oldHigh) {
      t.lowerEnergy[i] = std::max(xv, ChannelToEnergy(0));
      shrunk = xv > oldLow;
    } else {
      crossed = true;
    }
  } else {
    if (xv > oldLow) {
      t.upperEnergy[i] = std::min(xv, ChannelToEnergy(g_PrimaryChannelCount - 0.51));
      shrunk = xv < oldHigh;
    } else {
      crossed = true;
    }
  }
  if (crossed) {
    // The drag state is cleared together with the row and the highlight, so the next move does not
    // go on resizing a ROI that has taken the removed one's place.
    g_RoiEdgeDrag = g_RoiEdgeDragUndoPending = 0;
    SetCursor(g_ClickZoomMode == 1 ? MagnifierCursor() : kCursorArrow);
    RemoveRoiRow(i + 1);
    g_HighlightedRoi = -1;
  } else if (shrunk) {
    DeleteLabelsLeavingRoi(oldLow, oldHigh, t.lowerEnergy[i], t.upperEnergy[i]);
  }
  g_RoiResizing = 1;
  // Raised for this one redraw; the earlier value is put back instead of 0 because it may have
  // been set already.
  const int fixed = g_RoiEnergiesFixed;
  g_RoiEnergiesFixed = 1;
  DrawPlot();
  g_RoiEnergiesFixed = fixed;
  g_RoiResizing = 0;
  if (!crossed) DrawPressLine(x);
}

void DragWindowEdge(int x) {
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  if (g_ChartEnergyWindows.drag_started == 1) {
    RecordUnlessBusy(kUndoChartEnergyWindows);
    g_ChartEnergyWindows.drag_started = 0;
  }
  // Edges 1 and 2 are the summation window's lower and upper end, 3 and 4 the normalization
  // window's. The references let one piece of code move either.
  const int edge = g_ChartEnergyWindows.drag_edge;
  const bool sum = edge <= 2;
  double& low = sum ? w.sum_low : w.norm_low;
  double& high = sum ? w.sum_high : w.norm_high;
  g_DragRangeLow = low;
  g_DragRangeHigh = high;
  const int cx = std::clamp(x, g_PlotBoxLeft + 2, std::max(g_PlotBoxLeft + 2, g_PlotBoxRight - 2));
  double xv = PlotXAt(cx);
  const bool lowEdge = edge == 1 || edge == 3;
  // Reaching the opposite end dissolves the window: both ends become 0 and the drag stops. xv is
  // zeroed too, because the assignment after this block would otherwise write the pointer's value
  // back into the dragged end.
  if ((lowEdge && xv >= high) || (!lowEdge && xv <= low)) {
    g_ChartEnergyWindows.drag_edge = g_ChartEnergyWindows.drag_started = g_ChartEnergyWindows.hover_edge = 0;
    low = high = 0;
    xv = 0;
    SetCursor(g_ClickZoomMode == 1 ? MagnifierCursor() : kCursorArrow);
  }
  (lowEdge ? low : high) = xv;
  // The slot picks both the edit and its `edited` flag. Edge 3 gives slot 2, edit 1240, with its
  // partner 1241 one slot up; edge 4 gives slot 3, whose partner is one slot down.
  const int slot = edge - 1;
  if (EnergyWindowDialog* dialog = OpenEnergyWindowDialog()) {
    const int editIds[] = {1238, 1239, 1240, 1241};
    dialog->SetEditText(editIds[slot], platform::FormatPrintf("%.1f", xv));
    // The other end's text follows when that end is 0: after a crossing, and for a window that
    // starts at 0 whose text was typed as something else that reads as 0.
    if ((lowEdge ? high : low) == 0.0) dialog->SetEditText(editIds[lowEdge ? slot + 1 : slot - 1], "0.0");
    dialog->UpdateControls();
    g_ChartEnergyWindows.edited[slot] = 0;
  }
  DrawWithNewLabelLayout();
  // An edge moved by hand no longer matches a preset, so the selection falls back to manual entry.
  if (g_ChartEnergyWindows.preset > 0) {
    g_ChartEnergyWindows.preset = 0;
    if (EnergyWindowDialog* dialog = OpenEnergyWindowDialog()) dialog->SelectManualEntry();
  }
}

void EraseDrag(int x) {
  const int cx = std::clamp(x, g_PlotBoxLeft + 2, std::max(g_PlotBoxLeft + 2, g_PlotBoxRight - 2));
  const double xv = PlotXAt(cx);
  // The erased span only grows. With 300..320 swept, a pointer at 315 changes nothing and one at
  // 330 extends the span to 300..330.
  if (!(xv < g_DragRangeLow || xv > g_DragRangeHigh)) return;
  g_DragRangeLow = std::min(g_DragRangeLow, xv);
  g_DragRangeHigh = std::max(g_DragRangeHigh, xv);
  int i = 0;
  while (i < g_PeakLabelCount && i < kPeakLabelCapacity) {
    const double lx = g_PeakLabelLayout[i].xValue;
    if (lx > g_DragRangeLow && lx < g_DragRangeHigh) {
      RemovePeakLabel(i);
    } else {
      ++i;
    }
  }
  // Labels may just have been removed, so the kept placement cannot be reused for this draw. The
  // draw after the erase command can use the new one.
  DrawWithNewLabelLayout();
  Command(APLOT_ERASE_ROI_RANGE);
  DrawPlot();
  StatusText(" Erasing ROI ");
}

// Marking works in two phases. While g_MarkStartsNewRoi is 1 the span is only shaded, until it is
// wide enough to commit early; after that the flag is 0 and further moves resize the highlighted
// ROI directly.
void MarkDrag(int x) {
  const int n = g_PrimaryChannelCount;
  const int cx = std::clamp(x, g_PlotBoxLeft + 1, std::max(g_PlotBoxLeft + 1, g_PlotBoxRight - 1));
  const double e0 = ChannelToEnergy(0), e1 = ChannelToEnergy(n - 0.51);
  const double xv = std::clamp(PlotXAt(cx), e0, std::max(e0, e1));
  if (xv < g_DragRangeLow || xv > g_DragRangeHigh) {
    g_DragRangeLow = std::min(g_DragRangeLow, xv);
    g_DragRangeHigh = std::max(g_DragRangeHigh, xv);
    if (g_MarkStartsNewRoi == 1) {
      // The width needed is taken at the centre of the span. The early commit also needs
      // g_ShowPeakFit to be at least 1; otherwise shading goes on until the button is released.
      const double width = EarlyCommitWidth((g_DragRangeLow + g_DragRangeHigh) / 2);
      Command(APLOT_SHADE_DRAG_RANGE);
      if (g_DragRangeHigh - g_DragRangeLow <= width || g_ShowPeakFit < 1) {
        ShowPlot();
      } else {
        // Both flags are inputs of the commit command, so they are set before it and cleared right
        // after, leaving other commits unaffected.
        g_CommitWithTail = ContainsCzt() ? 1 : 0;
        g_CommitRemovesContained = 1;
        Command(APLOT_COMMIT_ROI);
        g_CommitWithTail = g_CommitRemovesContained = 0;
        DrawPlot();
        g_MarkStartsNewRoi = 0;
      }
    } else if (g_HighlightedRoi >= 1 && g_HighlightedRoi <= g_RoiCount) {
      g_RoiTable.lowerEnergy[g_HighlightedRoi - 1] = g_DragRangeLow;
      g_RoiTable.upperEnergy[g_HighlightedRoi - 1] = g_DragRangeHigh;
      g_RoiResizing = 1;
      const int fixed = g_RoiEnergiesFixed;
      g_RoiEnergiesFixed = 1;
      DrawPlot();
      g_RoiEnergiesFixed = fixed;
      g_RoiResizing = 0;
    }
  }
  StatusText(" Marking ROI ");
  ShowPlot();
}

// Dragging left zooms out and dragging right zooms in; this only shows the hint and stores the
// amount. The amount is reset on each call, so the latest pointer position decides and not the
// farthest one reached.
void ZoomDrag(int x) {
  g_CursorLineRequested = 1;
  ShowPlot();
  g_CursorLineRequested = 0;
  g_ZoomOutAmount = 0.0f;
  const int d = g_DragStartX - x;
  const float f = static_cast<float>(d) / static_cast<float>(PixelSpan());
  if (std::abs(d) < 6 && g_StatusTextShown == 1) {
    ShowPlotStatusText("     ");
    g_StatusTextShown = 0;
  }
  if (d > 5) {
    // With a PixelSpan() of 600 the border is at 36 pixels: 30 pixels left gives 0.05 and "x2", 60
    // pixels left gives 0.1 and the full spectrum.
    if (f < 0.06f) {
      ShowPlotStatusText("  Zoom Out: x2  ");
      g_ZoomOutAmount = 0.25f;
    } else {
      ShowPlotStatusText("  Zoom Out: Full Spectrum  ");
      g_ZoomOutAmount = 1.0f;
    }
    g_ZoomDragMoved = 1;
  }
  if (x - g_DragStartX > 5) {
    ShowPlotStatusText("  Zoom In  ");
    g_ZoomDragMoved = 1;
  }
}

// The right end a pan may reach: 1.75 times the last channel's energy (cut where the calibration
// turns back), or 1.2 times the second spectrum's when that is further.
double PanLimit() {
  auto lastChannel = [](bool second) {
    const int n = second ? g_SecondChannelCount : g_PrimaryChannelCount;
    const bool bars = second ? g_SecondHistogramStyle == 1 : g_PrimaryBarDisplay == 1;
    auto energy = [second](double c) { return second ? SecondChannelToEnergy(c) : ChannelToEnergy(c); };
    double q = bars ? n : n - 1;
    // The second spectrum is always scanned for a turning point, the primary only when its last
    // channel lies below channel -1 in energy.
    if (second || energy(n - 1) < energy(-1)) {
      double prev = -100000.0;
      bool rising = false;
      for (int c = 2; c < q; ++c) {
        const double e = energy(c);
        // A fall counts only after a rise seen beyond channel 100. With 2990, 3000 and 2995 at
        // channels 900 to 902, the scan stops at 902 and the limit channel is 901. The small
        // offset on prev keeps equal neighbours from counting as a fall.
        if (c > 100 && e > prev) rising = true;
        if (rising && e < prev) {
          q = c - 1;
          break;
        }
        prev = e - 0.00001;
      }
    }
    return energy(q);
  };
  double limit = 1.75 * lastChannel(false);
  if (g_PlotSecondLoaded == 1) limit = std::max(limit, 1.2 * lastChannel(true));
  return limit;
}

void PanDrag(int x) {
  SetCursor(HandCursor());
  // One undo step covers the whole pan and is recorded before the window first moves.
  if (g_PanMoveUndoTaken == 0) {
    RecordUnlessBusy(kUndoPlotWindow);
    g_PanMoveUndoTaken = 1;
  }
  const double w = g_PlotXMax - g_PlotXMin;
  // For a window of 500..1500 over 500 pixels, dragging 50 pixels left gives a shift of 100 and
  // the window 600..1600.
  const double s = (g_PanStartX - x) * w / PixelSpan();
  double lo = g_PlotXMin + s, hi = g_PlotXMax + s;
  const double limit = PanLimit();
  // Both corrections keep the window's width. The left one comes last, so a window wider than the
  // limit starts at 0 instead of at a negative value.
  if (hi >= limit) lo = limit - w, hi = limit;
  if (lo < 0) lo = 0, hi = w;
  g_PanViewXMin = lo;
  g_PanViewXMax = hi;
  SetPlotXRange(lo, hi);
  ReplotTraces();
}

// Extends the armed window to take in the pointer and never narrows it. With 600..650 picked so
// far, 670 raises the upper end and 640 changes nothing. Slot 0 addresses edits 1238 / 1239 and
// slot 2 addresses 1240 / 1241.
void WidenPickedWindow(double xv) {
  EnergyWindowDialog* dialog = OpenEnergyWindowDialog();
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  if (w.shown != 1 || dialog == nullptr) return;
  bool changed = false;
  auto widen = [&](double& low, double& high, int slot) {
    if (xv < low) {
      low = xv;
      dialog->SetEditText(1238 + slot, platform::FormatPrintf("%.1f", low));
      g_ChartEnergyWindows.edited[slot] = 0;
      changed = true;
    }
    if (xv > high) {
      high = xv;
      dialog->SetEditText(1239 + slot, platform::FormatPrintf("%.1f", high));
      g_ChartEnergyWindows.edited[slot + 1] = 0;
      changed = true;
    }
  };
  if (g_ChartEnergyWindows.sum_pick != 0) widen(w.sum_low, w.sum_high, 0);
  if (g_ChartEnergyWindows.norm_pick != 0) widen(w.norm_low, w.norm_high, 2);
  if (!changed) return;
  dialog->UpdateControls();
  RedrawPlot();
  StatusText(g_ChartEnergyWindows.status_text);
  ShowPlot();
  if (g_ChartEnergyWindows.preset > 0) {
    g_ChartEnergyWindows.preset = 0;
    dialog->SelectManualEntry();
  }
}

}  // namespace

std::string FormatCountReadout(double v) {
  if (!std::isfinite(v)) return "NA";
  const bool whole = v == std::floor(v);
  if (whole || v > 100000) {
    if (std::fabs(v) < 1000) return platform::FormatPrintf("%d", static_cast<int>(v));
    const double t = std::trunc(v);
    // Values beyond the 64-bit range are pinned to its ends, because converting them would be
    // undefined.
    return FormatInt64Commas(std::fabs(t) < 9.2e18 ? static_cast<int64_t>(t) : (t > 0 ? INT64_MAX : INT64_MIN));
  }
  if (v < 1000) {
    if (v < 0.01) return platform::FormatPrintf("%.4f", v);
    if (v < 0.1) return platform::FormatPrintf("%.3f", v);
    if (v < 1) return platform::FormatPrintf("%.2f", v);
    return platform::FormatPrintf("%.1f", v);
  }
  // 1234.56 splits into 1234 and "0.6", and the leading 0 is dropped to give ".6" behind the
  // grouped whole part. For 1234.97 the fraction prints as "1.0" and becomes ".9", so the whole
  // part is not carried up.
  const double whole_part = std::floor(v);
  std::string fraction = platform::FormatPrintf("%.1f", v - whole_part);
  // A fraction that rounds up to a whole keeps the digit of the whole part as it stands.
  if (fraction.size() > 1 && fraction[0] == '1') fraction = ".9";
  else if (!fraction.empty() && fraction[0] == '0') fraction.erase(0, 1);
  return FormatInt64Commas(static_cast<int64_t>(whole_part)) + fraction;
}

// Works in a fixed order: lost button releases are settled first, then stale highlights are
// removed, then a pointer outside the box ends the handler. Inside the box come the read-out, a
// user-line drag, the hover checks when no gesture runs, and last the gesture in progress. Several
// stages return early, so a new step must be placed with those returns in mind.
void OnMouseMove(const PlotMouseEvent& e) {
  if (MouseBlocked()) return;
  if (e.x == g_LastMouseX && e.y == g_LastMouseY) return;
  g_LastMouseX = e.x;
  g_LastMouseY = e.y;
  g_ZoomDragMoved = 0;
  ReuseLabels reuse;
  int x = e.x;
  const int y = e.y;

  if (!e.right && g_PanStartX > 0) g_PanStartX = 0;
  // Without the left button no left gesture can still be running, so one left over means its
  // release never arrived and it is finished here.
  if (!e.left) {
    if (g_ChartEnergyWindows.drag_started > 0) g_ChartEnergyWindows.drag_edge = g_ChartEnergyWindows.drag_started = g_ChartEnergyWindows.hover_edge = 0;
    if (g_ChartEnergyWindows.pick_drag == 1) {
      g_ChartEnergyWindows.pick_drag = 0;
      if (EnergyWindowDialog* dialog = OpenEnergyWindowDialog()) {
        // The dialog's pick calls act as toggles, so each is made only for a pick that is armed;
        // calling it otherwise could start one.
        if (g_ChartEnergyWindows.sum_pick != 0) dialog->PickSumWindowWithMouse();
        if (g_ChartEnergyWindows.norm_pick != 0) dialog->PickNormWindowWithMouse();
      }
    }
    if (g_DragStartX > 0 || g_MarkerLineDrag > 0) {
      g_HighlightedMarker = -1;
      g_MarkerLineDrag = g_UserLineDrag = g_PressedPeakLine = g_UserLineDragArmed = 0;
      g_DragStartX = 0;
      RedrawPlotWithAxes();
    }
    // Erasing was already applied during the drag and needs only a redraw. Marking, below, still
    // has to be committed, as the release would have done.
    if (g_ErasingRoi == 1) {
      ClearLeftGesture();
      DrawPlot();
      return;
    }
    if (g_MarkingRoi == 1) {
      ClearLeftGesture();
      Command(APLOT_COMMIT_ROI);
      DrawPlot();
      return;
    }
  }

  // Decided once, before the redraws below can alter g_RoiInfoBoxShown, and reset by the
  // destructor on each of the many returns. Later steps use it to know that the ROI info box must
  // be drawn again.
  struct QuietRoiInfo {
    QuietRoiInfo() { g_QuietRoiInfo = g_RoiInfoBoxShown == 1 && g_ActiveMainTab != 3 ? 1 : 0; }
    ~QuietRoiInfo() { g_QuietRoiInfo = 0; }
  } quiet;

  bool highlightRemoved = false;
  if (g_MarkerHighlightShown == 1) {
    // These must match the tolerances in MarkerUnderPointer, or a highlight would be dropped and
    // drawn again while the pointer stays near its marker.
    const int left = g_FoundPeakCount >= 1 ? 5 : 3, right = g_FoundPeakCount >= 1 ? 20 : 3;
    if (x > g_MarkerHighlightX + right || x < g_MarkerHighlightX - left) {
      g_MarkerHighlightShown = 0;
      g_HighlightedMarker = -1;
      g_MouseMoveRedraw = 1;
      DrawPlot();
      if (g_MarkerHighlightX > g_PlotBoxRight - 80) EraseStripRightOfBox();
      ShowStickyHintAgain();
      g_MouseMoveRedraw = 0;
      // The redraw also wiped the ROI info box, which is restored at the end of the handler if no
      // other marker is hit.
      highlightRemoved = true;
    } else if (e.right && !e.left && !e.middle && g_MarkerHighlightX > g_PlotBoxRight - 80) {
      EraseStripRightOfBox();
    }
  }
  if (g_HighlightedMarkerDrawnAt >= 0 && g_HighlightedMarkerDrawnAt < kLineMarkerCapacity && g_UserLineDrag < 1) {
    const double cols = (g_LineMarkerXValues[g_HighlightedMarkerDrawnAt] - g_PlotXMin) * g_PlotScales.xScale;
    const int col = (std::fabs(cols) < 1e9 ? static_cast<int>(cols) : 1000000000) + g_PlotBoxLeft;
    if (x > col + 20 || x < col - 5) {
      g_HighlightedMarkerDrawnAt = -1;
      UpdatePlotLineMarkers();
    }
  }
  if (g_ClickZoomMode == 1) SetCursor(MagnifierCursor());

  if (!InsidePlot(x, y)) {
    // "NA" is written once on leaving the box, not on each move outside it.
    if (g_ReadoutIsNA == 0) {
      SetReadout("NA", "NA", "NA");
      g_ReadoutIsNA = 1;
    }
    g_PressedPeakLine = 0;
    if (g_HighlightedMarker >= 0) {
      g_HighlightedMarker = -1;
      ShowPlot();
    }
    if (g_FitPeakHighlighted == 1 && g_RoiInfoBoxShown == 0) {
      g_FitPeakHighlighted = 0;
      g_PickedPeakIndex = -1;
      g_RedrawFromLabelDialog = 1;
      RedrawPlot();
      g_RedrawFromLabelDialog = 0;
    }
    SetCursor(kCursorArrow);
    // Only line drags are cancelled by leaving the box. g_DragStartX stays, so a zoom, mark or
    // erase drag goes on when the pointer returns with the button held.
    if (g_MarkerLineOn == 1) g_MarkerLineDrag = g_UserLineDragArmed = 0;
    g_UserLineDrag = g_UserLineDragArmed = 0;
    return;
  }

  x = std::clamp(x, g_PlotBoxLeft, std::max(g_PlotBoxLeft, g_PlotBoxRight));
  const double xv = PlotXAt(x);
  // The read-out stands still during a pan, since the spectrum moves along with the pointer.
  if (g_PanStartX <= 0) WriteReadout(xv, true);

  if (g_PrintingPage == 0 && g_LabelDialogOpen == 0 && g_ShellDocumentOpen == 0 && y > g_PlotBoxTop + 30 &&
      g_GainEditFocused == 0 && g_OffsetEditFocused == 0 && g_SumToolEditFocus == 0)
    GetPlotHost().FocusPlotKeys();

  if (g_UserLineDrag > 0 && g_UserLineDrag <= g_FoundPeakCount) {
    const int i = g_UserLineDrag - 1;
    // The first move of the drag records the undo step. The peak index must be set before
    // recording, and the kind changed after it, so that the step keeps the old kind.
    if (g_UserLineDragArmed == 1) {
      g_UndoEditedPeak = i;
      RecordUnlessBusy(kUndoFoundPeakEdit);
      g_FoundPeaks[i].kind = kFoundPeakKindUserLine;
    }
    g_UserLineDragArmed = 0;
    double energy = xv;
    if (g_PrimaryWraps == 1 && g_PrimaryCalibration.form == kQuarticForm && xv > g_PrimaryWrapEnergy)
      energy = g_PrimaryWrapEnergy;
    const int n = g_PrimaryChannelCount;
    // The line stays within the spectrum: for 1024 channels between -0.49 and 1023.49. The max
    // keeps the clamp valid when no spectrum is loaded.
    g_FoundPeaks[i].position = std::clamp(EnergyToChannel(energy), -0.49, std::max(-0.49, n - 0.51));
    g_HoveredFoundPeak = i;
    UpdatePlotLineMarkers();
    g_HoveredFoundPeak = -1;
    g_UserLinesMoved = 1;
    return;
  }
  g_UserLineDragArmed = 0;
  g_RoiEdgeHover = 0;
  g_ChartEnergyWindows.hover_edge = 0;

  const bool gesture = g_PanStartX != 0 || g_ChartEnergyWindows.pick_drag != 0 || g_DragStartX != 0 || g_LabelDialogOpen != 0 ||
                       g_MarkerLineDrag != 0;
  if (!gesture) {
    const ChartEnergyWindows& w = g_ChartEnergyWindows;
    bool pickArmed = false;
    if (w.shown == 1) {
      pickArmed = g_ChartEnergyWindows.sum_pick != 0 || g_ChartEnergyWindows.norm_pick != 0;
      if (!pickArmed) {
        SetCursor(g_ClickZoomMode == 1 ? MagnifierCursor() : kCursorArrow);
        if (g_AllowEdgeDrag == 1) {
          if (w.sum_low < w.sum_high) {
            // Within 4 pixels counts as on the edge. The upper edge is tested second, so it wins
            // when the window is so narrow that both match.
            if (std::abs(x - PixelOfX(w.sum_low)) <= 4) g_ChartEnergyWindows.hover_edge = 1;
            if (std::abs(x - PixelOfX(w.sum_high)) <= 4) g_ChartEnergyWindows.hover_edge = 2;
          }
          if (w.norm_mode == 2 && w.norm_low < w.norm_high) {
            if (std::abs(x - PixelOfX(w.norm_low)) <= 4) g_ChartEnergyWindows.hover_edge = 3;
            if (std::abs(x - PixelOfX(w.norm_high)) <= 4) g_ChartEnergyWindows.hover_edge = 4;
          }
          if (g_ChartEnergyWindows.hover_edge > 0) SetCursor(kCursorEdge);
        }
      }
    }
    if (!pickArmed) {
      const int r = g_HighlightedRoi - 1;
      if (r >= 0 && r < g_RoiCount && g_MarkerHighlightShown == 0 && g_PlotChannelWidth > 0.15 && g_AllowEdgeDrag == 1) {
        if (std::abs(x - PixelOfX(g_RoiTable.lowerEnergy[r])) <= 4) g_RoiEdgeHover = 1;
        if (std::abs(x - PixelOfX(g_RoiTable.upperEnergy[r])) <= 4) g_RoiEdgeHover = 2;
        if (g_RoiEdgeHover > 0) SetCursor(kCursorEdge);
      }
      if (r >= 0 && r < g_RoiCount && g_ShowPeakFit > 0) {
        if (xv <= g_RoiTable.lowerEnergy[r] || xv >= g_RoiTable.upperEnergy[r]) {
          if (g_FitPeakHighlighted == 1 && g_RoiInfoBoxShown == 0) {
            g_FitPeakHighlighted = 0;
            g_PickedPeakIndex = -1;
            RedrawPlot();
          }
        } else if (g_RoiTable.gaussians[r] > 1) {
          // The result outlives the call because the fit runs only while g_HoverFitDone is not 1;
          // later moves over the ROI reuse it. The starting 1 counts as no usable fit.
          static int fitResult = 1;
          if (g_HoverFitDone != 1) {
            g_RoiFitForHover = 1;
            fitResult = FitRoi(r);
            g_RoiFitForHover = 0;
          }
          g_HoverFitDone = 1;
          const int k = std::min(g_RoiFitResult.peakCount, kRoiFitPeakCapacity);
          if (fitResult == 0 && k > 1) {
            const double cx = EnergyToChannel(xv);
            // Picks the fitted peak whose centroid is nearest in channels, the lower index on a
            // tie. The plot is redrawn only when the pick changes, not on each move.
            int best = 0;
            for (int j = 1; j < k; ++j) {
              if (std::fabs(g_RoiFitResult.peaks[j].centroid - cx) < std::fabs(g_RoiFitResult.peaks[best].centroid - cx))
                best = j;
            }
            if (best != g_PickedPeakIndex) {
              g_PickedPeakIndex = best;
              const int shown = g_RoiInfoBoxShown;
              RedrawPlot();
              g_RoiInfoBoxShown = shown;
              if (shown == 1) {
                Command(APLOT_DRAW_ROI_INFO);
                ShowPlot();
              }
            }
          }
        }
      }
      bool outside = false;
      const int m = MarkerUnderPointer(x, outside);
      if (m >= 0) {
        // A marker already highlighted needs no redraw, and one whose column is outside the box is
        // not drawn, but both still end the handler.
        if (outside || m == g_HighlightedMarker) return;
        // This draw wipes the previous highlight and must come before the new one, which is
        // painted on top of the finished plot.
        DrawAsMouseMove();
        g_HighlightedMarker = m;
        const int found = FoundPeakOfMarker(m);
        if (g_LineMarkerKinds[m] == kFoundPeakKindFound && found >= 0 && g_FoundPeaks[found].source >= 0) {
          g_HoverSearchPeak = g_LineMarkerSearchPeaks[m];
          g_HoverFoundPeak = found;
          g_MouseMoveRedraw = 1;
          Command(APLOT_DRAW_PEAK_FIT);
        }
        g_MouseMoveRedraw = 0;
        ShowStickyHintAgain();
        const int c = g_LineMarkerPixels[m];
        if (c > g_PlotBoxLeft) DrawMarkerHighlight(m, c);
        if (g_HighlightedRoi > 0 && g_QuietRoiInfo == 1 && g_ShowPeakFit > 0) {
          Command(APLOT_DRAW_ROI_INFO);
          ShowPlot();
        }
        return;
      }
    }
  }

  // Gestures in progress.
  if (g_MarkerLineDrag == 1) {
    MoveMarkerLine(x);
    return;
  }
  if (g_RoiEdgeDrag >= 1) DragRoiEdge(e.x);
  // Cleared even when no edge was dragged, so the undo step can be taken only on the first move
  // after the press.
  g_RoiEdgeDragUndoPending = 0;
  if (g_ChartEnergyWindows.drag_edge >= 1) DragWindowEdge(e.x);
  g_ChartEnergyWindows.drag_started = 0;
  // The gestures get the raw column and clamp it themselves, each with its own margin; outside the
  // box they simply pause.
  if (g_DragStartX > 0 && e.x >= g_PlotBoxLeft && e.x <= g_PlotBoxRight) {
    if (g_ErasingRoi == 1) {
      EraseDrag(e.x);
    } else if (g_MarkingRoi == 1) {
      MarkDrag(e.x);
    } else {
      ZoomDrag(e.x);
    }
    DrawPressLine(e.x);
  }
  if (g_PanStartX > 0) PanDrag(e.x);
  if (highlightRemoved && g_HighlightedRoi > 0 && g_QuietRoiInfo == 1 && g_ShowPeakFit > 0) {
    Command(APLOT_DRAW_ROI_INFO);
    ShowPlot();
  }
  if (g_ChartEnergyWindows.pick_drag == 1) WidenPickedWindow(xv);
}
