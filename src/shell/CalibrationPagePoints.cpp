// The calibration page's point table: a line marker taken as a fit point through the line picker,
// the list of points, its rows and "Clear Table", and the threshold that lists the found peaks.
#include "shell/CalibrationPageCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationFit.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationPointTable.h"
#include "calibration/EnergyConversion.h"
#include "calibration/LinePicker.h"
#include "charts/WaterfallScreen.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/ReadResult.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "platform/HostServices.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"
#include "plot/PlotView.h"
#include "shell/Preferences.h"

#include "shell/CalibrationPageSteps.h"

using namespace page_steps;

// Turns clicks on plot markers and list rows into edits of g_CalibrationPoints, and threshold
// input into a new listing of found peaks. AddPointAtLineMarker highlights a marker, runs the line
// picker and acts on the returned code; OnPointRowSelected does the same for a listed point. A
// point and its found peak are tied by an equal channel and by the peak's kind, so an edit has to
// keep both in step before UpdatePlotLineMarkers and ShowCalibrationPoints redraw them. Where an
// undo step is recorded, that happens before the point or peak list changes.
void HighlightLineMarker(int m) {
  if (m < 0 || m >= std::min(g_LineMarkerCount, kLineMarkerCapacity)) return;
  const int kind = g_LineMarkerKinds[m];
  if (kind < kFoundPeakKindFound || kind > kFoundPeakKindCalibrationLine) return;
  if (g_AplotState.boxReady == 1) ShowPlot();
  platform::Canvas& canvas = GetPlotHost().Surface();
  platform::Font font;
  font.face = "Arial";
  font.pointTenths = 85;
  canvas.SelectFont(font);
  canvas.SetBackgroundColour(g_PlotPalette[kPaletteNoneLine]);
  const platform::Colour background = g_AplotState.backgroundColor;
  const bool dark = background == platform::RGB(0, 0, 200) || background == platform::RGB(128, 64, 64) ||
                    background == platform::RGB(200, 0, 0) || background == platform::RGB(150, 0, 150);
  canvas.SetTextColour(dark ? platform::RGB(255, 255, 255) : platform::RGB(0, 0, 0));
  const int x = g_LineMarkerPixels[m];
  if (x >= g_PlotBoxLeft) {
    canvas.SetBackgroundMode(platform::BackgroundMode::Opaque);
    const int h = static_cast<int>(13 * g_LayoutScaleY);
    const int top = g_PlotImageTop;
    canvas.TextOut(x - 1, top + 1, "  ");
    canvas.TextOut(x - 1, top + h, "  ");
    canvas.TextOut(x + 3, top + 1, g_LineMarkerTexts1[m] + "  ");
    canvas.TextOut(x + 3, top + h, g_LineMarkerTexts2[m] + "  ");
    canvas.SelectPen(g_PlotScreenPens[kScreenPenRed1]);
    const int columns = g_WideChannels == 1 ? 1 : 0;
    for (int dx = -columns; dx <= columns; ++dx) {
      canvas.MoveTo(x + dx, top);
      canvas.LineTo(x + dx, g_PlotImageBottom);
    }
    GetPlotHost().Present(false);
  }
  g_MarkerHighlightShown = 1;
  g_HighlightedMarker = m;
}

namespace {

// The energy of a channel under the calibration that channel view put aside.
double EnergyUnderPutAsideCalibration(double channel) {
  // ChannelToEnergy takes no calibration argument, so the put-aside values are swapped into
  // g_PrimaryCalibration for one call. The fields saved here are the ones channel view overwrites,
  // and they must be back before the return or the plot would be left with a mixed calibration.
  EnergyCalibration& c = g_PrimaryCalibration;
  const double coeffs[5] = {c.coeffs[0], c.coeffs[1], c.coeffs[2], c.coeffs[3], c.coeffs[4]};
  const int form = c.form, pairsOn = c.pairs.on, tableCount = c.table.count;
  std::copy(g_AxisToggleSaved.primary.coeffs, g_AxisToggleSaved.primary.coeffs + 5, c.coeffs);
  // The put-aside record holds no form, so it is derived again once the coefficients are in place.
  c.form = FormForTerms(c);
  c.pairs.on = g_AxisToggleSaved.primary.pairsOn;
  c.table.count = g_AxisToggleSaved.primary.tableCount;
  const double energy = ChannelToEnergy(channel);
  std::copy(coeffs, coeffs + 5, c.coeffs);
  c.form = form;
  c.pairs.on = pairsOn;
  c.table.count = tableCount;
  return energy;
}

}  // namespace

