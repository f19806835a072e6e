// IAEA SPE: the library's exchange format with the program, written with its "$MORVIL:" block of
// read results, and the two SPE dialects the library reads.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

// The file's bytes (CR LF lines); WriteIaeaSpe saves them at OutputPath.
std::string FormatIaeaSpe(TSpectrum& s);
void WriteIaeaSpe(TSpectrum& s);
void ReadIaeaSpe(TSpectrum& s);
void ReadMiniMca166Spe(TSpectrum& s);

}  // namespace morvil
