// The histogram display's toggle: menu item 32850 and its undo, and a claim that turns the display
// on for files whose spectra are meant to be seen as histograms.
#pragma once

inline constexpr int kHistogramDisplayCommand = 32850;

// Switches the histogram display (g_HistogramMode) over, with its menu check, message line and
// undo step (unless busy), and redraws the traces.
void OnHistogramDisplay();
// Turns the histogram display on when it is off.
void TurnHistogramDisplayOn();