void AddPointAtLineMarker(int m) {
  HighlightLineMarker(m);
  // HighlightLineMarker makes the same checks but reports nothing back, so they are repeated
  // before the marker arrays are indexed.
  if (m < 0 || m >= std::min(g_LineMarkerCount, kLineMarkerCapacity)) return;
  const int kind = g_LineMarkerKinds[m];
  if (kind < kFoundPeakKindFound || kind > kFoundPeakKindCalibrationLine) return;
  const int p = g_LineMarkerSources[m];
  if (p < 0 || p >= std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity)) return;
  const double pc = g_FoundPeaks[p].position;

  g_LinePickerMode = kind;
  // In channel view the calibration in force is the identity and would hand the picker a channel
  // number, so the energy comes from the put-aside calibration, even before the user agrees to
  // switch back.
  g_LinePickerEnergy = ChannelView() ? EnergyUnderPutAsideCalibration(pc) : ChannelToEnergy(pc);
  g_PopupAnchorX = g_LineMarkerPixels[m];
  // The sum of the box edges is divided, not the width: with edges at 100 and 1000 the limit is
  // about 647, so a marker at 700 gives side -1 and one at 600 gives 0.
  g_PopupAnchorSide = g_PopupAnchorX > (g_PlotBoxLeft + g_PlotBoxRight) / 1.7 ? -1 : 0;
  int point = -1;
  // A calibration line already stands for a point, so the picker starts from the energy stored for
  // it rather than the one calculated from its channel. If no point has this channel, point stays
  // -1 and the cases below leave the table alone.
  if (kind == kFoundPeakKindCalibrationLine) {
    point = FindPointByChannel(g_CalibrationPoints, pc);
    if (point >= 0) g_LinePickerEnergy = g_CalibrationPoints.energies[point];
  }
  if (ChannelView()) {
    if (Host().MessageBox(kSwitchToEnergyText, "Advanced Calibration",
                          platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) != platform::IDOK) {
      return;
    }
    // The toggle records an undo step of its own, ahead of the one for the point edit.
    OnChannelEnergyToggle();
  }
  // The picker reads the energies of the last search's peaks.
  g_SearchPeakCount = static_cast<int>(g_SearchSummary[0]);

  const int action = RunLinePicker();
  // Code 1 assigns the chosen energy, 2 takes the point out but keeps the peak, 3 deletes the peak
  // as well, and 20 drops all peaks except calibration lines. Other codes change no data and just
  // clear the highlight.
  switch (action) {
    case 1:
      if (kind == kFoundPeakKindCalibrationLine) {
        if (point < 0) break;
        RecordUndo(kUndoFoundPeaks);
        g_CalibrationPoints.energies[point] = g_LinePickerChosenEnergy;
        g_CalibrationPoints.names[point] = g_LinePickerChosenName;
      } else {
        const std::string refusal = PointAddRefusal(g_CalibrationPoints, g_LinePickerChosenEnergy, pc);
        if (!refusal.empty()) {
          Host().MessageBox(refusal, kPointWarningCaption, platform::MB_OK | platform::MB_ICONWARNING);
          break;
        }
        // Recorded after the refusal test, so a refused point leaves no empty undo step.
        RecordUndo(kUndoFoundPeaks);
        AppendPoint(g_CalibrationPoints, g_LinePickerChosenEnergy, pc, g_LinePickerChosenName);
        // With this kind, the next click on the marker looks the point up by channel and edits it
        // instead of appending another.
        g_FoundPeaks[p].kind = kFoundPeakKindCalibrationLine;
      }
      UpdatePlotLineMarkers();
      ShowCalibrationPoints();
      break;
    case 2:
      if (kind == kFoundPeakKindCalibrationLine && point >= 0) {
        RecordUndo(kUndoFoundPeaks);
        RemovePoint(g_CalibrationPoints, point);
        if (g_FoundPeaks[p].kind == kFoundPeakKindCalibrationLine) GiveBackFoundPeakKind(g_FoundPeaks[p]);
        UpdatePlotLineMarkers();
        ShowCalibrationPoints();
      }
      break;
    case 3:
      RecordUndo(kUndoFoundPeaks);
      if (kind == kFoundPeakKindCalibrationLine && point >= 0) RemovePoint(g_CalibrationPoints, point);
      // Later peaks move down one place, so indexes held in g_LineMarkerSources no longer match
      // until the markers are updated. That is why p must not be used after this call.
      RemoveFoundPeak(p);
      UpdatePlotLineMarkers();
      if (kind == kFoundPeakKindCalibrationLine) ShowCalibrationPoints();
      ClearMarkerHighlight();
      break;
    case 20:
      RecordUndo(kUndoFoundPeaks);
      KeepFoundPeaks(false);
      UpdatePlotLineMarkers();
      ClearMarkerHighlight();
      // Changes the text alone; the numeric threshold in g_CalibrationPage keeps its value.
      SetThresholdText("NA");
      break;
    default:
      UpdatePlotLineMarkers();
      ClearMarkerHighlight();
      break;
  }
}

