// The energy-calibration state of the program: the calibrations of the primary and the second
// spectrum, the file's calibration kept for a reset, the stored calibration slots, the
// calibration points, the shown calibration lines, the state put aside in channel view, and the
// values that the calibration dialogs exchange with their callers.  Every store lives for the
// whole run with a fixed capacity; other subsystems read them directly.
#pragma once
#include "stores/CalibrationStores.h"

#include <string>
#include <vector>

// ---- Capacities -------------------------------------------------------------------------------

inline constexpr int kMaxRealDeviationPairs = kDeviationPairCapacity - 2;

// Calibration forms: quartic uses all five terms, any other value only up to x^2.
inline constexpr int kQuarticForm = 5;

// ---- Calibration records ------------------------------------------------------------------------

// Copies both spectra's coefficients into g_PreviousCalibration; every calibration change does
// this before it writes the new calibration.
void SavePreviousCalibration();

// The form a set of coefficients calls for: quartic exactly when the x^3 or x^4 term is non-zero.
int FormForTerms(const EnergyCalibration& c);

// ---- What the calibration tools act on ------------------------------------------------------------

// The calibration that the calibration tools change for g_CalibrationTarget: the second
// spectrum's for target 2, the primary's for 1 and 3 (target 3 copies to the second afterwards).
EnergyCalibration& TargetCalibration();

// ---- Calibration points and shown lines -------------------------------------------------------------

// ---- Channel view -------------------------------------------------------------------------------------

// ---- The line picker's exchange -----------------------------------------------------------------------

// ---- Stored calibration slots ---------------------------------------------------------------------------

inline constexpr int kStoredTableMaxLength = 32999;
inline constexpr int kStoredTableStartCapacity = 10;

// ---- The calibration-line dialogs' exchange ----------------------------------------------------------

