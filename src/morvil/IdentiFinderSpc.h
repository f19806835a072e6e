// The text spectrum file of the identiFINDER hand-held identifiers (also written by the
// Interceptor CZT instrument): 14-character keys with values, then comma-separated counts,
// optionally in "<Record>" sections when a file holds several spectra.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadIdentiFinderSpcText(TSpectrum& s);
void WriteIdentiFinderSpc(TSpectrum& s);

}  // namespace morvil
