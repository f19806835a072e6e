// Canberra "Toolkit" TKA text spectra: live time, real time, then one count per line.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadToolkitTka(TSpectrum& s);

}  // namespace morvil
