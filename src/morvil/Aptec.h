// Aptec binary spectra, versions 6.3 and 4.3.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadAptecFile(TSpectrum& s);

}  // namespace morvil
