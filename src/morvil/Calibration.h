// Channel-energy conversions of the library, rebinning, the calibration fit to points and the
// full-scale-fraction form.  Errors are reported in the record's ErrorFlag and ErrorMessage.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

double ChnToEgy(TSpectrum& s, double channel);
double EgyToChn(TSpectrum& s, double energy);
// Natural cubic spline through points 1..n of the tables: fills y2.
void SetupSpline(const double* x, const double* y, double* y2, int n);
double SplineEnergy(int n, const double* x, const double* y, const double* y2, double channel);
// Fills the target's counts for its ChannelCount channels from the source's counts.
void RebinSpectrum(TSpectrum& source, TSpectrum& target);
void FitCalibrationFromPoints(TSpectrum& s);
// A full-scale calibration (energy of the fraction x of the spectrum's N channels) and the channel
// polynomial the readers store: as every other kind's calibration, the polynomial counts from the
// record's first value at 0, whose centre is the fraction 0.5 / N.
bool PolynomialToFullScale(const TSpectrum& s, double a[4]);
bool FullScaleToPolynomial(TSpectrum& s, const double a[4]);

}  // namespace morvil
