/*
 * Keeps the runner's return value in g_LinePickerAction, so store and result agree.
 */
#include "calibration/LinePicker.h"

#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationUpcalls.h"

int RunLinePicker() {
  g_LinePickerAction = Upcall(CalibrationUpcallTable().runLinePicker, "RunLinePicker");
  return g_LinePickerAction;
}
