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
#include "calibration/CalibrationUpcalls.h"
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

using namespace calib_page;

namespace {

using platform::Host;


// Controls and commands of the main window.
constexpr int kCalibrationCombo = 1004;
constexpr int kKeepCalibrationCheck = 1015;
constexpr int kZeroOffsetGroup = 1053;
constexpr int kGainAdjustGroup = 1054;
constexpr int kEnergyReadout = 1297;
constexpr int kDateBox = 1092;
constexpr int kTimeBox = 1014;

constexpr const char* kManualText = "Manual Adjustment Made";
constexpr const char* kFitAppliedComboText = "Advanced Calibration Applied";
constexpr const char* kFromFileComboText = "Using Calibration from File";
constexpr const char* kChannelViewComboText = "Channel/Energy Toggle  (Cntl+K)";
constexpr const char* kSwitchToEnergyText = "This action requires switching back to \"Energy\" calibration.";
constexpr const char* kClickToAddStatus = "  Click on line to add calibration point ";
constexpr const char* kCaptionTexts[3] = {"Deviation Pairs Included", "Exact Energies Used", "Boundary Energies Used"};

constexpr int kFrames = 10;
constexpr int64_t kFrameSpacingMs = 30;
constexpr int kSliderClickLimit = 107;
constexpr int kSliderClickPosition = 97;

std::function<void()> s_replotObserver;

// Keeps undo recording off until the end of a command, then puts the previous state back.
class BusyScope {
 public:
  BusyScope() : saved_(g_Busy) { g_Busy = 1; }
  ~BusyScope() { g_Busy = saved_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int saved_;
};

void RecordUndo(int action) {
  if (g_Busy == 0) RecordUndoStep(action);
}

bool Loaded() { return g_SpectrumLoaded == 1; }
bool ChannelView() { return g_StoredCalibrationChoice == 0; }
int RoiCount() { return std::clamp(g_RoiCount, 0, kRoiCapacity); }
int DisplaySlot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

double Term(const CalibrationPolynomial& p, int box) {
  switch (box) {
    case kOffsetBox: return p.offset;
    case kGainBox: return p.gain;
    case kSecondBox: return p.second;
    case kThirdBox: return p.third;
    default: return p.fourth;
  }
}

void SetTerm(CalibrationPolynomial& p, int box, double v) {
  switch (box) {
    case kOffsetBox: p.offset = v; break;
    case kGainBox: p.gain = v; break;
    case kSecondBox: p.second = v; break;
    case kThirdBox: p.third = v; break;
    default: p.fourth = v; break;
  }
}

CalibrationPolynomial Interpolate(const CalibrationPolynomial& a, const CalibrationPolynomial& b, double f) {
  CalibrationPolynomial p;
  for (int box = 0; box < kCoefficientBoxCount; ++box) SetTerm(p, box, Term(a, box) + (Term(b, box) - Term(a, box)) * f);
  return p;
}

// The button of the identification analysis whose results are shown says they are out of date.
void MarkAnalysisNeedsUpdate() {
  if (g_IdAnalysisDone != 1) return;
  if (g_ShownResultsAnalysis == 1) Controls().SetControlText(1032, "Telva's Analysis\n(Needs Update)");
  if (g_ShownResultsAnalysis == 2) Controls().SetControlText(1033, "Merix's Analysis\n(Needs Update)");
}

void MarkMarkersStale() {
  if (g_FoundPeakCount > 0) g_PlotMarkersStale = 1;
}

void FocusMainWindow() {
  if (Loaded()) GetPlotHost().FocusPlotKeys();
}

// Draws the traces again with the calibrations in force.
void Replot() {
  ReplotTraces(true);
  if (s_replotObserver) s_replotObserver();
}

void ClearMarkerHighlight() {
  g_HighlightedMarker = -1;
  g_MarkerHighlightShown = 0;
  if (g_AplotState.boxReady == 1) ShowPlot();
}

void ResetFitButton() {
  g_FitApplied = 0;
  PageView().SetPressed(kFitButton, false);
  PageView().SetControlText(kFitButton, kFitReadyText);
  PageView().EnableControl(kFitButton, true);
}

void CopyPrimaryToSecond() {
  g_SecondCalibration.SetPolynomial(g_PrimaryCalibration.Polynomial());
  g_SecondCalibration.form = g_PrimaryCalibration.form;
  g_SecondCalibration.table = g_PrimaryCalibration.table;
  g_SecondCalibration.pairs = g_PrimaryCalibration.pairs;
}

// A found peak that stops being a calibration point gets its own kind back.
void GiveBackFoundPeakKind(FoundPeak& peak) {
  peak.kind = peak.source == -1 ? kFoundPeakKindUserLine : kFoundPeakKindFound;
}

void GiveBackPeakAtChannel(double channel) {
  for (int i = 0; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) {
    if (g_FoundPeaks[i].position == channel && g_FoundPeaks[i].kind == kFoundPeakKindCalibrationLine) {
      GiveBackFoundPeakKind(g_FoundPeaks[i]);
    }
  }
}

void RemoveFoundPeak(int index) {
  const int n = std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity);
  if (index < 0 || index >= n) return;
  for (int i = index; i + 1 < n; ++i) g_FoundPeaks[i] = g_FoundPeaks[i + 1];
  g_FoundPeaks[n - 1] = FoundPeak{};
  g_FoundPeakCount = n - 1;
}

// Keeps the user lines and calibration lines (or only the latter) of the found-peak list.
void KeepFoundPeaks(bool keepUserLines) {
  int kept = 0;
  for (int i = 0; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) {
    const int kind = g_FoundPeaks[i].kind;
    if (kind == kFoundPeakKindCalibrationLine || (keepUserLines && kind == kFoundPeakKindUserLine)) {
      g_FoundPeaks[kept++] = g_FoundPeaks[i];
    }
  }
  for (int i = kept; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) g_FoundPeaks[i] = FoundPeak{};
  g_FoundPeakCount = kept;
}

void SetSliderGuarded(int position) {
  g_CalibrationPage.updatingGuard = 1;
  PageView().SetSliderPosition(position);
  g_CalibrationPage.sliderLast = position;
  g_CalibrationPage.updatingGuard = 0;
}

void SetThresholdText(const std::string& text) {
  g_CalibrationPage.thresholdText = text;
  PageView().SetControlText(kThresholdEdit, text);
}

void SetTargetCaptions(int target) {
  static const char* const kPage[3] = {"Current Calibration (Primary Spectrum)", "Current Calibration  (Second Spectrum)",
                                       "Current Calibration (Both Spectra)"};
  static const char* const kGain[3] = {"Gain Adjust", "Gain Adjust  (Second Spectrum  * )", "Gain Adjust  (Both Spectra)"};
  static const char* const kZero[3] = {"Zero Offset", "Zero Offset  (Second Spectrum  * )", "Zero Offset  (Both Spectra)"};
  PageView().SetControlText(kGroup, kPage[target - 1]);
  Controls().SetControlText(kGainAdjustGroup, kGain[target - 1]);
  Controls().SetControlText(kZeroOffsetGroup, kZero[target - 1]);
}

void CheckRadio(int target) {
  for (int i = 0; i < 3; ++i) PageView().CheckControl(kRadios[i], i == target - 1 ? 1 : 0);
}

// ---- The installed page calls ------------------------------------------------------------------

void SaveRoiBoundsForAnimation() {
  for (int k = 0; k < RoiCount(); ++k) {
    g_PreviousRoiBounds.lower[k] = g_RoiTable.lowerChannel[k];
    g_PreviousRoiBounds.upper[k] = g_RoiTable.upperChannel[k];
  }
}

void SaveForAnimation() {
  SavePreviousCalibration();
  SaveRoiBoundsForAnimation();
}

// Busy-waits until kFrameSpacingMs have passed since `previous` and returns the time read.  A
// clock that stops moving ends the wait instead of hanging the window.
int64_t WaitForFrame(int64_t previous) {
  constexpr long kStuckReads = 10'000'000;
  int64_t now = PlotClockMs();
  int64_t last = now;
  long unchanged = 0;
  while (now - previous < kFrameSpacingMs && unchanged < kStuckReads) {
    now = PlotClockMs();
    unchanged = now == last ? unchanged + 1 : 0;
    last = now;
  }
  return now;
}

void Animate() {
  const CalibrationPolynomial primary = g_PrimaryCalibration.Polynomial();
  const CalibrationPolynomial second = g_SecondCalibration.Polynomial();
  const int primaryForm = g_PrimaryCalibration.form;
  const int secondForm = g_SecondCalibration.form;
  const bool moveRois = g_AnimateRoiBounds == 1;
  const int rois = RoiCount();
  std::vector<double> lower(g_RoiTable.lowerChannel, g_RoiTable.lowerChannel + rois);
  std::vector<double> upper(g_RoiTable.upperChannel, g_RoiTable.upperChannel + rois);

  int64_t previousStep = 0;
  for (int i = 1; i < kFrames; ++i) {
    const double f = static_cast<double>(i) / kFrames;
    previousStep = WaitForFrame(previousStep);
    g_PrimaryCalibration.SetPolynomial(Interpolate(g_PreviousCalibration.primary, primary, f));
    if (moveRois) {
      for (int k = 0; k < rois; ++k) {
        g_RoiTable.lowerChannel[k] = g_PreviousRoiBounds.lower[k] + (lower[k] - g_PreviousRoiBounds.lower[k]) * f;
        g_RoiTable.upperChannel[k] = g_PreviousRoiBounds.upper[k] + (upper[k] - g_PreviousRoiBounds.upper[k]) * f;
      }
    }
    MarkMarkersStale();
    if (g_PlotSecondLoaded == 1) g_SecondCalibration.SetPolynomial(Interpolate(g_PreviousCalibration.second, second, f));
    Replot();
    UpdatePlotLineMarkers();
    GetPlotHost().Present(true);
  }

  g_PrimaryCalibration.SetPolynomial(primary);
  g_PrimaryCalibration.form = primaryForm;
  if (moveRois) {
    std::copy(lower.begin(), lower.end(), g_RoiTable.lowerChannel);
    std::copy(upper.begin(), upper.end(), g_RoiTable.upperChannel);
  }
  if (g_PlotSecondLoaded == 1) {
    g_SecondCalibration.SetPolynomial(second);
    g_SecondCalibration.form = secondForm;
  }
  MarkMarkersStale();
  Replot();
  UpdatePlotLineMarkers();
}

void UpdateReadout() {
  CalibrationPageView& view = PageView();
  const EnergyCalibration& c = TargetCalibration();
  const CalibrationPolynomial p = c.Polynomial();
  CheckRadio(std::clamp(g_CalibrationTarget, 1, 3));
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    g_CalibrationPage.shown[box] = Loaded() ? FormatCoefficientBox(box, Term(p, box)) : std::string();
    view.SetControlText(kEdits[box], g_CalibrationPage.shown[box]);
  }

