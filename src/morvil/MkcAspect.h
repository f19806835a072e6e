// Aspect MKC binary spectra as the conversion library reads them.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadMkcAspect(TSpectrum& s);

}  // namespace morvil
