// The line picker: the small window that offers calibration lines for a clicked line or a row of
// the calibration-point table.  Callers fill the exchange stores g_LinePickerMode and
// g_LinePickerEnergy (calibration/CalibrationStore.h), call RunLinePicker, and read
// g_LinePickerAction, g_LinePickerChosenEnergy and g_LinePickerChosenName.  The ui installs its
// runner (the runLinePicker slot of calibration/CalibrationUpcalls.h); tests install a scripted one.
#pragma once

// Runs the installed picker and returns g_LinePickerAction.
int RunLinePicker();