  if (g_CalibrationJustLoaded == 1 && g_CalibrationPoints.count == 0) {
    BusyScope busy;
    for (int box = kSecondBox; box < kCoefficientBoxCount; ++box) {
      if (Term(p, box) != 0.0 && g_CalibrationPage.fitFlags[box] == 0) {
        view.CheckControl(kFitChecks[box], 1);
        OnFitTermCheck(box, 1);
      }
    }
  }

  bool pairs = false;
  bool table = false;
  int boundary = 0;
  if (g_CalibrationTarget == 2) {
    pairs = (g_SecondFileCalibration.pairs.on > 0 && g_SecondFileCalibration.pairs.count > 0) ||
            g_SecondCalibration.pairs.on > 0 || g_SecondPairsSwitchedOff == 1;
    table = g_SecondFileCalibration.table.count > 0 || g_SecondCalibration.table.count > 0 || g_SecondTableSwitchedOff == 1;
    boundary = g_SecondCalibration.table.boundary;
  } else {
    pairs = g_RecordDeviationPairsOn[DisplaySlot()] > 0 || g_PrimaryCalibration.pairs.on > 0 || g_PrimaryPairsOffByHand == 1;
    table = g_FileCalibration.table.count > 0 || g_PrimaryCalibration.table.count > 0 || g_PrimaryTableOffByHand == 1;
    boundary = g_PrimaryCalibration.table.boundary;
  }
  int mode = CalibrationPageState::kNoCaption;
  if (pairs) mode = CalibrationPageState::kPairsCaption;
  if (table) mode = boundary == 1 ? CalibrationPageState::kBoundaryCaption : CalibrationPageState::kExactCaption;
  if (mode != CalibrationPageState::kNoCaption && mode != g_CalibrationPage.captionMode) {
    g_CalibrationPage.captionMode = mode;
    view.SetControlText(kSpecialLabel, kCaptionTexts[mode]);
  }
  const int shown = mode != CalibrationPageState::kNoCaption ? 1 : 0;
  if (shown != g_CalibrationPage.specialShown) {
    g_CalibrationPage.specialShown = shown;
    view.ShowControl(kSpecialCheck, shown == 1);
    view.ShowControl(kSpecialLabel, shown == 1);
  }
  g_CalibrationPage.specialCheck = (c.pairs.on > 0 || c.table.count > 0) ? 1 : 0;
  view.CheckControl(kSpecialCheck, g_CalibrationPage.specialCheck);
  // The waterfall's energy axis follows the calibration.
  DrawWaterfallTitle();
}

