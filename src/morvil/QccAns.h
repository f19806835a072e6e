// SAM-935 QCC and PGT Avalon ANS spectra: one binary layout in two header versions.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadQccAns(TSpectrum& s);

}  // namespace morvil
