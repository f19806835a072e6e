// The histogram display's toggle as the loader reaches it: a claim turns the display on for files
// whose spectra are meant to be seen as histograms.  The shell's toggle sits above the loader and
// is installed by InstallUpcalls (shell/Upcalls.h).
#pragma once

// Switches the histogram display (g_HistogramMode) over; without an installed toggle the call is
// only reported.
void OnToggleHistogram();
// Installs the toggle (null: none).
void SetHistogramToggle(void (*toggle)());
// Turns the histogram display on when it is off (without an installed toggle, by setting
// g_HistogramMode and reporting the call).
void TurnHistogramDisplayOn();