void RefillPointList() {
  CalibrationPageView& view = PageView();
  if (g_CalibrationPage.columnsSet == 0) {
    g_CalibrationPage.columnsSet = 1;
    view.SetListColumns({{"Energy (keV)", static_cast<int>(75 * g_LayoutScaleX)},
                         {"Channel", static_cast<int>(60 * g_LayoutScaleX)},
                         {"Fit  (+/- keV)", static_cast<int>(75 * g_LayoutScaleX)}});
  }
  const std::vector<CalibrationPointRow> rows = CalibrationPointRows(g_CalibrationPoints, [](int k) {
    return ChannelToEnergy(g_CalibrationPoints.channels[k]) - g_CalibrationPoints.energies[k];
  });
  std::vector<std::vector<std::string>> texts;
  for (const CalibrationPointRow& r : rows) texts.push_back({r.energy, r.channel, r.fit});
  view.SetListRows(texts);
  if (g_FitRunning == 0 && g_FitApplied == 1) ResetFitButton();
  if (g_CalibrationPoints.count <= 0) {
    if (g_FitRunning == 0) view.EnableControl(kFitButton, false);
    view.ShowControl(kClearTableButton, false);
  } else {
    if (g_FitApplied == 0) view.EnableControl(kFitButton, true);
    view.ShowControl(kClearTableButton, true);
  }
}

}  // namespace

void MarkCalibrationPageEmpty() {
  PageView().SetListRows({});
  PageView().EnableControl(kResetButton, false);
  PageView().EnableControl(kStoreButton, false);
  // The next load that brings a spectrum enables them again.
  g_CalibrationButtonsWanted = 1;
}

