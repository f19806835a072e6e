// What the calibration page's command files (shell/CalibrationPage*.cpp) share: the main window's
// controls they write, the page's texts, and the small steps every area of the page takes.  Not for
// other callers: the page's commands are declared in shell/CalibrationPageCommands.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPageView.h"
#include "platform/HostServices.h"
#include "plot/PlotServices.h"
#include "plot/PlotView.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

namespace page_steps {

using namespace calib_page;
using platform::Host;

// Calls the observer that SetCalibrationReplotObserver installed, if any.
void NotifyReplotObserver();
// A threshold typed into the page's threshold edit and entered (shell/CalibrationPagePoints.cpp).
void ThresholdEntered(const std::string& typed);

// Controls and commands of the main window.
inline constexpr int kCalibrationCombo = 1004;
inline constexpr int kKeepCalibrationCheck = 1015;
inline constexpr int kZeroOffsetGroup = 1053;
inline constexpr int kGainAdjustGroup = 1054;
inline constexpr int kEnergyReadout = 1297;
inline constexpr int kDateBox = 1092;
inline constexpr int kTimeBox = 1014;

inline constexpr const char* kManualText = "Manual Adjustment Made";
inline constexpr const char* kFitAppliedComboText = "Advanced Calibration Applied";
inline constexpr const char* kFromFileComboText = "Using Calibration from File";
inline constexpr const char* kChannelViewComboText = "Channel/Energy Toggle  (Cntl+K)";
inline constexpr const char* kSwitchToEnergyText = "This action requires switching back to \"Energy\" calibration.";
inline constexpr const char* kClickToAddStatus = "  Click on line to add calibration point ";
inline constexpr const char* kCaptionTexts[3] = {"Deviation Pairs Included", "Exact Energies Used", "Boundary Energies Used"};

inline constexpr int kFrames = 10;
inline constexpr int64_t kFrameSpacingMs = 30;
inline constexpr int kSliderClickLimit = 107;
inline constexpr int kSliderClickPosition = 97;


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

inline void RecordUndo(int action) {
  if (g_Busy == 0) RecordUndoStep(action);
}

inline bool Loaded() { return g_SpectrumLoaded == 1; }
inline bool ChannelView() { return g_StoredCalibrationChoice == 0; }
inline int RoiCount() { return std::clamp(g_RoiCount, 0, kRoiCapacity); }
inline int DisplaySlot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

inline double Term(const CalibrationPolynomial& p, int box) {
  switch (box) {
    case kOffsetBox: return p.offset;
    case kGainBox: return p.gain;
    case kSecondBox: return p.second;
    case kThirdBox: return p.third;
    default: return p.fourth;
  }
}

inline void SetTerm(CalibrationPolynomial& p, int box, double v) {
  switch (box) {
    case kOffsetBox: p.offset = v; break;
    case kGainBox: p.gain = v; break;
    case kSecondBox: p.second = v; break;
    case kThirdBox: p.third = v; break;
    default: p.fourth = v; break;
  }
}

inline CalibrationPolynomial Interpolate(const CalibrationPolynomial& a, const CalibrationPolynomial& b, double f) {
  CalibrationPolynomial p;
  for (int box = 0; box < kCoefficientBoxCount; ++box) SetTerm(p, box, Term(a, box) + (Term(b, box) - Term(a, box)) * f);
  return p;
}

// The button of the identification analysis whose results are shown says they are out of date.
inline void MarkAnalysisNeedsUpdate() {
  if (g_IdAnalysisDone != 1) return;
  if (g_ShownResultsAnalysis == 1) Controls().SetControlText(1032, "Telva's Analysis\n(Needs Update)");
  if (g_ShownResultsAnalysis == 2) Controls().SetControlText(1033, "Merix's Analysis\n(Needs Update)");
}

inline void MarkMarkersStale() {
  if (g_FoundPeakCount > 0) g_PlotMarkersStale = 1;
}

inline void FocusMainWindow() {
  if (Loaded()) GetPlotHost().FocusPlotKeys();
}

// Draws the traces again with the calibrations in force.
inline void Replot() {
  ReplotTraces(true);
  NotifyReplotObserver();
}

inline void ClearMarkerHighlight() {
  g_HighlightedMarker = -1;
  g_MarkerHighlightShown = 0;
  if (g_AplotState.boxReady == 1) ShowPlot();
}

inline void ResetFitButton() {
  g_FitApplied = 0;
  PageView().SetPressed(kFitButton, false);
  PageView().SetControlText(kFitButton, kFitReadyText);
  PageView().EnableControl(kFitButton, true);
}

inline void CopyPrimaryToSecond() {
  g_SecondCalibration.SetPolynomial(g_PrimaryCalibration.Polynomial());
  g_SecondCalibration.form = g_PrimaryCalibration.form;
  g_SecondCalibration.table = g_PrimaryCalibration.table;
  g_SecondCalibration.pairs = g_PrimaryCalibration.pairs;
}

// A found peak that stops being a calibration point gets its own kind back.
inline void GiveBackFoundPeakKind(FoundPeak& peak) {
  peak.kind = peak.source == -1 ? kFoundPeakKindUserLine : kFoundPeakKindFound;
}

inline void GiveBackPeakAtChannel(double channel) {
  for (int i = 0; i < std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); ++i) {
    if (g_FoundPeaks[i].position == channel && g_FoundPeaks[i].kind == kFoundPeakKindCalibrationLine) {
      GiveBackFoundPeakKind(g_FoundPeaks[i]);
    }
  }
}

inline void RemoveFoundPeak(int index) {
  const int n = std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity);
  if (index < 0 || index >= n) return;
  for (int i = index; i + 1 < n; ++i) g_FoundPeaks[i] = g_FoundPeaks[i + 1];
  g_FoundPeaks[n - 1] = FoundPeak{};
  g_FoundPeakCount = n - 1;
}

// Keeps the user lines and calibration lines (or only the latter) of the found-peak list.
inline void KeepFoundPeaks(bool keepUserLines) {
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

inline void SetSliderGuarded(int position) {
  g_CalibrationPage.updatingGuard = 1;
  PageView().SetSliderPosition(position);
  g_CalibrationPage.sliderLast = position;
  g_CalibrationPage.updatingGuard = 0;
}

inline void SetThresholdText(const std::string& text) {
  g_CalibrationPage.thresholdText = text;
  PageView().SetControlText(kThresholdEdit, text);
}

inline void SetTargetCaptions(int target) {
  static const char* const kPage[3] = {"Current Calibration (Primary Spectrum)", "Current Calibration  (Second Spectrum)",
                                       "Current Calibration (Both Spectra)"};
  static const char* const kGain[3] = {"Gain Adjust", "Gain Adjust  (Second Spectrum  * )", "Gain Adjust  (Both Spectra)"};
  static const char* const kZero[3] = {"Zero Offset", "Zero Offset  (Second Spectrum  * )", "Zero Offset  (Both Spectra)"};
  PageView().SetControlText(kGroup, kPage[target - 1]);
  Controls().SetControlText(kGainAdjustGroup, kGain[target - 1]);
  Controls().SetControlText(kZeroOffsetGroup, kZero[target - 1]);
}

inline void CheckRadio(int target) {
  for (int i = 0; i < 3; ++i) PageView().CheckControl(kRadios[i], i == target - 1 ? 1 : 0);
}

}  // namespace page_steps
