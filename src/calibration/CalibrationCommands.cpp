/*
 * Turns on the calibration page's reset and store buttons through the page view, without checking
 * any state first.
 */
#include "calibration/CalibrationCommands.h"

#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"

// OnApplyToPrimary is the calibration page's (calibration/CalibrationPage.cpp).
void EnableCalibrationFileButtons() {
  PageView().EnableControl(calib_page::kResetButton, true);
  PageView().EnableControl(calib_page::kStoreButton, true);
}