namespace {

void DrawLineLabel(int m) {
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

// The energy of a channel under the calibration that channel view put aside.
double EnergyUnderPutAsideCalibration(double channel) {
  EnergyCalibration& c = g_PrimaryCalibration;
  const double coeffs[5] = {c.coeffs[0], c.coeffs[1], c.coeffs[2], c.coeffs[3], c.coeffs[4]};
  const int form = c.form, pairsOn = c.pairs.on, tableCount = c.table.count;
  std::copy(g_AxisToggleSaved.primary.coeffs, g_AxisToggleSaved.primary.coeffs + 5, c.coeffs);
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

void AddPoint(int m) {
  DrawLineLabel(m);
  if (m < 0 || m >= std::min(g_LineMarkerCount, kLineMarkerCapacity)) return;
  const int kind = g_LineMarkerKinds[m];
  if (kind < kFoundPeakKindFound || kind > kFoundPeakKindCalibrationLine) return;
  const int p = g_LineMarkerSources[m];
  if (p < 0 || p >= std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity)) return;
  const double pc = g_FoundPeaks[p].position;

  g_LinePickerMode = kind;
  g_LinePickerEnergy = ChannelView() ? EnergyUnderPutAsideCalibration(pc) : ChannelToEnergy(pc);
  g_PopupAnchorX = g_LineMarkerPixels[m];
  g_PopupAnchorSide = g_PopupAnchorX > (g_PlotBoxLeft + g_PlotBoxRight) / 1.7 ? -1 : 0;
  int point = -1;
  if (kind == kFoundPeakKindCalibrationLine) {
    point = FindPointByChannel(g_CalibrationPoints, pc);
    if (point >= 0) g_LinePickerEnergy = g_CalibrationPoints.energies[point];
  }
  if (ChannelView()) {
    if (Host().MessageBox(kSwitchToEnergyText, "Advanced Calibration",
                          platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) != platform::IDOK) {
      return;
    }
    ToggleChannelEnergyAxis();
  }
  // The picker reads the energies of the last search's peaks.
  g_SearchPeakCount = static_cast<int>(g_SearchSummary[0]);

  const int action = RunLinePicker();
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
        RecordUndo(kUndoFoundPeaks);
        AppendPoint(g_CalibrationPoints, g_LinePickerChosenEnergy, pc, g_LinePickerChosenName);
        g_FoundPeaks[p].kind = kFoundPeakKindCalibrationLine;
      }
      UpdatePlotLineMarkers();
      RefillPointList();
      break;
    case 2:
      if (kind == kFoundPeakKindCalibrationLine && point >= 0) {
        RecordUndo(kUndoFoundPeaks);
        RemovePoint(g_CalibrationPoints, point);
        if (g_FoundPeaks[p].kind == kFoundPeakKindCalibrationLine) GiveBackFoundPeakKind(g_FoundPeaks[p]);
        UpdatePlotLineMarkers();
        RefillPointList();
      }
      break;
    case 3:
      RecordUndo(kUndoFoundPeaks);
      if (kind == kFoundPeakKindCalibrationLine && point >= 0) RemovePoint(g_CalibrationPoints, point);
      RemoveFoundPeak(p);
      UpdatePlotLineMarkers();
      if (kind == kFoundPeakKindCalibrationLine) RefillPointList();
      ClearMarkerHighlight();
      break;
    case 20:
      RecordUndo(kUndoFoundPeaks);
      KeepFoundPeaks(false);
      UpdatePlotLineMarkers();
      ClearMarkerHighlight();
      SetThresholdText("NA");
      break;
    default:
      UpdatePlotLineMarkers();
      ClearMarkerHighlight();
      break;
  }
}

void ClearPointTable() { OnClearTable(); }

void ToggleAxis() {
  if (g_StoredCalibrationChoice > 0 && g_IdOverlayOn == 1) OnClearResults();
  RecordUndo(kUndoCalibrationAndView);
  bool autoscale = false;
  auto shiftToZero = [&](double& lo, double& hi) {
    if (lo < 0.0) {
      hi -= lo;
      lo = 0.0;
      autoscale = true;
    }
  };

  if (g_StoredCalibrationChoice >= 1) {
    AxisToggleSaved& s = g_AxisToggleSaved;
    auto putAside = [](AxisToggleSaved::Spectrum& saved, const EnergyCalibration& c, int wraps) {
      std::copy(c.coeffs, c.coeffs + 5, saved.coeffs);
      saved.pairsOn = c.pairs.on;
      saved.tableCount = c.table.count;
      saved.wraps = wraps;
    };
    putAside(s.primary, g_PrimaryCalibration, g_PrimaryWraps);
    putAside(s.second, g_SecondCalibration, g_SecondWraps);
    s.secondGivenIdentity = 0;
    s.target = g_CalibrationTarget;
    s.comboItem = g_StoredCalibrationChoice;
    s.keepCalibration = g_KeepCalibration;
    s.comboText = Controls().ControlText(kCalibrationCombo);
    if (g_CalibrationTarget != 1) {
      const int forced = g_CalibrationPageLoading;
      g_CalibrationPageLoading = 1;
      OnApplyTarget(1);
      g_CalibrationPageLoading = forced;
    }

    double lo = EnergyToChannel(g_PlotXMin);
    double hi = EnergyToChannel(g_PlotXMax);
    if (g_PrimaryWraps == 1 && g_PrimaryWrapEnergy < g_PlotXMax) hi = g_PrimaryWrapChannel;
    shiftToZero(lo, hi);
    g_PlotXMin = lo;
    g_PlotXMax = hi;
    if (g_MarkerLineOn == 1) g_MarkerEnergy = g_MarkerChannel;

    g_StoredCalibrationChoice = 0;
    Controls().SetControlText(kCalibrationCombo, kChannelViewComboText);
    if (g_KeepCalibration == 1) {
      g_KeepCalibration = 0;
      Controls().CheckControl(kKeepCalibrationCheck, 0);
    }
    auto identity = [](EnergyCalibration& c) {
      c.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
      c.pairs.on = 0;
      c.table.count = 0;
      c.form = kQuadraticForm;
    };
    identity(g_PrimaryCalibration);
    g_PrimaryWraps = 0;
    g_RoiEnergiesFixed = 0;
    for (int k = 0; k < RoiCount(); ++k) {
      g_RoiTable.lowerEnergy[k] = g_RoiTable.lowerChannel[k];
      g_RoiTable.upperEnergy[k] = g_RoiTable.upperChannel[k];
    }
    if (g_PlotSecondLoaded == 1) {
      identity(g_SecondCalibration);
      s.secondGivenIdentity = 1;
    }
    s.saved = 1;
    WaterfallAxisFollows(false);
  } else {
    AxisToggleSaved& s = g_AxisToggleSaved;
    if (s.saved == 0) return;
    g_StoredCalibrationChoice = s.comboItem;
    Controls().SetControlText(kCalibrationCombo, s.comboText);
    auto putBack = [](const AxisToggleSaved::Spectrum& saved, EnergyCalibration& c) {
      std::copy(saved.coeffs, saved.coeffs + 5, c.coeffs);
      c.pairs.on = saved.pairsOn;
      c.table.count = saved.tableCount;
      c.form = FormForTerms(c);
    };
    putBack(s.primary, g_PrimaryCalibration);
    g_PrimaryWraps = s.primary.wraps;
    WaterfallAxisFollows(true);
    if (s.secondGivenIdentity == 1) {
      putBack(s.second, g_SecondCalibration);
      g_SecondWraps = s.second.wraps;
    }
    g_KeepCalibration = s.keepCalibration;
    Controls().CheckControl(kKeepCalibrationCheck, g_KeepCalibration);

    double lo = ChannelToEnergy(g_PlotXMin);
    if (g_PrimaryWraps == 1 && g_PrimaryWrapChannel < g_PlotXMin - 0.5) {
      lo = 0.0;
      autoscale = true;
    }
    double hi = ChannelToEnergy(g_PlotXMax);
    if (g_PrimaryWraps == 1 && g_PrimaryWrapChannel < g_PlotXMax - 0.5) hi = g_PrimaryWrapEnergy;
    shiftToZero(lo, hi);
    g_PlotXMin = lo;
    g_PlotXMax = hi;
    s.saved = 0;
  }

  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  if (g_AxisToggleSaved.target != g_CalibrationTarget && g_TargetSwitchInProgress == 0) {
    const int forced = g_CalibrationPageLoading;
    g_CalibrationPageLoading = 1;
    OnApplyTarget(std::clamp(g_AxisToggleSaved.target, 1, 3));
    g_CalibrationPageLoading = forced;
  }
  ShowTargetInMainBoxes();
  g_RoiEnergiesFixed = 0;
  g_CalibPageLeftInChannels = 0;
  g_QuietRoiInfo = g_RoiInfoBoxShown;
  MarkMarkersStale();
  if (autoscale) ComputeVisibleYRange();
  Replot();
  UpdateXScrollBar();
  Host().RepaintNow();
  FocusMainWindow();
  if (g_FileParametersOpen == 1) OnFileParameters();
  UpdateReadout();
  EnableRoiResultsUpdateOnce();
  ClearCursorReadout();
  if (ChannelView() || g_XAxisForcedChannels == 1) Controls().SetControlText(kEnergyReadout, "NA");
  // The pointer still stands where it was: show what its column reads on the new axis.
  FormatCursorReadout();
  if (g_CalibrationPoints.count > 0) RefillPointList();
}

