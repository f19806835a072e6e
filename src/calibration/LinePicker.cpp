#include "calibration/LinePicker.h"

#include <utility>

#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationUpcalls.h"

void SetLinePickerRunner(std::function<int()> runner) { CalibrationUpcallTable().runLinePicker = std::move(runner); }

int RunLinePicker() {
  g_LinePickerAction = Upcall(CalibrationUpcallTable().runLinePicker, "RunLinePicker");
  return g_LinePickerAction;
}
