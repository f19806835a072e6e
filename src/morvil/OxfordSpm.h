// Oxford SPM spectra.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadOxfordSpm(TSpectrum& s);

}  // namespace morvil
