// The FWHM curve from a detector class's width guesses, and the data behind the FWHM plot window.
#pragma once

#include <string>

#include "stores/PeakStores.h"

// The energies (keV) at which g_FwhmGuessPercent gives its guesses, in the same order.
inline constexpr double kFwhmGuessEnergies[kFwhmGuessCount] = {60.0, 80.0, 661.0, 1461.0, 2614.0};

// Turns the five guesses of g_FwhmGuessPercent into g_FwhmCurve.  Each guess becomes a width in
// channels at its energy's channel; an uncalibrated spectrum (coefficients adding up to exactly
// 1, or the plot showing channels) is read meanwhile with a provisional gain for the detector
// class, and its coefficients are put back afterwards (the form follows them).  Coefficients of
// g_FwhmCurve that are 0 are fitted, the others held; with a per-channel energy table C1 is
// divided by 3 first.  The fit's values are kept whether or not it succeeds.  With
// g_ShowFwhmGuessPlots at 1 the points are plotted and the user asked whether to go on.
// Returns 1 when nothing is loaded ("Nothing Loaded", nothing changed) or the user cancelled at
// the pause, else 0.
int ShowFwhmGuesses();

// Hands points (channel, FWHM in channels, error) to the FWHM plot.  Nothing happens while
// g_ShowFwhmPlots is 0.  Otherwise g_FwhmPlotData receives at most kFwhmPlotCapacity points, the
// count as given, the X range 0 .. channel count, the Y range (the last drawing's maximum when
// the kept Y maximum is set, else taken from the points), the curve from g_FwhmCurve and the
// title.
void ShowFwhmPlot(const double channels[], const double fwhms[], const double errors[], int count,
                  const std::string& title);