// What the overlay showed when the page was entered.
struct SavedOverlayState {
  int allowMultipleNuclides = 0;
  int calibrationLinesShown = 0;
  OverlayLines overlay;
  NuclideMarkerPlotList markers;
  LineOverlayState overlaySlots;
  NuclideLineMarkers lineMarkers;
  int dataComboIndex = -1;
};
SavedOverlayState& SavedOverlay() {
  static SavedOverlayState state;
  return state;
}

}  // namespace

void SaveOverlayState() {
  SavedOverlayState& s = SavedOverlay();
  s.allowMultipleNuclides = g_AllowMultipleNuclides;
  s.calibrationLinesShown = g_CalibLinesShown;
  s.overlay = g_OverlayLines;
  s.markers = g_NuclideMarkerPlotList;
  s.overlaySlots = g_LineOverlay;
  s.lineMarkers = g_NuclideLineMarkers;
  s.dataComboIndex = g_NuclideDataState.comboIndex;
}

void RestoreOverlayState() {
  SavedOverlayState& s = SavedOverlay();
  BusyScope busy;
  if (g_AllowMultipleNuclides != s.allowMultipleNuclides) {
    g_AllowMultipleNuclides = s.allowMultipleNuclides;
    OnAllowMultipleNuclides();
  }
  g_OverlayLines = s.overlay;
  g_LineOverlay = s.overlaySlots;
  if (g_OverlayLines.count > 0) RebuildLineOverlay();
  if (g_CalibLinesShown != s.calibrationLinesShown) OnShowCalibrationLines();
  // The data page shows its nuclide again without posting its information a second time.
  g_QuietNuclideSelect = 1;
  if (s.dataComboIndex >= 0) ShowDataPageNuclide(s.dataComboIndex);
  g_QuietNuclideSelect = 0;
  g_NuclideMarkerPlotList = s.markers;
  g_NuclideLineMarkers = s.lineMarkers;
  if (g_NuclideLineMarkers.count > 0) ReapplyLineMarkers();
  UpdatePlotLineMarkers();
  if (g_ActiveMainTab == 2 && g_IdAnalysisDone == 1) HighlightDisplayedNuclides();
}

