// *.CALv files: a calibration carried between installations and spectra as text.
//
// Layout (CR LF line ends written; CR, LF or CR LF read; numbers "%.5e" with a three-digit
// exponent, one blank fewer after the colon for a negative number so that numbers line up):
//   #Vantorel CALv File Ver:  4.00
//   Offset (keV)           :  %.5e
//   Gain (keV / Chan)      :  %.5e
//   2nd Order Coef         :  %.5e
//   3rd Order Coef         :  %.5e
//   4th Order Coef         :  %.5e
//   optionally  Deviation Pairs        :  n   then n lines "energy  deviation"
//   or          Exact Energies         :  L   then L lines, the energies of channels 0 .. L-1
//   #END
#pragma once

#include <string>

// Writes the primary calibration to `path` and says so ("Calibration Saved").  The file is
// replaced only once completely written; a failure shows "Could Not Open File: <path>" and
// returns false.  A boundary table is written as the centre energies of its channels (the mean
// of neighbouring entries), since the format holds channel-centre energies only.
bool ExportCalibrationToCalv(const std::string& path);

// Reads `path`, checks it, and installs its calibration into the spectra that g_CalibrationTarget
// selects: the coefficients (quartic form when the x^3 or x^4 term is non-zero), the pairs between
// end entries at -100000 and +100000 keV, or the exact-energy table.  The calibration points are
// cleared first, an undo step of action 1 is recorded and the previous calibration saved; the primary's
// switched-off-by-hand marks are cleared.
//
// Refused, each with a message (caption " Calibration Import Error") and nothing installed: a file
// that is not a CALv file or not version 4; a missing coefficient line; more than 98 pairs; pairs
// together with a table; a table whose length differs from a target spectrum's channel count or
// exceeds 1050; a declared pair or table line that is missing or holds no number; a file that ends
// before its sections are closed; a number that is not finite; pairs whose energies do not rise
// strictly within -100000 .. +100000 keV.  A file that cannot be opened shows the system's error.
// Returns true when the calibration was installed.
bool ImportCalibrationFromCalv(const std::string& path);
