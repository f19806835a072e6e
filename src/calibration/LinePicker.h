// The line picker: the small window that offers calibration lines for a clicked line or a row of
// the calibration-point table.  Callers fill the exchange stores g_LinePickerMode and
// g_LinePickerEnergy (calibration/CalibrationStore.h), call RunLinePicker, and read
// g_LinePickerAction, g_LinePickerChosenEnergy and g_LinePickerChosenName.  The window installs
// its runner; tests install a scripted one.
#pragma once

// Runs the installed picker and returns g_LinePickerAction.  With no runner installed the picker
// is cancelled: action 0.
int RunLinePicker();

// Installs the function that shows the picker (nullptr removes it).  The runner sets the exchange
// stores and returns the action.
void SetLinePickerRunner(int (*runner)());