namespace {

void RefreshEdits() {
  ShowTargetInMainBoxes();
  Host().RepaintNow();
  if (g_AnimateChanges == 1 && g_UndoXWindowChanged == 0.0) {
    Animate();
  } else {
    Replot();
  }
  UpdateXScrollBar();
  if (g_FileParametersOpen == 1) OnFileParameters();
  UpdateReadout();
  Controls().SetControlText(kDateBox, g_RecordDates[DisplaySlot()]);
  Controls().SetControlText(kTimeBox, g_RecordTimes[DisplaySlot()]);
  Host().RepaintNow();
}

// After a coefficient entry: the refresh order every calibration change follows.
void RefreshAfterChange() {
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  UpdateReadout();
  UpdateXScrollBar();
  ShowTargetInMainBoxes();
  UpdatePlotLineMarkers();
  RefillPointList();
  Host().RepaintNow();
  Animate();
}

void ThresholdEntered(const std::string& typed) {
  const ThresholdEntry t = EvaluateThresholdText(typed);
  const std::string old = g_CalibrationPage.thresholdText;
  if (t.automatic) {
    PageView().SetControlText(kThresholdEdit, old);
    RecordUndo(kUndoFoundPeaks);
    MergeSearchPeaks();
    g_CalibrationPage.threshold = 0.0;
    SetSliderGuarded(kThresholdSliderMax);
    SetThresholdText("Auto");
    return;
  }
  if (t.beep) Host().MessageBeep(0);
  if (t.value != g_CalibrationPage.threshold) {
    PageView().SetControlText(kThresholdEdit, old);
    RecordUndo(kUndoFoundPeaks);
  }
  SetThresholdText(t.text);
  g_CalibrationPage.threshold = t.value;
  SetSliderGuarded(t.sliderPosition);
  ListSearchPeaksAboveThreshold();
}

void RunFit() {
  const int t = std::clamp(g_CalibrationTarget, 1, 3);
  SaveForAnimation();
  const PointFitResult r = FitCalibrationPoints(t, g_CalibrationPage.fitFlags);
  if (!r.applied) {
    g_FitRunning = -1;
    return;
  }
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordUndo(kUndoCalibrationAndView);
  auto install = [&r](EnergyCalibration& c) {
    c.table.count = 0;
    CalibrationPolynomial p = c.Polynomial();
    for (int box = 0; box < kCoefficientBoxCount; ++box) {
      if (g_CalibrationPage.fitFlags[box] != 0) SetTerm(p, box, Term(r.coefficients, box));
    }
    c.SetPolynomial(p);
  };
  if (t != 2) install(g_PrimaryCalibration);
  if (t != 1) install(g_SecondCalibration);
  UpdateReadout();
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  UpdateXScrollBar();
  KeepCalibrationAfterChange();
  ShowTargetInMainBoxes();
  RefillPointList();
  Host().RepaintNow();
  Animate();
}

}  // namespace

namespace {
void ApplyCalibrationToPrimary() { OnApplyTarget(1); }
}  // namespace

void InstallCalibrationPageCommands() {
  CalibrationUpcalls& a = CalibrationUpcallTable();
  a.addCalibrationPoint = AddPoint;
  a.drawCalibrationLineLabel = DrawLineLabel;
  a.clearPointTable = ClearPointTable;
  a.toggleChannelEnergyAxis = ToggleAxis;
  a.updateReadout = UpdateReadout;
  a.refillPointList = RefillPointList;
  a.saveRoiBoundsForAnimation = SaveRoiBoundsForAnimation;
  a.animate = Animate;
  a.refreshEdits = RefreshEdits;
  a.applyToPrimary = &ApplyCalibrationToPrimary;
}

void DoCalibrationPageWork(CalibrationPageWork& work) {
  if (work.clearPointTable) {
    BusyScope busy;
    OnClearTable();
  }
  if (work.refreshReadout) {
    if (work.freshCalibration) g_CalibrationJustLoaded = 1;
    UpdateReadout();
    g_CalibrationJustLoaded = 0;
  }
  if (work.refillPointList && g_CalibrationPoints.count > 0) RefillPointList();
  work = {};
}

void ApplyPageCalibrationToNewFile() {
  g_CalibrationPageLoading = 1;
  OnApplyTarget(1);
  g_CalibrationPageLoading = 0;
}

void SetCalibrationReplotObserver(std::function<void()> observer) { s_replotObserver = std::move(observer); }

// ---- Page set-up and handlers ------------------------------------------------------------------------

void InitialiseCalibrationPage() {
  CalibrationPageView& view = PageView();
  CalibrationPageState& page = g_CalibrationPage;
  view.EnableControl(kFitButton, false);
  view.SetControlText(kFitButton, kFitReadyText);
  view.ShowControl(kApplyLabel, false);
  for (int id : kRadios) view.ShowControl(id, false);
  view.ShowControl(kClearTableButton, false);
  g_CalibrationTarget = 1;
  CheckRadio(1);

  view.SetListColumns({{"Energy (keV)          Channel", static_cast<int>(210 * g_LayoutScaleX)}});
  view.SetListRows({{kClickToAddItem}});
  page.columnsSet = 0;

  page.captionMode = CalibrationPageState::kPairsCaption;
  view.SetControlText(kSpecialLabel, kCaptionTexts[CalibrationPageState::kPairsCaption]);
  page.specialCheck = 1;
  view.CheckControl(kSpecialCheck, 1);
  page.specialShown = 0;
  view.ShowControl(kSpecialCheck, false);
  view.ShowControl(kSpecialLabel, false);

  page.threshold = 0.0;
  SetThresholdText("Auto");
  SetSliderGuarded(kThresholdSliderMax);
  page.sliderDragChanged = 0;

  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    page.fitFlags[box] = box <= kGainBox ? 1 : 0;
    view.CheckControl(kFitChecks[box], page.fitFlags[box]);
    view.SetReadOnly(kEdits[box], page.fitFlags[box] == 0);
  }
  UpdateReadout();
}

