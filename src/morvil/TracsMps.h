// TRACS MPS files: four 1,024-channel detector spectra (two pods of two detectors) at fixed places.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTracsMps(TSpectrum& s);

}  // namespace morvil
