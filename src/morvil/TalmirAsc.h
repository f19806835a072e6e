// The text form of TALMIR spectra: records opened by a line holding "!", each with its texts,
// times, ten numbers and the counts, read free-format.  The writer appends a record to an
// existing file.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTalmirAsc(TSpectrum& s);
void WriteTalmirAsc(TSpectrum& s);

}  // namespace morvil
