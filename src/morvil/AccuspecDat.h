// The binary spectrum file of the Accuspec multichannel analysers: a 1024-byte header, then the
// counts.  32-bit integers are stored with their 16-bit halves swapped, and floating-point
// numbers in the VAX F form.
#pragma once

#include <array>
#include <cstdint>

#include "morvil/Spectrum.h"

namespace morvil {

inline constexpr size_t kAccuspecHeaderBytes = 1024;

void ReadAccuspecDat(TSpectrum& s);
// Fails (MorvilError) for a spectrum of more than 65,535 channels: the header cannot say so many.
void WriteAccuspecDat(TSpectrum& s);

// The header the writer starts from: the fields it does not set, as analysers expect them.
const std::array<uint8_t, kAccuspecHeaderBytes>& AccuspecTemplate();
// `value` as stored in a VAX F field (the inverse of VaxSingle), in single precision.
uint32_t ToVaxSingle(double value);

}  // namespace morvil
