// Scores every block of a gamma-line table against a list of found peaks (energies in keV).  Each
// line's expected intensity is its yield times the detector efficiency; the lines of a block are
// walked from high to low energy, each weighted by how close it lies to the found peaks around it,
// and every block gets a match score and an activity-like ratio.
#pragma once

#include <span>
#include <string>

#include "stores/PeakStores.h"

// The spectrum's calibration (params[30 .. 34]) at channel x.
double CalibrationEnergyAt(std::span<const double> params, double x);
// exp(a0 + a1 L + ... + a6 L^6) / divisor with L = ln(E / 1000) (params[20 .. 27]); below a hold
// energy in params[28] (keV, 0 for none) E is taken as that energy.
double LineEfficiency(std::span<const double> params, double energy);
// 1 within 0.1 FWHM of the peak, falling as a raised cosine to 0 at 0.5 FWHM.
double MatchTaper(double lineEnergy, double peakEnergy, double peakFwhm);

// Fills g_ExpectedLines from `table` for the lines at or below the spectrum's top energy and
// writes each block's name into labels.  Returns the number of blocks, or -1 above 297 blocks or
// when the lines would not fit g_ExpectedLines.
int BuildExpectedLines(std::span<const double> params, GammaLineTableView table, std::span<std::string> labels);

// Scores the `blocks` blocks of g_ExpectedLines against peaks[0 .. peakCount) of g_FitPeakTable
// (centroid energy, FWHM and area in keV): block b's score into summary[b], its ratio into
// summary[1000 + b] when the score is above 0.  A plutonium block (labels[b], its name) scores 0
// unless its counted lines of at least a tenth of its strongest counted line matched two peaks more
// than a FWHM apart.
void EvaluateLineTable(int peakCount, int blocks, std::span<const std::string> labels, std::span<double> summary);

// The whole evaluation of the driver's mode 8 over g_GammaLineView: copies the peaks
// (params[1] of them) into g_FitPeakTable, scores the blocks, ends the list with an empty label and
// score -1, and folds every block whose name holds an apostrophe into the block before it.
// Returns 0, or -1 above 297 blocks.
int EvaluateGammaLines(std::span<const double> params, std::span<std::string> labels, std::span<double> summary,
                       std::span<const SearchPeak> peaks);