void ShowCalibrationPoints() {
  CalibrationPageView& view = PageView();
  if (g_CalibrationPage.columnsSet == 0) {
    g_CalibrationPage.columnsSet = 1;
    view.SetListColumns({{"Energy (keV)", static_cast<int>(75 * g_LayoutScaleX)},
                         {"Channel", static_cast<int>(60 * g_LayoutScaleX)},
                         {"Fit  (+/- keV)", static_cast<int>(75 * g_LayoutScaleX)}});
  }
  // The fit column is the calibrated energy minus the point's energy: a point entered as 661.7 keV
  // whose channel converts to 662.0 gives 0.3. The rows are therefore out of date after any
  // calibration change.
  const std::vector<CalibrationPointRow> rows = CalibrationPointRows(g_CalibrationPoints, [](int k) {
    return ChannelToEnergy(g_CalibrationPoints.channels[k]) - g_CalibrationPoints.energies[k];
  });
  std::vector<std::vector<std::string>> texts;
  for (const CalibrationPointRow& r : rows) texts.push_back({r.energy, r.channel, r.fit});
  view.SetListRows(texts);
  // Has to come before the count test: ResetFitButton enables the button, which the empty-table
  // branch then disables again, and it clears g_FitApplied, which the other branch reads.
  if (g_FitRunning == 0 && g_FitApplied == 1) ResetFitButton();
  if (g_CalibrationPoints.count <= 0) {
    if (g_FitRunning == 0) view.EnableControl(kFitButton, false);
    view.ShowControl(kClearTableButton, false);
  } else {
    if (g_FitApplied == 0) view.EnableControl(kFitButton, true);
    view.ShowControl(kClearTableButton, true);
  }
}

void page_steps::ThresholdEntered(const std::string& typed) {
  const ThresholdEntry t = EvaluateThresholdText(typed);
  const std::string old = g_CalibrationPage.thresholdText;
  if (t.automatic) {
    // Puts the old text back in the edit, so that the control does not show the typed text while
    // the undo step is recorded.
    PageView().SetControlText(kThresholdEdit, old);
    RecordUndo(kUndoFoundPeaks);
    MergeSearchPeaks();
    g_CalibrationPage.threshold = 0.0;
    SetSliderGuarded(kThresholdSliderMax);
    SetThresholdText("Auto");
    return;
  }
  if (t.beep) Host().MessageBeep(0);
  // Entering the value already in force records no step; it still rewrites the text in its
  // standard form and lists the peaks again.
  if (t.value != g_CalibrationPage.threshold) {
    PageView().SetControlText(kThresholdEdit, old);
    RecordUndo(kUndoFoundPeaks);
  }
  SetThresholdText(t.text);
  g_CalibrationPage.threshold = t.value;
  SetSliderGuarded(t.sliderPosition);
  ListSearchPeaksAboveThreshold();
}

