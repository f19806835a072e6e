#include "shell/ShellUndoPart.h"

#include <algorithm>
#include <memory>

#include "app/MainWindowControls.h"
#include "calibration/EnergyConversion.h"
#include "calibration/StoredCalibrations.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"

namespace {

using R = ShellUndoRecord;

// The primary table put aside by the calibration page's check or by the channel view: its length,
// 0 when none is.
int PrimaryTableAside() {
  int aside = g_CalibrationPage.primaryTableAside;
  if (g_StoredCalibrationChoice == 0 && g_AxisToggleSaved.saved == 1) aside = std::max(aside, g_AxisToggleSaved.primary.tableCount);
  return g_PrimaryCalibration.table.count > 0 ? 0 : aside;
}

void CaptureOpeningResets(R& r) {
  r.comboText = Controls().ControlText(kStoredCalibComboId);
  r.pairsOffByHand = g_PrimaryPairsOffByHand;
  r.tableOffByHand = g_PrimaryTableOffByHand;
  r.tableAside = g_CalibrationPage.primaryTableAside;
  // Entries 0 .. n - 1 sit in elements 2 .. n + 1, and the one after them may hold the last edge.
  const int aside = PrimaryTableAside();
  const int used = aside > 0 ? std::min(aside + 3, kChannelEnergyElements) : 0;
  r.asideElements.assign(g_PrimaryCalibration.table.elements, g_PrimaryCalibration.table.elements + used);
}

void PutBackOpeningResets(const R& r) {
  g_PrimaryPairsOffByHand = r.pairsOffByHand;
  g_PrimaryTableOffByHand = r.tableOffByHand;
  g_CalibrationPage.primaryTableAside = r.tableAside;
  std::copy(r.asideElements.begin(), r.asideElements.end(), g_PrimaryCalibration.table.elements);
}

int* const kCalculatorLines[7] = {&g_ShowScatterLine,           &g_ShowSingleEscapeLine,
                                  &g_ShowDoubleEscapeLine,      &g_ShowSingleEscapeSourceLine,
                                  &g_ShowDoubleEscapeSourceLine, &g_ShowSumPeakLine,
                                  &g_ShowComptonEdgeLine};

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (!slot) slot = std::make_unique<R>();
  auto& r = static_cast<R&>(*slot);
  switch (context.action) {
    case kUndoMarkerLine:
      for (int k = 0; k < 7; ++k) r.calculatorLines[k] = *kCalculatorLines[k];
      r.calculatorOpen = g_MarkerWindowOpen;
      r.scatterAngle = g_ScatterAngle;
      r.markerDrag = g_MarkerLineDrag;
      [[fallthrough]];
    case kUndoCalibrationAndView:
    case kUndoRecordStep:
      r.markerShown = g_MarkerLineOn;
      r.markerChannel = g_MarkerChannel;
      break;
    case kUndoReachbackSetup:
      r.reachback = g_ReachbackSettings;
      break;
    case kUndoLoadFile:
      r.markerShown = g_MarkerLineOn;
      r.markerChannel = g_MarkerChannel;
      CaptureOpeningResets(r);
      [[fallthrough]];
    case kUndoTabPage:
      r.activeTab = g_ActiveMainTab;
      break;
    default: break;
  }
}

void PutBackMarker(const R& r) {
  g_MarkerChannel = r.markerChannel;
  g_MarkerEnergy = ChannelToEnergy(r.markerChannel);
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const R&>(record);
  switch (context.action) {
    case kUndoMarkerLine:
      // The shown flag and the calculator window are the restore's: they switch through the
      // marker-line command when they differ.
      g_MarkerLineDrag = r.markerDrag;
      PutBackMarker(r);
      for (int k = 0; k < 7; ++k) *kCalculatorLines[k] = r.calculatorLines[k];
      g_ScatterAngle = r.scatterAngle;
      break;
    case kUndoCalibrationAndView:
    case kUndoRecordStep:
      PutBackMarker(r);
      g_MarkerLineOn = r.markerShown;
      break;
    case kUndoReachbackSetup:
      g_ReachbackSettings = r.reachback;
      g_ReachbackBackup = r.reachback;
      break;
    case kUndoLoadFile:
      // The text shown in the stored-calibration choice is the restore's, set once the file is back.
      PutBackOpeningResets(r);
      break;
    default: break;
  }
}

}  // namespace

UndoPart ShellUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }
