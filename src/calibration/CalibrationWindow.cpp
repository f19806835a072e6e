#include "calibration/CalibrationWindow.h"

#include "app/StandInCalls.h"

namespace {
CalibrationWindowServices s_services;
}  // namespace

void SetCalibrationWindowServices(const CalibrationWindowServices& services) { s_services = services; }

const CalibrationWindowServices& CalibrationWindow() { return s_services; }

int CalibrationUndoSuppressed() { return s_services.undoSuppressed ? s_services.undoSuppressed() : 0; }

int CalibrationSpectrumLoaded() { return s_services.spectrumLoaded ? s_services.spectrumLoaded() : 0; }

int CalibrationSpectrumSlot() { return s_services.spectrumSlot ? s_services.spectrumSlot() : 0; }

void CalibrationUpdateLineMarkers() {
  if (s_services.updateLineMarkers) {
    s_services.updateLineMarkers();
  } else {
    ReportStandInCall("UpdatePlotLineMarkers");
  }
}

void CalibrationFocusMainWindow() {
  if (s_services.focusMainWindow) s_services.focusMainWindow();
}

void CalibrationShowStatusText(const std::string& text) {
  if (s_services.showStatusText) {
    s_services.showStatusText(text);
  } else {
    ReportStandInCall("ShowPlotStatusText " + text);
  }
}