void OnThresholdSliderMoved(int position) {
  CalibrationPageState& page = g_CalibrationPage;
  // The guard is up while SetSliderGuarded moves the slider, so positions set by the program do
  // not come back as user input.
  if (page.updatingGuard == 1 || position == page.sliderLast) return;
  page.sliderLast = position;
  // One drag makes one undo step: the first change records it, and the flag blocks further ones
  // until OnThresholdSliderReleased clears it.
  if (page.sliderDragChanged == 0) {
    RecordUndo(kUndoFoundPeaks);
    page.sliderDragChanged = 1;
  }
  const SliderThreshold s = ThresholdFromSlider(position);
  page.threshold = s.value;
  SetThresholdText(s.text);
  if (Loaded()) {
    // Must stay below the RecordUndo above, which does nothing while g_Busy is set. Within this
    // scope the same test silences RecordUndo calls made while listing.
    BusyScope busy;
    if (s.automatic) {
      MergeSearchPeaks();
    } else {
      ListSearchPeaksAboveThreshold();
    }
  }
}

void OnThresholdSliderReleased() {
  CalibrationPageState& page = g_CalibrationPage;
  // A release without a change counts as a click when the slider stands above 107. At 110, for
  // example, it jumps to 97 and the threshold becomes 3; at 107 nothing happens.
  if (page.sliderDragChanged == 0 && PageView().SliderPosition() > kSliderClickLimit) {
    SetSliderGuarded(kSliderClickPosition);
    page.threshold = 3.0;
    SetThresholdText("3");
    RecordUndo(kUndoFoundPeaks);
    ListSearchPeaksAboveThreshold();
  }
  page.sliderDragChanged = 0;
  if (Loaded()) {
    ShowPlotStatusText(kClickToAddStatus);
    FocusMainWindow();
  }
}

// Text typed but not entered is dropped here, because the edit is rewritten from the stored
// number.
void OnThresholdEditKillFocus() { SetThresholdText(ThresholdText(g_CalibrationPage.threshold)); }

void OnPointRowSelected(int row) {
  CalibrationPageState& page = g_CalibrationPage;
  if (page.rowClickRunning == 1 || g_Lib1CalibLines.count == 0) return;
  const int n = std::clamp(g_CalibrationPoints.count, 0, kCalibrationPointCapacity);
  if (row < 0 || row >= n) return;
  // The row map is read one place on, so list row 0 uses rowMap[1], while the value found there is
  // a zero-based point index.
  const int point = g_CalibrationPoints.rowMap[row + 1];
  if (point < 0 || point >= n) return;
  page.rowClickRunning = 1;
  g_LinePickerMode = 7;
  g_LinePickerEnergy = g_CalibrationPoints.energies[point];
  g_PopupAnchorX = static_cast<int>((g_PlotBoxLeft + g_PlotBoxRight) / 2 - 200 * g_LayoutScaleX);
  g_PopupAnchorSide = 0;
  const int action = RunLinePicker();
  if (action == 1) {
    RecordUndo(kUndoFoundPeaks);
    g_CalibrationPoints.energies[point] = g_LinePickerChosenEnergy;
    g_CalibrationPoints.names[point] = g_LinePickerChosenName;
  } else if (action == 2) {
    RecordUndo(kUndoFoundPeaks);
    // Needs the point's channel, so it must run before RemovePoint takes the entry out of the
    // table.
    GiveBackPeakAtChannel(g_CalibrationPoints.channels[point]);
    RemovePoint(g_CalibrationPoints, point);
  }
  UpdatePlotLineMarkers();
  ShowCalibrationPoints();
  ClearMarkerHighlight();
  // The list reports the deselection as a change of its own; the running flag ignores it.
  PageView().ClearListSelection();
  page.rowClickRunning = 0;
}

void OnClearTable() {
  RecordUndo(kUndoFoundPeaks);
  g_CalibrationPoints.count = 0;
  ShowCalibrationPoints();
  for (int i = 0; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) {
    // Without this, markers would remain calibration lines with no point behind them, and picking
    // an energy for one would do nothing.
    if (g_FoundPeaks[i].kind == kFoundPeakKindCalibrationLine) GiveBackFoundPeakKind(g_FoundPeaks[i]);
  }
  UpdatePlotLineMarkers();
  ClearMarkerHighlight();
}
