#include "calibration/LinePicker.h"

#include "calibration/CalibrationStore.h"

namespace {
int (*g_runner)() = nullptr;
}  // namespace

void SetLinePickerRunner(int (*runner)()) { g_runner = runner; }

int RunLinePicker() {
  if (g_runner == nullptr) {
    g_LinePickerAction = 0;
    return 0;
  }
  g_LinePickerAction = g_runner();
  return g_LinePickerAction;
}
