// The histogram display's toggle as the loader reaches it: a claim turns the display on for files
// whose spectra are meant to be seen as histograms.  The toggle is the shell's (the
// toggleHistogram slot of load/LoadUpcalls.h).
#pragma once

// Switches the histogram display (g_HistogramMode) over.
void OnToggleHistogram();
// Turns the histogram display on when it is off.
void TurnHistogramDisplayOn();