void OnCalibrationPageEnter() {
  if (!Loaded()) {
    UpdateReadout();
    return;
  }
  CalibrationPageView& view = PageView();
  EnergyCalibration& target = TargetCalibration();
  CoefficientEntry entry;
  entry.current = target.Polynomial();
  entry.channelCount = g_PrimaryChannelCount;
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    entry.shown[box] = g_CalibrationPage.shown[box];
    entry.typed[box] = view.ControlText(kEdits[box]);
  }
  const std::string typedThreshold = view.ControlText(kThresholdEdit);

  SaveForAnimation();
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  const CoefficientEntryResult r = EvaluateCoefficientEntry(entry);
  if (r.outcome == CoefficientEntryResult::kRefused) {
    for (int box = 0; box < kCoefficientBoxCount; ++box) view.SetControlText(kEdits[box], entry.shown[box]);
    Host().MessageBox(r.refusal, kEntryRefusalCaption, platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  if (r.outcome == CoefficientEntryResult::kApplied) {
    RecordUndo(kUndoCalibrationAndView);
    BusyScope busy;
    Controls().SetControlText(kCalibrationCombo, kManualText);
    EnableRoiResultsUpdateOnce();
    if (g_CalibrationTarget != 2) g_PrimaryCalibration.SetPolynomial(r.coefficients);
    if (g_CalibrationTarget != 1) g_SecondCalibration.SetPolynomial(r.coefficients);
    RefreshAfterChange();
    if (r.clamped) Host().MessageBox(kClampWarningText, kClampWarningCaption, platform::MB_OK | platform::MB_ICONWARNING);
    FocusMainWindow();
    return;
  }
  if (typedThreshold != g_CalibrationPage.thresholdText) ThresholdEntered(typedThreshold);
}

void OnCoefficientEditKillFocus() {
  CalibrationPageView& view = PageView();
  if (!Loaded()) {
    for (int id : kEdits) view.SetControlText(id, "");
    return;
  }
  std::string typed[kCoefficientBoxCount];
  for (int box = 0; box < kCoefficientBoxCount; ++box) typed[box] = view.ControlText(kEdits[box]);
  if (CoefficientsTypedNotEntered(g_CalibrationPage.shown, typed)) {
    Host().MessageBox(kNotEnteredText, kNotEnteredCaption, platform::MB_OK | platform::MB_ICONWARNING);
  }
  UpdateReadout();
}

void OnCoefficientEditSetFocus(int box) {
  if (box < 0 || box >= kCoefficientBoxCount || g_CalibrationPage.fitFlags[box] != 0) return;
  PageView().CheckControl(kFitChecks[box], 1);
  OnFitTermCheck(box, 1);
}

void OnFitTermCheck(int box, int state) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  RecordUndo(kUndoFitTerms);
  g_CalibrationPage.fitFlags[box] = state != 0 ? 1 : 0;
  PageView().SetReadOnly(kEdits[box], state == 0);
  if (g_FitApplied == 1 && g_FitRunning == 0) ResetFitButton();
}

void OnTermLabelClick(int box) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  RecordUndo(kUndoFitTerms);
  const int state = g_CalibrationPage.fitFlags[box] != 0 ? 0 : 1;
  PageView().CheckControl(kFitChecks[box], state);
  BusyScope busy;
  OnFitTermCheck(box, state);
}

