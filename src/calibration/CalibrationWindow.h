// What the calibration controls of the main window need of the layers above calibration (the
// plot, the loader, the undo guard, the window itself).  Calibration sits below them in the
// library order, so the window layer installs these services when it starts; until then, and in
// tests that do not install them, each one does nothing (or reports "no spectrum", "undo allowed").
#pragma once

#include <string>

struct CalibrationWindowServices {
  int (*undoSuppressed)() = nullptr;                     // g_Busy: nothing records an undo step
  int (*spectrumLoaded)() = nullptr;                     // g_SpectrumLoaded
  int (*spectrumSlot)() = nullptr;                       // the displayed record's slot, 0 = none
  void (*updateLineMarkers)() = nullptr;                 // UpdatePlotLineMarkers
  void (*focusMainWindow)() = nullptr;                   // the plot keys take the focus
  void (*showStatusText)(const std::string&) = nullptr;  // ShowPlotStatusText
  void (*importCalibration)() = nullptr;                 // the CALv import of the window layer
};

// Installs the services (a copy is kept); a default-constructed value removes them.
void SetCalibrationWindowServices(const CalibrationWindowServices& services);
const CalibrationWindowServices& CalibrationWindow();

// The services with their defaults.
int CalibrationUndoSuppressed();
int CalibrationSpectrumLoaded();
int CalibrationSpectrumSlot();
void CalibrationUpdateLineMarkers();
void CalibrationFocusMainWindow();
void CalibrationShowStatusText(const std::string& text);
