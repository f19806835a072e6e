// AN/PDR-78 tagged streams as the conversion library reads them: a few text lines, then the real
// time and 511 counts whose width the distance to the "{GS}" marker tells.
#pragma once

#include <cstddef>
#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

// The byte width of one value when the data start at `dataStart`: 1, 2 or 4.
int Pdr78ValueWidth(const std::string& bytes, size_t dataStart);
void ReadPdr78(TSpectrum& s);

}  // namespace morvil