void OnClearCoefficient(int box) {
  if (box < 0 || box >= kCoefficientBoxCount) return;
  const double current = Term(g_PrimaryCalibration.Polynomial(), box);
  const double wanted = box == kGainBox ? 1.0 : 0.0;
  if (current != wanted) {
    PageView().SetControlText(kEdits[box], box == kGainBox ? "1" : "0");
    if (box >= kSecondBox) {
      BusyScope busy;
      PageView().CheckControl(kFitChecks[box], 0);
      OnFitTermCheck(box, 0);
    }
    OnCalibrationPageEnter();
  }
  if (box <= kSecondBox) MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

void OnThresholdSliderMoved(int position) {
  CalibrationPageState& page = g_CalibrationPage;
  if (page.updatingGuard == 1 || position == page.sliderLast) return;
  page.sliderLast = position;
  if (page.sliderDragChanged == 0) {
    RecordUndo(kUndoFoundPeaks);
    page.sliderDragChanged = 1;
  }
  const SliderThreshold s = ThresholdFromSlider(position);
  page.threshold = s.value;
  SetThresholdText(s.text);
  if (Loaded()) {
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

void OnThresholdEditKillFocus() { SetThresholdText(ThresholdText(g_CalibrationPage.threshold)); }

void OnPointRowSelected(int row) {
  CalibrationPageState& page = g_CalibrationPage;
  if (page.rowClickRunning == 1 || g_Lib1CalibLines.count == 0) return;
  const int n = std::clamp(g_CalibrationPoints.count, 0, kCalibrationPointCapacity);
  if (row < 0 || row >= n) return;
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
    GiveBackPeakAtChannel(g_CalibrationPoints.channels[point]);
    RemovePoint(g_CalibrationPoints, point);
  }
  UpdatePlotLineMarkers();
  RefillPointList();
  ClearMarkerHighlight();
  // The list reports the deselection as a change of its own; the running flag ignores it.
  PageView().ClearListSelection();
  page.rowClickRunning = 0;
}

void OnClearTable() {
  RecordUndo(kUndoFoundPeaks);
  g_CalibrationPoints.count = 0;
  RefillPointList();
  for (int i = 0; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) {
    if (g_FoundPeaks[i].kind == kFoundPeakKindCalibrationLine) GiveBackFoundPeakKind(g_FoundPeaks[i]);
  }
  UpdatePlotLineMarkers();
  ClearMarkerHighlight();
}

void OnFitAndApply() {
  if (g_CalibrationPoints.count <= 0 || g_FitApplied == 1) return;
  if (ChannelView()) ToggleChannelEnergyAxis();
  g_FitRunning = 1;
  RunFit();
  if (g_FitRunning < 0) {
    g_FitRunning = 0;
    return;
  }
  g_FitRunning = 0;
  g_FitApplied = 1;
  PageView().SetPressed(kFitButton, true);
  PageView().SetControlText(kFitButton, kFitAppliedText);
  PageView().EnableControl(kFitButton, false);
  Controls().SetControlText(kCalibrationCombo, kFitAppliedComboText);
  EnableRoiResultsUpdateOnce();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

void OnSpecialCalibrationCheck(int state) {
  if (ChannelView()) {
    Host().MessageBox(kSwitchToEnergyText, "Calibration Adjustment", platform::MB_OK | platform::MB_ICONINFORMATION);
    ToggleChannelEnergyAxis();
  }
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordUndo(kUndoCalibrationAndView);
  Controls().SetControlText(kCalibrationCombo, kManualText);
  BusyScope busy;
  g_CalibrationPage.specialCheck = state != 0 ? 1 : 0;

  const bool second = g_CalibrationTarget == 2;
  EnergyCalibration& c = second ? g_SecondCalibration : g_PrimaryCalibration;
  int& aside = second ? g_CalibrationPage.secondTableAside : g_CalibrationPage.primaryTableAside;
  const bool pairsMode = g_CalibrationPage.captionMode == CalibrationPageState::kPairsCaption;
  bool tableSwitched = false;
  if (state == 0) {
    if (pairsMode) {
      c.pairs.on = 0;
      (second ? g_SecondPairsSwitchedOff : g_PrimaryPairsOffByHand) = 1;
    } else {
      aside = c.table.count;
      c.table.count = 0;
      (second ? g_SecondTableSwitchedOff : g_PrimaryTableOffByHand) = 1;
      tableSwitched = true;
    }
  } else if (pairsMode) {
    c.pairs.on = 1;
  } else if (aside > 0) {
    c.table.count = aside;
    tableSwitched = true;
  }
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  if (g_CalibrationTarget == 3) CopyPrimaryToSecond();
  UpdateReadout();
  Replot();
  if (tableSwitched) ZoomOutFull();
  UpdatePlotLineMarkers();
  if (g_CalibrationPoints.count > 0) RefillPointList();
  UpdateXScrollBar();
  EnableRoiResultsUpdateOnce();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

void OnResetFromFile() {
  if (ChannelView()) ToggleChannelEnergyAxis();
  if (!Loaded()) return;
  const int t = std::clamp(g_CalibrationTarget, 1, 3);
  SaveForAnimation();
  if (t != 2) g_PrimaryPairsOffByHand = g_PrimaryTableOffByHand = 0;
  if (t != 1) g_SecondPairsSwitchedOff = g_SecondTableSwitchedOff = 0;
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  RecordUndo(kUndoCalibrationAndView);
  BusyScope busy;
  Controls().SetControlText(kCalibrationCombo, kFromFileComboText);
  g_KeepCalibration = 0;
  Controls().CheckControl(kKeepCalibrationCheck, 0);

  if (t != 2) {
    const int slot = DisplaySlot();
    EnergyCalibration& c = g_PrimaryCalibration;
    c.SetPolynomial(CalibrationPolynomial{g_RecordCalibCoeffs.offset[slot], g_RecordCalibCoeffs.gain[slot],
                                          g_RecordCalibCoeffs.x2[slot], g_RecordCalibCoeffs.x3[slot],
                                          g_RecordCalibCoeffs.x4[slot]});
    c.table = g_FileCalibration.table;
    c.pairs.on = g_RecordDeviationPairsOn[slot];
    if (c.pairs.on > 0) {
      c.pairs = g_FileCalibration.pairs;
      c.pairs.on = g_RecordDeviationPairsOn[slot];
    }
  } else {
    EnergyCalibration& c = g_SecondCalibration;
    c.SetPolynomial(g_SecondFileCalibration.Polynomial());
    c.table = g_SecondFileCalibration.table;
    c.pairs.on = g_SecondFileCalibration.pairs.on;
    if (c.pairs.on > 0) c.pairs = g_SecondFileCalibration.pairs;
  }
  if (t == 3) CopyPrimaryToSecond();
  g_RoiEnergiesFixed = 0;
  MarkMarkersStale();
  UpdateReadout();
  Animate();
  UpdateXScrollBar();
  ShowTargetInMainBoxes();
  UpdatePlotLineMarkers();
  RefillPointList();
  MarkAnalysisNeedsUpdate();
  FocusMainWindow();
}

void OnApplyTarget(int target) {
  if (target < 1 || target > 3) return;
  const bool forced = g_CalibrationPageLoading == 1;
  const int old = std::clamp(g_CalibrationTarget, 1, 3);
  if (!forced) {
    if (g_SecondLoaded != 1 || old == target) {
      CheckRadio(old);
      return;
    }
    if (target == 3) {
      if (g_PrimaryCalibration.table.count > 0 && g_PrimaryChannelCount != g_SecondChannelCount) {
        Host().MessageBox(
            "The number channels are not the same.\nExact energies cannot be applied to the second spectrum.",
            "Calibration Warning", platform::MB_OK | platform::MB_ICONWARNING);
        CheckRadio(old);
        return;
      }
      if (ChannelView()) {
        g_TargetSwitchInProgress = 1;
        Host().MessageBox(kSwitchToEnergyText, "Calibration Adjustment", platform::MB_OK | platform::MB_ICONINFORMATION);
        ToggleChannelEnergyAxis();
        g_TargetSwitchInProgress = 0;
      }
      g_AnimateChanges = 1;
      g_AnimateRoiBounds = 1;
      RecordUndo(kUndoCalibrationAndView);
    } else {
      RecordUndo(kUndoCalibrationTarget);
    }
  }
  g_CalibrationTarget = target;
  CheckRadio(target);
  Controls().CheckCommand(kSecondOnlyCommand, target == 2);
  SetTargetCaptions(target);
  ShowTargetInMainBoxes();
  UpdateReadout();
  if (target == 3) {
    SaveForAnimation();
    CopyPrimaryToSecond();
    if (g_CalibrationPoints.count > 0) ResetFitButton();
    Animate();
    UpdateXScrollBar();
  } else if (g_CalibrationPoints.count > 0) {
    ResetFitButton();
  }
}

void OnSecondOnlyCommand() {
  if (g_SecondLoaded == 1) OnApplyTarget(g_CalibrationTarget == 2 ? 1 : 2);
  FocusMainWindow();
}
