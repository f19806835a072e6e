// The reader plug-in kit's client records: what the rest of the program reads of a file and of
// one record that a kit reader loaded.  The plug-in kit owns these records and the functions that
// allocate, reset and release them; they are declared here because the primary loader, which
// sits below the kit, installs kit records into the displayed spectrum.
//
// Texts are NUL-terminated single-byte arrays: an array of n bytes holds at most n - 1
// characters.  Counts are 32-bit, file sizes and positions 64-bit.
#pragma once
#include "stores/LoadStores.h"

#include <cstdint>

// Deviation pairs a client record carries at most (its arrays hold one more, a closing 0 energy).
inline constexpr int kQsrMaxDeviationPairs = 99;

// Energy-list kinds of a record (`energy_calib_type`).
inline constexpr int kQsrPolynomialEnergies = 1;
inline constexpr int kQsrExactEnergies = 4;   // one energy per channel
inline constexpr int kQsrBorderEnergies = 5;  // lower edges: one more entry than channels
// `energy_units_code` of a multi-channel-scaler record, whose axis is time.
inline constexpr int kQsrSecondsUnits = 4;

// The reader-side records; the kit defines them.
struct Reader_File_Data;
struct Reader_Record_Data;

