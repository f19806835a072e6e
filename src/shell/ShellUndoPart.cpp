#include "shell/ShellUndoPart.h"

#include <memory>

#include "calibration/EnergyConversion.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"

namespace {

using R = ShellUndoRecord;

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
    default: break;
  }
}

}  // namespace

UndoPart ShellUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }
