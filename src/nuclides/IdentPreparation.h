// What both analyses and Add Nuclide do before comparing library lines with the spectrum: the
// automatic peak finder in its identification mode, the FWHM it settled on, the identification
// peak table and the continuum.
#pragma once

namespace nuclides {

// Runs the finder for identification (no undo step recorded while it runs), copies g_FwhmCurve
// into g_IdentFwhmCoeffs and rebuilds g_IdentPeaks, then makes sure a continuum is there.  False
// when the finder found no peak ("No Matches Found"); nothing after the finder is done then.
bool PrepareIdentificationPeaks();

// Fits the continuum when it is not valid (the moving average when the fit fails) and marks it
// shown.
void EnsureIdentContinuum();

}  // namespace nuclides
