// Calibration commands of the main window and the calibration page that the loader calls, and the
// page state it reads.
#pragma once
#include "stores/CalibrationStores.h"

// Makes the calibration commands act on the primary spectrum and refreshes the page's captions.
// While g_CalibrationPageLoading is 1 (the loader sets it around the call) it skips its own checks
// and records no undo step.
void OnApplyToPrimary();
// Enables the calibration page's "Reset Using Calib. in File" and "Store Calib." buttons, which
// the page disables while it shows no spectrum; the load that follows calls it.
void EnableCalibrationFileButtons();
