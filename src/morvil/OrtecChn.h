// ORTEC CHN: a 32-byte header, one 32-bit word per channel and a 512-byte trailer.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadOrtecChn(TSpectrum& s);
void WriteOrtecChn(TSpectrum& s);

// The title clean-ups ORTEC files need: placeholder and program-generated prefixes removed.
std::string CleanOrtecTitle(std::string title);

}  // namespace morvil
