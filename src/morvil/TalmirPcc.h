// TALMIR PCC binary spectra as the conversion library reads them.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTalmirPcc(TSpectrum& s);

}  // namespace morvil
